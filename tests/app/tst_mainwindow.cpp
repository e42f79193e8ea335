// The main window: start-up, screen container, toolbar routing, the back key and the exit
// question, the drawer, the status tick with the overlay, the store-version alert, the
// application life cycle, the log panel and re-translation.
#include "ORBErrors.h"
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBMemTable.h"
#include "ORBPalette.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "ORBTopicos.h"
#include "UDM.h"
#include "UFormMaquinaAdicionar.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// A screen whose main layout widget has another name: the container must refuse it.
class TFormSemLayout : public TFormBase {
  Q_OBJECT
public:
  // The layout is renamed, so a container that requires "layPrincipal" finds no such child and
  // must refuse to open this screen, as containerErrors checks.
  Q_INVOKABLE explicit TFormSemLayout(QWidget *AParent = nullptr) : TFormBase(AParent) {
    layPrincipal->setObjectName(QStringLiteral("outroNome"));
  }
};

namespace {

// A tap through the window, so that hit testing (and the overlay) decides who gets it.
void Tocar(QWidget *AWidget) {
  // The click goes to the top-level window's native handle, not to the widget, so Qt's own hit
  // testing picks the receiver; a widget lying above the target would take the tap instead.
  QWidget *w = AWidget->window();
  // The target's centre is mapped into window coordinates. This needs a shown window with a
  // handle, which initTestCase waits for.
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, AWidget->mapTo(w, AWidget->rect().center()));
}
} // namespace

// The fixture shares one data module and one main window across every test function and data row;
// init puts them back to a known state before each.
class TstMainWindow : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  // FDM and FJanela are created in initTestCase and deleted in cleanupTestCase.
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;

  // This is the screen the container shows now; NaLista tests whether it is the machine list.
  TFormBase *Atual() const { return FJanela->tbcPrincipal->ActualForm(); }
  bool NaLista() const { return qobject_cast<TFormMaquinaLista *>(Atual()) != nullptr; }
  // Each input card, each open popup and the drawer are removed, so the next step starts with
  // nothing over the screen.
  void FecharTudo() {
    for (auto *d : FJanela->layMain->findChildren<TORBFMXInputDialog *>())
      delete d;
    for (QObject *o : ORBOpenPopups(FJanela->layMain))
      delete o;
    FJanela->DrawerFechar(false);
  }
  // The client is pointed at the in-process test broker, the connection timer is started and a
  // connection is begun. The wait gives it up to 5 s, since connecting is asynchronous.
  void Conectar() {
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->TimerConexao->start();
    FDM->Conectar();
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 5000);
  }

