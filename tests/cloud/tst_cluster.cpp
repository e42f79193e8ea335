// The client on a two-node RabbitMQ cluster: the simulator is on node 1, the client on node 2
// (with node 1 as its second address), so everything the client sees has crossed the
// cluster. Registration and the retained content it brings, the machine's values and the
// device stream, a remote query, and the node the client is on stopped or killed mid-stream.
// Also what differs from mosquitto: retained messages stay on the node they were published
// on, and a wildcard subscription gets none.
#include "ORBFakeScreens.h"
#include "ORBFunctions.h"
#include "ORBMemTable.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestCluster.h"
#include "ORBTestMariaDB.h"
#include "UDM.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

// The machine's dashboard shows: as the real one, it subscribes the machine's values again
// when the session is back (its structure is loaded anew).
class TPainel : public TFakeScreenHost {
public:
  struct TDash : TFakeDashboard {
    TDataModulePrincipal *DM = nullptr;
    TMaquina *Maquina = nullptr;
    void CarregarEstrutura() override {
      TFakeDashboard::CarregarEstrutura();
      if (DM && Maquina)
        DM->MaquinaRegistrarCompleto(Maquina);
    }
  } Painel;
  IORBDashboardScreen *CurrentDashboard() override { return Painel.Maquina ? &Painel : nullptr; }
};

class TstCluster : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TPainel FTelas;
  std::unique_ptr<TORBTestCloudSim> FSim;
  std::unique_ptr<TDataModulePrincipal> DM;
  TMaquina *FMaquina = nullptr;
  // The soak's goal: live again within 4 s of losing the broker.
  static constexpr int KMetaMs = 4000;

  static TORBTestCluster &C() { return TORBTestCluster::Instance(); }

  bool LigadoA(int ANo, int AMs = 15000) {
    return ORBWaitUntil(
        [&] { return DM->MQTTClient->IsConnected() && DM->MQTTClient->AddressInUse() == C().Address(ANo); },
        AMs);
  }
  // A value published now on the other node reaches the machine: the session is live and
  // the machine's topic subscribed.
  bool Vivo(int ANoPublicador, int AMs) {
    TORBTestProbe pub(C().Port(ANoPublicador));
    if (!pub.Connect())
      return false;
    const QString marca = QString::number(QDateTime::currentMSecsSinceEpoch());
    QElapsedTimer t;
    t.start();
    return ORBWaitUntil(
        [&] {
          if (FMaquina->Dados().value("CLUSTER") == marca)
            return true;
          if (t.elapsed() > 100) { // again and again: a session being restored misses some
            pub.Publish("/IoT/" + FMaquina->Serial() + "/DADOS", ("CLUSTER|" + marca).toUtf8());
            t.restart();
          }
          return false;
        },
        AMs);
  }
  // What any reconnect restores: all but a machine's photo and layout, which are subscribed
  // when its INFO announces a new version (their retained content then arrives once), not at
  // every connection.
  static QStringList Restauraveis(QStringList ATopicos) {
    ATopicos.removeIf([](const QString &t) {
      return t.startsWith(QLatin1String("/IoT/")) && (t.endsWith(QLatin1String("/FOTO")) || t.endsWith(QLatin1String("/LAYOUT")));
    });
    return ATopicos;
  }
  // The node the client is on goes (stopped or killed); it must be live on the other one
  // within the goal, holding every subscription it held.
  void Perder(bool AMatar) {
    const int atual = DM->MQTTClient->AddressInUse() == C().Address(1) ? 1 : 2;
    const int outro = 3 - atual;
    const QStringList antes = Restauraveis(C().Subscriptions(DM->MQTTClient->ClientID));
    QVERIFY(antes.contains("/IoT/" + DM->Fdevice_id));
    QVERIFY(antes.contains("/IoT/" + FMaquina->Serial() + "/DADOS"));
    QElapsedTimer t;
    t.start();
    QVERIFY(AMatar ? C().KillNode(atual) : C().StopNode(atual));
    QVERIFY(LigadoA(outro));
    QVERIFY(Vivo(outro, 10000));
    const qint64 ms = t.elapsed();
    qInfo("node %d %s: live on node %d after %lld ms", atual, AMatar ? "killed" : "stopped", outro, ms);
    QVERIFY2(ms <= KMetaMs, qPrintable(QString::number(ms)));
    QStringList depois;
    QVERIFY2(ORBWaitUntil(
                 [&] {
                   depois = Restauraveis(C().Subscriptions(DM->MQTTClient->ClientID));
                   return depois == antes;
                 },
                 10000),
             qPrintable(antes.join(' ') + QStringLiteral("\n  now: ") + depois.join(' ')));
  }

