// The broker session through a real mosquitto: connection statuses and the log, the
// on-connected sequence, subscriptions per machine, reconnection after the broker is killed
// and restarted, refused credentials, and remote queries routed by id.
#include "ORBDeploy.h"
#include "ORBFakeScreens.h"
#include "ORBTestBroker.h"
#include "ORBTopicos.h"
#include "UDM.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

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

    // First run: empty token, the device id, -1.
    QVERIFY(probe.WaitFor(ORBTopicos::Token));
    QCOMPARE(probe.On(ORBTopicos::Token).first().Payload, QByteArray("|") + ORBDeploy::DeviceId + "|-1");
    // The default machine is registered with UTC time, milliseconds and Z.
    const QString sub = "/IoT/TC9MYVUY/SUBSCRIBE";
    QVERIFY(probe.WaitFor(sub));
    const QString line = QString::fromUtf8(probe.On(sub).first().Payload);
    const QRegularExpressionMatch mt =
        QRegularExpression("^/IoT/" + QString(ORBDeploy::DeviceId) +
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
    QVERIFY(dm->Log().first().endsWith(" : csNotConnected"));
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
