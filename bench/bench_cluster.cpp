// A timed driver for the client on a two-node RabbitMQ cluster (the private cluster of the
// tests), against mosquitto in the same run:
//
// 1. Rate: a device-stream flood published on one broker address for a few seconds, as fast
//    as the broker delivers it (the publisher stays at most a few thousand messages ahead of
//    mosquitto_sub, the reference subscriber, on the client's address). Reported: the
//    client's rate over mosquitto_sub's, on the cluster (published on node 1, received on
//    node 2) and on mosquitto.
// 2. Failover: the node the client is on is stopped (gracefully) N times, alternating; each
//    time the node comes back before the next stop. Reported: the time from the stop command
//    to the client live on the other node (connected, and a state line published there has
//    reached the machine): min, median, max (goal: 4 s).
//
// Usage: bench_cluster [flood seconds, default 6] [stops, default 10]
#include "ORBDeploy.h"
#include "ORBMQTTClient.h"
#include "ORBTestBroker.h"
#include "ORBTestCluster.h"
#include "UDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mosquitto.h>
#include <thread>
#include <vector>

namespace {
const QString KSerial = QStringLiteral("TC9MYVUY"); // the machine of a new machine file

void Esperar(int AMs) {
  QEventLoop laco;
  QTimer::singleShot(AMs, &laco, &QEventLoop::quit);
  laco.exec();
}

struct TTaxas {
  double Ref = 0, Cli = 0;
};

// Floods ADispositivo through the broker on APortaPub for ASegundos; mosquitto_sub (options
// in AConfigSub: its broker, the client's) and the client count what they receive.
TTaxas Inundar(TDataModulePrincipal &ADM, int APortaPub, const QString &AConfigSub, int ASegundos) {
  const QString dispositivo = "/IoT/" + ADM.Fdevice_id;
  std::atomic<long> cliente{0}, referencia{0}, enviados{0};
  std::atomic<bool> fim{false};
  QObject contexto;
  QObject::connect(ADM.MQTTClient, &TORBMQTTClient::OnPublishReceived, &contexto,
                   [&](QObject *, int, const QByteArray &, const QString &ATopic) {
                     if (ATopic == dispositivo)
                       ++cliente;
                   });
  // (The login comes from an options file: a password on a command line is seen by every user.)
  const QByteArray comando = QStringLiteral("XDG_CONFIG_HOME='%1' mosquitto_sub -W %3 -t %2 2>/dev/null")
                                 .arg(AConfigSub, dispositivo)
                                 .arg(ASegundos + 5)
                                 .toUtf8();
  FILE *sub = popen(comando.constData(), "r");
  std::thread contador([&] {
    char linha[256];
    while (fgets(linha, sizeof linha, sub))
      ++referencia;
  });
  Esperar(800);
  std::thread inundacao([&] {
    mosquitto *m = mosquitto_new("bench_cluster_flood", true, nullptr);
    mosquitto_username_pw_set(m, ORBDeploy::CloudUser, ORBDeploy::CloudPassword);
    if (mosquitto_connect(m, "127.0.0.1", APortaPub, 30) != MOSQ_ERR_SUCCESS || mosquitto_loop_start(m) != MOSQ_ERR_SUCCESS) {
      std::fprintf(stderr, "flood: no connection to port %d\n", APortaPub);
      mosquitto_destroy(m);
      return;
    }
    const QByteArray topico = dispositivo.toUtf8();
    const QByteArray linhas[2] = {("STATUS|" + KSerial + "|0").toUtf8(), ("STATUS|" + KSerial + "|1").toUtf8()};
    while (!fim) {
      if (enviados - referencia > 4000) { // the broker's pace: never far ahead of delivery
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      const QByteArray &l = linhas[enviados % 2];
      mosquitto_publish(m, nullptr, topico.constData(), int(l.size()), l.constData(), 0, false);
      ++enviados;
    }
    mosquitto_disconnect(m);
    mosquitto_loop_stop(m, true);
    mosquitto_destroy(m);
  });
  Esperar(1000); // the flood reaches its pace
  const long ref0 = referencia, cli0 = cliente;
  QElapsedTimer janela;
  janela.start();
  Esperar(ASegundos * 1000);
  const double s = janela.nsecsElapsed() / 1e9;
  TTaxas r{double(referencia - ref0) / s, double(cliente - cli0) / s};
  fim = true;
  inundacao.join();
  contador.join(); // mosquitto_sub ends after its -W seconds
  pclose(sub);
  Esperar(1500); // what is still queued drains before the next measure
  return r;
}

// A state line published on the other node reaches the machine.
bool Vivo(TDataModulePrincipal &ADM, int APorta, int AMs) {
  TORBTestProbe pub(APorta);
  if (!pub.Connect(AMs))
    return false;
  TMaquina *m = ADM.FindMachineBySerial(KSerial);
  int s = m->Status() == QLatin1String("ACTIVE") ? 0 : 1;
  const QString esperado = s ? QStringLiteral("ACTIVE") : QStringLiteral("STOPPED");
  QElapsedTimer t;
  t.start();
  return ORBWaitUntil(
      [&] {
        if (m->Status() == esperado)
          return true;
        if (t.elapsed() > 50) { // again and again: the session may be restoring itself
          pub.Publish("/IoT/" + ADM.Fdevice_id, ("STATUS|" + KSerial + "|" + QString::number(s)).toUtf8());
          t.restart();
        }
        return false;
      },
      AMs);
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int segundos = argc > 1 ? std::max(2, atoi(argv[1])) : 6;
  const int paradas = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  QTemporaryDir dir;
  QFile carga(QStringLiteral("/proc/loadavg"));
  std::printf("machine load before: %s", carga.open(QIODevice::ReadOnly) ? carga.readAll().constData() : "?\n");

  TORBTestCluster &c = TORBTestCluster::Instance();
  if (!c.Running()) {
    std::fprintf(stderr, "cluster did not start:\n%s\n", qPrintable(c.ErrorText()));
    return 1;
  }
  TORBTestBroker &mosq = TORBTestBroker::Instance();
  TDataModulePrincipal dm(nullptr, dir.filePath(QStringLiteral("m.xml")));
  dm.TimerConexao->stop();
  c.Configure(*dm.MQTTClient, 2);
  dm.MQTTClient->SetAddresses(c.Address(2) + ',' + c.Address(1));
  dm.Conectar();
  dm.TimerConexao->start();
  if (!ORBWaitUntil([&] { return dm.MQTTClient->IsConnected(); }, 15000) || !Vivo(dm, c.Port(1), 10000)) {
    std::fprintf(stderr, "the client did not connect to the cluster\n");
    return 1;
  }

  // 1. Rate, the cluster and then mosquitto.
  const TTaxas cl = Inundar(dm, c.Port(1), c.ClientConfigHome(2), segundos);
  std::printf("rate on the cluster (published on node 1, received on node 2): mosquitto_sub %.0f msg/s, client %.0f "
              "msg/s, ratio %.3f\n",
              cl.Ref, cl.Cli, cl.Ref > 0 ? cl.Cli / cl.Ref : 0.0);
  TDataModulePrincipal dmm(nullptr, dir.filePath(QStringLiteral("m2.xml")));
  dmm.TimerConexao->stop();
  mosq.Configure(*dmm.MQTTClient);
  dmm.Conectar();
  if (!ORBWaitUntil([&] { return dmm.MQTTClient->IsConnected(); }, 10000)) {
    std::fprintf(stderr, "no connection to mosquitto\n");
    return 1;
  }
  Esperar(500);
  const TTaxas mq = Inundar(dmm, mosq.Port(), mosq.ClientConfigHome(), segundos);
  std::printf("rate on mosquitto (same run):                                mosquitto_sub %.0f msg/s, client %.0f "
              "msg/s, ratio %.3f\n",
              mq.Ref, mq.Cli, mq.Ref > 0 ? mq.Cli / mq.Ref : 0.0);
  dmm.Desconectar();

  // 2. Failover.
  std::vector<double> tempos;
  for (int i = 0; i < paradas; ++i) {
    const int atual = dm.MQTTClient->AddressInUse() == c.Address(1) ? 1 : 2;
    const int outro = 3 - atual;
    QElapsedTimer t;
    t.start();
    if (!c.StopNode(atual)) {
      std::fprintf(stderr, "node %d did not stop\n", atual);
      return 1;
    }
    const bool ok = ORBWaitUntil(
                        [&] { return dm.MQTTClient->IsConnected() && dm.MQTTClient->AddressInUse() == c.Address(outro); },
                        30000) &&
                    Vivo(dm, c.Port(outro), 30000);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("stop %2d: node %d stopped, live on node %d after %s%.0f ms\n", i + 1, atual, outro, ok ? "" : "(NOT) ",
                ms);
    std::fflush(stdout);
    if (ok)
      tempos.push_back(ms);
    if (!c.StartNode(atual)) {
      std::fprintf(stderr, "node %d did not start again\n", atual);
      return 1;
    }
  }
  std::sort(tempos.begin(), tempos.end());
  if (!tempos.empty())
    std::printf("failover over %zu stops: min %.0f ms, median %.0f ms, max %.0f ms (goal 4000 ms)\n", tempos.size(),
                tempos.front(), tempos[tempos.size() / 2], tempos.back());
  dm.Desconectar();
  return tempos.size() == size_t(paradas) ? 0 : 1;
}
