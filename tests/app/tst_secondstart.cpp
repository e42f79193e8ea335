// The program as users start it every day: the first start writes the settings file, every
// later start applies the stored connection profile. On such a start the live feed must come
// back after each broker restart, with the "Connecting ..." overlay up while it is away.
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "UDM.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TstSecondStart : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;

  // One start of the program: the data module, then the main window on the settings file.
  struct TInicio {
    std::unique_ptr<TDataModulePrincipal> DM;
    std::unique_ptr<TFormPrincipal> Janela;
  };
  TInicio Iniciar() {
    TInicio i;
    i.DM = std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("mtbMaquinas.xml")));
    TORBTestBroker::Instance().Configure(*i.DM->MQTTClient);
    i.Janela.reset(ORBNovaJanela(FDir.filePath(QStringLiteral("orbiot.ini")), true));
    return i;
  }

private slots:
  void initTestCase() { QVERIFY(TORBTestBroker::Instance().Running()); }

  void laterStartsReconnectAfterEveryBrokerRestart() {
    TORBTestBroker &broker = TORBTestBroker::Instance();
    {
      TInicio primeiro = Iniciar();
      QVERIFY(ORBWaitUntil([&] { return primeiro.DM->MQTTClient->IsConnected(); }, 10000));
    }
    QCOMPARE(QSettings(FDir.filePath(QStringLiteral("orbiot.ini")), QSettings::IniFormat)
                 .value(QStringLiteral("connection/Type"))
                 .toString(),
             QStringLiteral("0"));

    for (int inicio = 2; inicio <= 3; ++inicio) {
      TInicio i = Iniciar();
      TDataModulePrincipal &dm = *i.DM;
      TFormPrincipal &janela = *i.Janela;
      QVERIFY(QTest::qWaitForWindowExposed(&janela));
      QVERIFY2(ORBWaitUntil([&] { return dm.MQTTClient->IsConnected(); }, 10000),
               qPrintable(dm.Log().join('\n')));
      for (int queda = 1; queda <= 3; ++queda) {
        broker.Stop();
        QVERIFY(ORBWaitUntil([&] { return !dm.MQTTClient->IsConnected(); }));
        QTest::qWait(3000);
        QVERIFY(janela.modalCarregando->isVisible());
        QVERIFY(janela.txtMensagem->text().startsWith(QStringLiteral("Connecting ...")));
        QVERIFY(broker.Start());
        QVERIFY2(
            ORBWaitUntil([&] { return dm.MQTTClient->IsConnected(); }, 6000),
            qPrintable(
                QStringLiteral("start %1, restart %2:\n%3").arg(inicio).arg(queda).arg(dm.Log().join('\n'))));
        QVERIFY(ORBWaitUntil([&] { return janela.modalCarregando->isHidden(); }, 3000));
      }
    }
  }
};

QTEST_MAIN(TstSecondStart)
#include "tst_secondstart.moc"
