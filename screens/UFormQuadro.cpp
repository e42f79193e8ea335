/*
 * Shows each machine of the data module's registry as a tile on one painted board. It keeps a copy
 * of each record in FBlocos and gives the view pointers to that vector and to FVisiveis, so the
 * view reads them directly. DoRefresh copies every record again, or rebuilds when the registry's
 * tag changed. DoRefreshInfo only marks a tile, and a 16 ms single-shot timer applies all marks
 * together. FDesde keeps when each serial's state began, and two timers repaint the minutes and
 * pace share requests while the board shows.
 */
#include "UFormQuadro.h"

#include "ORBFMXMaquina.h"
#include "ORBPalette.h"
#include "UDM.h"

#include <QLocale>
#include <QRegion>
#include <QScrollBar>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

TFormQuadro::TFormQuadro(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormQuadro"));
  auto *fundo = new QVBoxLayout(layPrincipal);
  fundo->setContentsMargins(0, 0, 0, 0);
  fundo->setSpacing(0);
  layPrincipal->setAttribute(Qt::WA_StyledBackground);
  FVista = new TORBVistaQuadro(layPrincipal);
  FVista->setObjectName(QStringLiteral("Quadro"));
  fundo->addWidget(FVista, 1);
  FParticipacoes = new TORBParticipacoes(this);
  // The shares use the same clock as the time in state, so a clock pinned with SetRelogio holds
  // for both.
  FParticipacoes->Relogio = [this] { return Agora(); };
  TORBVistaQuadro::TFonte fonte;
  fonte.Blocos = &FBlocos;
  fonte.Visiveis = &FVisiveis;
  // The view asks per tile while painting, so these lambdas must stay valid as long as FVista;
  // both are owned by this form.
  fonte.TempoNoEstado = [this](const TBlocoMaquina &b) { return TempoNoEstado(b.Serial); };
  fonte.Participacao = [this](const TBlocoMaquina &b) { return FParticipacoes->Valor(b.Serial); };
  FVista->SetFonte(std::move(fonte));
  connect(FVista, &TORBVistaQuadro::Escolhido, this, &TFormQuadro::Escolher);
  // A share that changed repaints only its own tile, and nothing when that serial has no tile in
  // view (empty rectangle).
  connect(FParticipacoes, &TORBParticipacoes::Mudou, this, [this](const QString &s) {
    if (const QRect r = FVista->RetanguloPosicao(Posicao(s)); !r.isEmpty())
      FVista->viewport()->update(r);
  });

  FTimerRefresh = new QTimer(this);
  // Single-shot and started only when idle in DoRefreshInfo: however many records change within 16
  // ms, they are applied in one pass.
  FTimerRefresh->setInterval(16);
  FTimerRefresh->setSingleShot(true);
  connect(FTimerRefresh, &QTimer::timeout, this,
          [this] { ORBProtegido("TFormQuadro refresh", [this] { FlushRefreshInfo(); }); });
  FTimerTempo = new QTimer(this);
  FTimerTempo->setInterval(5000);
  // Time in state is shown in whole minutes, so a full repaint every 5 s keeps it current without
  // a per-tile timer.
  connect(FTimerTempo, &QTimer::timeout, FVista->viewport(), qOverload<>(&QWidget::update));
  TimerParticipacao = new QTimer(this);
  TimerParticipacao->setInterval(250);
  connect(TimerParticipacao, &QTimer::timeout, this,
          [this] { ORBProtegido("TFormQuadro shares", [this] { SolicitarParticipacoes(); }); });
  layPrincipal->installEventFilter(this);
  Ligar();
  AplicarEsquema(false);
  retranslateUi();
}

void TFormQuadro::Ligar() {
  // The QPointer turns null if the module is destroyed, so a new module is connected again, and
  // connecting the same module twice never happens.
  if (!DataModulePrincipal || FDMLigado.data() == DataModulePrincipal)
    return;
  FDMLigado = DataModulePrincipal;
  connect(DataModulePrincipal, &TDataModulePrincipal::MaquinaEstadoMudou, this, &TFormQuadro::EstadoMudou);
}

void TFormQuadro::retranslateUi() {
  FVista->viewport()->update(); // the tiles' words are translated as they are painted
}

void TFormQuadro::AplicarEsquema(bool AEscuro) {
  FEscuro = AEscuro;
  layPrincipal->setStyleSheet(
      QStringLiteral("#layPrincipal{background:%1;}").arg(ORBColor(TORBCor::QuadroFundo, AEscuro).name()));
  FVista->SetEscuro(AEscuro);
}

void TFormQuadro::SetRelogio(std::function<qint64()> ARelogio) {
  FRelogio = std::move(ARelogio);
}

qint64 TFormQuadro::Agora() const {
  return FRelogio ? FRelogio() : ORBAgora();
}

bool TFormQuadro::Mostrado() const {
  return layPrincipal->isVisible();
}

