// The inbound dispatch: every received message is routed here, on the GUI thread. Fixed
// topics first, then the "/IoT/<x>/..." family (device stream, history answers, machine
// topics), the PREFIXO and MODELO families, and the remote-query replies.
#include "UDM.h"

#include "IORBScreens.h"
#include "ORBBase64.h"
#include "ORBErrors.h"
#include "ORBServerMethodLib.h"
#include "ORBTopicos.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUuid>

using namespace ORBTopicos;

namespace {
// Strict UTF-8: a payload that does not decode is rejected as a whole.
bool DecodificarUtf8(const QByteArray &ABytes, QString &AOut) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  AOut = dec(ABytes);
  return !dec.hasError();
}

// A fresh GUID text for a change stamp. The process-wide generator is seeded once from the
// system; asking the system for every message would cost a system call each.
QString NovoCarimbo() {
  quint64 r[2];
  QRandomGenerator::global()->fillRange(r, 2);
  QUuid u = QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(r), 16));
  u.data3 = (u.data3 & 0x0FFF) | 0x4000;   // version 4
  u.data4[0] = (u.data4[0] & 0x3F) | 0x80; // variant
  return u.toString(QUuid::WithBraces).toUpper();
}

constexpr qsizetype TamanhoColuna = TDataModulePrincipal::TamanhoTexto;

QString Seg(const QStringList &AT, int AIndex) {
  return AIndex < AT.size() ? AT[AIndex] : QString();
}
} // namespace

// The handlers of one message. Each is small; the routing table is in Rotear.
class TORBDispatch {
public:
  explicit TORBDispatch(TDataModulePrincipal &ADM) : DM(ADM) {}

  void Rotear(const QString &ATopic, const QString &P);

private:
  using THandler = void (TORBDispatch::*)(TMaquina *, const QString &, const QString &);
  bool FluxoDispositivo(const QString &P);
  bool RespostaHistorico(int AIndex, const QString &P);
  void RamoMaquina(const QStringList &T, const QString &P);

  void ValorHandler(TMaquina *m, const QString &AKey, const QString &AValue);
  void LayoutHandler(TMaquina *m, const QString &, const QString &P);
  void InfoHandler(TMaquina *m, const QString &, const QString &P);
  void FotoHandler(TMaquina *m, const QString &, const QString &P);
  void DadosHandler(TMaquina *m, const QString &, const QString &P);
  void ModeloHandler(TMaquina *m, const QString &, const QString &P);
  bool ModeloAceito(const QString &AOrigem, const QString &AModelo);
  void FotoDoCabecalho(TMaquina *m, const QString &AValor);
  bool LayoutAceito(const TMaquina *m, const QString &P);
  void ChaveDescartada(const TMaquina *m);
  // AText cut to the machine file's column, with a line in the session log when cut.
  QString Cortado(const TMaquina *m, const QString &AQue, const QString &AText) const;

  IORBDashboardScreen *Dashboard() const {
    return DM.FScreenHost ? DM.FScreenHost->CurrentDashboard() : nullptr;
  }
  IORBDashboardScreen *DashboardMostra(const TMaquina *m) const {
    auto *d = Dashboard();
    return (d && d->SerialAtual() == m->Serial()) ? d : nullptr;
  }
  void RefreshInfo(const TMaquina *m) const {
    if (auto *l = DM.FScreenHost ? DM.FScreenHost->CurrentMachineList() : nullptr)
      l->DoRefreshInfo(m->Serial());
  }
  void RefreshFoto(const TMaquina *m) const {
    if (auto *l = DM.FScreenHost ? DM.FScreenHost->CurrentMachineList() : nullptr)
      l->DoRefreshFoto(m->Serial());
  }

  TDataModulePrincipal &DM;
  QString FTopico;
  // The layout of this message, read once: a model's layout reaches every machine of it.
  int FLayoutLido = 0; // 0 not read yet, 1 builds, -1 does not
  int FLayoutVazios = 0;
  bool FLayoutContado = false; // its empty items were logged
};

