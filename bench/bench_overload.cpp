// Overload: a flood of 50 000 messages/s reaches the client while its GUI thread is blocked
// for 5 s. Measured twice in the same run, with the inbound queue's bounds (the client's
// defaults) and with bounds so large that they never apply (the unbounded queue as a
// baseline): the resident memory the stall adds at its peak, and how long after the GUI
// thread is free again the client delivers a message published after that moment ("live").
//
//   bench_overload [--rate N] [--stall-ms N]
//
// Starts a private mosquitto (its default queue limits) on a free loopback port; the flood
// comes from a child process (this program with --publisher) so that only the client's
// memory is measured here.
#include "ORBMQTTClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mosquitto.h>
#include <thread>
#include <time.h>

namespace {

qint64 AgoraMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// "VmRSS" or "VmHWM" of this process, in bytes.
qint64 Memoria(const char *ACampo) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &l : f.readAll().split('\n'))
    if (l.startsWith(ACampo))
      return l.mid(int(qstrlen(ACampo)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

void ZerarPico() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5"); // resets VmHWM to the current resident size
}

// The child: publishes ARate messages/s for ASegundos on /flood/<n>, each carrying the
// monotonic time it was sent at, padded to 120 bytes like a long status line.
int Publicador(int APorta, int ARate, int ASegundos) {
  mosquitto_lib_init();
  mosquitto *m = mosquitto_new("flood", true, nullptr);
  if (!m || mosquitto_connect(m, "127.0.0.1", APorta, 30) != MOSQ_ERR_SUCCESS ||
      mosquitto_loop_start(m) != MOSQ_ERR_SUCCESS)
    return 1;
  const qint64 inicio = AgoraMs();
  qint64 enviados = 0;
  char payload[121];
  while (AgoraMs() - inicio < qint64(ASegundos) * 1000) {
    const qint64 devidos = (AgoraMs() - inicio) * ARate / 1000;
    for (; enviados < devidos; ++enviados) {
      const int n = std::snprintf(payload, sizeof payload, "%lld|%lld|", AgoraMs(), enviados);
      std::memset(payload + n, 'x', sizeof payload - 1 - n);
      mosquitto_publish(m, nullptr, "/flood/data", int(sizeof payload - 1), payload, 0, false);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fprintf(stderr, "publisher: %lld messages in %lld ms\n", enviados, AgoraMs() - inicio);
  mosquitto_disconnect(m);
  mosquitto_loop_stop(m, false);
  mosquitto_destroy(m);
  return 0;
}

struct TResultado {
  qint64 PicoBytes = 0; // peak resident size above the one before the flood
  qint64 VivoMs = -1;   // from the end of the stall to the first message sent after it
  qint64 Recebidas = 0;
  qint64 MaiorFila = 0; // messages waiting for the GUI thread when the stall ended
};

TResultado Cenario(int APorta, int ARate, int AParadaMs, bool ALimitado) {
  malloc_trim(0);
  TORBMQTTClient c;
  c.ClientID = QStringLiteral("overload_%1").arg(ALimitado);
  c.BrokerHostName = QStringLiteral("127.0.0.1");
  c.BrokerPort = APorta;
  if (!ALimitado) {
    c.MaxInboundMessages = qsizetype(1) << 40;
    c.MaxInboundBytes = qsizetype(1) << 40;
  }
  TResultado r;
  qint64 fimParada = -1;
  QObject::connect(&c, &TORBMQTTClient::OnPublishReceived, &c,
                   [&](QObject *, int, const QByteArray &APayload, const QString &) {
                     ++r.Recebidas;
                     if (fimParada >= 0 && r.VivoMs < 0 &&
                         APayload.split('|').value(0).toLongLong() >= fimParada)
                       r.VivoMs = AgoraMs() - fimParada;
                   });
  c.Connect(true);
  QElapsedTimer t;
  t.start();
  while (!c.IsConnected() && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!c.IsConnected())
    return r;
  c.Subscribe(QStringLiteral("/flood/#"));
  for (t.restart(); t.elapsed() < 300;)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const qint64 antes = Memoria("VmRSS");
  ZerarPico();

  QProcess pub;
  pub.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  pub.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--publisher"), QString::number(APorta), QString::number(ARate),
             QString::number((AParadaMs + 5000) / 1000)});
  pub.waitForStarted();
  // One second live under the flood, then the GUI thread is blocked.
  for (t.restart(); t.elapsed() < 1000;)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(AParadaMs));
  r.MaiorFila = c.InboundQueued();
  fimParada = AgoraMs();
  for (t.restart(); r.VivoMs < 0 && t.elapsed() < 30000;)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  r.PicoBytes = Memoria("VmHWM") - antes;
  pub.waitForFinished(60000);
  c.Disconnect();
  return r;
}

