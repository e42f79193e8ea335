#include "UFormMaquinaCustom.h"

#include "IORBNavegacao.h"
#include "ORBDashBoardContainner.h"
#include "ORBErrors.h"
#include "ORBFMXDialog.h"
#include "ORBLanguage.h"
#include "ORBPainelAlarmes.h"
#include "ORBPainelGraficos.h"
#include "ORBPainelHistorico.h"
#include "ORBPainelNavegacao.h"
#include "ORBPainelQRCode.h"
#include "ORBPalette.h"
#include "ORBTopicos.h"
#include "RControle.h"
#include "UDM.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {
// Machine topics that the alarm block's key must not name: subscribing or dropping one of
// them for the alarm queue would change what the rest of the client receives.
bool FilaAssinavel(const QString &AFila) {
  static const QStringList reservados = {
      QStringLiteral("INFO"),        QStringLiteral("MODELO"),         QStringLiteral("DADOS"),
      QStringLiteral("LAYOUT"),      QStringLiteral("FOTO"),           QStringLiteral("C1"),
      QStringLiteral("D1"),          QStringLiteral("HORIMETRO"),      QStringLiteral("SUBSCRIBE"),
      QStringLiteral("GET"),         QStringLiteral("GETCONSOLIDADO"), QStringLiteral("GETRESUMO"),
      QStringLiteral("GETPROGRAMA"), QStringLiteral("GETALARME")};
  return ORBTopicos::NivelValido(AFila) && !reservados.contains(AFila);
}

QString TopicoDados(const QString &ASerial) {
  return QStringLiteral("/IoT/") + ASerial + QStringLiteral("/DADOS");
}

void Log(const QString &AMsg) {
  if (DataModulePrincipal)
    DataModulePrincipal->LogInsert(AMsg);
}

} // namespace

TFormMaquinaCustom::TFormMaquinaCustom(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormMaquinaCustom"));
  CriarComponentes();
  CriarPaineisManutencao();
  TimerRefresh = new QTimer(this);
  TimerRefresh->setInterval(500);
  connect(TimerRefresh, &QTimer::timeout, this,
          [this] { ORBProtegido("TimerRefresh", [this] { TimerRefreshTimer(); }); });
  SolicitarGraficos = new QTimer(this);
  SolicitarGraficos->setInterval(50000);
  connect(SolicitarGraficos, &QTimer::timeout, this,
          [this] { ORBProtegido("SolicitarGraficos", [this] { SolicitarGraficosTimer(); }); });
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { ORBProtegido("Timer1", [this] { Timer1Timer(); }); });
  TimerCarregar = new QTimer(this);
  TimerCarregar->setSingleShot(true);
  TimerCarregar->setInterval(JanelaCargaMs);
  connect(TimerCarregar, &QTimer::timeout, this, &TFormMaquinaCustom::TimerCarregarTimer);
  if (DataModulePrincipal)
    connect(DataModulePrincipal->MQTTClient, &TORBMQTTClient::OnConnectedStatusChanged, this,
            [this](QObject *, bool AConectado, int) { FSessao += AConectado ? 1 : 0; });
  AplicarCores(Escuro());
  retranslateUi();
}

TFormMaquinaCustom::~TFormMaquinaCustom() = default;

bool TFormMaquinaCustom::Escuro() const {
  return ORBNavegacao() && ORBNavegacao()->Escuro();
}

bool TFormMaquinaCustom::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == layPrincipal && AEvent->type() == QEvent::Resize)
    modalCarregando->setGeometry(layPrincipal->rect());
  return TFormBase::eventFilter(AWatched, AEvent);
}

// ---- texts and colours ------------------------------------------------------------------

