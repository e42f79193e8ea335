// Fuzz target: the inbound dispatch. Input = topic, a newline, payload. Machines of every
// layout kind are registered and every screen interface is present, so every branch runs.
#include "ORBErrors.h"
#include "ORBFakeScreens.h"
#include "UDM.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
struct TEnv {
  int argc = 1;
  char arg0[8] = "fuzz";
  char *argv[1] = {arg0};
  QCoreApplication app{argc, argv};
  QTemporaryDir dir;
  std::unique_ptr<TDataModulePrincipal> dm;
  TFakeScreenHost host;
  TEnv() {
    dm = std::make_unique<TDataModulePrincipal>(nullptr, dir.filePath("m.xml"));
    dm->TimerConexao->stop();
    for (const char *s : {"S1", "M2", "P3", "T4", "AB5"}) {
      auto *m = new TMaquina;
      m->SetSerial(QString::fromLatin1(s));
      m->SetAlarmeFila(QStringLiteral("ALARMES"));
      dm->MaquinaAdicionar(m);
    }
    dm->FindMachineBySerial("T4")->SetModeloID("M77");
    dm->SetScreenHost(&host);
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  static TEnv env;
  const QByteArray in(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  const qsizetype nl = in.indexOf('\n');
  QString topic = QString::fromUtf8(nl < 0 ? in : in.left(nl));
  const QByteArray payload = nl < 0 ? QByteArray() : in.mid(nl + 1);
  // Steer part of the inputs onto the device topic and the reply prefix.
  if (topic.startsWith(QLatin1String("DEV")))
    topic = QStringLiteral("/IoT/") + env.dm->Fdevice_id + topic.mid(3);
  env.host.Atual = TFakeScreenHost::TTela(ASize % 4);
  env.host.Dash.Serial = QStringLiteral("S1");
  env.dm->MQTTClientPublishReceived(nullptr, 0, payload, topic);
  // No event loop runs here: write the gathered save now and then, as its timer would.
  static unsigned n = 0;
  if (env.dm->TimerSalvar->isActive() && ++n % 64 == 0)
    try {
      env.dm->MaquinaListaSalvar();
    } catch (const EORBError &) {
      __builtin_trap(); // the dispatch must never accept a value the file cannot store
    }
  if (env.host.Dash.Calls.size() > 1000)
    env.host.Dash.Calls.clear();
  if (env.host.Lista.Calls.size() > 1000)
    env.host.Lista.Calls.clear();
  for (const auto &m : env.dm->Maquinas())
    if (m->Alarmes().size() > 1000)
      m->AlarmeAdicionar(QStringLiteral("[vazio]"));
  return 0;
}