private slots:
  void initTestCase() {
    QVERIFY2(C().Running(), qPrintable(C().ErrorText()));
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    FSim = std::make_unique<TORBTestCloudSim>(
        QStringList{"--mariadb", TORBTestMariaDB::Instance().Spec(), "--machines", "3", "--rate", "40"});
    FSim->SetBrokerPort(C().Port(1));
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    DM = std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m.xml")));
    DM->TimerConexao->stop();
    DM->SetScreenHost(&FTelas);
    C().Configure(*DM->MQTTClient, 2);
    QVERIFY(DM->MQTTClient->SetAddresses(C().Address(2) + ", " + C().Address(1)));
    DM->Conectar();
    QVERIFY(LigadoA(2));
    DM->TimerConexao->start(); // reconnection as in the program: the timer's 2-s tick
  }
  void cleanupTestCase() {
    DM->SetScreenHost(nullptr);
    DM.reset();
    FSim.reset();
  }

  // A machine new to the cloud: its registration crosses to the simulator, whose INFO,
  // layout and photo (retained, published on node 1) reach the client on node 2.
  void registrationAndRetainedContent() {
    auto *m = new TMaquina;
    m->SetSerial("PCL0001"); // a machine with a layout and a photo of its own
    DM->MaquinaAdicionar(m);
    DM->MaquinaRegistrarCompleto(m);
    FMaquina = m;
    FTelas.Painel.DM = DM.get();
    FTelas.Painel.Serial = m->Serial();
    FTelas.Painel.Maquina = m;
    QVERIFY(FSim->WaitForLine("registered PCL0001", 10000));
    QVERIFY(ORBWaitUntil([&] { return !m->InfoVersao().isEmpty() && !m->Nome().isEmpty(); }, 10000));
    QVERIFY(ORBWaitUntil([&] { return !m->Estrutura().isEmpty(); }, 10000));
    QVERIFY(ORBWaitUntil([&] { return !m->Foto().isNull(); }, 10000));
  }

  // The simulator's stream (node 1) reaches the client (node 2): the machine's values and its
  // state on the installation's device topic.
  void valuesAndDeviceStreamCross() {
    QVERIFY(FMaquina);
    QVERIFY(ORBWaitUntil([&] { return FMaquina->Dados().size() >= 3; }, 15000));
    QVERIFY(ORBWaitUntil([&] { return !FMaquina->Status().isEmpty(); }, 15000));
    QVERIFY(Vivo(1, 5000));
  }

  void remoteQueryRoundTrip() {
    bool chamado = false;
    QString reply;
    const QString id = DM->IssueQuery("SELECT 41 + 1 AS Resposta\r\n", [&](const QString &, const QString &AP) {
      chamado = true;
      reply = AP;
    });
    QVERIFY(!id.isEmpty());
    QVERIFY(ORBWaitUntil([&] { return chamado; }, 15000));
    TORBMemTable t;
    TORBFDTransport::ConvertFromString(t, reply);
    QVERIFY(t.First());
    QCOMPARE(t.Value("Resposta").toLongLong(), 42LL);
  }

  // What differs from mosquitto, as this cluster does it: a retained message is kept by the
  // node it was published on. A late exact subscriber on that node gets it, on the other
  // node it does not; a wildcard subscriber gets none anywhere. (The client subscribes exact
  // topics only, and a machine's content follows its registration, so it is not hurt.)
  void retainedStaysOnItsNode() {
    const QString topico = "/IoT/PCL0001/INFO";
    TORBTestProbe mesmo(C().Port(1)), outro(C().Port(2)), coringa(C().Port(1));
    QVERIFY(mesmo.Connect() && outro.Connect() && coringa.Connect());
    QVERIFY(mesmo.Subscribe(topico));
    QVERIFY(outro.Subscribe(topico));
    QVERIFY(coringa.Subscribe("/IoT/PCL0001/+"));
    QVERIFY(mesmo.WaitFor(topico));
    QTest::qWait(500);
    QVERIFY(outro.On(topico).isEmpty());
    QVERIFY(coringa.On(topico).isEmpty());
  }

  // The node the client is on stops while the simulator streams: the client is live on the
  // other node within the goal with every subscription restored; then the node comes back
  // and the other one is killed, as in a crash.
  void nodeStopMidStream() {
    QVERIFY(FMaquina);
    Perder(false);
    QVERIFY(C().StartNode(DM->MQTTClient->AddressInUse() == C().Address(1) ? 2 : 1));
    // The client is on node 1 now, with the simulator: the kill takes both away, and what
    // proves the client live is a probe's value published on node 2.
    Perder(true);
  }
};

QTEST_GUILESS_MAIN(TstCluster)
#include "tst_cluster.moc"