// The navigation captions are chosen by the language id (the English ones are the design
// texts; another id leaves them as they are). They are set here because Qt's language
// change arrives after any text set by code and would otherwise be overwritten.
void TFormMaquinaCustom::retranslateUi() {
  struct TLegendas {
    int Id;
    const char *Maquina, *Grafico, *Alarme;
  };
  static const TLegendas legendas[] = {{ORBLanguages::Ingles, "State", "Charts", "Alarms"},
                                       {ORBLanguages::Portugues, "Status", "Gráficos", "Alarmes"},
                                       {ORBLanguages::Espanhol, "Estatus", "Gráficos", "Alarmas"}};
  const TLegendas *escolha = nullptr;
  for (const TLegendas &l : legendas)
    if (l.Id == LanguageId())
      escolha = &l;
  if (!escolha && LayNavegacao->recMaquina->Legenda()->text().isEmpty())
    escolha = &legendas[0]; // the design texts
  if (escolha) {
    LayNavegacao->recMaquina->Legenda()->setText(QString::fromUtf8(escolha->Maquina));
    LayNavegacao->recGrafico->Legenda()->setText(QString::fromUtf8(escolha->Grafico));
    LayNavegacao->recAlarme->Legenda()->setText(QString::fromUtf8(escolha->Alarme));
  }
  Graficos->Traduzir();
  TraduzirHistorico();
  lblCarregando->setText(ORBTextoConectando());
}

void TFormMaquinaCustom::AplicarCores(bool AEscuro) {
  rtgBackground->SetCor(ORBCor(TORBCor::DashFundo, AEscuro));
  for (QWidget *t : {tabInfo, tabProgramacao, tabHistorico, tabQRCode, tabGrafico, tabAlarmes})
    static_cast<TORBRect *>(t)->SetCor(ORBCor(TORBCor::DashFundo, AEscuro));
  Graficos->recGraficos->SetCor(ORBCor(TORBCor::GraficosFundo, AEscuro));
  modalCarregando->SetCor(ORBCor(TORBCor::Overlay, AEscuro));
  ColorirPaineisManutencao(AEscuro);
  ColorirBotoes();
  Historico->SetEscuro(AEscuro);
  PainelAlarmes->SetEscuro(AEscuro);
}

// Selected and normal fills of the scheme in force, from the section and period fields.
void TFormMaquinaCustom::ColorirBotoes() {
  const bool escuro = Escuro();
  const QRgb sim = ORBCor(TORBCor::NavSelecionado, escuro), nao = ORBCor(TORBCor::NavNormal, escuro);
  LayNavegacao->recMaquina->SetCor(FSecao == TSecao::Maquina ? sim : nao);
  LayNavegacao->recGrafico->SetCor(FSecao == TSecao::Grafico ? sim : nao);
  LayNavegacao->recAlarme->SetCor(FSecao == TSecao::Alarme ? sim : nao);
  Graficos->recHours->SetCor(FPeriodo == TPeriodo::Hora ? sim : nao);
  Graficos->rec24Hours->SetCor(FPeriodo == TPeriodo::Horas24 ? sim : nao);
  Graficos->rec7Days->SetCor(FPeriodo == TPeriodo::Dias7 ? sim : nao);
  Graficos->rec30Days->SetCor(FPeriodo == TPeriodo::Dias30 ? sim : nao);
}

void TFormMaquinaCustom::LayoutClaro() {
  AplicarCores(false);
}

void TFormMaquinaCustom::LayoutEscuro() {
  AplicarCores(true);
}

void TFormMaquinaCustom::AplicarEsquema(bool AEscuro) {
  ORBProtegido("AplicarEsquema", [&] {
    AplicarCores(AEscuro);
    // The settings screen re-applies the scheme it already has (on opening, on a language
    // tap): only a real change rebuilds the dashboard it keeps.
    if (Maquina() && !(FConstruido && FConstruido->Escuro == AEscuro))
      PrepararInfo(true);
  });
}

// ---- life cycle ---------------------------------------------------------------------------

TMaquina *TFormMaquinaCustom::Maquina() {
  if (!FMaquina || !DataModulePrincipal)
    return nullptr;
  if (DataModulePrincipal->MaquinasTag() != FMaquinasTag) { // the registry changed since
    const auto &lista = DataModulePrincipal->Maquinas();
    if (std::none_of(lista.cbegin(), lista.cend(), [this](const auto &m) { return m.get() == FMaquina; })) {
      Log(QStringLiteral("Dashboard: machine %1 was deleted").arg(FSerial));
      Parar();
      return nullptr;
    }
    FMaquinasTag = DataModulePrincipal->MaquinasTag();
  }
  return FMaquina;
}