void TDataModulePrincipal::MQTTClientPublishReceived(QObject *, int, const QByteArray &APayload,
                                                     const QString &ATopic) {
  QString p;
  if (!DecodificarUtf8(APayload, p))
    return; // not text: dropped whole, the machines keep their state
  try {
    TORBDispatch(*this).Rotear(ATopic, p);
  } catch (const std::exception &) {
    // the ordinary errors of one message are swallowed; the previous state stays
  }
}

void TORBDispatch::Rotear(const QString &ATopic, const QString &P) {
  FTopico = ATopic;
  if (ATopic == LayoutPadrao) {
    if (P.trimmed().isEmpty() || P == DM.FLayoutPadraoValor)
      return; // the retained text delivered again at every connection changes nothing
    DM.FLayoutPadraoValor = P;
    // A dashboard drawn from the default layout follows its change.
    if (auto *d = Dashboard())
      if (TMaquina *m = DM.FindMachineBySerial(d->SerialAtual()); m && m->Estrutura().trimmed().isEmpty())
        d->CarregarEstrutura();
    return;
  }
  if (ATopic == Versao) {
    if (!P.trimmed().isEmpty())
      DM.FVersaoLoja = TVersao::FromString(P);
    return;
  }
  const QStringList T = ATopic.split(QLatin1Char('/'));
  if (T.size() < 3)
    return;
  if (T[1] == QLatin1String("IoT")) {
    const QString *const rotas[] = {
        &DM.Fdevice_id,  &DM.FGStatusHora, &DM.FGStatus24Hora, &DM.FGStatus7DiaBar, &DM.FGStatus7DiaPizza,
        &DM.FGStatus30,  &DM.FGPotHora,    &DM.FGPot24Hora,    &DM.FGProgHora,      &DM.FGProg24Hora,
        &DM.FGProg7Dias, &DM.FGProg30Dias, &DM.FGAlarme,       &DM.FGStatusB24Horas};
    int idx = -1;
    for (int i = 0; i < 14 && idx < 0; ++i)
      if (T[2] == *rotas[i])
        idx = i;
    if (idx == 0 && FluxoDispositivo(P))
      return;
    if (idx > 0 && RespostaHistorico(idx, P))
      return;
    // An answer to a request with a reply identifier of its own (the board's shares): taken
    // once, its topic dropped.
    if (idx < 0 && T.size() == 3 && DM.FRespostasAvulsas.contains(T[2])) {
      const TDataModulePrincipal::TRespostaProc proc = DM.FRespostasAvulsas.take(T[2]);
      DM.Unsubscribe(ATopic);
      if (proc)
        proc(P);
      return;
    }
    RamoMaquina(T, P);
  }
  if (Seg(T, 2) == QLatin1String("PREFIXO") && T.size() > 3 &&
      ModeloAceito(QStringLiteral("PREFIXO ") + Citar(T[3]), P)) {
    for (TMaquina *m : DM.FindMachineBySerialPrefix(T[3])) {
      m->SetPrefixoLayout(QStringLiteral("mlModelo"));
      ModeloHandler(m, {}, P);
      RefreshInfo(m);
    }
  }
  if (T[1] == QLatin1String("MODELO") && T.size() > 3) {
    for (TMaquina *m : DM.FindMachineByModel(T[2])) {
      if (T[3] == QLatin1String("LAYOUT"))
        LayoutHandler(m, {}, P);
      else if (T[3] == QLatin1String("FOTO")) {
        FotoHandler(m, {}, P);
        RefreshFoto(m);
      }
    }
  }
  if (ATopic.startsWith(QueryPrefixo))
    DM.ReplyHandler(T, P);
}

