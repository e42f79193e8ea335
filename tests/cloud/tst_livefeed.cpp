// The client against the local cloud's simulator through a real broker: machines of every
// layout kind registered by the client receive their status lines, metadata, photos,
// layouts, models and values, as a user's installation would.
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "UDM.h"

#include <QTemporaryDir>
#include <QTest>

class TstLiveFeed : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TDataModulePrincipal> DM;

  TMaquina *Add(const QString &ASerial) {
    auto *m = new TMaquina;
    m->SetSerial(ASerial);
    m->SetFoto(QImage(QStringLiteral(":/pictures/MAQ_PADRAO.png")));
    DM->MaquinaAdicionar(m);
    return m;
  }

private slots:
  void initTestCase() {
    QVERIFY(TORBTestBroker::Instance().Running());
    QVERIFY2(TORBTestCloudSim::Instance().Start(), qPrintable(TORBTestCloudSim::Instance().ErrorText()));
    DM = std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m.xml")));
    TORBTestBroker::Instance().Configure(*DM->MQTTClient);
    for (const char *s : {"SLF0001", "PLF0002", "TLF0003", "ALF0004", "MLF0005"})
      Add(QString::fromLatin1(s));
    DM->Conectar();
    QVERIFY(ORBWaitUntil([&] { return DM->MQTTClient->IsConnected(); }));
  }
  void cleanupTestCase() { DM.reset(); }

  void statusLinesArriveForEveryRegisteredMachine() {
    const QString dev = DM->Fdevice_id;
    QVERIFY(ORBWaitUntil(
        [&] {
          for (const auto &m : DM->Maquinas())
            if (!m->Dados().contains(dev) || m->TagString().isEmpty())
              return false;
          return true;
        },
        15000));
    // The last device-stream value is a state number (or an alarm text); the state follows it.
    const QHash<QString, QString> estados{
        {"-1", TMaquinaStatus::Offline}, {"0", TMaquinaStatus::Stopped}, {"1", TMaquinaStatus::Active}};
    for (const auto &m : DM->Maquinas()) {
      const QString v = m->Dados().value(dev);
      QVERIFY2(!v.isEmpty(), qPrintable(m->Serial()));
      if (estados.contains(v))
        QCOMPARE(m->Status(), estados.value(v));
    }
  }

  void infoPhotoAndLayoutFollow() {
    // INFO (registration) -> new version -> photo and layout topics subscribed -> both arrive.
    TMaquina *p = DM->FindMachineBySerial("PLF0002");
    const QImage padrao(QStringLiteral(":/pictures/MAQ_PADRAO.png"));
    QVERIFY(ORBWaitUntil(
        [&] {
          return !p->Nome().isEmpty() && !p->InfoVersao().isEmpty() && !p->Estrutura().isEmpty() &&
                 p->Foto() != padrao;
        },
        15000));
    QVERIFY(p->Nome().contains("PLF0002"));
  }

  void modelKindsGetTheirModel() {
    TMaquina *t = DM->FindMachineBySerial("TLF0003");
    TMaquina *a = DM->FindMachineBySerial("ALF0004");
    DM->MaquinaRegistrarCompleto(t); // as the dashboard does: MODELO topic for T serials
    DM->MaquinaRegistrarCompleto(a); // PREFIXO topic for the others
    QVERIFY(ORBWaitUntil([&] { return !t->ModeloID().isEmpty() && !a->ModeloID().isEmpty(); }, 15000));
    QCOMPARE(a->GetLayout(), TMaquinaLayout::mlModelo);
    QCOMPARE(a->PrefixoLayout(), QStringLiteral("mlModelo"));
    // The new model's layout follows.
    QVERIFY(ORBWaitUntil([&] { return !t->Estrutura().isEmpty() && !a->Estrutura().isEmpty(); }, 15000));
  }

  void sensorValuesAndGetAnswers() {
    TMaquina *m = DM->FindMachineBySerial("MLF0005");
    DM->MaquinaRegistrarCompleto(m);
    QVERIFY(
        ORBWaitUntil([&] { return m->Dados().contains("C1") && m->Dados().contains("HORIMETRO"); }, 15000));
    QTest::qWait(200);
    DM->Publish("/IoT/MLF0005/GET", "_PPH");
    QVERIFY(ORBWaitUntil([&] { return m->Dados().contains("PPH"); }, 10000));
  }

  void registrationsAndTokenAreCollected() {
    QVERIFY(TORBTestCloudSim::Instance().WaitForLine("token |" + DM->Fdevice_id + "|", 10000));
    QVERIFY(TORBTestCloudSim::Instance().WaitForLine("registered SLF0001 /IoT/" + DM->Fdevice_id, 10000));
  }
};

QTEST_MAIN(TstLiveFeed)
#include "tst_livefeed.moc"