private slots:
  // QStandardPaths test mode keeps standard paths away from the user's real folders. The test
  // broker must already be running, or nothing here can connect.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(TORBTestBroker::Instance().Running());
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    // The last argument true is the one the FEscuro check below expects to have produced a dark
    // window.
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), true);
    QVERIFY(FJanela->FEscuro);
    // Waiting for exposure makes mouse and key events reach a real, mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(FJanela));
  }

  void cleanupTestCase() {
    delete FJanela;
    delete FDM;
  }

  // This runs before every test function and every data row. Overlays are cleared, language 1033
  // is restored (its texts are the English ones the tests expect) and the list is shown unless it
  // already is.
  void init() {
    FecharTudo();
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
    if (!NaLista())
      FJanela->IrParaMaquinaLista();
  }

  void startupShowsListDark() {
    QVERIFY(NaLista());
    // The data module reaches the window through IORBScreenHost and the list through
    // IORBMachineListScreen. Both must be the very objects on screen.
    QCOMPARE(FDM->ScreenHost(), static_cast<IORBScreenHost *>(FJanela));
    QCOMPARE(FJanela->CurrentMachineList(),
             static_cast<IORBMachineListScreen *>(qobject_cast<TFormMaquinaLista *>(Atual())));
    QCOMPARE(FJanela->txtCabecalho->text(), QStringLiteral("Machines"));
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), QStringLiteral("Machinery list"));
    QVERIFY(FJanela->btnMenu->isVisible());
    QVERIFY(!FJanela->btnVoltar->isVisible());
    QVERIFY(FJanela->btnAdicionar->isVisible());
    QVERIFY(!FJanela->btnAnteriorMaquina->isVisible() && !FJanela->btnProximaMaquina->isVisible());
    // With the dark flag true, both the toolbar background and the drawer entry must take the dark
    // palette entries.
    QCOMPARE(FJanela->rtgToolBarFundo->Cor(), ORBCor(TORBCor::ToolBar, true)); // Theme True
    QCOMPARE(FJanela->rtgMaquinas->Cor(), ORBCor(TORBCor::MenuItem, true));
  }

  // Screens are built once and kept: returning to a screen type gives back the same object.
  void containerKeepsScreens() {
    TORBFMXMainLayout *c = FJanela->tbcPrincipal;
    TFormBase *lista = Atual();
    QVERIFY(c->FormIsInMemory(TFormMaquinaLista::staticMetaObject));
    FJanela->IrParaMaquinaAdicionar();
    TFormBase *add = Atual();
    QVERIFY(qobject_cast<TFormMaquinaAdicionar *>(add));
    // Opening the add screen shows an input card; it is removed before leaving so navigation is
    // not blocked.
    FecharTudo();
    FJanela->IrParaMaquinaLista();
    QCOMPARE(Atual(), lista);
    FJanela->IrParaMaquinaAdicionar();
    QCOMPARE(Atual(), add); // created once
    QCOMPARE(c->GetFormInMemory(TFormMaquinaAdicionar::staticMetaObject), add);
    QCOMPARE(c->ActualClass(), &TFormMaquinaAdicionar::staticMetaObject);
  }

  void containerErrors() {
    // This container is local and not in the window, so the checks do not disturb the shared one.
    TORBFMXMainLayout c;
    QCOMPARE(c.MainLayoutName(), QStringLiteral("layConteudo"));
    try {
      c.SetMainLayoutName(QStringLiteral("  "));
      QFAIL("blank name accepted");
    } catch (const EORBError &e) {
      // The message is a fixed Portuguese text, even though the current language is 1033 here.
      QCOMPARE(e.Message(), QStringLiteral("Nome inválido!"));
    }
    c.SetMainLayoutName(QStringLiteral("layPrincipal"));
    try {
      c.OpenForm<TFormSemLayout>();
      QFAIL("screen without layPrincipal opened");
    } catch (const EORBError &e) {
      QCOMPARE(e.Message(), QStringLiteral("Formulário não contem um \"layPrincipal\""));
    }
    // A refused screen leaves nothing behind: it is not kept in memory and the page count stays 0.
    QVERIFY(!c.FormIsInMemory(TFormSemLayout::staticMetaObject));
    QCOMPARE(c.count(), 0);
  }

  void titlesByLanguage_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QStringList>("novo");
    QTest::newRow("en") << 1033 << QStringList{"Machines", "Machinery list"}
                        << QStringList{"New", "Register an equipment"};
    QTest::newRow("pt") << 1046 << QStringList{"Máquinas", "Lista de máquinas"}
                        << QStringList{"Novo", "Registre o equipamento"};
    QTest::newRow("es") << 22538 << QStringList{"Máquinas", "Lista de máquinas"}
                        << QStringList{"Nuevo", "Registrar un equipo"};
  }
  void titlesByLanguage() {
    QFETCH(int, idioma);
    QFETCH(QStringList, lista);
    QFETCH(QStringList, novo);
    // This language stays in force for the whole row; init sets 1033 back before the next one.
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    FJanela->IrParaMaquinaAdicionar();
    QCOMPARE((QStringList{FJanela->txtCabecalho->text(), FJanela->txtCabecalhoDetalhe->text()}), novo);
    // On the add screen the toolbar swaps menu for back and hides the add button.
    QVERIFY(FJanela->btnVoltar->isVisible() && !FJanela->btnMenu->isVisible() &&
            !FJanela->btnAdicionar->isVisible());
    FecharTudo();
    FJanela->IrParaMaquinaLista();
    QCOMPARE((QStringList{FJanela->txtCabecalho->text(), FJanela->txtCabecalhoDetalhe->text()}), lista);
  }

  // Back on the list asks to exit (in the current language); "No" keeps the app running.
  void exitQuestionOnlyOnList_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nao");
    QTest::newRow("en") << 1033 << "exit app"
                        << "Do you want to exit the app now"
                        << "No";
    QTest::newRow("pt") << 1046 << "Sair do app"
                        << "Você quer sair do aplicativo agora"
                        << "Não";
    QTest::newRow("es") << 22538 << "salir de la aplicación"
                        << "¿Quieres salir de la aplicación ahora?"
                        << "No";
  }
  void exitQuestionOnlyOnList() {
    QFETCH(int, idioma);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(QString, nao);
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    // The key reaches the window from wherever the focus is (here the search box).
    QTest::keyClick(qobject_cast<TFormMaquinaLista *>(Atual())->edtPesquisar, Qt::Key_Back);
    auto abertos = ORBDialogosAbertos(FJanela->layMain);
    QCOMPARE(abertos.size(), 1);
    TORBFMXDialog *d = abertos.first();
    QCOMPARE(d->TitleLabel()->text(), titulo);
    QCOMPARE(d->TextLabel()->text(), texto);
    // Back again while the question shows: nothing removed, no second question.
    QTest::keyClick(FJanela, Qt::Key_Escape);
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain), abertos);
    // The spy counts quit requests, so a "No" that still closed the app would show up as a
    // non-zero count.
    QSignalSpy saida(qApp, &QCoreApplication::aboutToQuit);
    QTest::mouseClick(d->Button(btCancel), Qt::LeftButton);
    QTRY_VERIFY(!d->IsShowMsg());
    // The short wait lets any queued quit run before the count is read.
    QTest::qWait(50);
    QCOMPARE(saida.count(), 0);
    QVERIFY(NaLista());
  }

  // Elsewhere back navigates: the add screen returns to the list without a question.
  void backOnOtherScreenNavigates() {
    FJanela->IrParaMaquinaAdicionar();
    // The add screen opens an input card; it is removed so Escape reaches the window's back
    // handling.
    for (auto *d : FJanela->layMain->findChildren<TORBFMXInputDialog *>())
      delete d;
    QTest::keyClick(FJanela, Qt::Key_Escape);
    QVERIFY(NaLista());
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
    FJanela->IrParaMaquinaAdicionar();
    // Escape typed inside the card's edit closes only the card; the screen underneath stays.
    QTest::keyClick(FJanela->layMain->findChild<TORBFMXInputDialog *>()->Edit(), Qt::Key_Escape);
    QTRY_VERIFY(FJanela->layMain->findChildren<TORBFMXInputDialog *>().isEmpty()); // the card went first
    QVERIFY(!NaLista());
    // The toolbar back button then does the navigation the key would have done.
    QTest::mouseClick(FJanela->btnVoltar, Qt::LeftButton);
    QVERIFY(NaLista());
  }

  void backClosesDrawer() {
    QTest::mouseClick(FJanela->btnMenu, Qt::LeftButton);
    QVERIFY(FJanela->DrawerAberto());
    // The drawer shows the version strings; the date text must match VersaoAplicativoData byte for
    // byte.
    QCOMPARE(FJanela->txtVersao->text(), QStringLiteral("2.1.17"));
    QCOMPARE(FJanela->txtVersaoData->text(), QString::fromLatin1(VersaoAplicativoData));
    QTest::keyClick(FJanela, Qt::Key_Back);
    QVERIFY(!FJanela->DrawerAberto());
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
    // The QTRY wait is there because this widget hides only some time after the drawer closes.
    QTRY_VERIFY(FJanela->mtwPrincipal->isHidden());
    // The "Machines" entry opens the list and closes the drawer.
    FJanela->IrParaMaquinaAdicionar();
    FecharTudo();
    // The drawer is opened directly so the "Machines" entry can be clicked while another screen
    // shows.
    FJanela->DrawerMostrar();
    QTest::mouseClick(FJanela->rtgMaquinas, Qt::LeftButton);
    QVERIFY(NaLista());
    QVERIFY(!FJanela->DrawerAberto());
  }

  // A stray toast is cleared by back instead of asking to exit.
  void backFreesStrayPopupFirst() {
    // The 5000 ms lifetime keeps the toast up when the back key arrives, so back must dismiss it
    // rather than ask to exit.
    TORBFMXMensagem::ShowToast(FJanela->layMain, QStringLiteral("hello"), 5000);
    QVERIFY(!ORBOpenPopups(FJanela->layMain).isEmpty());
    QTest::keyClick(FJanela, Qt::Key_Back);
    QVERIFY(ORBOpenPopups(FJanela->layMain).isEmpty());
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
  }

  // Disconnected: red lamp, "Connecting ..." and a veil that marks the values stale but lets
  // every tap through; connected: green, the bar rolls up and the veil goes.
  void statusTickAndOverlay() {
    FDM->Desconectar();
    // The veil appears on the status tick, not at once, hence the 2 s wait.
    QTRY_VERIFY_WITH_TIMEOUT(FJanela->modalCarregando->isVisible(), 2000);
    QCOMPARE(FJanela->stMAQTT->Cor(), ORBCor(TORBCor::Desconectado));
    QVERIFY(FJanela->txtMensagem->text().startsWith(QStringLiteral("Connecting ...")));
    // The message bar grows to 25 pixels while disconnected and returns to 0 once connected.
    QTRY_COMPARE(FJanela->layMensagem->Altura(), 25);
    // The tap goes through the window, so it must pass the visible veil and still reach the add
    // button.
    Tocar(FJanela->btnAdicionar);
    QVERIFY(qobject_cast<TFormMaquinaAdicionar *>(Atual())); // the veil let the tap through
    FecharTudo();
    FJanela->IrParaMaquinaLista();
    Conectar();
    QTRY_COMPARE_WITH_TIMEOUT(FJanela->stMAQTT->Cor(), ORBCor(TORBCor::Conectado), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(FJanela->modalCarregando->isHidden(), 3000);
    QCOMPARE(FJanela->layMensagem->Altura(), 0);
    Tocar(FJanela->btnAdicionar);
    QVERIFY(qobject_cast<TFormMaquinaAdicionar *>(Atual()));
  }

  // Each row pairs a store version string with whether VersaoDesatualizada must flag it against
  // VersaoAplicativo.
  void versionAlert_data() {
    QTest::addColumn<QString>("loja");
    QTest::addColumn<bool>("alerta");
    QTest::newRow("2.1.18.95") << "2.1.18.95" << true;
    QTest::newRow("2.1.17.95") << "2.1.17.95" << false;
    QTest::newRow("2.1.18") << "2.1.18" << false;
    QTest::newRow("3") << "3" << true;
  }
  void versionAlert() {
    QFETCH(QString, loja);
    QFETCH(bool, alerta);
    QCOMPARE(TFormPrincipal::VersaoDesatualizada(VersaoAplicativo, TVersao::FromString(loja)), alerta);
    // The same through the retained version message and the 500 ms tick.
    FDM->MQTTClientPublishReceived(nullptr, 0, loja.toUtf8(), ORBTopicos::Versao);
    // 700 ms covers at least one 500 ms tick before the banner height is read.
    QTest::qWait(700);
    if (alerta) {
      QTRY_COMPARE(FJanela->recAlerta->Altura(), 50);
      QVERIFY(FJanela->recAlerta->isVisible());
      QCOMPARE(FJanela->txtAlerta->text(), QStringLiteral("Check in store update"));
    } else {
      QTRY_COMPARE(FJanela->recAlerta->Altura(), 0);
    }
  }

  // Only a real trip to the background drops the session; focus loss does not.
  void lifeCycle() {
    Conectar();
    // Losing focus alone must leave both the timer and the session running.
    FJanela->HandleAppEvent(Qt::ApplicationInactive);
    QVERIFY(FDM->TimerConexao->isActive());
    QVERIFY(FDM->MQTTClient->IsConnected());
    FJanela->HandleAppEvent(Qt::ApplicationActive); // back from mere inactivity: nothing to do
    QVERIFY(FDM->MQTTClient->IsConnected());
    // Going hidden stops the timer, then the session drops asynchronously.
    FJanela->HandleAppEvent(Qt::ApplicationHidden);
    QVERIFY(!FDM->TimerConexao->isActive());
    QTRY_VERIFY(!FDM->MQTTClient->IsConnected());
    // Becoming active after a real trip to the background returns true and restarts the timer. The
    // reconnect can take up to 5 s.
    QVERIFY(FJanela->HandleAppEvent(Qt::ApplicationActive));
    QVERIFY(FDM->TimerConexao->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 5000);
    // Being suspended is treated like being hidden: the timer stops and resumes on activation.
    FJanela->HandleAppEvent(Qt::ApplicationSuspended);
    QVERIFY(!FDM->TimerConexao->isActive());
    FJanela->HandleAppEvent(Qt::ApplicationActive);
    QVERIFY(FDM->TimerConexao->isActive());
  }

  void logPanel() {
    QTest::mouseClick(FJanela->btnMenu, Qt::LeftButton);
    // The log panel is opened by tapping the status lamp while the drawer is open.
    QTest::mouseClick(FJanela->stMAQTT, Qt::LeftButton);
    TORBRect *painel = FJanela->xRecLog;
    QVERIFY(painel && painel->isVisible());
    // The refresh timer runs only while the panel is up; Cancel must stop it.
    QVERIFY(FJanela->tmrLog->isActive());
    FDM->LogInsert(QStringLiteral("marker-line"));
    QTRY_VERIFY(FJanela->xMemo->toPlainText().contains(QStringLiteral("marker-line")));
    // The memo lists the newest entry first, so its text must start with the first item of the
    // data module's log.
    QVERIFY(FJanela->xMemo->toPlainText().startsWith(FDM->Log().first())); // newest first
    auto *cancelar = painel->findChild<QPushButton *>(QStringLiteral("btnLogCancelar"));
    QCOMPARE(cancelar->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancelar, Qt::LeftButton);
    QTRY_VERIFY(painel->isHidden());
    QVERIFY(!FJanela->tmrLog->isActive());
    FJanela->LogMostrar();
    // The panel is built once and reused on later openings.
    QCOMPARE(FJanela->xRecLog, painel); // built once
    FJanela->LogFechar();
  }

  // A delete the machine file cannot take is not silent: the user reads which machine and
  // why, in the language of the app; the save is tried again once the file can be written.
  void deleteThatCannotBeWrittenIsShown_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("en") << 1033 << "The machine DEL9 was removed";
    QTest::newRow("pt") << 1046 << "A máquina DEL9 foi removida";
    QTest::newRow("es") << 22538 << "La máquina DEL9 fue eliminada";
  }
  void deleteThatCannotBeWrittenIsShown() {
    QFETCH(int, idioma);
    QFETCH(QString, inicio);
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    // The guard restores 1033 even when a failed check leaves the function early.
    const auto ingles = qScopeGuard([] {
      TORBLanguageManager::Instance().SetCurrentLanguage(1033);
      QCoreApplication::processEvents(); // the next test reads the design texts at once
    });
    // The machine is handed to the data module, which the delete call below then acts on.
    auto *m = new TMaquina;
    m->SetSerial(QStringLiteral("DEL9"));
    FDM->MaquinaAdicionar(m);
    const QString arq = FDM->MaquinasArquivo();
    QVERIFY(QFile::remove(arq));
    // A folder now sits where the file should be, so the save after the delete fails and the
    // warning appears.
    QVERIFY(QDir().mkdir(arq)); // a folder where the file should be: the save fails
    FDM->MaquinaDeletar(m);
    const auto abertos = ORBDialogosAbertos(FJanela->layMain);
    QCOMPARE(abertos.size(), 1);
    const QString texto = abertos.first()->TextLabel()->text();
    // The warning text must start with the machine's sentence in the current language and name the
    // file path.
    QVERIFY2(texto.startsWith(inicio) && texto.contains(arq), qPrintable(texto));
    QVERIFY(QDir().rmdir(arq));
    // Once the folder is gone, the save is retried and the file must reappear within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(arq).isFile(), 5000);
    QFile f(arq);
    QVERIFY(f.open(QIODevice::ReadOnly));
    TORBMemTable t;
    t.LoadFromBinary(f.readAll());
    // Every row of the rewritten file is checked, and none may still carry the deleted serial.
    for (bool ok = t.First(); ok; ok = t.Next())
      QVERIFY(t.Value(QStringLiteral("CHAVE")).toString() != QLatin1String("DEL9"));
  }

  void languageChangeRetranslates() {
    auto *lista = qobject_cast<TFormMaquinaLista *>(Atual());
    QVERIFY(lista);
    // The texts are collected from both drawer entries' labels plus the search placeholder, in a
    // fixed order that the comparisons rely on.
    auto textos = [&] {
      QStringList r;
      for (auto *l : FJanela->rtgMaquinas->findChildren<QLabel *>())
        r << l->text();
      for (auto *l : FJanela->rtgconfig->findChildren<QLabel *>())
        r << l->text();
      r << lista->edtPesquisar->placeholderText();
      return r;
    };
    QCOMPARE(textos(),
             (QStringList{"Machines", "Machinery list", "Configuration", "Adjust your app", "Search"}));
    TORBLanguageManager::Instance().SetCurrentLanguage(1046);
    // QTRY is needed because the new texts may appear only after pending events run.
    QTRY_COMPARE(textos(), (QStringList{"Máquinas", "Lista de máquinas", "Configuração", "Ajuste seu app",
                                        "Pesquisar"}));
    TORBLanguageManager::Instance().SetCurrentLanguage(22538);
    QTRY_COMPARE(textos(), (QStringList{"Máquinas", "Lista de máquinas", "Configuración",
                                        "Ajusta tu aplicación", "Buscar"}));
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
    // The language is set back so later tests read English texts.
    QTRY_COMPARE(textos().first(), QStringLiteral("Machines"));
  }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, calling init
// before each one.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
