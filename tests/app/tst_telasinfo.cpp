// The instructions, about and QR code screens: the help list per language and scheme, its
// updates without a repaint loop, the about links through the replaced opener (no real
// address is ever opened), and the QR code as a scanner reads it, with back to the machine.
#include "ORBDeploy.h"
#include "ORBFMXDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "ORBTestJanela.h"
#include "ORBTestQr.h"
#include "UDM.h"
#include "UFormInstrucoes.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormSobre.h"
#include "UQrCode.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// Clicks the widget's centre through its top-level window handle, so the press goes through the
// window's own delivery and hit testing; mapTo turns the widget's centre into window coordinates.
void Tocar(QWidget *AWidget) {
  QWidget *w = AWidget->window();
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, AWidget->mapTo(w, AWidget->rect().center()));
}

// Counts the paints of a widget and its children.
class TContaPinturas : public QObject {
public:
  // Running total over every observed widget, never reset, so checks compare it before and after a
  // wait.
  int Pinturas = 0;
  void Observar(QWidget *AWidget) {
    // Filters only the widget and the children it has right now; widgets created later are not
    // counted.
    AWidget->installEventFilter(this);
    for (QWidget *w : AWidget->findChildren<QWidget *>())
      w->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *, QEvent *AEvent) override {
    // The bool adds 1 for each Paint event and 0 for any other event.
    Pinturas += AEvent->type() == QEvent::Paint;
    // Returning false passes every event on, paints included, so counting does not change what is
    // drawn.
    return false;
  }
};
} // namespace

class TstTelasInfo : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;
  QStringList FAbertos; // what the opener was asked to open

  // Switches the global language, then runs pending events so that screens updated through queued
  // handling show the new texts before the checks read them.
  void Idioma(int AId) {
    TORBLanguageManager::Instance().SetCurrentLanguage(AId);
    QCoreApplication::processEvents();
  }
  // Null when the current tab form is not the instructions screen; callers check this with
  // QVERIFY.
  TFormInstrucao *Ajuda() const {
    return qobject_cast<TFormInstrucao *>(FJanela->tbcPrincipal->ActualForm());
  }
  TFormSobre *Sobre() const { return qobject_cast<TFormSobre *>(FJanela->tbcPrincipal->ActualForm()); }
  TFormQrCode *Qr() const { return qobject_cast<TFormQrCode *>(FJanela->tbcPrincipal->ActualForm()); }

