// Adding a machine as the user does it: the add button, the serial card, the registry, the
// toast, the ADD line on a real broker; duplicates, invalid serials, a failing save.
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "UDM.h"
#include "UFormMaquinaAdicionar.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// One data module and one main window are built in initTestCase and shared by every slot. init
// puts the language back, closes a leftover warning and returns to the machine list, so each slot
// starts from the list whatever the slot before it left open.
class TstAddMachine : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  // failedSaveShowsError deletes and replaces FDM and FJanela and leaves FProbe null. QtTest runs
  // private slots in the order they are declared, and that slot is declared last, so no slot that
  // uses the probe runs after it.
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;
  TORBTestProbe *FProbe = nullptr;

  // Returns the first visible input dialog under the main layout, or null. A hidden dialog is
  // skipped, so waiting on !Cartao() waits for the card to close.
  TORBFMXInputDialog *Cartao() const {
    for (auto *d : FJanela->layMain->findChildren<TORBFMXInputDialog *>())
      if (d->isVisible())
        return d;
    return nullptr;
  }
  TFormMaquinaAdicionar *TelaAdicionar() const {
    // Null unless the tab control's current form is the add screen, so QVERIFY(TelaAdicionar())
    // checks both that the screen exists and that it is in front.
    return qobject_cast<TFormMaquinaAdicionar *>(FJanela->tbcPrincipal->ActualForm());
  }
  // The warning dialog shown on the add screen, if any.
  TORBFMXDialog *Aviso() const {
    // Takes the add screen from the forms kept in memory rather than the current one, so its
    // warning can still be found, or shown absent, while another screen is in front. Gives null
    // when no such form is in memory.
    auto *tela = qobject_cast<TFormMaquinaAdicionar *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaAdicionar::staticMetaObject));
    if (!tela)
      return nullptr;
    const auto abertos = ORBDialogosAbertos(tela->layPrincipal);
    return abertos.isEmpty() ? nullptr : abertos.first();
  }
  // Opens the add screen with the toolbar button and types ATexto into the card.
  void Digitar(const QString &ATexto, bool AConfirmar = true) {
    QTest::mouseClick(FJanela->btnAdicionar, Qt::LeftButton);
    QVERIFY(TelaAdicionar());
    TORBFMXInputDialog *c = Cartao();
    QVERIFY(c);
    QTest::keyClicks(c->Edit(), ATexto);
    // With AConfirmar false the text is typed but Cancel is pressed, so nothing is submitted.
    // Either way the wait below passes only once the card has closed.
    QTest::mouseClick(AConfirmar ? c->BtnOk() : c->BtnCancel(), Qt::LeftButton);
    QTRY_VERIFY(!Cartao());
  }
  // Counts every ADD line the probe has recorded on the token topic since it subscribed. Each bool
  // adds 0 or 1. Callers compare the count before and after a step to show that the step announced
  // nothing.
  int AddsPublicados() const {
    int n = 0;
    for (const auto &m : FProbe->On(QStringLiteral("/IoT/TOKEN")))
      n += m.Payload.startsWith("ADD|");
    return n;
  }
  // Presses OK on the open warning and waits until it reports closed. With no warning open it does
  // nothing, so init can call it every time.
  void FecharAviso() {
    if (TORBFMXDialog *d = Aviso()) {
      QTest::mouseClick(d->Button(btOk), Qt::LeftButton);
      QTRY_VERIFY(!d->IsShowMsg());
    }
  }