void TFormMaquinaCustom::Iniciar(TMaquina *AMaquina) {
  if (!AMaquina || !DataModulePrincipal)
    return;
  if (FSerialAssinado != AMaquina->Serial())
    DesassinarTopicos(); // paging: the previous machine's live topics go
  FMaquina = AMaquina;
  FSerial = AMaquina->Serial();
  FMaquinasTag = DataModulePrincipal->MaquinasTag();
  FTagDados.reset();
  ORBProtegido("Iniciar", [this] { Navegar(QStringLiteral("recHours")); });
  IrParaInfo();
  TimerRefresh->start();
}

void TFormMaquinaCustom::Parar() {
  DesassinarTopicos();
  FMaquina = nullptr;
  FSerial.clear();
  FListMaq.clear();
  TimerRefresh->stop();
  SolicitarGraficos->stop();
  Timer1->stop();
  TimerCarregar->stop();
  FCargaPendente = false;
  FConstruido.reset();
  modalCarregando->hide();
  ORBProtegido("Parar", [this] {
    Navegar(QStringLiteral("recHours")); // no machine: only the period selection goes back
    // Nothing of the machine stays behind the screen: no widgets, no live-chart ticks.
    ORBDashBoardContainnerClaro1->DefinirEstrutura(QString());
    ORBDashBoardContainnerEscuro1->DefinirEstrutura(QString());
  });
}

void TFormMaquinaCustom::DesassinarTopicos() {
  if (FSerialAssinado.isEmpty())
    return;
  if (DataModulePrincipal) {
    DataModulePrincipal->Unsubscribe(TopicoDados(FSerialAssinado));
    if (!FFilaAssinada.isEmpty())
      DataModulePrincipal->Unsubscribe(FFilaAssinada);
  }
  FSerialAssinado.clear();
  FFilaAssinada.clear();
}

void TFormMaquinaCustom::AssinarFila(TMaquina *AMaquina) {
  const QString fila = AMaquina->AlarmeFila();
  const QString topico = FilaAssinavel(fila)
                             ? QStringLiteral("/IoT/") + AMaquina->Serial() + QLatin1Char('/') + fila
                             : QString();
  if (!FFilaAssinada.isEmpty() && FFilaAssinada != topico)
    DataModulePrincipal->Unsubscribe(FFilaAssinada); // the new layout names another queue
  if (!topico.isEmpty())
    DataModulePrincipal->Subscribe(topico);
  else if (!fila.isEmpty()) // the block is built; only its queue is not followed
    Log(QStringLiteral("Dashboard of %1: alarm key %2 is not a topic we may follow (%3)")
            .arg(AMaquina->Serial(), ORBTopicos::Citar(fila),
                 ORBTopicos::NivelValido(fila) ? QStringLiteral("a machine topic")
                                                : ORBTopicos::MotivoNivel(fila)));
  FFilaAssinada = topico;
}

// ---- building -----------------------------------------------------------------------------

void TFormMaquinaCustom::IrParaInfo() {
  FSecao = TSecao::Maquina;
  ColorirBotoes();
  MostrarTab(tabInfo);
  PrepararInfo(true);
}

void TFormMaquinaCustom::PrepararInfo() {
  PrepararInfo(false);
}

// The header and colours at once; the dashboard built at once (a user's action) or gathered
// with the other requests of this moment (AAgora false).
void TFormMaquinaCustom::PrepararInfo(bool AAgora) {
  TMaquina *m = Maquina();
  if (!m)
    return;
  TORBDashBoardContainner *c = Escuro()
                                   ? static_cast<TORBDashBoardContainner *>(ORBDashBoardContainnerEscuro1)
                                   : ORBDashBoardContainnerClaro1;
  THeader *h = c->Header();
  h->SetNome(m->Nome());
  h->SetModelo(m->ModeloNome());
  h->SetMensagem(m->Mensagem());
  if (!m->Foto().isNull())
    h->LoadFromBitmap(m->Foto());
  FTagDados.reset(); // another machine or scheme: the next tick applies the state
  if (AAgora) {
    TimerCarregar->stop();
    FCargaPendente = false;
    Relatar(Construir(true), true);
  } else {
    CarregarEstrutura();
  }
}

void TFormMaquinaCustom::CarregarEstrutura() {
  FCargaPendente = true;
  if (!TimerCarregar->isActive())
    TimerCarregar->start();
}