private slots:
  void initTestCase() {
    // Qt's test mode points standard paths at test locations, so the run does not touch the user's
    // own settings.
    QStandardPaths::setTestModeEnabled(true);
    // Every address the about screen asks to open is only appended to FAbertos; cleanupTestCase
    // sets an empty opener back.
    TFormSobre::DefinirAbridor([this](const QString &AEndereco) { FAbertos << AEndereco; });
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    FDM->TimerConexao->stop();
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    // Tocar clicks through the window handle and the visibility checks read isVisible, so both
    // need the window actually shown.
    QVERIFY(QTest::qWaitForWindowExposed(FJanela));
    FJanela->tmrStatus->stop(); // no broker here: keep the overlay away
    FJanela->modalCarregando->hide();
  }
  void cleanupTestCase() {
    // The window goes before the data module, the reverse of the creation order.
    delete FJanela;
    delete FDM;
    TFormSobre::DefinirAbridor({});
    // Leaves English current for anything that runs afterwards.
    Idioma(1033);
  }
  // Each row checks FAbertos from empty, so openings from an earlier row are not counted.
  void init() { FAbertos.clear(); }
  void cleanup() {
    // Deletes popups left on the main layout, so a dialog opened by one test cannot cover the
    // next.
    for (QObject *o : ORBOpenPopups(FJanela->layMain))
      delete o;
  }

  // The light and dark lists are separate, so the same row can carry different texts per scheme:
  // row 3 in English has "alarm" in the light list and "Alarm" in the dark one.
  void HelpListByLanguageAndScheme_data() {
    QTest::addColumn<int>("Lingua");
    QTest::addColumn<bool>("Escuro");
    QTest::addColumn<int>("Linha");
    QTest::addColumn<QString>("Titulo");
    QTest::addColumn<QString>("Detalhe");
    QTest::newRow("en light 3") << 1033 << false << 3 << "Machine Warning is on"
                                << "Machine alarm is on";
    QTest::newRow("en dark 3") << 1033 << true << 3 << "Machine Warning is on"
                               << "Machine Alarm is on";
    // Row 5 in Spanish has no detail text, so the expected detail is empty.
    QTest::newRow("es light 5") << 22538 << false << 5 << "Simbolos"
                                << "";
    QTest::newRow("es dark 5") << 22538 << true << 5 << "Símbolos"
                               << "";
    QTest::newRow("pt light 9") << 1046 << false << 9 << "Alarmes"
                                << "Mostra o histórico de alarmes.";
    QTest::newRow("pt dark 9") << 1046 << true << 9 << "Alarmes"
                               << "Exibe o histórico de alarmes.";
    QTest::newRow("en light 17") << 1033 << false << 17 << "Active machines"
                                 << "Displays only active machines. ";
    QTest::newRow("en dark 17") << 1033 << true << 17 << "Active machines"
                                << "Displays only active machines";
    QTest::newRow("pt dark 18") << 1046 << true << 18 << "Máquinas paradas"
                                << "Exibe apenas as máquinas paradas";
    QTest::newRow("es dark 18") << 22538 << true << 18 << "Máquinas paradas"
                                << "Displays only stopped machines";
    QTest::newRow("es light 18") << 22538 << false << 18 << "Máquinas paradas"
                                 << "Muestra solo las las máquinas paradas ";
    QTest::newRow("pt light 19") << 1046 << false << 19 << "Máquinas desligas"
                                 << "Exibe apenas máquinas offline.";
    QTest::newRow("es light 2") << 22538 << false << 2 << "Máquina activa"
                                << "Máquina activa";
    QTest::newRow("en light 14") << 1033 << false << 14 << "Navegation arrows"
                                 << "Use to navigate between registered machines";
  }
  void HelpListByLanguageAndScheme() {
    QFETCH(int, Lingua);
    QFETCH(bool, Escuro);
    QFETCH(int, Linha);
    QFETCH(QString, Titulo);
    QFETCH(QString, Detalhe);
    // Language and scheme are set before navigating, so the screen is shown with both already in
    // place.
    Idioma(Lingua);
    FJanela->AplicarEsquema(Escuro);
    FJanela->IrParaInstrucao();
    TFormInstrucao *a = Ajuda();
    QVERIFY(a);
    QCOMPARE(a->layEscuro->isVisible(), Escuro); // exactly one list shows
    QCOMPARE(a->layClaro->isVisible(), !Escuro);
    QCOMPARE(a->Titulo(Escuro, Linha), Titulo);
    QCOMPARE(a->Detalhe(Escuro, Linha), Detalhe);
    const QString titulos[] = {"Instructions", "Instruções", "Instrucciones"};
    // Index by language: 1033 gives 0, 1046 gives 1, any other id (22538 in these rows) gives 2.
    QCOMPARE(FJanela->txtCabecalho->text(), titulos[Lingua == 1033 ? 0 : Lingua == 1046 ? 1 : 2]);
  }

  // Row 16 shows the list's own "all machines" button: its label follows the language.
  void AllMachinesIconFollowsTheLanguage() {
    FJanela->IrParaInstrucao();
    QImage imagens[3];
    const int idiomas[3] = {1033, 1046, 22538};
    // The same form stays shown through all three switches; its icon image is captured after each
    // one.
    for (int i = 0; i < 3; ++i) {
      Idioma(idiomas[i]);
      imagens[i] = Ajuda()->IconeTodas(false);
    }
    // The English label differs from the Portuguese one, while Portuguese and Spanish render the
    // same image.
    QVERIFY(imagens[0] != imagens[1]);
    QCOMPARE(imagens[1], imagens[2]); // "TODOS" in both
    Idioma(1033);
  }

  // Switches reach the shown list at once; a shown, settled list stops painting (texts and
  // icons are never set from a paint).
  void ChangesWhileShownAndNoRepaintLoop() {
    // Starts from English and light, so both switches below are real changes.
    Idioma(1033);
    FJanela->AplicarEsquema(false);
    FJanela->IrParaInstrucao();
    TFormInstrucao *a = Ajuda();
    // Switching the scheme while the screen is shown must swap the lists without navigating again.
    FJanela->AplicarEsquema(true);
    QVERIFY(a->layEscuro->isVisible() && !a->layClaro->isVisible());
    Idioma(1046);
    // Row 15's title is read after each switch, showing the text follows without rebuilding the
    // form.
    QCOMPARE(a->Titulo(true, 15), QStringLiteral("Filtros por status"));
    Idioma(1033);
    QCOMPARE(a->Titulo(true, 15), QStringLiteral("Status filter"));
    // Lets pending updates settle before paints are counted.
    QTest::qWait(300);
    TContaPinturas contador;
    contador.Observar(a->layPrincipal);
    // repaint paints at once, so at least one Paint is counted immediately; any code that set
    // texts or icons from a paint would schedule further paints during the 500 ms wait and raise
    // the count.
    a->layPrincipal->repaint(); // one paint, then nothing
    const int depois = contador.Pinturas;
    QVERIFY(depois > 0);
    QTest::qWait(500);
    QCOMPARE(contador.Pinturas, depois);
    bool handled = false;
    // Back from the instructions must report handled and leave the machine list current.
    a->DoOnBackButton(handled);
    QVERIFY(handled);
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
    FJanela->AplicarEsquema(false);
  }

  // Each row names an about-screen row by object name and the address its tap hands to the opener;
  // the e-mail and chat rows carry a query part, and the header row maps to an empty string,
  // meaning nothing is opened.
  void AboutLinks_data() {
    QTest::addColumn<QString>("Linha");
    QTest::addColumn<QString>("Endereco");
    QTest::newRow("Facebook") << "ListBoxItem16" << QString::fromUtf8(ORBDeploy::ContactFacebook);
    QTest::newRow("YouTube") << "ListBoxItem15" << QString::fromUtf8(ORBDeploy::ContactYoutube);
    QTest::newRow("Twitter") << "ListBoxItem17" << QString::fromUtf8(ORBDeploy::ContactTwitter);
    QTest::newRow("LinkedIn") << "ListBoxItem18" << QString::fromUtf8(ORBDeploy::ContactLinkedin);
    QTest::newRow("Instagram") << "ListBoxItem3" << QString::fromUtf8(ORBDeploy::ContactInstagram);
    QTest::newRow("e-mail") << "ListBoxItem1"
                            << "mailto:" + QString::fromUtf8(ORBDeploy::ContactEmail) +
                                   "?Subject=Contato%20sobre%20o%20OrbIoT&Body=";
    QTest::newRow("chat") << "ListBoxItem2"
                          << "https://api.whatsapp.com/send?phone=551100000000&text="
                             "Ol%C3%A1%21%20Gostaria%20de%20saber%20mais%20sobre%20o%20OrbIoT.";
    QTest::newRow("header") << "ListBoxGroupHeader4"
                            << "";
  }
  void AboutLinks() {
    QFETCH(QString, Linha);
    QFETCH(QString, Endereco);
    FJanela->IrParaSobre();
    TFormSobre *s = Sobre();
    QVERIFY(s);
    // Looked up by object name; the row fails if no rect has that name.
    auto *linha = s->layPrincipal->findChild<TORBRect *>(Linha);
    QVERIFY(linha);
    Tocar(linha);
    // An empty address expects FAbertos to stay empty, otherwise exactly one opening with that
    // address.
    QCOMPARE(FAbertos, Endereco.isEmpty() ? QStringList() : QStringList{Endereco});
    // Only the web rows are checked for the scheme: e-mail uses mailto and the header opens
    // nothing.
    if (Linha != "ListBoxItem1" && Linha != "ListBoxGroupHeader4")
      QVERIFY(FAbertos.first().startsWith("https://")); // stored with their scheme
  }

  void OpenUrlScheme_data() {
    QTest::addColumn<QString>("Entrada");
    QTest::addColumn<QString>("Aberto");
    QTest::newRow("no scheme") << "example.com/orb"
                               << "http://example.com/orb";
    QTest::newRow("https kept") << "https://example.com/a"
                                << "https://example.com/a";
    QTest::newRow("http kept") << "http://example.com/b"
                               << "http://example.com/b";
  }
  void OpenUrlScheme() {
    QFETCH(QString, Entrada);
    QFETCH(QString, Aberto);
    TFormSobre::OpenURL(Entrada);
    QCOMPARE(FAbertos, QStringList{Aberto});
    // An address of only spaces must not reach the opener, so the count stays at the one opening
    // from OpenURL.
    TFormSobre::ShellOpen(QStringLiteral("  "));
    QCOMPARE(FAbertos.size(), 1); // a blank address opens nothing
  }

  void AboutTextsAndColours_data() {
    QTest::addColumn<int>("Lingua");
    QTest::addColumn<bool>("Escuro");
    QTest::addColumn<QStringList>("Textos"); // header, Facebook, Twitter, phone
    QTest::newRow("en light") << 1033 << false
                              << QStringList{"Follow us on Social Media", "Facebook", "Twitter",
                                             "Phone Number (+55 11 0000-0000)"};
    QTest::newRow("pt dark") << 1046 << true
                             << QStringList{"Siga-nos nas mídias sociais", "Facebook", "twitter",
                                            "Telefone (+55 11 0000-0000)"};
    QTest::newRow("es light") << 22538 << false
                              << QStringList{"Síguenos en Redes sociales", "facebook", "Twitter",
                                             "Teléfono (+55 11 0000-0000)"};
  }
  void AboutTextsAndColours() {
    QFETCH(int, Lingua);
    QFETCH(bool, Escuro);
    QFETCH(QStringList, Textos);
    Idioma(Lingua);
    FJanela->AplicarEsquema(Escuro);
    FJanela->IrParaSobre();
    TFormSobre *s = Sobre();
    QCOMPARE(TFormSobre::Texto(s->ListBoxGroupHeader4), Textos[0]);
    QCOMPARE(TFormSobre::Texto(s->ListBoxItem16), Textos[1]);
    QCOMPARE(TFormSobre::Texto(s->ListBoxItem17), Textos[2]);
    QCOMPARE(TFormSobre::Texto(s->ListBoxItem2), Textos[3]);
    // The e-mail row shows the configured address itself, the same in every language.
    QCOMPARE(TFormSobre::Texto(s->ListBoxItem1), QString::fromUtf8(ORBDeploy::ContactEmail));
    // The header colour follows the scheme: the dark palette's MenuItem colour, or the light
    // palette's Fundo.
    QCOMPARE(s->recCabecalho->Cor(),
             Escuro ? ORBCor(TORBCor::MenuItem, true) : ORBCor(TORBCor::Fundo, false));
    // Puts back light and English for the tests that follow.
    FJanela->AplicarEsquema(false);
    Idioma(1033);
  }

  // The code the screen shows is the serial without its leading spaces, read the right way
  // round, at any window size; the toolbar is left as it was.
  void QrCodeAsAScannerReadsIt() {
    // The list is opened first so its header title can be compared once the QR screen is up.
    FJanela->IrParaMaquinaLista();
    const QString titulo = FJanela->txtCabecalho->text();
    // Dark on purpose: the white corner pixel below shows the code is drawn on white whatever the
    // scheme.
    FJanela->AplicarEsquema(true);
    // The serial is given with leading spaces: fserial keeps it as given, while the encoded text
    // is the trimmed one.
    FJanela->AbrirQrCode(QStringLiteral("  ORB-QR1"));
    TFormQrCode *q = Qr();
    QVERIFY(q);
    QCOMPARE(q->fserial, QStringLiteral("  ORB-QR1"));
    QCOMPARE(FJanela->txtCabecalho->text(), titulo);
    for (QSize tam : {QSize(420, 760), QSize(800, 500), QSize(300, 420)}) {
      FJanela->resize(tam);
      // A short wait lets the resize's layout and the image update run before the pixmap is read.
      QTest::qWait(50);
      const QImage img = q->imgQRCode->pixmap().toImage();
      // The pixmap matches the label's current size at each of the three sizes.
      QCOMPARE(img.size(), q->imgQRCode->size());
      // ORBLerQrCode decodes the image as a scanner would; Espelhado false means it reads the
      // right way round, not mirrored.
      const TORBQrLido lido = ORBLerQrCode(img);
      QVERIFY(lido.Valido);
      QCOMPARE(lido.Texto, QStringLiteral("ORB-QR1"));
      QVERIFY(!lido.Espelhado);
      QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255)); // on white whatever the scheme
    }
    // Puts back the window size and scheme the other tests expect.
    FJanela->resize(420, 760);
    FJanela->AplicarEsquema(false);
  }

  void QrBackReturnsToTheMachine() {
    // A machine with the serial the QR screen is opened for, so that back can find it and open its
    // dashboard.
    auto *m = new TMaquina;
    m->SetSerial(QStringLiteral("ORB-QR2"));
    m->SetNome(QStringLiteral("Lathe QR"));
    m->SetStatus(QStringLiteral("OFFLINE"));
    FDM->MaquinaAdicionar(m);
    FJanela->IrParaMaquinaLista();
    FJanela->SetShowBackButton(true); // the dashboard's toolbar, which the QR screen keeps
    FJanela->AbrirQrCode(QStringLiteral("  ORB-QR2"));
    // Back must land on that machine's dashboard, with its name and serial in the header and no
    // dialog open.
    FJanela->btnVoltar->click();
    auto *dash = qobject_cast<TFormMaquinaCustom *>(FJanela->tbcPrincipal->ActualForm());
    QVERIFY(dash);
    QCOMPARE(dash->Serial(), QStringLiteral("ORB-QR2"));
    QCOMPARE(FJanela->txtCabecalho->text(), QStringLiteral("Lathe QR"));
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), QStringLiteral("ORB-QR2"));
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
    // Leaves the machine list current for the next test.
    FJanela->IrParaMaquinaLista();
  }

  // When the machine went meanwhile, back falls through to the window's own handling.
  void QrBackWithoutTheMachine() {
    // No machine has serial GONE-1, so the QR form stays current and the window's exit question is
    // the only dialog; cleanup deletes it afterwards.
    FJanela->SetShowBackButton(true);
    FJanela->AbrirQrCode(QStringLiteral("  GONE-1"));
    FJanela->btnVoltar->click();
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), Qr());
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain).size(), 1);
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain).first()->Text,
             QStringLiteral("Do you want to exit the app now"));
  }
};

QTEST_MAIN(TstTelasInfo)
#include "tst_telasinfo.moc"