bool TFormQuadro::eventFilter(QObject *AObjeto, QEvent *AEvento) {
  // The container shows layPrincipal, never the form: the board's clocks run while it shows.
  if (AObjeto == layPrincipal && AEvento->type() == QEvent::Show) {
    FTimerTempo->start();
    TimerParticipacao->start();
  }
  return TFormBase::eventFilter(AObjeto, AEvento);
}

// ---- refresh -----------------------------------------------------------------------------

void TFormQuadro::DoRefresh() {
  if (!DataModulePrincipal)
    return;
  Ligar();
  FTimerRefresh->stop();
  FPendentes.clear();
  // An unchanged tag means the records behind each b.Maquina are still the ones the tiles were
  // built from, so copying in place is enough.
  if (FListTag == DataModulePrincipal->MaquinasTag()) {
    for (TBlocoMaquina &b : FBlocos) {
      b.Copiar(*b.Maquina);
      Visto(b);
    }
  } else {
    Reconstruir();
  }
  AplicarFiltro();
  // The board's clocks run only while it can be seen (the screen container keeps it made).
  FTimerTempo->start();
  TimerParticipacao->start();
}

void TFormQuadro::Reconstruir() {
  const auto &maquinas = DataModulePrincipal->Maquinas();
  FBlocos.clear();
  // One block per record, in registry order; Maquina points at the record owned by the data
  // module.
  FBlocos.resize(maquinas.size());
  FPorSerial.clear();
  FSeriais.clear();
  FSeriais.reserve(maquinas.size());
  for (size_t i = 0; i < maquinas.size(); ++i) {
    TBlocoMaquina &b = FBlocos[i];
    b.Maquina = maquinas[i].get();
    b.Copiar(*b.Maquina);
    Visto(b);
    // With a duplicate serial, value() returns the index already stored, so the serial keeps
    // pointing at its first block; later duplicates still get tiles but never receive per-serial
    // refreshes.
    FPorSerial.insert(b.Serial, FPorSerial.value(b.Serial, int(i)));
    FSeriais.push_back(b.Serial);
  }
  FListTag = DataModulePrincipal->MaquinasTag();
  // Shares and state start times of serials no longer registered are dropped, so neither grows
  // without bound.
  FParticipacoes->Podar(FPorSerial);
  for (auto it = FDesde.begin(); it != FDesde.end();)
    it = FPorSerial.contains(it.key()) ? std::next(it) : FDesde.erase(it);
}

void TFormQuadro::DoRefreshInfo(const QString &ASerial) {
  const int b = FPorSerial.value(ASerial, -1);
  if (b < 0)
    return; // no tile for that serial
  // A QSet, so a serial reported several times before the flush is copied once.
  FPendentes.insert(b);
  if (!FTimerRefresh->isActive())
    FTimerRefresh->start();
}

void TFormQuadro::DoRefreshFoto(const QString &) {}

void TFormQuadro::FlushRefreshInfo() {
  FTimerRefresh->stop();
  if (FPendentes.isEmpty())
    return;
  // The pending set is emptied before any work, so marks arriving during DoRefresh or the repaint
  // start a new batch.
  const QSet<int> pendentes = std::exchange(FPendentes, {});
  // Records may have been replaced since the tiles were built: never touch a stale one.
  if (!DataModulePrincipal || FListTag != DataModulePrincipal->MaquinasTag()) {
    DoRefresh();
    return;
  }
  for (int i : pendentes) {
    TBlocoMaquina &b = FBlocos[size_t(i)];
    b.Copiar(*b.Maquina);
    Visto(b);
  }
  // With a status filter, a changed status can add or remove tiles, so positions must be rebuilt
  // rather than just repainted.
  if (FFiltro != QLatin1String("ALL")) {
    AplicarFiltro(); // a machine may enter or leave the filtered tiles
    return;
  }
  // Only the changed tiles in view are painted again (one pass for all of them).
  const QRect vp = FVista->viewport()->rect();
  QRegion regiao;
  for (int i : pendentes)
    if (const QRect r = FVista->RetanguloPosicao(FPosicoes.value(i, -1)); r.intersects(vp))
      regiao += r.adjusted(-6, -6, 6, 6);
  if (!regiao.isEmpty())
    FVista->viewport()->update(regiao);
}

// ---- time in state -----------------------------------------------------------------------

void TFormQuadro::Visto(const TBlocoMaquina &ABloco) {
  // The first sighting starts the clock at now; afterwards only a status different from the one
  // recorded restarts it.
  auto it = FDesde.find(ABloco.Serial);
  if (it == FDesde.end())
    FDesde.insert(ABloco.Serial, {Agora(), ABloco.Status});
  else if (it->Status != ABloco.Status) // a change the board was not told of
    *it = {Agora(), ABloco.Status};
}

void TFormQuadro::EstadoMudou(const QString &ASerial, const QString &AStatusAnterior, bool) {
  // Told even while the board is hidden, so the time is right when it shows again. An alarm
  // coming or going is no new state: the machine keeps running or standing.
  const TMaquina *m = DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(ASerial) : nullptr;
  // Same status as before means only the alarm changed, which keeps the running or standing time
  // going.
  if (!m || m->Status() == AStatusAnterior)
    return;
  FDesde.insert(ASerial, {Agora(), m->Status()});
}

