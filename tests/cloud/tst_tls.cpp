// TLS to the broker: a session over TLS works end to end (the on-connected sequence reaches a
// peer, the device stream reaches the client); a broker whose certificate comes from another
// CA or names another host, or a CA file that cannot be read, is refused with a clear log
// line and without the login ever reaching the broker; and without TLS in the deployment the
// client stays on plain MQTT.
#include "ORBDeploy.h"
#include "ORBTestBroker.h"
#include "ORBTestCerts.h"
#include "ORBTopicos.h"
#include "UDM.h"

#include <QTemporaryDir>
#include <QTest>

class TstTls : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TORBTestCerts FCerts;
  std::unique_ptr<TORBTestBroker> FBroker; // plain listener plus three TLS listeners
  int FBoa = 0, FOutroHost = 0, FOutraCA = 0;
  int FN = 0;

  std::unique_ptr<TDataModulePrincipal> NovoDM(int APorta, const QString &ACA, bool AVerificarHost) {
    auto dm =
        std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m%1.xml").arg(++FN)));
    dm->TimerConexao->stop();
    FBroker->Configure(*dm->MQTTClient);
    dm->MQTTClient->ApplyTls({true, APorta, ACA, AVerificarHost}, FBroker->Port());
    return dm;
  }
  // A plain client on the same broker, watching ATopics.
  std::unique_ptr<TORBMQTTClient> Observador(const QStringList &ATopics,
                                             QList<QPair<QString, QByteArray>> &AVistas) {
    auto c = std::make_unique<TORBMQTTClient>();
    c->ClientID = QStringLiteral("tls_observer_%1").arg(++FN);
    FBroker->Configure(*c);
    connect(c.get(), &TORBMQTTClient::OnPublishReceived, this,
            [&AVistas](QObject *, int, const QByteArray &APayload, const QString &ATopic) {
              AVistas.append({ATopic, APayload});
            });
    c->Connect(true);
    if (!ORBWaitUntil([&] { return c->IsConnected(); }))
      return nullptr;
    for (const QString &t : ATopics)
      c->Subscribe(t);
    QTest::qWait(200);
    return c;
  }