private slots:
  void initTestCase() {
    // Makes QStandardPaths return test-only locations, so settings written during the run stay out
    // of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(TORBTestBroker::Instance().Running());
    // The machine file lives in the temporary directory, so each run begins with a file of its
    // own.
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    // The client is pointed at the test broker before Conectar, and the slot waits up to 5 s for
    // the connection.
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->Conectar();
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 5000);
    FProbe = new TORBTestProbe;
    QVERIFY(FProbe->Connect());
    // The probe subscribes before any slot adds a machine, so every later ADD line reaches WaitFor
    // and AddsPublicados.
    QVERIFY(FProbe->Subscribe(QStringLiteral("/IoT/TOKEN")));
    QTRY_VERIFY_WITH_TIMEOUT(FJanela->modalCarregando->isHidden(), 3000); // overlay gone
  }

  void cleanupTestCase() {
    delete FProbe;
    delete FJanela;
    delete FDM;
  }

  void init() {
    // The data rows pair 1033 with English. Setting it here stops a language row from carrying
    // over into the next slot.
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
    FecharAviso();
    if (FJanela->tbcPrincipal->ActualForm() !=
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaLista::staticMetaObject))
      FJanela->IrParaMaquinaLista();
  }

  void addedTrimmedUpperCased_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("toast");
    // Leading and trailing spaces go and letters are upper-cased, while inner characters stay: "
    // ab-12x " becomes "AB-12X" and "Es 2" becomes "ES 2".
    QTest::newRow("en") << 1033 << "  ab-12x "
                        << "AB-12X"
                        << "Enter the machine serial"
                        << "Register on the site!"
                        << "Machine added!";
    QTest::newRow("pt") << 1046 << "pt1"
                        << "PT1"
                        << "Insira o serial da máquina"
                        << "Cadastre-se no site!"
                        << "Máquina adicionada!";
    QTest::newRow("es") << 22538 << "Es 2"
                        << "ES 2"
                        << "Ingrese el número de serie de la máquina"
                        << "Regístrese en el sitio"
                        << "¡Máquina agregada!";
  }
  void addedTrimmedUpperCased() {
    QFETCH(int, idioma);
    QFETCH(QString, digitado);
    QFETCH(QString, serial);
    QFETCH(QString, prompt);
    QFETCH(QString, nome);
    QFETCH(QString, toast);
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    const size_t antes = FDM->Maquinas().size();
    QTest::mouseClick(FJanela->btnAdicionar, Qt::LeftButton);
    QVERIFY(TelaAdicionar());
    // The back button shows on the add screen. cancelAndBlankAddNothing checks that it is gone
    // again on the list.
    QVERIFY(FJanela->ShowBackButton());
    TORBFMXInputDialog *c = Cartao();
    QVERIFY(c);
    QStringList textos;
    // Gathers every label text on the card: one must read "QRCode" and another the prompt in the
    // current language. The joined texts are printed on failure.
    for (QLabel *l : c->Card()->findChildren<QLabel *>())
      textos << l->text();
    QVERIFY2(textos.contains(QStringLiteral("QRCode")) && textos.contains(prompt),
             qPrintable(textos.join('|')));
    QTest::keyClicks(c->Edit(), digitado);
    QTest::mouseClick(c->BtnOk(), Qt::LeftButton);
    // Polls, because the machine appears only after the OK click has been handled.
    QTRY_VERIFY(FDM->FindMachineBySerial(serial));
    TMaquina *m = FDM->FindMachineBySerial(serial);
    QCOMPARE(FDM->Maquinas().size(), antes + 1);
    QCOMPARE(m->Nome(), nome);
    QVERIFY(!m->Foto().isNull());
    // On the new machine's dashboard, opened as a tap on its card opens it.
    auto *painel = qobject_cast<TFormMaquinaCustom *>(FJanela->tbcPrincipal->ActualForm());
    QVERIFY(painel);
    QCOMPARE(painel->Serial(), serial);
    QCOMPARE(painel->Maquina(), m);
    QCOMPARE(FJanela->txtCabecalho->text(), nome);
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), serial);
    QVERIFY(FJanela->btnProximaMaquina->isVisible());
    // Its INFO topic is followed: the cloud's name for it reaches the header.
    QVERIFY(FProbe->Publish(QStringLiteral("/IoT/%1/INFO").arg(serial), "Lathe 9;x;LT-9;1"));
    QTRY_COMPARE(m->Nome(), QStringLiteral("Lathe 9"));
    QVERIFY(TORBFMXMensagem::Toast());
    QTRY_COMPARE(TORBFMXMensagem::Toast()->TextoAtual(), toast);
    // The announcement has the form ADD|device id|serial|device token and is waited for for up to
    // 5 s.
    QVERIFY(FProbe->WaitFor(
        QStringLiteral("/IoT/TOKEN"), 5000,
        QStringLiteral("ADD|%1|%2|%3").arg(FDM->Fdevice_id, serial, FDM->fdevice_token).toUtf8()));
  }

  void duplicateWarns_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("en") << 1033 << "Key already registered!" << "Warning";
    QTest::newRow("pt") << 1046 << "Chave já registrada!" << "Atenção";
    QTest::newRow("es") << 22538 << "Clave ya registrada!" << "Atención";
  }
  void duplicateWarns() {
    QFETCH(int, idioma);
    QFETCH(QString, aviso);
    QFETCH(QString, titulo);
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    // The first machine's serial is typed lower-cased after a space. Trimming and upper-casing
    // turn it back into the stored serial, so the duplicate is still found, for example " ab-12x"
    // against "AB-12X".
    const QString serial = FDM->Maquinas().front()->Serial();
    const size_t antes = FDM->Maquinas().size();
    const int adds = AddsPublicados();
    Digitar(QLatin1Char(' ') + serial.toLower());
    QTRY_VERIFY(Aviso());
    QCOMPARE(Aviso()->TitleLabel()->text(), titulo);
    QCOMPARE(Aviso()->TextLabel()->text(), aviso);
    QCOMPARE(FDM->Maquinas().size(), antes);
    QVERIFY(TelaAdicionar()); // stays on the screen, ready to ask again
    // Leaves 300 ms for any ADD line to arrive before the count is compared.
    QTest::qWait(300);
    QCOMPARE(AddsPublicados(), adds);
  }

  // A warning closed with Escape, or left open by the toolbar's back button, does not come back
  // with the next opening; Enter closes a warning too.
  void warningDoesNotComeBack_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("toolbar back") << false;
  }
  void warningDoesNotComeBack() {
    QFETCH(bool, escape);
    const QString serial = FDM->Maquinas().front()->Serial();
    QTest::mouseClick(FJanela->btnAdicionar, Qt::LeftButton);
    QVERIFY(Cartao());
    QTest::keyClicks(Cartao()->Edit(), serial);
    // Return in the edit submits the card just as OK does.
    QTest::keyClick(Cartao()->Edit(), Qt::Key_Return);
    QTRY_VERIFY(Aviso());
    if (escape) {
      QTest::keyClick(FJanela->windowHandle(), Qt::Key_Escape);
      QTRY_VERIFY(!Aviso());
      QVERIFY(TelaAdicionar()); // Escape closed the warning only
      QTest::keyClick(FJanela->windowHandle(), Qt::Key_Escape);
    } else {
      QTest::mouseClick(FJanela->btnVoltar, Qt::LeftButton);
    }
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
    // Opens the screen again and cancels, then waits 300 ms to show that the earlier warning was
    // not restored.
    Digitar(QStringLiteral("TYPED"), false);
    QTest::qWait(300);
    QVERIFY(!Aviso());
    // Enter closes a new warning.
    Digitar(serial);
    QTRY_VERIFY(Aviso());
    QTest::keyClick(FJanela->windowHandle(), Qt::Key_Return);
    QTRY_VERIFY(!Aviso());
    QVERIFY(TelaAdicionar());
  }

  void cancelAndBlankAddNothing() {
    const size_t antes = FDM->Maquinas().size();
    Digitar(QStringLiteral("TYPED"), false);
    // Four spaces trim to nothing: no machine is added and, as checked below, no warning is shown.
    Digitar(QStringLiteral("    "));
    QCOMPARE(FDM->Maquinas().size(), antes);
    QVERIFY(!Aviso());
    QVERIFY(TelaAdicionar());
    // The Insert button asks again; Escape on the card cancels it without leaving the screen.
    auto *tela = TelaAdicionar();
    QTest::mouseClick(tela->btnRegistrarCodigo, Qt::LeftButton);
    QVERIFY(Cartao());
    QTest::keyClick(Cartao()->Edit(), Qt::Key_Escape);
    QTRY_VERIFY(!Cartao());
    QVERIFY(TelaAdicionar());
    // Back returns to the list.
    QTest::mouseClick(FJanela->btnVoltar, Qt::LeftButton);
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
    QVERIFY(!FJanela->ShowBackButton());
  }

  // Serials the machine file cannot hold, or with control characters, are refused.
  void invalidSerialRefused_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("aceito");
    // 100 characters is the longest serial accepted. That row's machine stays registered for the
    // slots that follow.
    QTest::newRow("100 chars") << QString(100, QLatin1Char('A')) << true;
    QTest::newRow("101 chars") << QString(101, QLatin1Char('B')) << false;
    // Unlike a blank typed into the card, a blank handed straight to RegistrarQRCode is expected
    // to raise the "Invalid serial" warning.
    QTest::newRow("blank") << QStringLiteral(" \t ") << false;
    QTest::newRow("control inside") << QStringLiteral("AB\x01"
                                                      "C")
                                    << false;
    QTest::newRow("tab inside") << QStringLiteral("AB\tC") << false;
    // A serial is a topic level and a field of the token lines.
    QTest::newRow("wildcard +") << QStringLiteral("+") << false;
    QTest::newRow("wildcard #") << QStringLiteral("A#") << false;
    QTest::newRow("levels and wildcards") << QStringLiteral("AB/+#1") << false;
    QTest::newRow("field separator") << QStringLiteral("A|B") << false;
  }
  void invalidSerialRefused() {
    QFETCH(QString, serial);
    QFETCH(bool, aceito);
    FJanela->IrParaMaquinaAdicionar();
    // Removes the card the screen opened (delete on null does nothing), so only the direct
    // RegistrarQRCode call below submits a serial.
    delete Cartao();
    const size_t antes = FDM->Maquinas().size();
    TelaAdicionar()->RegistrarQRCode(serial);
    QCOMPARE(FDM->Maquinas().size(), antes + (aceito ? 1 : 0));
    if (aceito)
      return;
    QTRY_VERIFY(Aviso());
    QVERIFY2(Aviso()->TextLabel()->text().startsWith(QStringLiteral("Invalid serial")),
             qPrintable(Aviso()->TextLabel()->text()));
    // Looked up trimmed, since the blank and spaced rows would be stored trimmed if accepted.
    QVERIFY(!FDM->FindMachineBySerial(serial.trimmed()));
  }

  // A save that fails shows its error; the screen stays and nothing is announced.
  void failedSaveShowsError() {
    // Closes the warning while the old window still exists, because Aviso reads FJanela.
    FecharAviso();
    delete FProbe;
    FProbe = nullptr;
    delete FJanela;
    delete FDM;
    // A machine file under a plain file (not a folder) cannot be written.
    QFile bloqueio(FDir.filePath(QStringLiteral("bloqueio")));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // The parent path "bloqueio" is an ordinary file, so the folder for maq.xml cannot exist and
    // the save must fail.
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("bloqueio/maq.xml")));
    // Built directly and shown by hand, reusing the same settings file. This data module is never
    // connected to the broker.
    FJanela = new TFormPrincipal(FDir.filePath(QStringLiteral("t.ini")));
    FJanela->show();
    FJanela->IrParaMaquinaAdicionar();
    TORBFMXInputDialog *c = Cartao();
    QVERIFY(c);
    QTest::keyClicks(c->Edit(), QStringLiteral("NEW1"));
    QTest::mouseClick(c->BtnOk(), Qt::LeftButton);
    QTRY_VERIFY(Aviso());
    QVERIFY(!Aviso()->TextLabel()->text().isEmpty());
    QVERIFY(TelaAdicionar());
    // Passes when no toast exists at all, or when the current toast is not the "added" text.
    QVERIFY(!TORBFMXMensagem::Toast() ||
            TORBFMXMensagem::Toast()->TextoAtual() != QStringLiteral("Machine added!"));
  }
};

QTEST_MAIN(TstAddMachine)
#include "tst_addmachine.moc"
