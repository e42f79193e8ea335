// The broker session through a real mosquitto: connection statuses and the log, the
// on-connected sequence, subscriptions per machine, reconnection after the broker is killed
// and restarted, refused credentials, and remote queries routed by id.
#include "ORBFakeScreens.h"
#include "ORBTestBroker.h"
#include "ORBTopicos.h"
#include "UDM.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <thread>

class TstSession : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  int FN = 0;

  std::unique_ptr<TDataModulePrincipal> NovoDM() {
    auto dm =
        std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m%1.xml").arg(++FN)));
    dm->TimerConexao->stop();
    TORBTestBroker::Instance().Configure(*dm->MQTTClient);
    return dm;
  }
  static bool Conectado(TDataModulePrincipal &ADM) {
    return ORBWaitUntil([&] { return ADM.MQTTClient->IsConnected(); }, 5000);
  }
  static int Conta(const QStringList &ALog, const QString &AStatus) {
    int n = 0;
    for (const QString &l : ALog)
      n += l.endsWith(QStringLiteral(" : ") + AStatus);
    return n;
  }

  // The topics a broker's subscription log leaves subscribed.
  static QSet<QString> Ativas(const QStringList &AAssinaturas) {
    QSet<QString> r;
    for (const QString &a : AAssinaturas)
      a.startsWith('+') ? void(r.insert(a.mid(1))) : void(r.remove(a.mid(1)));
    return r;
  }