// One scenario in a process of its own, so that its resident memory is its own.
int ExecutarCenario(int APorta, int ARate, int AParadaMs, bool ALimitado) {
  const TResultado r = Cenario(APorta, ARate, AParadaMs, ALimitado);
  std::printf("result %lld %lld %lld %lld\n", r.PicoBytes, r.VivoMs, r.MaiorFila, r.Recebidas);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 5 && qstrcmp(argv[1], "--publisher") == 0)
    return Publicador(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
  QCoreApplication app(argc, argv);
  if (argc == 6 && qstrcmp(argv[1], "--scenario") == 0)
    return ExecutarCenario(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), qstrcmp(argv[5], "bounded") == 0);
  int rate = 50000, parada = 5000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (qstrcmp(argv[i], "--rate") == 0)
      rate = atoi(argv[++i]);
    else if (qstrcmp(argv[i], "--stall-ms") == 0)
      parada = atoi(argv[++i]);
  }

  QTemporaryDir dir;
  QTcpServer livre;
  livre.listen(QHostAddress::LocalHost, 0);
  const int porta = livre.serverPort();
  livre.close();
  QFile conf(dir.filePath(QStringLiteral("mosquitto.conf")));
  conf.open(QIODevice::WriteOnly);
  conf.write(
      QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\n").arg(porta).toUtf8());
  conf.close();
  QProcess broker;
  broker.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf.fileName()});
  QElapsedTimer t;
  t.start();
  for (bool ok = false; !ok && t.elapsed() < 5000; QThread::msleep(50)) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(porta));
    ok = s.waitForConnected(200);
  }

  const TORBMQTTClient padrao;
  std::printf(
      "overload: %d messages/s of 120 bytes, GUI thread blocked for %d ms; bounds %lld messages / %.1f MB\n",
      rate, parada, qint64(padrao.MaxInboundMessages), padrao.MaxInboundBytes / 1e6);
  const auto executar = [&](const char *ACenario) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--scenario"), QString::number(porta), QString::number(rate),
             QString::number(parada), QString::fromLatin1(ACenario)});
    p.waitForFinished(120000);
    TResultado r;
    for (const QByteArray &l : p.readAllStandardOutput().split('\n'))
      if (l.startsWith("result ")) {
        const QList<QByteArray> v = l.mid(7).split(' ');
        r = {v.value(0).toLongLong(), v.value(1).toLongLong(), v.value(3).toLongLong(),
             v.value(2).toLongLong()};
      }
    return r;
  };
  const TResultado semLimite = executar("unbounded");
  const TResultado limitado = executar("bounded");
  for (const auto &[nome, r] : {std::pair{"unbounded (baseline)", semLimite}, std::pair{"bounded", limitado}})
    std::printf(
        "  %-21s peak +%6.1f MB, %7lld queued at the end of the stall, live again %5lld ms after it, %lld "
        "messages delivered until then\n",
        nome, r.PicoBytes / 1e6, r.MaiorFila, r.VivoMs, r.Recebidas);
  std::printf("  bounded / unbounded: peak memory %.2f, time to live %.2f; bounded peak / byte bound %.2f\n",
              double(limitado.PicoBytes) / double(qMax<qint64>(1, semLimite.PicoBytes)),
              double(limitado.VivoMs) / double(qMax<qint64>(1, semLimite.VivoMs)),
              double(limitado.PicoBytes) / double(padrao.MaxInboundBytes));
  broker.kill();
  broker.waitForFinished();
  const bool ok =
      limitado.VivoMs >= 0 && limitado.VivoMs <= 2000 && limitado.PicoBytes <= padrao.MaxInboundBytes;
  std::printf("  goal (bounded peak under the byte bound, live again within 2 s): %s\n",
              ok ? "met" : "NOT met");
  return ok ? 0 : 1;
}