// Device stream "KIND|serial|value". False when the serial is not registered, so that the
// message continues down the machine branch.
bool TORBDispatch::FluxoDispositivo(const QString &P) {
  const QStringList f = Dividir(P, QLatin1Char('|'));
  if (f.size() < 3)
    return true; // incomplete line: nothing to apply
  TMaquina *m = DM.FindMachineBySerial(f[1]);
  if (!m)
    return false;
  const QString statusAnterior = m->Status();
  const bool alarmeAnterior = m->Mensagem();
  if (f[0] == QLatin1String("ALARME")) {
    m->SetMensagem(!f[2].trimmed().isEmpty() && f[2].toLower() != QLatin1String("normal"));
    m->SetAlarmeTexto(m->Mensagem() ? f[2].trimmed().left(TMaquina::MaxAlarmeTexto) : QString());
  }
  ValorHandler(m, DM.Fdevice_id, f[2]);
  RefreshInfo(m);
  if (m->Status() != statusAnterior || m->Mensagem() != alarmeAnterior) {
    const QString serial = m->Serial(); // a copy: a receiver may change the registry
    emit DM.MaquinaEstadoMudou(serial, statusAnterior, alarmeAnterior);
  }
  return true;
}

bool TORBDispatch::RespostaHistorico(int AIndex, const QString &P) {
  auto *d = Dashboard();
  if (!d)
    return true; // answers for a screen that is not shown are dropped
  switch (AIndex) {
  case 1:
  case 2:
  case 4:
  case 5: d->DesenhaGraficoHistoricoStatusMaquinaPizza(P); break;
  case 3:
  case 13: d->DesenharGraficoHistoricoStatusMaquinaBarra(P); break;
  case 6:
  case 7: d->DesenhaGraficoHistoricoPotenciometro(P); break;
  case 8:
  case 9:
  case 10:
  case 11: d->DesenhaListaProgramas(P); break;
  case 12: d->ListarHistoricoAlarmes(P); break;
  default: return false;
  }
  return true;
}

void TORBDispatch::RamoMaquina(const QStringList &T, const QString &P) {
  TMaquina *m = DM.FindMachineBySerial(T[2]);
  if (!m)
    return;
  // Segment, handler, and which part of the list's card to redraw afterwards.
  enum TRedesenho { rdNada, rdInfo, rdFoto };
  struct TRota {
    const char *Segmento;
    THandler Handler;
    TRedesenho Redesenho;
  };
  static const TRota rotas[] = {
      {"LAYOUT", &TORBDispatch::LayoutHandler, rdNada}, {"INFO", &TORBDispatch::InfoHandler, rdInfo},
      {"FOTO", &TORBDispatch::FotoHandler, rdFoto},     {"C1", &TORBDispatch::ValorHandler, rdInfo},
      {"D1", &TORBDispatch::ValorHandler, rdInfo},      {"HORIMETRO", &TORBDispatch::ValorHandler, rdInfo},
      {"DADOS", &TORBDispatch::DadosHandler, rdInfo},   {"MODELO", &TORBDispatch::ModeloHandler, rdInfo},
  };
  const QString seg = Seg(T, 3);
  bool roteado = false;
  for (const TRota &r : rotas)
    if (seg == QLatin1String(r.Segmento)) {
      (this->*r.Handler)(m, seg, P);
      if (r.Redesenho == rdFoto)
        RefreshFoto(m);
      else if (r.Redesenho == rdInfo)
        RefreshInfo(m);
      roteado = true;
      break;
    }
  // The alarm queue named by the dashboard's alarm block: the line is kept with the machine
  // and shown by the block while the machine's dashboard is open (unless the segment is a
  // value topic whose handler handed it over already).
  if (!m->AlarmeFila().trimmed().isEmpty() && m->AlarmeFila() == seg) {
    // A line held already (a retained one delivered again) is shown already.
    if (m->AlarmeAdicionar(P) && !roteado)
      if (auto *d = DashboardMostra(m))
        d->SetValue(m->AlarmeFila(), P);
  }
}

void TORBDispatch::ValorHandler(TMaquina *m, const QString &AKey, const QString &AValue) {
  if (AKey == DM.Fdevice_id) {
    if (AValue == QLatin1String("-1"))
      m->SetStatus(TMaquinaStatus::Offline);
    else if (AValue == QLatin1String("0"))
      m->SetStatus(TMaquinaStatus::Stopped);
    else if (AValue == QLatin1String("1"))
      m->SetStatus(TMaquinaStatus::Active);
    m->SetTagString(NovoCarimbo());
  }
  const QString v = AValue.trimmed();
  m->Dados().insert(AKey, v);
  if (auto *d = DashboardMostra(m))
    d->SetValue(AKey, v);
}