QString TFormQuadro::TextoDuracao(qint64 AMs) {
  // Negative durations count as zero. Example: 12,300,000 ms is 205 min, below 1440, giving "3 h
  // 25 min"; 3000 min gives 2 days and 50 % 24 = 2 hours, "2 d 02 h"; 59,999 ms gives "< 1 min".
  const qint64 min = std::max<qint64>(AMs, 0) / 60000;
  if (min < 1)
    return tr("< 1 min");
  if (min < 60)
    return tr("%1 min").arg(min);
  if (min < 24 * 60)
    return tr("%1 h %2 min").arg(min / 60).arg(min % 60, 2, 10, QLatin1Char('0'));
  return tr("%1 d %2 h").arg(min / (24 * 60)).arg(min / 60 % 24, 2, 10, QLatin1Char('0'));
}

QString TFormQuadro::TempoNoEstado(const QString &ASerial) const {
  const auto it = FDesde.constFind(ASerial);
  // An empty string for a serial never seen, so the tile shows no time.
  return it == FDesde.cend() ? QString() : TextoDuracao(Agora() - it->Quando);
}

// ---- filter ------------------------------------------------------------------------------

void TFormQuadro::SetFiltro(const QString &ATexto, const QString &AStatus) {
  const QString filtro = AStatus.isEmpty() ? QStringLiteral("ALL") : AStatus;
  // The search is upper-cased with the current locale to match Maiusculo(), which makes it
  // case-insensitive.
  const QString busca = QLocale().toUpper(ATexto);
  if (filtro == FFiltro && busca == FBusca)
    return;
  FFiltro = filtro;
  FBusca = busca;
  AplicarFiltro();
}

void TFormQuadro::AplicarFiltro() {
  const bool todos = FFiltro == QLatin1String("ALL");
  QVector<int> v;
  v.reserve(int(FBlocos.size()));
  for (int i = 0; i < int(FBlocos.size()); ++i) {
    const TBlocoMaquina &b = FBlocos[size_t(i)];
    if (!todos && b.Status != FFiltro)
      continue;
    // Substring match anywhere in the block's upper-cased text.
    if (!FBusca.isEmpty() && !b.Maiusculo().contains(FBusca))
      continue;
    v.append(i);
  }
  // Same tiles: the layout stays, but the content may have changed, so everything is repainted.
  if (v == FVisiveis) {
    FVista->viewport()->update();
    return;
  }
  FVisiveis = std::move(v);
  // Inverse of FVisiveis. Example: four blocks with visible blocks {1, 3} give FPosicoes [-1, 0,
  // -1, 1].
  FPosicoes.fill(-1, int(FBlocos.size()));
  for (int p = 0; p < FVisiveis.size(); ++p)
    FPosicoes[FVisiveis[p]] = p;
  FVista->Recalcular();
}

QStringList TFormQuadro::SeriaisVisiveis() const {
  QStringList r;
  r.reserve(FVisiveis.size());
  for (int b : FVisiveis)
    r.append(FBlocos[size_t(b)].Serial);
  return r;
}

int TFormQuadro::Posicao(const QString &ASerial) const {
  const int b = FPorSerial.value(ASerial, -1);
  // Linear search in the visible list; -1 both for an unknown serial and for one filtered out.
  return b < 0 ? -1 : int(FVisiveis.indexOf(b));
}

const TBlocoMaquina *TFormQuadro::Bloco(const QString &ASerial) const {
  const int b = FPorSerial.value(ASerial, -1);
  return b < 0 ? nullptr : &FBlocos[size_t(b)];
}

// ---- choosing and shares ---------------------------------------------------------------------

void TFormQuadro::Escolher(int APosicao) {
  ORBProtegido("TFormQuadro choose", [&] {
    // Positions come from the view and are checked against the current visible list, which may
    // have shrunk.
    if (APosicao < 0 || APosicao >= FVisiveis.size() || !DataModulePrincipal)
      return;
    // The record is looked up again: the registry may have changed since the tiles were made.
    if (TMaquina *m = DataModulePrincipal->FindMachineBySerial(FBlocos[size_t(FVisiveis[APosicao])].Serial))
      emit MaquinaEscolhida(m);
  });
}

void TFormQuadro::SolicitarParticipacoes() {
  if (!Mostrado()) {
    // Hiding stops both timers here, at the next tick; the Show filter starts them again.
    TimerParticipacao->stop(); // asked for only while someone can see the board
    FTimerTempo->stop();
    FParticipacoes->Passo(nullptr, {}, {}); // requests in flight still time out
    return;
  }
  QStringList emVista;
  const auto [primeira, ultima] = FVista->FaixaVisivel();
  // FaixaVisivel is inclusive at both ends; the bound on FVisiveis guards against a range computed
  // for a longer list.
  for (int i = primeira; i <= ultima && i < FVisiveis.size(); ++i)
    emVista.append(FBlocos[size_t(FVisiveis[i])].Serial);
  FParticipacoes->Passo(DataModulePrincipal, emVista, FSeriais);
}