void TFormMaquinaCustom::TimerCarregarTimer() {
  if (!FCargaPendente)
    return;
  FCargaPendente = false;
  Relatar(Construir(false), false);
}

void TFormMaquinaCustom::Relatar(const QString &AErro, bool AUsuario) {
  if (AErro.isEmpty())
    return;
  Log(AErro);
  if (AUsuario)
    ShowWarning(ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal, AErro);
}

void TFormMaquinaCustom::CarregarListaMaquinas() {
  FListMaq.clear();
  if (!DataModulePrincipal)
    return;
  for (const auto &m : DataModulePrincipal->Maquinas())
    FListMaq.append(m.get());
}

// Builds the shown machine's dashboard in the scheme's container. A failing step does not
// stop the ones after it: what was built still gets its subscriptions, its stored values and
// its GETs; the first error is returned with its step's prefix.
QString TFormMaquinaCustom::Construir(bool AForcar) {
  TMaquina *m = Maquina();
  if (!m)
    return {};
  const TConstruido alvo{m->Serial(),
                         m->Estrutura().trimmed().isEmpty() ? DataModulePrincipal->GetLayoutPadrao()
                                                            : m->Estrutura(),
                         Escuro(), FSessao};
  if (!AForcar && FConstruido == alvo)
    return {};
  QString erro;
  const auto passo = [&erro](const char *APrefixo, const auto &AFazer) {
    try {
      AFazer();
    } catch (const std::exception &e) {
      if (erro.isEmpty())
        erro = QLatin1String(APrefixo) + QString::fromUtf8(e.what());
    } catch (...) {
      if (erro.isEmpty())
        erro = QLatin1String(APrefixo) + QStringLiteral("unknown error");
    }
  };
  const bool escuro = Escuro();
  TORBDashBoardContainner *c = escuro ? static_cast<TORBDashBoardContainner *>(ORBDashBoardContainnerEscuro1)
                                      : ORBDashBoardContainnerClaro1;
  TORBDashBoardContainner *outro = escuro
                                       ? static_cast<TORBDashBoardContainner *>(ORBDashBoardContainnerClaro1)
                                       : ORBDashBoardContainnerEscuro1;
  FDesenhandoTela = true;
  outro->hide();
  passo("", [&] {
    if (!outro->Grupos().isEmpty())
      outro->DefinirEstrutura(QString()); // values go to one container only: the other is emptied
  });
  c->show();
  FContainerAtual = c;
  CarregarListaMaquinas();
  AtualizarBotoesNavegacao();
  const QString &layout = alvo.Layout;
  // The values received so far stay: a rebuild (a layout, photo or INFO change, a
  // reconnect) must not blank the dashboard until every value changes again.
  const QHash<QString, QString> guardados = m->Dados();
  m->SetAlarmeFila(QString());
  m->Dados().clear();
  m->Dados().squeeze();
  passo("Error 2: ", [&] { c->DefinirEstrutura(layout); });
  passo("Error 3: ", [&] {
    RControle item;
    for (const QString &texto : ORBLayout::Itens(layout)) {
      item.Create(texto);
      if (!m->Dados().contains(item.Fila))
        m->Dados().insert(item.Fila, guardados.value(item.Fila));
      if (item.Tipo == TTipoControle::tcAlarme)
        m->SetAlarmeFila(item.Fila);
    }
  });
  passo("Error 4: ", [&] {
    DataModulePrincipal->MaquinaRegistrarCompleto(m);
    FSerialAssinado = m->Serial();
    AssinarFila(m);
  });
  passo("Error 5: ", [&] {
    for (auto it = m->Dados().cbegin(); it != m->Dados().cend(); ++it)
      if (!it.value().isEmpty())
        c->SetValue(it.key(), it.value());
    if (!m->AlarmeFila().isEmpty())
      for (const QString &alarme : m->Alarmes())
        c->SetValue(m->AlarmeFila(), alarme);
    // One GET per distinct key; an empty key asks for nothing.
    const QString topico = TDataModulePrincipal::TopicoRequisicao(ORBTopicos::trGet, m);
    for (auto it = m->Dados().cbegin(); it != m->Dados().cend(); ++it)
      if (!it.key().isEmpty())
        DataModulePrincipal->Publish(topico, it.key());
  });
  FDesenhandoTela = false;
  ++FConstrucoes;
  FConstruido = alvo;
  FUltimoErro = erro;
  AtualizarCabecalho();
  return erro;
}