private slots:
  void initTestCase() {
    QVERIFY2(FCerts.Ok(), qPrintable(FCerts.ErrorText()));
    FBoa = TORBTestBroker::FreePort();
    FOutroHost = TORBTestBroker::FreePort();
    FOutraCA = TORBTestBroker::FreePort();
    FBroker = std::make_unique<TORBTestBroker>(FCerts.Listener(FBoa, QStringLiteral("server")) +
                                               FCerts.Listener(FOutroHost, QStringLiteral("otherhost")) +
                                               FCerts.Listener(FOutraCA, QStringLiteral("foreign")));
    QVERIFY2(FBroker->Running(), qPrintable(FBroker->LogText()));
  }
  void cleanupTestCase() { FBroker.reset(); }

  void sessionOverTlsEndToEnd() {
    QList<QPair<QString, QByteArray>> vistas;
    auto obs = Observador({ORBTopicos::Token, QStringLiteral("/IoT/TC9MYVUY/SUBSCRIBE")}, vistas);
    QVERIFY(obs);
    auto dm = NovoDM(FBoa, FCerts.Path(QStringLiteral("ca.crt")), true);
    QVERIFY(dm->MQTTClient->UseSSL);
    dm->Conectar();
    QVERIFY2(ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }), qPrintable(dm->Log().join('\n')));
    const auto visto = [&](const QString &ATopico) {
      return ORBWaitUntil([&] {
        for (const auto &v : vistas)
          if (v.first == ATopico)
            return true;
        return false;
      });
    };
    QVERIFY(visto(ORBTopicos::Token));
    QVERIFY(visto(QStringLiteral("/IoT/TC9MYVUY/SUBSCRIBE")));
    QVERIFY(obs->Publish(QStringLiteral("/IoT/") + dm->Fdevice_id, QByteArray("STATUS|TC9MYVUY|1")));
    TMaquina *m = dm->FindMachineBySerial(QStringLiteral("TC9MYVUY"));
    QVERIFY(ORBWaitUntil([&] { return m->Status() == TMaquinaStatus::Active; }));
    // The broker saw this client's login: the check below is able to see one.
    QVERIFY(ORBWaitUntil([&] { return FBroker->LogText().contains(" as " + dm->MQTTClient->ClientID); }));
  }

  void badCertificateIsRefused_data() {
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("certificate of another CA") << "outraCA"
                                               << "ca.crt"
                                               << "certificate verify failed";
    QTest::newRow("certificate for another host") << "outroHost"
                                                  << "ca.crt"
                                                  << "certificate verify failed";
    QTest::newRow("CA file missing") << "boa"
                                     << "missing.crt"
                                     << "CA file";
  }
  void badCertificateIsRefused() {
    QFETCH(QString, porta);
    QFETCH(QString, ca);
    QFETCH(QString, motivo);
    const int p = porta == QLatin1String("boa")         ? FBoa
                  : porta == QLatin1String("outroHost") ? FOutroHost
                                                        : FOutraCA;
    auto dm = NovoDM(p, FCerts.Path(ca), true);
    dm->Conectar();
    QVERIFY(ORBWaitUntil([&] { return dm->Log().join('\n').contains(motivo); }));
    const QString linha = dm->Log().first();
    QVERIFY2(linha.contains(QStringLiteral("127.0.0.1:%1").arg(p)) && linha.contains(QLatin1String("TLS")),
             qPrintable(linha));
    qInfo("%s", qPrintable(linha));
    QCOMPARE(dm->MQTTClient->ConnectionStatus(), csNotConnected);
    QCOMPARE(dm->MQTTClient->LastError(), linha.section(QStringLiteral(" : "), 1));
    QVERIFY(!dm->MQTTClient->IsConnected());
    // The login travels in the CONNECT packet, which the broker logs: it never arrived.
    QTest::qWait(300);
    QVERIFY(!FBroker->LogText().contains(" as " + dm->MQTTClient->ClientID));
  }

  void hostCheckCanBeTurnedOff() {
    auto dm = NovoDM(FOutroHost, FCerts.Path(QStringLiteral("ca.crt")), false);
    dm->Conectar();
    QVERIFY2(ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }), qPrintable(dm->Log().join('\n')));
  }

  // TLS is a deployment option, off unless the build turns it on; leaving it puts the client
  // back on the plain port.
  void plainUnlessTheDeploymentSaysSo() {
    TDataModulePrincipal dm(nullptr, FDir.filePath(QStringLiteral("plain.xml")));
    QCOMPARE(dm.MQTTClient->UseSSL, ORBDeploy::CloudTls.Enabled);
    QCOMPARE(dm.MQTTClient->BrokerPort,
             ORBDeploy::CloudTls.Enabled ? ORBDeploy::CloudTls.Port : ORBDeploy::BrokerPort);
    TORBMQTTClient c;
    c.BrokerPort = 1234;
    c.ApplyTls({}, 1883);
    QCOMPARE(c.BrokerPort, 1234); // a profile without TLS leaves port and SSL alone
    QVERIFY(!c.UseSSL);
    c.ApplyTls({true, 8883, QStringLiteral("/x/ca.crt"), false}, 1883);
    QVERIFY(c.UseSSL && !c.TLSVerifyHost);
    QCOMPARE(c.BrokerPort, 8883);
    QCOMPARE(c.CAFile, QStringLiteral("/x/ca.crt"));
    c.ApplyTls({}, 1883);
    QVERIFY(!c.UseSSL && c.TLSVerifyHost && c.CAFile.isEmpty());
    QCOMPARE(c.BrokerPort, 1883);
  }
};

QTEST_GUILESS_MAIN(TstTls)
#include "tst_tls.moc"
