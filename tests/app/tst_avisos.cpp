// Desktop notices against the local cloud: machines the simulator keeps in alarm are told once
// (duplicated lines, a reconnect re-sending every state), a burst becomes one notice, a machine
// going offline is told, a change undone meanwhile is not, the switch turns them off, and a
// click opens the machine; without a tray the notice is a toast that follows the language and
// goes at once when notices are switched off.
#include "ORBAvisos.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestJanela.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormSobre.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct TAviso {
  QString Titulo, Texto;
};

class TSaidaFalsa : public IORBAvisoSaida {
public:
  explicit TSaidaFalsa(QList<TAviso> &AAvisos) : FAvisos(AAvisos) {}
  void Mostrar(const QString &ATitulo, const QString &ATexto) override { FAvisos.append({ATitulo, ATexto}); }

private:
  QList<TAviso> &FAvisos;
};

TMaquina *Maquina(const QString &ASerial) {
  auto *m = new TMaquina;
  m->SetSerial(ASerial);
  return m;
}
} // namespace

class TstAvisos : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TORBTestCloudSim *FSim = nullptr;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;
  TORBTestProbe *FNuvem = nullptr; // speaks for the cloud on the device topic
  QList<TAviso> FAvisos;

  void Linha(const QByteArray &ALinha) {
    QVERIFY(FNuvem->Publish(QStringLiteral("/IoT/") + FDM->Fdevice_id, ALinha));
  }
  // Waits until no change is being gathered and the notice (if any) went out.
  void Assentar() {
    QTest::qWait(100);
    QTRY_COMPARE_WITH_TIMEOUT(FJanela->Avisos->Pendentes(), 0, 5000);
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    FSim = new TORBTestCloudSim({"--rate", "0", "--failure", "duplicate", "--alarm", "AL1", "--alarm", "AL2",
                                 "--alarm", "AL3", "--alarm", "AL4"});
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    FDM->TimerConexao->stop();
    for (const char *s : {"AL1", "AL2", "AL3"})
      FDM->MaquinaAdicionar(Maquina(QString::fromLatin1(s)));
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    QVERIFY(QTest::qWaitForWindowExposed(FJanela));
    FJanela->Avisos->SetSaida(std::make_unique<TSaidaFalsa>(FAvisos));
    FJanela->Avisos->SetJanela(400);
    FNuvem = new TORBTestProbe;
    QVERIFY(FNuvem->Connect());
  }
  void cleanupTestCase() {
    delete FNuvem;
    delete FJanela;
    delete FDM;
    delete FSim;
  }

  // At the first connection the simulator answers every registration with the machine's
  // state, each line twice: three machines in alarm make one notice.
  void BurstAtConnectionIsOneNotice() {
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->TimerConexao->start();
    FDM->Conectar();
    QTRY_COMPARE_WITH_TIMEOUT(FAvisos.size(), 1, 10000);
    QTest::qWait(1000);
    QCOMPARE(FAvisos.size(), 1);
    QCOMPARE(FAvisos[0].Titulo, QStringLiteral("3 machines need attention"));
    for (const char *s : {"AL1", "AL2", "AL3"})
      QVERIFY2(FAvisos[0].Texto.contains(QStringLiteral("Máquina %1: in alarm").arg(QLatin1String(s))),
               qPrintable(FAvisos[0].Texto));
    QCOMPARE(FJanela->Avisos->SeriaisUltimoAviso(), (QStringList{"AL1", "AL2", "AL3"}));
    // Its click opens the list (it named several machines).
    FJanela->IrParaSobre();
    FJanela->Avisos->Clicado();
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
  }

  // A machine added now is registered, and the simulator's ALARME line for it (twice) makes
  // exactly one notice naming it; its click opens the machine's dashboard.
  void AlarmLineFromTheCloudOnceAndItsClick() {
    FAvisos.clear();
    FDM->MaquinaAdicionar(Maquina(QStringLiteral("AL4")));
    QVERIFY(FSim->WaitForLine(QStringLiteral("registered AL4"), 10000));
    QTRY_COMPARE_WITH_TIMEOUT(FAvisos.size(), 1, 10000);
    QTest::qWait(1000);
    QCOMPARE(FAvisos.size(), 1);
    QCOMPARE(FAvisos[0].Titulo, QStringLiteral("Machine in alarm"));
    QVERIFY2(FAvisos[0].Texto.endsWith(QStringLiteral("(AL4) is in alarm.")), qPrintable(FAvisos[0].Texto));
    QVERIFY(FDM->FindMachineBySerial("AL4")->Mensagem());
    // The click: the machine's dashboard, from whatever screen shows.
    FJanela->IrParaSobre();
    FJanela->Avisos->Clicado();
    auto *dash = qobject_cast<TFormMaquinaCustom *>(FJanela->tbcPrincipal->ActualForm());
    QVERIFY(dash);
    QCOMPARE(dash->Serial(), QStringLiteral("AL4"));
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), QStringLiteral("AL4"));
    FJanela->IrParaMaquinaLista();
  }

  // A reconnect re-sends every state: nothing changed, nothing is told.
  void ReconnectTellsNothingNew() {
    FAvisos.clear();
    const QString dispositivo = QStringLiteral("/IoT/") + FDM->Fdevice_id;
    QVERIFY(FNuvem->Subscribe(dispositivo));
    auto alarmesAL4 = [&] {
      int n = 0;
      for (const auto &m : FNuvem->On(dispositivo))
        n += m.Payload.startsWith("ALARME|AL4|Spindle");
      return n;
    };
    FDM->MQTTClient->Disconnect();
    FDM->Conectar();
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(alarmesAL4() >= 2, 10000); // the state again, twice
    QTest::qWait(1000);
    QCOMPARE(FAvisos.size(), 0);
  }

  void GoingOffline() {
    FAvisos.clear();
    Linha("STATUS|AL1|1");
    Assentar();
    QCOMPARE(FAvisos.size(), 0); // running again is no news
    Linha("STATUS|AL1|-1");
    Linha("STATUS|AL1|-1"); // the same state again
    Assentar();
    QCOMPARE(FAvisos.size(), 1);
    QCOMPARE(FAvisos[0].Titulo, QStringLiteral("Machine offline"));
    QCOMPARE(FAvisos[0].Texto, QStringLiteral("Máquina AL1 (AL1) went offline.")); // the name the cloud gave
    // Off and back on before the notice goes out: not told.
    Linha("STATUS|AL2|0");
    Assentar();
    FAvisos.clear();
    Linha("STATUS|AL2|-1");
    Linha("STATUS|AL2|0");
    Assentar();
    QCOMPARE(FAvisos.size(), 0);
    // Alarm cleared and raised again: a new change, a new notice.
    Linha("ALARME|AL2|NORMAL");
    Assentar();
    Linha("ALARME|AL2|Door open");
    Assentar();
    QCOMPARE(FAvisos.size(), 1);
    QCOMPARE(FAvisos[0].Texto, QStringLiteral("Máquina AL2 (AL2) is in alarm."));
  }

  void SwitchedOff() {
    FAvisos.clear();
    FJanela->Avisos->SetAtivo(false);
    Linha("STATUS|AL3|1");
    Linha("STATUS|AL3|-1");
    Linha("ALARME|AL1|NORMAL");
    Linha("ALARME|AL1|Spindle overload");
    QTest::qWait(1000);
    QCOMPARE(FAvisos.size(), 0);
    FJanela->Avisos->SetAtivo(true);
  }

  // Without a tray the notice is a toast in the window: it speaks the language in force, also
  // after a switch, and switching the notices off takes it (and any waiting one) back at once.
  void ToastFollowsTheLanguageAndTheSwitch() {
    if (QSystemTrayIcon::isSystemTrayAvailable())
      QSKIP("a system tray takes the notices here");
    FJanela->Avisos->UsarSaidaPadrao(FJanela);
    Linha("STATUS|AL3|1");
    Assentar();
    Linha("STATUS|AL3|-1");
    Assentar();
    TORBFMXMensagemToast *toast = TORBFMXMensagem::Toast();
    QVERIFY(toast);
    QTRY_COMPARE(toast->TextoAtual(), QStringLiteral("Machine offline\nMáquina AL3 (AL3) went offline."));
    TORBLanguageManager::Instance().SetCurrentLanguage(ORBLanguages::Portugues);
    QTRY_COMPARE(toast->TextoAtual(), QStringLiteral("Máquina desligada\nMáquina AL3 (AL3) ficou offline."));
    // Another notice: waiting or showing, it goes too.
    Linha("ALARME|AL2|NORMAL");
    Linha("ALARME|AL2|Chuck open");
    Assentar();
    QVERIFY(toast->isVisible());
    FJanela->Avisos->SetAtivo(false);
    QVERIFY(toast->isHidden());
    QCOMPARE(toast->Pendentes(), 0);
    FJanela->Avisos->SetAtivo(true);
    TORBLanguageManager::Instance().SetCurrentLanguage(ORBLanguages::Ingles);
    FJanela->Avisos->SetSaida(std::make_unique<TSaidaFalsa>(FAvisos));
  }
};

QTEST_MAIN(TstAvisos)
#include "tst_avisos.moc"