// ---- values and header -----------------------------------------------------------------

void TFormMaquinaCustom::SetValue(const QString &AKey, const QString &AValue) {
  if (FDesenhandoTela || FSerial.isEmpty())
    return;
  FContainerAtual->SetValue(AKey, AValue);
}

void TFormMaquinaCustom::TimerRefreshTimer() {
  if (!FDesenhandoTela)
    AtualizarCabecalho();
}

// The header of the shown container takes the machine's state when its change stamp moved
// (or after a machine or scheme change). The message flag first: the header shows it when
// its status is set.
void TFormMaquinaCustom::AtualizarCabecalho() {
  TMaquina *m = Maquina();
  if (!m || (FTagDados && *FTagDados == m->TagString()))
    return;
  FTagDados = m->TagString();
  static const QHash<QString, TStatus> estados = {{QStringLiteral("OFFLINE"), TStatus::Offline},
                                                  {QStringLiteral("ONLINE"), TStatus::Online},
                                                  {QStringLiteral("STOPPED"), TStatus::Parada},
                                                  {QStringLiteral("ACTIVE"), TStatus::Trabalhando}};
  const auto it = estados.constFind(m->Status());
  if (it == estados.cend())
    return; // another status text leaves the header as it is
  THeader *h = FContainerAtual->Header();
  h->SetMensagem(m->Mensagem());
  h->SetStatus(*it);
}

// ---- navigation ---------------------------------------------------------------------------

void TFormMaquinaCustom::MostrarTab(QWidget *ATab) {
  tbcMaquina->setCurrentWidget(ATab);
}

void TFormMaquinaCustom::DoRefresh() {
  ORBProtegido("DoRefresh", [this] {
    if (tbcMaquina->currentWidget() == tabInfo)
      PrepararInfo(false);
    RedesenharManutencao();
  });
}

void TFormMaquinaCustom::IrParaProgramacao() {
  ORBProtegido("IrParaProgramacao", [this] {
    MostrarTab(tabProgramacao);
    if (TMaquina *m = Maquina()) {
      DataModulePrincipal->MaquinaSolicitarManutencaoProgramada(m->Serial());
      if (m->Manutentores().isEmpty())
        DataModulePrincipal->MaquinaSolicitarManutentores(m->Serial());
    }
    DesenhaAgendaManutencao();
  });
}

void TFormMaquinaCustom::IrParaHistorico() {
  ORBProtegido("IrParaHistorico", [this] {
    MostrarTab(tabHistorico);
    if (TMaquina *m = Maquina())
      DataModulePrincipal->MaquinaSolicitarManutencaoHistorico(m->Serial());
    DesenhaHistoricoManutencao();
  });
}

void TFormMaquinaCustom::IrParaQRCode() {
  MostrarTab(tabQRCode);
  QRCode->DesenhaQRCode(FSerial);
}

void TFormMaquinaCustom::Navegar(const QString &ANome) {
  ORBProtegido("Navegar", [&] {
    static const QHash<QString, TPeriodo> periodos = {{QStringLiteral("recHours"), TPeriodo::Hora},
                                                      {QStringLiteral("rec24Hours"), TPeriodo::Horas24},
                                                      {QStringLiteral("rec7Days"), TPeriodo::Dias7},
                                                      {QStringLiteral("rec30Days"), TPeriodo::Dias30}};
    if (ANome == QLatin1String("recMaquina")) {
      FSecao = TSecao::Maquina;
      ColorirBotoes();
      MostrarTab(tabInfo);
    } else if (ANome == QLatin1String("recGrafico")) {
      FSecao = TSecao::Grafico;
      ColorirBotoes();
      MostrarTab(tabGrafico);
      if (Escuro()) {
        modalCarregando->show();
        modalCarregando->raise();
      }
      SolicitarGraficos->start();
      Timer1->start();
      SolicitarGraficosTimer();
    } else if (ANome == QLatin1String("recAlarme")) {
      FSecao = TSecao::Alarme;
      ColorirBotoes();
      MostrarTab(tabAlarmes);
      PainelAlarmes->MarcarTodos();
      SolicitarGraficosTimer();
    } else if (periodos.contains(ANome)) {
      FPeriodo = periodos.value(ANome);
      ColorirBotoes();
      // New reply identifiers: a late answer for the previous machine or period matches none.
      if (DataModulePrincipal)
        DataModulePrincipal->RenovarGuids();
      AplicarPeriodoHistorico();
      SolicitarGraficos->start();
      Timer1->start();
      SolicitarGraficosTimer();
    }
  });
}