// Empty items are left out by every reader of the layout, so a layout with a doubled or
// trailing "|" is kept and built; one with an item that cannot be built would only replace a
// good layout and is not used. Both are told in the log, an accepted one only when it
// changes a machine's layout (the retained text comes again at every connection).
bool TORBDispatch::LayoutAceito(const TMaquina *m, const QString &P) {
  if (FLayoutLido == 0) {
    QString causa;
    FLayoutLido = LayoutValido(P, &causa, &FLayoutVazios) ? 1 : -1;
    if (FLayoutLido < 0) {
      if (causa.size() > 200) // the cause quotes the item, which may be long
        causa = causa.left(200) + QStringLiteral("...");
      DM.LogInsert(QStringLiteral("Layout on %1 not used: %2").arg(FTopico, causa));
    }
  }
  if (FLayoutLido > 0 && FLayoutVazios > 0 && !FLayoutContado && m->Estrutura() != P) {
    FLayoutContado = true;
    DM.LogInsert(QStringLiteral("Layout on %1: %2 empty %3 skipped")
                     .arg(FTopico)
                     .arg(FLayoutVazios)
                     .arg(FLayoutVazios == 1 ? QStringLiteral("item") : QStringLiteral("items")));
  }
  return FLayoutLido > 0;
}

void TORBDispatch::LayoutHandler(TMaquina *m, const QString &, const QString &P) {
  if (!LayoutAceito(m, P))
    return;
  m->SetEstrutura(P);
  DM.SalvarSilencioso();
  if (auto *d = DashboardMostra(m))
    d->CarregarEstrutura();
}

void TORBDispatch::InfoHandler(TMaquina *m, const QString &, const QString &P) {
  const QStringList f = Dividir(P, QLatin1Char(';'));
  if (f.size() < 4)
    return; // the cloud always sends four fields; a short line changes nothing
  // A text longer than the machine file's column is cut to it (a longer one would make
  // every later save fail); the rest of the message still applies, the version bump above all.
  m->SetNome(Cortado(m, QStringLiteral("INFO name"), f[0]));
  m->SetModeloNome(Cortado(m, QStringLiteral("INFO model"), f[2]));
  const QString versao = Cortado(m, QStringLiteral("INFO version"), f[3]);
  if (m->InfoVersao() != versao) {
    DM.MaquinaSolicitarMetaData(m);
    m->SetInfoVersao(versao);
    if (auto *d = DashboardMostra(m))
      d->DoRefresh();
  }
}

QString TORBDispatch::Cortado(const TMaquina *m, const QString &AQue, const QString &AText) const {
  if (AText.size() <= TamanhoColuna)
    return AText;
  DM.LogInsert(QStringLiteral("%1 of %2: %3 characters, kept as its first %4")
                   .arg(AQue, m->Serial())
                   .arg(AText.size())
                   .arg(TamanhoColuna));
  return AText.left(TamanhoColuna);
}

void TORBDispatch::FotoHandler(TMaquina *m, const QString &, const QString &P) {
  if (P.trimmed().isEmpty()) {
    QImage branca = m->Foto(); // the cloud withdrew the picture
    branca.fill(0xFFFFFFFF);
    m->SetFoto(branca);
  } else {
    // Bad Base64 or an unreadable picture leaves the photo as it was; the machines of one
    // model share the picture.
    TORBFoto::TPtr foto = TORBFoto::DeBytes(TORBBase64::Decode(P), TORBFoto::TVerificacao::Completa);
    if (!foto)
      return;
    m->SetFoto(std::move(foto));
  }
  DM.SalvarSilencioso();
  if (auto *d = DashboardMostra(m))
    d->DoRefresh();
}