private slots:
  void initTestCase() { QVERIFY(TORBTestBroker::Instance().Running()); }

  void connectAndOnConnectedSequence() {
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe(ORBTopicos::Token));
    QVERIFY(probe.Subscribe("/IoT/+/SUBSCRIBE"));
    auto dm = NovoDM();
    TFakeScreenHost host;
    dm->SetScreenHost(&host);
    dm->Conectar();
    dm->Conectar(); // still connecting: no second attempt
    QVERIFY(Conectado(*dm));
    QCOMPARE(Conta(dm->Log(), "csConnecting"), 1);
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d : csConnected$").match(dm->Log().first()).hasMatch());
    QCOMPARE(host.Connecting, 1);

    // First run: empty token, the device id (32 hexadecimal digits), -1.
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(dm->Fdevice_id).hasMatch());
    QVERIFY(probe.WaitFor(ORBTopicos::Token));
    QCOMPARE(probe.On(ORBTopicos::Token).first().Payload, "|" + dm->Fdevice_id.toUtf8() + "|-1");
    // The default machine is registered with UTC time, milliseconds and Z.
    const QString sub = "/IoT/TC9MYVUY/SUBSCRIBE";
    QVERIFY(probe.WaitFor(sub));
    const QString line = QString::fromUtf8(probe.On(sub).first().Payload);
    const QRegularExpressionMatch mt =
        QRegularExpression("^/IoT/" + dm->Fdevice_id +
                           "\\|(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3})Z$")
            .match(line);
    QVERIFY2(mt.hasMatch(), qPrintable(line));
    const QDateTime sent = QDateTime::fromString(mt.captured(1), "yyyy-MM-ddTHH:mm:ss.zzz");
    QVERIFY(qAbs(QDateTime(sent.date(), sent.time(), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc())) < 10);

    // The registration is retained: a later subscriber still receives it.
    TORBTestProbe late;
    QVERIFY(late.Connect());
    QVERIFY(late.Subscribe(sub));
    QVERIFY(late.WaitFor(sub));

    // Subscriptions in place: device topic, INFO, default layout, version.
    TMaquina *m = dm->FindMachineBySerial("TC9MYVUY");
    QVERIFY(probe.Publish("/IoT/" + dm->Fdevice_id, "X|TC9MYVUY|1"));
    QVERIFY(probe.Publish("/IoT/TC9MYVUY/INFO", "Torno 5;x;T-5;1"));
    QVERIFY(probe.Publish(ORBTopicos::Versao, "3"));
    QVERIFY(probe.Publish(ORBTopicos::LayoutPadrao, "G;K;T;5;"));
    QVERIFY(ORBWaitUntil([&] {
      return m->Status() == TMaquinaStatus::Active && m->Nome() == "Torno 5" &&
             dm->VersaoLoja().ToNumber() == 3000 && dm->GetLayoutPadrao() == "G;K;T;5;";
    }));
    // Not subscribed before the dashboard asks for it.
    QVERIFY(probe.Publish("/IoT/TC9MYVUY/DADOS", "_RPM|10"));
    QTest::qWait(300);
    QVERIFY(!m->Dados().contains("RPM"));
    dm->MaquinaRegistrarCompleto(m);
    QTest::qWait(200);
    QVERIFY(probe.Publish("/IoT/TC9MYVUY/DADOS", "_RPM|20"));
    QVERIFY(ORBWaitUntil([&] { return m->Dados().value("RPM") == "20"; }));
  }

  // No two data modules share an identity; one handed in while connected moves the device
  // topic and the registrations to it, and the old stream no longer reaches the machines.
  void deviceIdHandedIn() {
    auto outro = NovoDM();
    auto dm = NovoDM();
    QVERIFY(dm->Fdevice_id != outro->Fdevice_id);
    QVERIFY(!dm->DefinirDeviceId("not an id"));
    QVERIFY(!dm->DefinirDeviceId("5F0C2A9E7B1D4C3A8E6F0B2D9A7C1E4+"));
    QVERIFY(!dm->DefinirDeviceId(QString(31, 'A')));
    const QString antigo = dm->Fdevice_id;
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe("/IoT/TC9MYVUY/SUBSCRIBE"));
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    QVERIFY(ORBWaitUntil([&] {
      return TORBTestBroker::Instance().Assinaturas(dm->MQTTClient->ClientID).contains("+/IoT/" + antigo);
    }));
    const QString novo = "0123456789abcdef0123456789ABCDEF";
    QVERIFY(dm->DefinirDeviceId(novo));
    QCOMPARE(dm->Fdevice_id, novo.toUpper());
    const QStringList esperado{"-/IoT/" + antigo, "+/IoT/" + novo.toUpper()};
    QVERIFY(ORBWaitUntil([&] {
      const QStringList a = TORBTestBroker::Instance().Assinaturas(dm->MQTTClient->ClientID);
      return a.contains(esperado[0]) && a.contains(esperado[1]);
    }));
    QVERIFY(probe.WaitFor("/IoT/TC9MYVUY/SUBSCRIBE", 5000, ("/IoT/" + novo.toUpper() + "|").toUtf8()));
    TMaquina *m = dm->FindMachineBySerial("TC9MYVUY");
    const QString antes = m->Status();
    QVERIFY(antes != TMaquinaStatus::Stopped);
    QVERIFY(probe.Publish("/IoT/" + antigo, "X|TC9MYVUY|0"));
    QTest::qWait(300);
    QCOMPARE(m->Status(), antes);
    QVERIFY(probe.Publish("/IoT/" + novo.toUpper(), "X|TC9MYVUY|0"));
    QVERIFY(ORBWaitUntil([&] { return m->Status() == TMaquinaStatus::Stopped; }));
  }

  void addAndDeleteWhileConnected() {
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe("/IoT/NEW1/SUBSCRIBE"));
    auto dm = NovoDM();
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    auto *m = new TMaquina;
    m->SetSerial("NEW1");
    dm->MaquinaAdicionar(m);
    QVERIFY(probe.WaitFor("/IoT/NEW1/SUBSCRIBE"));
    dm->MaquinaRegistrarCompleto(m);
    QTest::qWait(200);
    QVERIFY(probe.Publish("/IoT/NEW1/DADOS", "A|1"));
    QVERIFY(ORBWaitUntil([&] { return m->Dados().value("A") == "1"; }));
    const int tag = dm->MaquinasTag();
    dm->MaquinaDeletar(m);
    QVERIFY(dm->MaquinasTag() != tag);
    QVERIFY(!dm->FindMachineBySerial("NEW1"));
    QVERIFY(probe.Publish("/IoT/NEW1/DADOS", "A|2")); // unsubscribed and gone: nothing happens
    QTest::qWait(200);
  }

  void reconnectAfterBrokerRestart() {
    auto dm = NovoDM();
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    TORBTestBroker::Instance().Stop();
    QVERIFY(ORBWaitUntil([&] { return dm->MQTTClient->ConnectionStatus() == csConnectionLost; }));
    QVERIFY(Conta(dm->Log(), "csConnectionLost") == 1);
    // While the broker is down every 2 s tick tries again and fails.
    dm->TimerConexao->start();
    QVERIFY(ORBWaitUntil([&] { return Conta(dm->Log(), "csConnecting") >= 2; }, 6000));
    dm->TimerConexao->stop();
    QVERIFY(ORBWaitUntil([&] {
      return !dm->MQTTClient->IsConnected() && dm->MQTTClient->ConnectionStatus() != csConnecting;
    }));
    QVERIFY(TORBTestBroker::Instance().Start());
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe(ORBTopicos::Token));
    QVERIFY(probe.Subscribe("/IoT/TC9MYVUY/SUBSCRIBE"));
    dm->TimerConexao->start(); // the timer, not a manual call, brings the session back
    QVERIFY(ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }, 6000));
    QVERIFY(probe.WaitFor(ORBTopicos::Token));
    QVERIFY(probe.WaitFor("/IoT/TC9MYVUY/SUBSCRIBE"));
    // And the device topic is subscribed again on the new clean session.
    QVERIFY(probe.Publish("/IoT/" + dm->Fdevice_id, "X|TC9MYVUY|0"));
    TMaquina *m = dm->FindMachineBySerial("TC9MYVUY");
    QVERIFY(ORBWaitUntil([&] { return m->Status() == TMaquinaStatus::Stopped; }));
  }

  // A profile with a list of addresses: a dead address is passed over, and when the broker in
  // use goes the session moves to the next one and restores the token line, the registration
  // and every subscription there (the second broker never saw this client before).
  void failoverAcrossAddresses() {
    TORBTestBroker &primeiro = TORBTestBroker::Instance();
    TORBTestBroker segundo(TORBTestBroker::TodosPerfis);
    QVERIFY(segundo.Running());
    const int morta = TORBTestBroker::FreePort();
    auto dm = NovoDM();
    QVERIFY(dm->MQTTClient->SetAddresses(QStringLiteral("127.0.0.1:%1, 127.0.0.1:%2;127.0.0.1:%3")
                                             .arg(morta)
                                             .arg(primeiro.Port())
                                             .arg(segundo.Port())));
    QCOMPARE(dm->MQTTClient->OtherAddresses.size(), 2);
    dm->TimerConexao->start();
    dm->Conectar();
    QVERIFY(ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }, 8000));
    QCOMPARE(dm->MQTTClient->AddressInUse(), QStringLiteral("127.0.0.1:%1").arg(primeiro.Port()));
    QVERIFY(dm->Log().join('\n').contains(QStringLiteral("127.0.0.1:%1").arg(morta)));

    TORBTestProbe probe;
    probe.Client->BrokerPort = segundo.Port();
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe(ORBTopicos::Token));
    QVERIFY(probe.Subscribe("/IoT/TC9MYVUY/SUBSCRIBE"));
    // Whatever happens below, the shared broker runs again for the next cases.
    const auto religar = qScopeGuard([&] {
      if (!primeiro.Running())
        primeiro.Start();
    });
    QSet<QString> antes;
    QVERIFY(ORBWaitUntil([&] {
      antes = Ativas(primeiro.Assinaturas(dm->MQTTClient->ClientID));
      return antes.contains("/IoT/" + dm->Fdevice_id) && antes.contains("/IoT/TC9MYVUY/INFO");
    }));
    primeiro.Stop();
    QElapsedTimer t;
    t.start();
    const auto ligadoA = [&](const TORBTestBroker &ABroker) {
      return ORBWaitUntil(
          [&] {
            return dm->MQTTClient->IsConnected() &&
                   dm->MQTTClient->AddressInUse() == QStringLiteral("127.0.0.1:%1").arg(ABroker.Port());
          },
          10000);
    };
    QVERIFY(ligadoA(segundo));
    QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(probe.WaitFor(ORBTopicos::Token));
    QVERIFY(probe.WaitFor("/IoT/TC9MYVUY/SUBSCRIBE"));
    // Every subscription held on the first broker is held on the second.
    QVERIFY2(ORBWaitUntil([&] { return Ativas(segundo.Assinaturas(dm->MQTTClient->ClientID)) == antes; }),
             qPrintable(segundo.Assinaturas(dm->MQTTClient->ClientID).join(' ')));
    QVERIFY(probe.Publish("/IoT/" + dm->Fdevice_id, "X|TC9MYVUY|1"));
    TMaquina *m = dm->FindMachineBySerial("TC9MYVUY");
    QVERIFY(ORBWaitUntil([&] { return m->Status() == TMaquinaStatus::Active; }));
    // Back to the first broker when the second goes too (the dead one is passed over again).
    QVERIFY(primeiro.Start());
    segundo.Stop();
    QVERIFY(ligadoA(primeiro));
    dm->TimerConexao->stop();
  }

  // The broker dies while the GUI thread publishes and subscribes in a tight loop, as the
  // on-connected sequence does for every machine. Each call queues a packet or fails; none
  // may touch a freed handle (the sanitizer builds catch that), and the session comes back.
  void publishingWhileTheBrokerDies() {
    auto dm = NovoDM();
    TORBTestBroker &broker = TORBTestBroker::Instance();
    for (int ronda = 0; ronda < 6; ++ronda) {
      dm->Conectar();
      QVERIFY(Conectado(*dm));
      const pid_t pid = pid_t(broker.Pid());
      std::thread matador([pid, ronda] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 7 * ronda));
        ::kill(pid, SIGKILL);
      });
      // Until well after the loss was seen: the GUI thread never waits for the network.
      QElapsedTimer relogio, desde;
      relogio.start();
      int recusados = 0;
      for (int i = 0; relogio.elapsed() < 5000 && (recusados == 0 || desde.elapsed() < 100); ++i) {
        const QString serial = QStringLiteral("B%1").arg(i % 500);
        if (!dm->MQTTClient->Publish("/IoT/" + serial + "/SUBSCRIBE", QByteArray("/IoT/x|t"), 1, true) &&
            recusados++ == 0)
          desde.start();
        dm->MQTTClient->Subscribe("/IoT/" + serial + "/INFO");
        dm->MQTTClient->Publish("/IoT/" + serial + "/GET", QByteArray("_RPM"));
      }
      matador.join();
      QVERIFY(recusados > 0); // the loss was seen while publishing
      QVERIFY(ORBWaitUntil([&] { return dm->MQTTClient->ConnectionStatus() == csConnectionLost; }));
      QVERIFY(ORBWaitUntil([&] { return !broker.Running(); }));
      QVERIFY(broker.Start());
    }
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe(ORBTopicos::Token));
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    QVERIFY(probe.WaitFor(ORBTopicos::Token));
  }

  // A GUI thread that stalls while messages pour in: the client holds no more than its
  // bounds (the network thread stops reading and TCP holds the broker back), and once the
  // GUI thread runs again every message arrives, in order.
  void stalledGuiThreadKeepsTheQueueBounded() {
    TORBMQTTClient c;
    c.ClientID = QStringLiteral("bounded_%1").arg(QRandomGenerator::global()->generate());
    TORBTestBroker::Instance().Configure(c);
    c.MaxInboundMessages = 200;
    c.MaxInboundBytes = 1 << 20;
    QList<int> recebidas;
    connect(
        &c, &TORBMQTTClient::OnPublishReceived, this,
        [&](QObject *, int, const QByteArray &APayload, const QString &) { recebidas << APayload.toInt(); });
    c.Connect(true);
    QVERIFY(ORBWaitUntil([&] { return c.IsConnected(); }));
    QVERIFY(c.Subscribe(QStringLiteral("/flood/bounded")));
    TORBTestProbe pub;
    QVERIFY(pub.Connect());
    QVERIFY(pub.Publish(QStringLiteral("/flood/bounded"), "-1"));
    QVERIFY(ORBWaitUntil([&] { return recebidas == QList<int>{-1}; })); // the subscription is in place
    const int n = 5000;
    for (int i = 0; i < n; ++i)
      QVERIFY(pub.Publish(QStringLiteral("/flood/bounded"), QByteArray::number(i)));
    QThread::msleep(1500); // the GUI thread stalls; the publisher's thread sends meanwhile
    QVERIFY2(c.InboundQueued() > 0 && c.InboundQueued() <= 200,
             qPrintable(QString::number(c.InboundQueued())));
    QVERIFY(c.InboundQueuedBytes() <= c.MaxInboundBytes);
    QVERIFY(ORBWaitUntil([&] { return recebidas.size() == n + 1; }, 20000));
    for (int i = 0; i < n; ++i)
      QCOMPARE(recebidas[i + 1], i);
    QCOMPARE(c.InboundQueued(), 0);
  }

  // A message above the size bound is dropped on the network thread: while the GUI thread
  // stalls it is not among the queued ones, it is never delivered, the session log tells its
  // topic and size, and the messages around it (one of exactly the bound) arrive in order.
  void oversizedMessageDropped() {
    auto dm = NovoDM();
    TORBMQTTClient &c = *dm->MQTTClient;
    c.MaxInboundMessageBytes = 4096;
    QList<QByteArray> recebidas;
    connect(&c, &TORBMQTTClient::OnPublishReceived, this,
            [&](QObject *, int, const QByteArray &APayload, const QString &ATopic) {
              if (ATopic == QLatin1String("/big/x"))
                recebidas << APayload;
            });
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    QVERIFY(c.Subscribe(QStringLiteral("/big/x")));
    TORBTestProbe pub;
    QVERIFY(pub.Connect());
    QVERIFY(pub.Publish(QStringLiteral("/big/x"), "sync"));
    QVERIFY(ORBWaitUntil([&] { return !recebidas.isEmpty(); })); // the subscription is in place
    recebidas.clear();
    const QByteArray limite(4096, 'a'), acima(4097, 'b');
    for (const QByteArray &p : {QByteArray("first"), acima, limite, QByteArray("last")})
      QVERIFY(pub.Publish(QStringLiteral("/big/x"), p));
    const qsizetype antes = dm->Log().size();
    // The GUI thread stalls (no events processed): the large one never joins the queue.
    QElapsedTimer espera;
    espera.start();
    while (c.InboundQueued() < 3 && espera.elapsed() < 5000)
      QThread::msleep(5);
    QThread::msleep(300);
    QCOMPARE(c.InboundQueued(), 3);
    QVERIFY(c.InboundQueuedBytes() < 2 * 4096);
    QVERIFY(ORBWaitUntil([&] { return recebidas.size() == 3; }));
    QCOMPARE(recebidas, (QList<QByteArray>{"first", limite, "last"}));
    QCOMPARE(dm->Log().size(), antes + 1);
    QCOMPARE(dm->Log().first().section(" : ", 1),
             QStringLiteral("Message on /big/x dropped: 4097 bytes, more than 4096"));
  }

  // The default bound admits a photo: a 6 MB picture in Base64 on a FOTO topic arrives whole.
  void photoSizedMessageDelivered() {
    TORBMQTTClient c;
    c.ClientID = QStringLiteral("photo_%1").arg(QRandomGenerator::global()->generate());
    TORBTestBroker::Instance().Configure(c);
    QByteArray recebida;
    connect(&c, &TORBMQTTClient::OnPublishReceived, this,
            [&](QObject *, int, const QByteArray &APayload, const QString &) { recebida = APayload; });
    c.Connect(true);
    QVERIFY(ORBWaitUntil([&] { return c.IsConnected(); }));
    QVERIFY(c.Subscribe(QStringLiteral("/IoT/PBIG/FOTO")));
    TORBTestProbe pub;
    QVERIFY(pub.Connect());
    QVERIFY(pub.Publish(QStringLiteral("/IoT/PBIG/FOTO"), "sync"));
    QVERIFY(ORBWaitUntil([&] { return recebida == "sync"; }));
    QByteArray foto(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < foto.size(); ++i)
      foto[i] = char(QRandomGenerator::global()->bounded(256));
    const QByteArray base64 = foto.toBase64();
    QVERIFY(pub.Publish(QStringLiteral("/IoT/PBIG/FOTO"), base64));
    QVERIFY(ORBWaitUntil([&] { return recebida.size() == base64.size(); }, 20000));
    QCOMPARE(recebida, base64);
  }

  void desconectarStopsRetrying() {
    auto dm = NovoDM();
    dm->TimerConexao->start();
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    dm->Desconectar();
    QVERIFY(!dm->TimerConexao->isActive());
    QVERIFY(!dm->MQTTClient->IsConnected());
    QCOMPARE(dm->Log().first().section(" : ", 1), QStringLiteral("csNotConnected"));
    QTest::qWait(2500);
    QVERIFY(!dm->MQTTClient->IsConnected());
    // Wrappers do nothing while disconnected.
    dm->Publish("/x", "y");
    dm->Subscribe("/x");
    dm->Unsubscribe("/x");
    dm->SendQuery("0001", "SELECT 1");
    QCOMPARE(dm->IssueQuery("SELECT 1", [](const QString &, const QString &) {}), QString());
    QCOMPARE(dm->QueryProcessamentosCount(), 0);
  }

  void emptyHostDoesNothing() {
    auto dm = NovoDM();
    dm->MQTTClient->BrokerHostName.clear();
    dm->Conectar();
    QTest::qWait(100);
    QCOMPARE(dm->MQTTClient->ConnectionStatus(), csNotConnected);
    QVERIFY(dm->Log().isEmpty());
  }

  void refusedCredentialsAreLoggedAndRetried() {
    auto dm = NovoDM();
    dm->MQTTClient->Credentials.Password = "wrong";
    dm->TimerConexao->start();
    dm->Conectar();
    QVERIFY(ORBWaitUntil([&] { return dm->Log().join('\n').contains("csConnectionRejected_"); }));
    QVERIFY(ORBWaitUntil([&] { return Conta(dm->Log(), "csConnecting") >= 2; }, 6000));
    QVERIFY(!dm->MQTTClient->IsConnected());
  }

  void silentPeerIsAbandonedWithoutBlocking() {
    // A listener that accepts the TCP connection but never answers the MQTT handshake.
    QTcpServer mudo;
    QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
    auto dm = NovoDM();
    dm->MQTTClient->BrokerPort = mudo.serverPort();
    dm->MQTTClient->ConnectTimeoutMs = 700;
    QElapsedTimer relogio;
    relogio.start();
    dm->Conectar();
    QVERIFY(relogio.elapsed() < 200); // the attempt runs on the session thread
    QCOMPARE(dm->MQTTClient->ConnectionStatus(), csConnecting);
    QVERIFY(ORBWaitUntil([&] { return dm->MQTTClient->ConnectionStatus() == csNotConnected; }, 5000));
    QVERIFY(dm->Log().value(1).endsWith(" : csNotConnected"));
    QVERIFY(dm->Log().first().endsWith(QStringLiteral(": no answer from the broker within 0.7 s")));
    // The next tick may try again.
    dm->Conectar();
    QCOMPARE(dm->MQTTClient->ConnectionStatus(), csConnecting);
    // A profile switch (Desconectar + Conectar) is not swallowed by the hanging attempt: the
    // new host is tried at once.
    dm->Desconectar();
    QCOMPARE(dm->MQTTClient->ConnectionStatus(), csNotConnected);
    TORBTestBroker::Instance().Configure(*dm->MQTTClient);
    dm->Conectar();
    QVERIFY(Conectado(*dm));
  }

  // What a user meets when the broker is not what it should be: a status and a line saying
  // why, the reconnect tick trying again, and the session back once a broker answers there.
  void badBrokerIsExplainedAndOutlived_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("volta"); // a broker comes up at that address afterwards
    QTest::newRow("accepts TCP, never answers")
        << "mudo"
        << "no answer from the broker within 0.7 s" << int(csNotConnected) << true;
    QTest::newRow("nothing listens") << "fechado"
                                     << "Connection refused" << int(csNotConnected) << true;
    QTest::newRow("host name does not resolve")
        << "dns"
        << "broker.invalid:%1: host name not found" << int(csNotConnected) << false;
    QTest::newRow("refuses the login")
        << "senha"
        << "login refused" << int(csConnectionRejected_ClientNotAuthorized) << false;
  }
  void badBrokerIsExplainedAndOutlived() {
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    QFETCH(int, status);
    QFETCH(bool, volta);
    auto dm = NovoDM();
    dm->MQTTClient->ConnectTimeoutMs = 700;
    QTcpServer mudo;
    const int porta = TORBTestBroker::FreePort();
    if (caso == QLatin1String("mudo")) {
      QVERIFY(mudo.listen(QHostAddress::LocalHost, quint16(porta)));
      dm->MQTTClient->BrokerPort = porta;
    } else if (caso == QLatin1String("fechado")) {
      dm->MQTTClient->BrokerPort = porta;
    } else if (caso == QLatin1String("dns")) {
      dm->MQTTClient->BrokerHostName = QStringLiteral("broker.invalid");
    } else {
      dm->MQTTClient->Credentials.Password = QStringLiteral("wrong");
    }
    if (motivo.contains(QLatin1String("%1")))
      motivo = motivo.arg(dm->MQTTClient->BrokerPort);
    const auto vezes = [&] { return dm->Log().filter(motivo).size(); };
    dm->Conectar();
    // Reported, and tried again by the tick: twice the same line.
    QVERIFY2(ORBWaitUntil([&] { return vezes() >= 2; }, 8000), qPrintable(dm->Log().join('\n')));
    QVERIFY(!dm->MQTTClient->IsConnected());
    QVERIFY(dm->MQTTClient->LastError().contains(motivo));
    QVERIFY2(Conta(dm->Log(), ConnectionStatusText(status)) >= 1, qPrintable(dm->Log().join('\n')));
    if (!volta)
      return;
    mudo.close();
    TORBTestBroker aqui(QStringLiteral("listener %1 127.0.0.1\n").arg(porta));
    QVERIFY(aqui.Running());
    QVERIFY2(ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }, 8000),
             qPrintable(dm->Log().join('\n')));
    QVERIFY(dm->MQTTClient->LastError().isEmpty());
    dm->Desconectar();
  }

  void logKeepsHundredNewestFirst() {
    auto dm = NovoDM();
    for (int i = 0; i < 150; ++i)
      dm->LogInsert(QString::number(i));
    QCOMPARE(dm->Log().size(), 100);
    QVERIFY(dm->Log().first().endsWith(" : 149"));
    QVERIFY(dm->Log().last().endsWith(" : 50"));
  }

  void remoteQueryRoundTrip() {
    TORBTestProbe responder;
    QVERIFY(responder.Connect());
    QVERIFY(responder.Subscribe("/ORBDB/ORBIOT/+"));
    auto dm = NovoDM();
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    QStringList got;
    const QString sql = "SELECT 1\r\nFROM DUAL\r\n";
    const QString id =
        dm->IssueQuery(sql, [&](const QString &AId, const QString &AP) { got << AId + "=" + AP; });
    QVERIFY(QRegularExpression("^\\d{4}$").match(id).hasMatch());
    QVERIFY(responder.WaitFor("/ORBDB/ORBIOT/" + id));
    QCOMPARE(responder.On("/ORBDB/ORBIOT/" + id).first().Payload, sql.toUtf8());
    QVERIFY(responder.Publish("/ORBDB/ORBIOT/" + id + "/retorno", "payload"));
    QVERIFY(ORBWaitUntil([&] { return !got.isEmpty(); }));
    QCOMPARE(got, QStringList{id + "=payload"});
    QVERIFY(!dm->QueryPendente(id));
    // The reply topic was unsubscribed: a second reply never arrives, nor is it routed.
    QVERIFY(responder.Publish("/ORBDB/ORBIOT/" + id + "/retorno", "again"));
    QTest::qWait(300);
    QCOMPARE(got.size(), 1);

    // An error reply ends the entry without calling the procedure.
    const QString bad = dm->IssueQuery("SELEC", [&](const QString &, const QString &) { got << "called"; });
    QVERIFY(responder.WaitFor("/ORBDB/ORBIOT/" + bad));
    QVERIFY(responder.Publish("/ORBDB/ORBIOT/" + bad + "/retorno", "[FireDAC][MySQL] You have an error"));
    QVERIFY(ORBWaitUntil([&] { return !dm->QueryPendente(bad); }));
    QCOMPARE(got.size(), 1);
  }

  void queryFromWorkerThread() {
    auto dm = NovoDM();
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    QString id;
    QThread *t =
        QThread::create([&] { id = dm->IssueQuery("SELECT 2", [](const QString &, const QString &) {}); });
    t->start();
    QVERIFY(ORBWaitUntil([&] { return t->isFinished(); }));
    delete t;
    QVERIFY(!id.isEmpty());
    QVERIFY(dm->QueryPendente(id));
  }

  void newQueryIdNeverStealsAPendingOne() {
    auto dm = NovoDM();
    dm->Conectar();
    QVERIFY(Conectado(*dm));
    // Every id but one is pending: the new query must draw the free one.
    for (int i = 0; i < 9999; ++i)
      if (i != 4321)
        dm->QueryArmazenar(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), {});
    QCOMPARE(dm->IssueQuery("SELECT 3", [](const QString &, const QString &) {}), QStringLiteral("4321"));
    // With all ids pending nothing is sent rather than overwriting one.
    QCOMPARE(dm->IssueQuery("SELECT 4", [](const QString &, const QString &) {}), QString());
  }
};

QTEST_MAIN(TstSession)
#include "tst_session.moc"