// The alarm history when the alarm section is chosen, then the chosen period's charts. The
// reply identifiers are read now (the data module renews them per machine and period).
void TFormMaquinaCustom::SolicitarGraficosTimer() {
  TMaquina *m = Maquina();
  if (!m)
    return;
  TDataModulePrincipal &dm = *DataModulePrincipal;
  const QString s = m->Serial();
  const QString estado = QStringLiteral("99");
  if (FSecao == TSecao::Alarme)
    dm.MaquinaSolicitarAlarme(s, 24, dm.GuidAlarme());
  switch (FPeriodo) {
  case TPeriodo::Hora:
    dm.MaquinaSolicitarResumo(s, 1, QStringLiteral("320"), dm.GuidPotLinha());
    dm.MaquinaSolicitarResumo(s, 1, estado, dm.GuidStatusHora());
    dm.MaquinaSolicitarProgramasHora(s, 1, QStringLiteral("700"), dm.GuidProgHora());
    break;
  case TPeriodo::Horas24:
    dm.MaquinaSolicitarConsolidadoHora(s, 24, estado, QStringLiteral("B"), dm.GuidStatusBarra24Hora());
    dm.MaquinaSolicitarConsolidadoHora(s, 24, estado, QStringLiteral("P"), dm.GuidStatus24Hora());
    break;
  case TPeriodo::Dias7:
    dm.MaquinaSolicitarConsolidadoDia(s, 7, estado, QStringLiteral("B"), dm.GuidStatusbar());
    dm.MaquinaSolicitarConsolidadoDia(s, 7, estado, QStringLiteral("P"), dm.GuidStatus7Dias());
    break;
  case TPeriodo::Dias30: // the 30-day bars travel under the 7-day bars' identifier
    dm.MaquinaSolicitarConsolidadoDia(s, 30, estado, QStringLiteral("P"), dm.GuidStatus30Dias());
    dm.MaquinaSolicitarConsolidadoDia(s, 30, estado, QStringLiteral("B"), dm.GuidStatusbar());
    break;
  }
}

// The overlay shown for the charts gives up after a second without an answer.
void TFormMaquinaCustom::Timer1Timer() {
  HistoricoSemResposta();
}

void TFormMaquinaCustom::AtualizarBotoesNavegacao() {
  if (!ORBNavegacao())
    return;
  int i = -1;
  for (int k = 0; k < FListMaq.size() && i < 0; ++k)
    if (FListMaq[k]->Serial() == FSerial)
      i = k;
  ORBNavegacao()->SetasMaquina(i > 0, i >= 0 && i < FListMaq.size() - 1);
}

void TFormMaquinaCustom::Paginar(int ADelta) {
  CarregarListaMaquinas(); // the registry as it is now: a machine may have gone meanwhile
  int i = -1;
  for (int k = 0; k < FListMaq.size() && i < 0; ++k)
    if (FListMaq[k]->Serial() == FSerial)
      i = k;
  const int j = i + ADelta;
  if (i < 0 || j < 0 || j >= FListMaq.size())
    return;
  TMaquina *m = FListMaq[j];
  if (ORBNavegacao())
    ORBNavegacao()->IrParaMaquina(m);
  else
    Iniciar(m);
}

void TFormMaquinaCustom::DoOnNextMachine(bool &AHandled) {
  AHandled = false;
  ORBProtegido("DoOnNextMachine", [this] { Paginar(1); });
}

void TFormMaquinaCustom::DoOnBackMachine(bool &AHandled) {
  AHandled = false;
  ORBProtegido("DoOnBackMachine", [this] { Paginar(-1); });
}

void TFormMaquinaCustom::DoOnBackButton(bool &AHandled) {
  AHandled = false;
  ORBProtegido("DoOnBackButton", [this] {
    Parar();
    if (ORBNavegacao())
      ORBNavegacao()->IrParaMaquinaLista();
  });
  AHandled = true;
}
