// The window on a desktop: the list beside the open machine from 900 px, a connection loss that
// never locks the user out (values veiled as stale, with their age), the keyboard (shortcuts,
// the list's keys, Delete and the context menu, a walk through every step without the mouse),
// the window's size that never grows by itself and is remembered, and the close button asking.
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMaquina.h"
#include "ORBLanguage.h"
#include "ORBPainelNavegacao.h"
#include "ORBPalette.h"
#include "ORBSettings.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "UClasseMaquina.h"
#include "UDM.h"
#include "UFormMaquinaAdicionar.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormQuadro.h"
#include "ufrmConfiguracao.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// A tap through the window, so that hit testing (and any veil) decides who gets it.
void Tocar(QWidget *AWidget) {
  QWidget *w = AWidget->window();
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, AWidget->mapTo(w, AWidget->rect().center()));
}

void Tecla(QWidget *AJanela, int AKey, Qt::KeyboardModifiers AMods = {}) {
  QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : AJanela;
  QTest::keyClick(alvo, Qt::Key(AKey), AMods);
}

const char *const Seriais[] = {"SDK0001", "SDK0002", "SDK0003"};
} // namespace

class TstDesktop : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;

  QString Ini() const { return FDir.filePath(QStringLiteral("t.ini")); }
  TFormBase *Atual() const { return FJanela->tbcPrincipal->ActualForm(); }
  TFormMaquinaLista *Lista() const {
    return qobject_cast<TFormMaquinaLista *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaLista::staticMetaObject));
  }
  TFormMaquinaCustom *Dash() const { return qobject_cast<TFormMaquinaCustom *>(Atual()); }
  bool NaLista() const { return qobject_cast<TFormMaquinaLista *>(Atual()) != nullptr; }
  void FecharTudo() {
    for (auto *d : FJanela->layMain->findChildren<TORBFMXInputDialog *>())
      delete d;
    for (QObject *o : ORBOpenPopups(FJanela->layMain))
      delete o;
    FJanela->DrawerFechar(false);
  }
  void Tamanho(int AW, int AH) {
    FJanela->resize(AW, AH);
    QTRY_COMPARE(FJanela->width(), AW);
    QCoreApplication::processEvents();
  }
  void Conectar() {
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->TimerConexao->start();
    FDM->Conectar();
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
  }
  TMaquina *Maq(const char *ASerial) const { return FDM->FindMachineBySerial(QLatin1String(ASerial)); }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(FDir.isValid());
    QVERIFY(TORBTestBroker::Instance().Running());
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    for (const char *s : Seriais) {
      auto *m = new TMaquina;
      m->SetSerial(QLatin1String(s));
      m->SetNome(QStringLiteral("Lathe ") + QLatin1String(s));
      FDM->MaquinaAdicionar(m);
    }
    FJanela = ORBNovaJanela(Ini(), false);
    QVERIFY(QTest::qWaitForWindowExposed(FJanela));
    Conectar();
  }

  void cleanupTestCase() {
    delete FJanela;
    delete FDM;
  }

  void init() {
    FecharTudo();
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
    if (!NaLista())
      FJanela->IrParaMaquinaLista();
  }

  // From 900 px the list stays on the left while machines open on the right; narrower, one
  // column as before. The same list object moves: its search survives.
  void masterDetailFollowsTheWidth() {
    Tamanho(1280, 800);
    QVERIFY(FJanela->MestreDetalhe());
    QVERIFY(FJanela->PainelLista()->isVisible());
    QVERIFY(FJanela->PainelLista()->isAncestorOf(Lista()->layPrincipal));
    QVERIFY(Lista()->layPrincipal->isVisible());
    QCOMPARE(FJanela->CurrentMachineList(), static_cast<IORBMachineListScreen *>(Lista()));
    Tocar(Lista()->ListBox); // the first card is the default machine's
    QTRY_VERIFY(Dash());
    QVERIFY(Lista()->layPrincipal->isVisible()); // still beside the dashboard
    QCOMPARE(FJanela->CurrentMachineList(), static_cast<IORBMachineListScreen *>(Lista()));
    // Another card switches the right side.
    const int c = Lista()->ListBox->Modelo()->CardPorSerial(QLatin1String(Seriais[1]));
    const QRect r = Lista()->ListBox->RetanguloCard(c);
    QTest::mouseClick(Lista()->ListBox->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_COMPARE(Dash()->Serial(), QLatin1String(Seriais[1]));
    QCOMPARE(Lista()->ListBox->CardAtual(), c); // the open machine is framed in the list
    // Narrow: the list goes back to its page and the dashboard fills the window.
    Lista()->edtPesquisar->setText(QStringLiteral("Lathe"));
    Tamanho(600, 800);
    QVERIFY(!FJanela->MestreDetalhe());
    QVERIFY(!FJanela->PainelLista()->isVisible());
    QVERIFY(!Lista()->layPrincipal->isVisible());
    QVERIFY(Dash());
    QTest::mouseClick(FJanela->btnVoltar, Qt::LeftButton);
    QVERIFY(NaLista());
    QVERIFY(Lista()->layPrincipal->isVisible());
    QCOMPARE(Lista()->edtPesquisar->text(), QStringLiteral("Lathe"));
    Lista()->edtPesquisar->clear();
  }

  // The broker stops under an open dashboard: the indicator turns red, the bar says
  // "Connecting ..." with the values' age, the screens are veiled; yet back reaches the list and
  // the drawer opens the settings, in one column and in two. The broker back: live again.
  void connectionLossNeverLocksOut_data() {
    QTest::addColumn<int>("largura");
    QTest::newRow("420 px") << 420;
    QTest::newRow("1280 px") << 1280;
  }
  void connectionLossNeverLocksOut() {
    QFETCH(int, largura);
    Tamanho(largura, 800);
    QVERIFY(FJanela->AbrirMaquina(QLatin1String(Seriais[0])));
    QVERIFY(Dash());
    TORBTestBroker::Instance().Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!FDM->MQTTClient->IsConnected(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(FJanela->Desatualizado(), 3000);
    QVERIFY(FJanela->modalCarregando->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(FJanela->stMAQTT->Cor(), ORBCor(TORBCor::Desconectado));
    QVERIFY(FJanela->txtMensagem->text().startsWith(QStringLiteral("Connecting ...")));
    QVERIFY2(FJanela->txtMensagem->text().contains(QStringLiteral("(values from ")),
             qPrintable(FJanela->txtMensagem->text()));
    Tocar(FJanela->btnVoltar);
    QVERIFY(NaLista());
    Tocar(FJanela->btnMenu);
    QTRY_VERIFY(FJanela->DrawerAberto());
    QTest::qWait(300); // the drawer slides in
    Tocar(FJanela->rtgconfig);
    QVERIFY(qobject_cast<TFormConfiguracao *>(Atual()));
    QTRY_VERIFY_WITH_TIMEOUT(!FJanela->Desatualizado(), 2000); // the settings are not veiled
    QTRY_VERIFY(FJanela->mtwPrincipal->isHidden()); // the drawer has slid away
    Tocar(FJanela->btnVoltar);
    QVERIFY(NaLista());
    QVERIFY(TORBTestBroker::Instance().Start());
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!FJanela->Desatualizado(), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(FJanela->stMAQTT->Cor(), ORBCor(TORBCor::Conectado), 2000);
  }

  // The bar's text in the user's language.
  void connectingTextFollowsTheLanguage_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("idade");
    QTest::newRow("en") << 1033 << "Connecting ..." << "(values from ";
    QTest::newRow("pt") << 1046 << "Conectando..." << "(valores de ";
    QTest::newRow("es") << 22538 << "Conectando..." << "(valores de hace ";
  }
  void connectingTextFollowsTheLanguage() {
    QFETCH(int, idioma);
    QFETCH(QString, inicio);
    QFETCH(QString, idade);
    Tamanho(420, 800);
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    TORBTestBroker::Instance().Stop();
    const auto religar = qScopeGuard([] { TORBTestBroker::Instance().Start(); });
    QTRY_VERIFY_WITH_TIMEOUT(FJanela->Desatualizado(), 10000);
    QTRY_VERIFY2(FJanela->txtMensagem->text().startsWith(inicio) && FJanela->txtMensagem->text().contains(idade),
                 qPrintable(FJanela->txtMensagem->text()));
    QVERIFY(TORBTestBroker::Instance().Start());
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 15000);
  }

  // A longer text in another language, the wider tabs of the dashboard: the window keeps the
  // width it was given, and can be made narrower again.
  void windowNeverGrows() {
    Tamanho(420, 760);
    for (int idioma : {1046, 22538, 1033}) {
      TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
      QVERIFY(FJanela->AbrirMaquina(QLatin1String(Seriais[2])));
      Dash()->IrParaHistorico();
      QCoreApplication::processEvents();
      FJanela->IrParaConfiguracao();
      QCoreApplication::processEvents();
      FJanela->IrParaMaquinaLista();
      QTest::qWait(50);
      QCOMPARE(FJanela->width(), 420);
    }
    QVERIFY(FJanela->minimumWidth() <= 360);
    Tamanho(360, 700);
    QCOMPARE(FJanela->width(), 360);
  }

  // Arrows, Enter, Delete and the context menu on the list; Ctrl+F from anywhere.
  void listKeyboard() {
    Tamanho(420, 800);
    FJanela->IrParaConfiguracao();
    QTest::keyClick(FJanela, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(NaLista());
    QCOMPARE(QApplication::focusWidget(), Lista()->edtPesquisar);
    Lista()->ListBox->setCurrentIndex({});
    QTest::keyClick(Lista()->edtPesquisar, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Lista()->ListBox));
    QCOMPARE(Lista()->ListBox->CardAtual(), 0);
    QTest::keyClick(Lista()->ListBox, Qt::Key_Down);
    QCOMPARE(Lista()->ListBox->CardAtual(), 1);
    // Typing on the list goes to the search box.
    QTest::keyClicks(Lista()->ListBox, QStringLiteral("0003"));
    QCOMPARE(Lista()->edtPesquisar->text(), QStringLiteral("0003"));
    Lista()->edtPesquisar->clear();
    // Delete asks, naming the machine; No keeps it.
    Lista()->ListBox->setFocus();
    Lista()->Selecionar(QLatin1String(Seriais[0]));
    QTest::keyClick(Lista()->ListBox, Qt::Key_Delete);
    auto abertos = ORBDialogosAbertos(FJanela->layMain);
    QCOMPARE(abertos.size(), 1);
    QVERIFY(abertos.first()->TextLabel()->text().contains(QStringLiteral("Lathe SDK0001")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
    QVERIFY(Maq(Seriais[0]));
    // The context menu's Delete asks the same question.
    QTimer::singleShot(100, this, [] {
      if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
      }
    });
    const int c = Lista()->ListBox->Modelo()->CardPorSerial(QLatin1String(Seriais[1]));
    const QRect r = Lista()->ListBox->RetanguloCard(c);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, r.center(), Lista()->ListBox->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(Lista()->ListBox->viewport(), &menu);
    abertos = ORBDialogosAbertos(FJanela->layMain);
    QCOMPARE(abertos.size(), 1);
    QVERIFY(abertos.first()->TextLabel()->text().contains(QStringLiteral("Lathe SDK0002")));
    FecharTudo();
    // Enter opens the current card.
    Lista()->ListBox->setFocus();
    Lista()->Selecionar(QLatin1String(Seriais[2]));
    QTest::keyClick(Lista()->ListBox, Qt::Key_Return);
    QVERIFY(Dash());
    QCOMPARE(Dash()->Serial(), QLatin1String(Seriais[2]));
  }

  // The board from the toolbar takes the whole width and gets the dispatch's updates; F11 puts
  // it on the whole screen; both are remembered; Escape comes back to the list.
  void boardFromTheToolbarAndF11() {
    Tamanho(1280, 800);
    Tocar(FJanela->btnQuadro);
    auto *q = qobject_cast<TFormQuadro *>(Atual());
    QVERIFY(q);
    QVERIFY(!FJanela->PainelLista()->isVisible());
    QCOMPARE(FJanela->CurrentMachineList(), static_cast<IORBMachineListScreen *>(q));
    Tamanho(600, 800); // narrow and wide again: the pane stays aside while the board shows
    Tamanho(1280, 800);
    QVERIFY(FJanela->MestreDetalhe());
    QVERIFY(!FJanela->PainelLista()->isVisible());
    const auto valor = [this](const char *AChave) {
      return QSettings(Ini(), QSettings::IniFormat).value(QLatin1String(AChave)).toString();
    };
    QCOMPARE(valor("Window/View"), QStringLiteral("board"));
    QTest::keyClick(FJanela, Qt::Key_F11);
    QTRY_VERIFY(FJanela->windowState() & Qt::WindowFullScreen);
    QCOMPARE(valor("Window/FullScreen"), QStringLiteral("True"));
    Tecla(FJanela, Qt::Key_Escape);
    QVERIFY(NaLista());
    QTRY_VERIFY(!(FJanela->windowState() & Qt::WindowFullScreen));
    QVERIFY(FJanela->PainelLista()->isVisible());
    QCOMPARE(valor("Window/View"), QStringLiteral("list"));
    QCOMPARE(valor("Window/FullScreen"), QStringLiteral("False"));
  }

  // Size, position and the maximised state come back at the next start.
  // From the list with the keyboard alone: Tab reaches the drawer's button, Space opens the
  // drawer, Tab and Space on its entries open the settings.
  void settingsByKeyboard() {
    FecharTudo();
    Tamanho(420, 800);
    FJanela->IrParaMaquinaLista();
    Lista()->edtPesquisar->setFocus(Qt::TabFocusReason);
    QStringList cadeia;
    for (int i = 0; i < 40 && QApplication::focusWidget() != FJanela->btnMenu; ++i) {
      Tecla(FJanela, Qt::Key_Tab);
      cadeia << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "-");
    }
    QVERIFY2(QApplication::focusWidget() == FJanela->btnMenu, qPrintable(cadeia.join(' ')));
    // Its frame shows on the toolbar, light and dark (a cyan frame vanished on the light one).
    for (bool escuro : {false, true}) {
      FJanela->AplicarEsquema(escuro);
      // What the window shows there, the toolbar under the button included.
      const QRect onde(FJanela->btnMenu->mapTo(FJanela, QPoint(0, 0)), FJanela->btnMenu->size());
      const QImage comFoco = FJanela->grab(onde).toImage();
      FJanela->btnMenu->clearFocus();
      const QImage semFoco = FJanela->grab(onde).toImage();
      FJanela->btnMenu->setFocus(Qt::TabFocusReason);
      const QPoint borda(1, comFoco.height() / 2);
      const QColor a = comFoco.pixelColor(borda), b = semFoco.pixelColor(borda);
      QVERIFY2(qAbs(a.lightness() - b.lightness()) > 60, qPrintable(a.name() + " on " + b.name()));
    }
    FJanela->AplicarEsquema(false);
    Tecla(FJanela, Qt::Key_Space);
    QTRY_VERIFY(FJanela->DrawerAberto());
    cadeia.clear();
    for (int i = 0; i < 10 && !qobject_cast<TFormConfiguracao *>(Atual()); ++i) {
      Tecla(FJanela, Qt::Key_Tab);
      cadeia << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "-");
      if (QApplication::focusWidget() == FJanela->rtgconfig)
        Tecla(FJanela, Qt::Key_Space);
    }
    QVERIFY2(qobject_cast<TFormConfiguracao *>(Atual()), qPrintable(cadeia.join(' ')));
  }

  void geometryIsRemembered() {
    const auto guardada = [this] {
      return QSettings(Ini(), QSettings::IniFormat).value(QStringLiteral("Window/Geometry")).toString();
    };
    const QString antes = guardada();
    Tamanho(1000, 700);
    QTRY_VERIFY_WITH_TIMEOUT(guardada() != antes && !guardada().isEmpty(), 3000);
    delete FJanela;
    FJanela = nullptr;
    FJanela = new TFormPrincipal(Ini());
    FJanela->show();
    QVERIFY(QTest::qWaitForWindowExposed(FJanela));
    QCOMPARE(FJanela->size(), QSize(1000, 700));
    // A damaged value gives the default window, never an error.
    QSettings(Ini(), QSettings::IniFormat).setValue(QStringLiteral("Window/Geometry"), QStringLiteral("@@not base64@@"));
    delete FJanela;
    FJanela = new TFormPrincipal(Ini());
    FJanela->show();
    QVERIFY(QTest::qWaitForWindowExposed(FJanela));
    QVERIFY(FJanela->width() >= 320);
  }

  // Without the mouse: add a machine, open it, page to the next, its history, back, and exit.
  // Runs last: confirming the exit closes the window.
  void keyboardOnlyWalk() {
    Tamanho(1280, 800);
    FJanela->activateWindow();
    QTest::keyClick(FJanela, Qt::Key_N, Qt::ControlModifier); // add
    auto *entrada = FJanela->layMain->findChild<TORBFMXInputDialog *>();
    QVERIFY(entrada);
    QTest::keyClicks(entrada->Edit(), QStringLiteral("sdk0004"));
    QTest::keyClick(entrada->Edit(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(Maq("SDK0004"), 5000);
    QTRY_VERIFY(Dash());
    QCOMPARE(Dash()->Serial(), QStringLiteral("SDK0004"));
    FecharTudo(); // the "Machine added!" toast
    // Page back and forth through the machines.
    QTest::keyClick(FJanela, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(Dash()->Serial(), QLatin1String(Seriais[2]));
    QTest::keyClick(FJanela, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(Dash()->Serial(), QStringLiteral("SDK0004"));
    // The history tab, with Ctrl+3 and with Tab + Space on the strip.
    QTest::keyClick(FJanela, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabHistorico);
    Dash()->IrParaInfo();
    FJanela->rtgHistorico->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FJanela->rtgHistorico, Qt::Key_Space);
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabHistorico);
    // The dashboard's own sections take Tab and Space too.
    Dash()->IrParaInfo();
    Dash()->LayNavegacao->recGrafico->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Dash()->LayNavegacao->recGrafico, Qt::Key_Space);
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabGrafico);
    // Escape goes back; on the list it asks before exiting; Escape keeps the program.
    Tecla(FJanela, Qt::Key_Escape);
    QVERIFY(NaLista());
    FecharTudo(); // a notice still showing would be cleared by Escape first
    Tecla(FJanela, Qt::Key_Escape);
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain).size(), 1);
    Tecla(FJanela, Qt::Key_Escape);
    QTRY_VERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
    // The close button asks the same question instead of closing.
    QVERIFY(!FJanela->close());
    QVERIFY(FJanela->isVisible());
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain).size(), 1);
    Tecla(FJanela, Qt::Key_Escape);
    QTRY_VERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
    // Ctrl+Q, Tab to "Yes", Enter: the program ends.
    QTest::keyClick(FJanela, Qt::Key_Q, Qt::ControlModifier);
    TORBFMXDialog *d = ORBDialogosAbertos(FJanela->layMain).value(0);
    QVERIFY(d);
    Tecla(FJanela, Qt::Key_Return); // a stray Enter never answers a question
    QVERIFY(d->IsShowMsg());
    Tecla(FJanela, Qt::Key_Tab);
    Tecla(FJanela, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d->Button(btOk));
    Tecla(FJanela, Qt::Key_Return);
    QTRY_VERIFY(!d->IsShowMsg());
    // The answer lets the window close (outside a running event loop quit() has nothing to end).
    QVERIFY(FJanela->close());
    QVERIFY(!FJanela->isVisible());
  }
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
