// Fuzz target: the inbound dispatch. Input = topic, a newline, payload. Machines of every
// layout kind are registered and every screen interface is present, so every branch runs.
// Names the fuzzer could not guess are written short in the topic: "DEV" for the device
// topic, "HIST<nn>" for the reply topic of request identifier nn (1..13, the dispatch's
// routing order). A topic ending in "#<0..3>" picks the screen shown (none, the dashboard of
// S1, the machine list, the settings); without it the input's size picks one. The remote
// queries "0001", "0002" and "0003" are always pending, with reply procedures that read the
// table into maintenance records as the data module's selects do (schedule, history,
// maintainers).
// Machine kinds and models are put back before every input, so that what a model or prefix
// message does depends on that message only, not on the inputs run before it.
#include "ORBErrors.h"
#include "ORBFakeScreens.h"
#include "ORBFunctions.h"
#include "ORBFuzzSupport.h"
#include "ORBMemTable.h"
#include "ORBTopicos.h"
#include "UDM.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <type_traits>

namespace {
template <typename T> void Registros(const QString &APayload) {
  TORBMemTable t;
  TORBFDTransport::ConvertFromString(t, APayload);
  QList<T> l;
  for (bool ok = t.First(); ok; ok = t.Next())
    l.append(T::CreateFromDataSet(&t));
  if constexpr (std::is_same_v<T, TManutencaoProgramada>)
    TManutencaoProgramada::Ordenar(l);
}

struct TEnv {
  int argc = 1;
  char arg0[8] = "fuzz";
  char *argv[1] = {arg0};
  QCoreApplication app{argc, argv};
  QTemporaryDir dir{ORBFuzzTempTemplate()};
  std::unique_ptr<TDataModulePrincipal> dm;
  TFakeScreenHost host;
  QString historico[14];
  TEnv() {
    dm = std::make_unique<TDataModulePrincipal>(nullptr, dir.filePath("m.xml"));
    dm->TimerConexao->stop();
    for (const char *s : {"S1", "M2", "P3", "T4", "AB5"}) {
      auto *m = new TMaquina;
      m->SetSerial(QString::fromLatin1(s));
      m->SetAlarmeFila(QStringLiteral("ALARMES"));
      dm->MaquinaAdicionar(m);
    }
    dm->SetScreenHost(&host);
    dm->DefinirDeviceId(QLatin1String(ORBFuzzDeviceId));
    historico[0] = dm->Fdevice_id;
    const QString ids[] = {dm->GuidStatusHora(),       dm->GuidStatus24Hora(), dm->GuidStatusbar(),
                           dm->GuidStatus7Dias(),      dm->GuidStatus30Dias(), dm->GuidPotLinha(),
                           dm->GuidPotBarra(),         dm->GuidProgHora(),     dm->GuidProg24Hora(),
                           dm->GuidProg7Dias(),        dm->GuidProg30Dias(),   dm->GuidAlarme(),
                           dm->GuidStatusBarra24Hora()};
    std::copy(std::begin(ids), std::end(ids), historico + 1);
  }
  void Pendentes() {
    const TQueryReplyProc procs[] = {
        [](const QString &, const QString &AP) { Registros<TManutencaoProgramada>(AP); },
        [](const QString &, const QString &AP) { Registros<TManutencaoHistorico>(AP); },
        [](const QString &, const QString &AP) { Registros<TMaquinaManutentor>(AP); }};
    for (int i = 0; i < 3; ++i) {
      const QString id = QStringLiteral("000%1").arg(i + 1);
      if (!dm->QueryPendente(id))
        dm->QueryArmazenar(id, procs[i]);
    }
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  static TEnv env;
  const QByteArray in(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  const qsizetype nl = in.indexOf('\n');
  QString topic = QString::fromUtf8(nl < 0 ? in : in.left(nl));
  const QByteArray payload = nl < 0 ? QByteArray() : in.mid(nl + 1);
  TFakeScreenHost::TTela tela = TFakeScreenHost::TTela(ASize % 4);
  if (topic.size() >= 2 && topic[topic.size() - 2] == QLatin1Char('#') && topic.back() >= QLatin1Char('0') &&
      topic.back() <= QLatin1Char('3')) {
    tela = TFakeScreenHost::TTela(topic.back().unicode() - '0');
    topic.chop(2);
  }
  if (topic.startsWith(QLatin1String("DEV"))) {
    topic = QStringLiteral("/IoT/") + env.dm->Fdevice_id + topic.mid(3);
  } else if (topic.startsWith(QLatin1String("HIST"))) {
    const int n = topic.mid(4, 2).toInt();
    if (n >= 1 && n <= 13)
      topic = QStringLiteral("/IoT/") + env.historico[n] + topic.mid(6);
  }
  for (const auto &m : env.dm->Maquinas()) {
    m->SetPrefixoLayout(QString());
    m->SetModeloID(m->Serial() == QLatin1String("T4") ? QStringLiteral("M77") : QString());
  }
  env.host.Atual = tela;
  env.host.Dash.Serial = QStringLiteral("S1");
  env.Pendentes();
  env.dm->MQTTClientPublishReceived(nullptr, 0, payload, topic);
  // No event loop runs here: write the gathered save at once, as its timer would, so that
  // the input that asked for it is the one that fails.
  if (env.dm->TimerSalvar->isActive())
    try {
      env.dm->MaquinaListaSalvar();
    } catch (const EORBError &) {
      __builtin_trap(); // the dispatch must never accept a value the file cannot store
    }
  for (const auto &m : env.dm->Maquinas())
    if (!m->ModeloID().isEmpty() && !ORBTopicos::NivelValido(m->ModeloID()))
      __builtin_trap(); // a model id is a topic level: never a wildcard, never empty text
  if (env.host.Dash.Calls.size() > 1000)
    env.host.Dash.Calls.clear();
  if (env.host.Lista.Calls.size() > 1000)
    env.host.Lista.Calls.clear();
  for (const auto &m : env.dm->Maquinas())
    if (m->Alarmes().size() > 1000)
      m->AlarmeAdicionar(QStringLiteral("[vazio]"));
  return 0;
}