void TORBDispatch::DadosHandler(TMaquina *m, const QString &, const QString &P) {
  const QStringList f = Dividir(P, QLatin1Char('|'));
  if (f.isEmpty())
    return;
  QString key = f[0];
  if (key.startsWith(QLatin1Char('_')))
    key.remove(0, 1);
  const QString value = f.size() > 1 ? f[1].trimmed() : QString();
  if (!m->DadoGravar(key, value)) {
    // A shown dashboard's keys are all held, so the dropped key has no widget either.
    ChaveDescartada(m);
    return;
  }
  if (auto *d = DashboardMostra(m))
    d->SetValue(key, value);
  if (key == QLatin1String("FOTO"))
    FotoDoCabecalho(m, value);
}

// The header's photo, a parameter document on the machine's data: it is the machine's photo
// too, so that the list and the next dashboard show the picture the header shows (for a
// machine of a model, the photo topics only carry the model's picture). A document or picture
// that does not read leaves the machine's photo as it was.
void TORBDispatch::FotoDoCabecalho(TMaquina *m, const QString &AValor) {
  TORBFoto::TPtr foto;
  try {
    const TJSonIni ini(AValor);
    if (const TORBMemoryStream *s = ini.FindParam(QStringLiteral("FOTO")))
      foto = TORBFoto::DeBytes(s->Data, TORBFoto::TVerificacao::Completa);
  } catch (const std::exception &) {
    return;
  }
  if (!foto || foto == m->FotoDados())
    return; // the same picture again (shared by content): nothing to save or redraw
  m->SetFoto(std::move(foto));
  DM.SalvarSilencioso();
  RefreshFoto(m);
}

// A model id becomes a level of the model's layout and photo topics: one that cannot be a
// level ("+" would be every model's layout) is skipped with a log line.
bool TORBDispatch::ModeloAceito(const QString &AOrigem, const QString &AModelo) {
  // Longer than a serial may be: the whole id names the model's topics, the machine file
  // keeps its first 100 characters; still bounded.
  const QString motivo = MotivoNivel(AModelo, 10 * NivelMaximo);
  if (motivo.isEmpty())
    return true;
  DM.LogInsert(QStringLiteral("%1: model id %2 skipped (%3)").arg(AOrigem, Citar(AModelo), motivo));
  return false;
}

// A flood of new keys must not fill the 100-line log: the first drop is told at once, later
// ones at most once per interval, with how many were dropped since.
void TORBDispatch::ChaveDescartada(const TMaquina *m) {
  ++DM.FChavesDescartadas;
  if (DM.FChavesAvisoRelogio.isValid() && DM.FChavesAvisoRelogio.elapsed() < DM.IntervaloAvisoChavesMs)
    return;
  DM.FChavesAvisoRelogio.start();
  DM.LogInsert(QStringLiteral("%1 new DADOS %2 dropped; machine %3 holds %4 keys, the most kept")
                   .arg(DM.FChavesDescartadas)
                   .arg(DM.FChavesDescartadas == 1 ? QStringLiteral("key") : QStringLiteral("keys"))
                   .arg(m->Serial())
                   .arg(TMaquina::MaxDados));
  DM.FChavesDescartadas = 0;
}

void TORBDispatch::ModeloHandler(TMaquina *m, const QString &, const QString &P) {
  if (m->GetLayout() != TMaquinaLayout::mlModelo || m->ModeloID() == P)
    return;
  if (!ModeloAceito(QStringLiteral("MODELO of ") + m->Serial(), P))
    return;
  // The whole id names the model's topics; the machine file keeps its first 100 characters
  // (a start from the file asks the cut id's topics until this message comes again).
  if (P.size() > TamanhoColuna)
    DM.LogInsert(QStringLiteral("model id of %1: %2 characters, stored as its first %3")
                     .arg(m->Serial())
                     .arg(P.size())
                     .arg(TamanhoColuna));
  if (!m->ModeloID().trimmed().isEmpty()) {
    DM.Unsubscribe(TDataModulePrincipal::TopicoLayout(m));
    DM.Unsubscribe(TDataModulePrincipal::TopicoFoto(m));
  }
  m->SetModeloID(P);
  DM.SalvarSilencioso();
  DM.MaquinaSolicitarMetaData(m);
}
