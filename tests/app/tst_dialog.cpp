// The message card: geometry rules, colours by type, defaults, dismissal and button results.
#include "ORBFMXDialog.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "ORBTestTexto.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

// QFETCH and QTest::addColumn can carry only registered types, so both dialog enums are declared
// as metatypes for the data-driven tests (Colours, ButtonReportsAfterTheClick).
Q_DECLARE_METATYPE(TORBDialogType)
Q_DECLARE_METATYPE(TORBDialogModalResult)

namespace {

// The widget a dialog is drawn in, painted with the light window background.
class THost : public QWidget {
public:
  // The default 400 × 600 matches the host size most Geometry rows use, so rows that keep it need
  // no resize to land on a known card width (400 − 50 = 350).
  explicit THost(int W = 400, int H = 600) { resize(W, H); }

protected:
  // A known, uniform background lets pixel checks tell the dimming layer and the title bar apart
  // from the window. DimmingLayer compares a darkened pixel against this same colour.
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ORBColor(TORBCor::Fundo)); }
};

// Tocar clicks in top-level window coordinates, so a widget's centre must be mapped to the window
// rather than to its parent before it is tapped.
QPoint CentroNaJanela(QWidget *AWidget) {
  return AWidget->mapTo(AWidget->window(), AWidget->rect().center());
}

// A tap as the user makes it: through the window, so hit testing decides who gets it.
void Tocar(QWidget *AJanela, QPoint APos) {
  // The click goes to the QWindow, not to a widget, so Qt's hit testing picks the receiver. A tap
  // outside the card therefore reaches the dimmer, and a tap on the card reaches whatever part
  // lies under the point.
  QTest::mouseClick(AJanela->windowHandle(), Qt::LeftButton, {}, APos);
}

// Expected wrapped height of a label's text at a given width, using the label's own font. The
// 100000 px tall box keeps the measured height from ever being clipped.
int AlturaTexto(const QLabel *ALabel, int ALargura) {
  return QFontMetrics(ALabel->font())
      .boundingRect(QRect(0, 0, ALargura, 100000), Qt::TextWordWrap, ALabel->text())
      .height();
}

} // namespace

// Each test gets a fresh host window from init() and loses it in cleanup(). Dialogs created with
// the host as parent are therefore destroyed with it, so tests may leave them open.
class TstDialog : public QObject {
  Q_OBJECT

  THost *FHost = nullptr;

  // Screenshots are written only when ORB_SCREENSHOT_DIR is set; otherwise this returns at once. A
  // failed save fails the current test, because QVERIFY records the failure before returning from
  // this helper.
  void SalvarPng(QWidget *AWidget, const QString &ANome) {
    const QString LPasta = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
    if (LPasta.isEmpty())
      return;
    QDir().mkpath(LPasta);
    QVERIFY(AWidget->grab().save(LPasta + '/' + ANome));
  }

private slots:
  // The host must be shown and exposed before any test grabs pixels or sends clicks through its
  // window handle.
  void init() {
    FHost = new THost;
    FHost->show();
    QVERIFY(QTest::qWaitForWindowExposed(FHost));
  }
  // Deleting the host also deletes any dialog parented to it, so no card from one test survives
  // into the next.
  void cleanup() {
    delete FHost;
    FHost = nullptr;
  }

  // Every public setting is changed from its default, the dialog is shown, and then closed. After
  // Close every field must be back to the value it had at construction, so a reused dialog never
  // inherits the previous message's look.
  void DefaultsAtCreationAndAfterClose() {
    TORBFMXDialog LDialog(FHost);
    // QCOMPARE inside a lambda returns only from the lambda, so a failed check is recorded while
    // the test goes on to the later steps.
    const auto Verificar = [&] {
      QCOMPARE(LDialog.FormMsg, nullptr);
      QCOMPARE(LDialog.DialogType, TORBDialogType::dtNone);
      QCOMPARE(LDialog.DialogButtons, int(btOk));
      QVERIFY(LDialog.Title.isEmpty() && LDialog.Text.isEmpty());
      QVERIFY(LDialog.CaptionBtnOk.isEmpty() && LDialog.CaptionBtnCancel.isEmpty() &&
              LDialog.CaptionBtnCustom.isEmpty());
      // A colour of 0 means "not set". ColorBackgroundTitle alone starts as opaque white.
      QCOMPARE(LDialog.ColorBtnOk, QRgb(0));
      QCOMPARE(LDialog.ColorBtnCancel, QRgb(0));
      QCOMPARE(LDialog.ColorBtnCustom, QRgb(0));
      QCOMPARE(LDialog.ColorTitle, QRgb(0));
      QCOMPARE(LDialog.ColorText, QRgb(0));
      QCOMPARE(LDialog.ColorBackgroundTitle, QRgb(0xFFFFFFFF));
      QCOMPARE(LDialog.BackgroundMsg, true);
      QCOMPARE(LDialog.BackgroundMsgOpacity, 0.4);
      QCOMPARE(LDialog.HeightMaxMsg, 0.0);
      QCOMPARE(LDialog.FontName, QStringLiteral("Roboto Th"));
      QCOMPARE(LDialog.FontSizeTitle, 18);
      QCOMPARE(LDialog.FontSizeText, 14);
      QVERIFY(!LDialog.CloseProc);
    };
    Verificar();
    LDialog.FormMsg = FHost;
    LDialog.DialogType = TORBDialogType::dtError;
    LDialog.DialogButtons = btOk | btCancel | btCustom;
    LDialog.Title = "T";
    LDialog.Text = "X";
    LDialog.CaptionBtnOk = LDialog.CaptionBtnCancel = LDialog.CaptionBtnCustom = "C";
    LDialog.ColorBtnOk = LDialog.ColorBtnCancel = LDialog.ColorBtnCustom = 0xFF123456;
    LDialog.ColorTitle = LDialog.ColorText = LDialog.ColorBackgroundTitle = 0xFF654321;
    LDialog.BackgroundMsg = false;
    LDialog.BackgroundMsgOpacity = 0.7;
    LDialog.HeightMaxMsg = 100;
    LDialog.FontName = "Roboto";
    LDialog.FontSizeTitle = LDialog.FontSizeText = 30;
    LDialog.CloseProc = [](TORBDialogModalResult) {};
    // Close is called at once after Show, yet the fields are already reset when Verificar runs
    // next, even though the fade may still be running.
    LDialog.Show();
    QVERIFY(LDialog.IsShowMsg());
    LDialog.Close();
    Verificar();
  }

  // Limite picks which height rule a row checks. LarguraOk is the expected OK width: 75 px up to
  // five characters, 90 at six, and 100 at ten, per the rows below.
  void Geometry_data() {
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("Tipo");
    QTest::addColumn<QString>("Titulo");
    QTest::addColumn<QString>("Texto");
    QTest::addColumn<QString>("CaptionOk");
    QTest::addColumn<qreal>("AlturaMax");
    QTest::addColumn<int>("LarguraOk");
    QTest::addColumn<int>("Limite"); // 0 = the sum, 1 = owner height - 35, 2 = HeightMaxMsg
    // Forty repetitions wrap to far more lines than either host height holds, so the rows using
    // this text are sure to hit a cap.
    const QString LLongo = QString("Uma mensagem muito longa que quebra em muitas linhas. ").repeated(40);
    QTest::newRow("short, default OK") << 400 << 600 << int(TORBDialogType::dtNone) << "Title"
                                       << "Short text"
                                       << "" << 0.0 << 75 << 0;
    QTest::newRow("5 chars: no widening") << 400 << 600 << int(TORBDialogType::dtNone) << "Title"
                                          << "Text"
                                          << "Abcde" << 0.0 << 75 << 0;
    QTest::newRow("6 chars: +15") << 400 << 600 << int(TORBDialogType::dtWarning) << "Atenção"
                                  << "Text"
                                  << "Apagar" << 0.0 << 90 << 0;
    QTest::newRow("10 chars: +25") << 500 << 600 << int(TORBDialogType::dtError) << "Erro"
                                   << "Text"
                                   << "Confirmar!" << 0.0 << 100 << 0;
    QTest::newRow("no title") << 400 << 600 << int(TORBDialogType::dtInformation) << ""
                              << "Text"
                              << "" << 0.0 << 75 << 0;
    QTest::newRow("long title wraps")
        << 300 << 600 << int(TORBDialogType::dtNone) << "A long title that needs more than one line to fit"
        << "Text"
        << "" << 0.0 << 75 << 0;
    QTest::newRow("long text: owner height - 35")
        << 400 << 500 << int(TORBDialogType::dtNone) << "T" << LLongo << "" << 0.0 << 75 << 1;
    QTest::newRow("HeightMaxMsg bounds")
        << 400 << 600 << int(TORBDialogType::dtNone) << "T" << LLongo << "" << 150.0 << 75 << 2;
    // A HeightMaxMsg above the natural height must not stretch the card: the maximum only lowers
    // it, so this row still expects the sum.
    QTest::newRow("HeightMaxMsg above the sum") << 400 << 600 << int(TORBDialogType::dtNone) << "T"
                                                << "x"
                                                << "" << 550.0 << 75 << 0;
  }
  void Geometry() {
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(int, Tipo);
    QFETCH(QString, Titulo);
    QFETCH(QString, Texto);
    QFETCH(QString, CaptionOk);
    QFETCH(qreal, AlturaMax);
    QFETCH(int, LarguraOk);
    QFETCH(int, Limite);
    FHost->resize(W, H);
    // The dialog is parented to the host and deleted at the end of this test, which also checks
    // that its parts go with it.
    auto *LDialog = new TORBFMXDialog(FHost);
    LDialog->FormMsg = FHost;
    LDialog->DialogType = TORBDialogType(Tipo);
    LDialog->DialogButtons = btOk | btCancel;
    LDialog->Title = Titulo;
    LDialog->Text = Texto;
    LDialog->CaptionBtnOk = CaptionOk;
    LDialog->HeightMaxMsg = AlturaMax;
    LDialog->Show();

    QWidget *LCard = LDialog->Card();
    QVERIFY(LCard && LCard->isVisible());
    // The card keeps 25 px on each side of the owner. For example, W = 400 gives a card 350 px
    // wide at x = 25.
    QCOMPARE(LCard->width(), W - 50);
    QCOMPARE(LCard->x(), 25);
    // One pixel of slack allows for the integer halving of an odd leftover height.
    QVERIFY(qAbs(LCard->y() - (H - LCard->height()) / 2) <= 1); // centred

    // Title bar: 15 px in from the card sides, 10 from its top, title height + 25 high.
    QWidget *LBarra = LDialog->TitleBar();
    QCOMPARE(LBarra->geometry().topLeft(), QPoint(15, 10));
    QCOMPARE(LBarra->width(), LCard->width() - 30);
    // The title wraps within the bar's width less 7 px. An empty title counts as height 0 and its
    // label is hidden.
    const int LTituloH = Titulo.isEmpty() ? 0 : AlturaTexto(LDialog->TitleLabel(), LBarra->width() - 7);
    QCOMPARE(LDialog->TitleLabel()->isHidden(), Titulo.isEmpty());
    QCOMPARE(LBarra->height(), LTituloH + 25);

    // Message below the title bar: 20 px side margins, 5 px gap (35 + 5 for typed dialogs).
    QLabel *LTexto = LDialog->TextLabel();
    // Typed dialogs put 35 px between the bar and the message instead of 5.
    const int LMargemBarra = Tipo == int(TORBDialogType::dtNone) ? 5 : 35;
    QCOMPARE(LTexto->x(), 20);
    QCOMPARE(LTexto->width(), LCard->width() - 40);
    // Text top = bar bottom + 1 + gap + 5. For example, with no title the bar spans y 10–34, so an
    // untyped dialog's text starts at 35 + 5 + 5 = 45.
    QCOMPARE(LTexto->y(), LBarra->geometry().bottom() + 1 + LMargemBarra + 5);
    const int LTextoH = AlturaTexto(LTexto, LTexto->width());
    // The card's natural height, built from the title and text heights plus fixed spacing, with 65
    // for the button row. For example, no title and 20 px of text give 2+0+2+5+20+5+65+50 = 149.
    const int LSoma = 2 + LTituloH + 2 + 5 + LTextoH + 5 + 65 + 50;
    // Two pixels of tolerance absorb rounding between this measurement and the dialog's own
    // layout.
    const auto Perto = [](int A, int B) { return qAbs(A - B) <= 2; };
    switch (Limite) {
    case 0:
      QVERIFY2(Perto(LTexto->height(), LTextoH),
               qPrintable(QString("%1 vs %2").arg(LTexto->height()).arg(LTextoH)));
      QVERIFY2(Perto(LCard->height(), LSoma),
               qPrintable(QString("%1 vs %2").arg(LCard->height()).arg(LSoma)));
      // The exact check uses the label's real height, so it holds even where the measured text
      // height was only near.
      QCOMPARE(LCard->height(), 2 + LTituloH + 2 + 5 + LTexto->height() + 5 + 65 + 50);
      break;
    case 1:
      // First proves the natural height really exceeds the cap, so the equality after it tests the
      // cap and not a coincidence.
      QVERIFY(LSoma > H - 35);
      QCOMPARE(LCard->height(), H - 35);
      break;
    case 2:
      QVERIFY(LSoma > AlturaMax);
      QCOMPARE(LCard->height(), int(AlturaMax));
      break;
    }
    // When capped, the message is cut to whole lines: its height is a multiple of the line
    // spacing, it ends above the 65 px button row, and less than one line's worth of space is
    // wasted.
    if (Limite != 0) {
      // Cut to whole lines that end above the buttons.
      const int LLinha = QFontMetrics(LTexto->font()).lineSpacing();
      QVERIFY(LTexto->geometry().bottom() < LCard->height() - 65);
      QCOMPARE(LTexto->height() % LLinha, 0);
      QVERIFY(LCard->height() - 65 - (LTexto->geometry().bottom() + 1) < LLinha);
    }

    // Buttons: OK at the right with 10 px margin, Cancel the same size 75 px to its left.
    QWidget *LOk = LDialog->Button(btOk);
    QWidget *LCancel = LDialog->Button(btCancel);
    QVERIFY(LOk->isVisible() && LCancel->isVisible());
    QVERIFY(LDialog->Button(btCustom)->isHidden());
    QCOMPARE(LOk->width(), LarguraOk);
    QCOMPARE(LOk->height(), 65);
    const QPoint LOkNoCard = LOk->mapTo(LCard, QPoint(0, 0));
    // OK sits flush at the card's bottom, with its right edge 10 px inside the card.
    QCOMPARE(LOkNoCard.x() + LOk->width(), LCard->width() - 10);
    QCOMPARE(LOkNoCard.y(), LCard->height() - 65);
    QCOMPARE(LCancel->size(), LOk->size());
    QCOMPARE(LCancel->y(), LOk->y());
    QCOMPARE(LCancel->x(), LOk->x() - 75);
    // The data tag becomes part of the file name, with each run of non-alphanumeric characters
    // turned into a dash.
    SalvarPng(FHost, QStringLiteral("dialog-geometry-%1.png")
                         .arg(QString::fromLatin1(QTest::currentDataTag())
                                  .replace(QRegularExpression("[^a-zA-Z0-9]+"), "-")));
    delete LDialog;
    // No widget is left under the host, so every part the dialog created is destroyed with the
    // dialog.
    QVERIFY(FHost->findChildren<QWidget *>().isEmpty()); // the parts go with the dialog
  }

  // With empty captions the buttons fall back to "Custom" and "OK". The custom button sits 10 px
  // from the left of its row, 120 × 65, while Cancel, not requested, stays hidden.
  void CustomButtonAtTheLeft() {
    auto *LDialog = new TORBFMXDialog(FHost);
    LDialog->FormMsg = FHost;
    LDialog->DialogButtons = btCustom | btOk;
    LDialog->Show();
    QWidget *LCustom = LDialog->Button(btCustom);
    QVERIFY(LCustom->isVisible());
    QVERIFY(LDialog->Button(btCancel)->isHidden());
    QCOMPARE(LCustom->geometry(), QRect(10, 0, 120, 65));
    QCOMPARE(static_cast<QAbstractButton *>(LCustom)->text(), QStringLiteral("Custom"));
    QCOMPARE(LDialog->Button(btOk)->text(), QStringLiteral("OK"));
  }

  // The rows pin three rules. A type's bar colour wins over ColorBackgroundTitle. An untyped
  // dialog uses its own fill, with 0 read as white. The title is centred for information, warning
  // and error, but not when ColorTitle is set.
  void Colours_data() {
    QTest::addColumn<TORBDialogType>("Tipo");
    QTest::addColumn<QRgb>("ColorBackgroundTitle");
    QTest::addColumn<QRgb>("ColorTitle");
    QTest::addColumn<QRgb>("Barra");
    QTest::addColumn<QRgb>("Titulo");
    QTest::addColumn<bool>("Centrado");
    using T = TORBDialogType;
    QTest::newRow("information") << T::dtInformation << QRgb(0) << QRgb(0) << QRgb(0xFFB9B9FE)
                                 << QRgb(0xFFFFFFFF) << true;
    QTest::newRow("confirmation") << T::dtConfirmation << QRgb(0) << QRgb(0) << QRgb(0xFFB9B9FE)
                                  << QRgb(0xFF000000) << false;
    QTest::newRow("warning") << T::dtWarning << QRgb(0) << QRgb(0) << QRgb(0xFFFFFFB9) << QRgb(0xFF000000)
                             << true;
    QTest::newRow("error") << T::dtError << QRgb(0) << QRgb(0) << QRgb(0xFFFF7878) << QRgb(0xFFFFFFFF)
                           << true;
    QTest::newRow("none, default") << T::dtNone << QRgb(0xFFFFFFFF) << QRgb(0) << QRgb(0xFFFFFFFF)
                                   << QRgb(0xFF000000) << false;
    QTest::newRow("none, own fill") << T::dtNone << QRgb(0xFF3ED2E6) << QRgb(0) << QRgb(0xFF3ED2E6)
                                    << QRgb(0xFF000000) << false;
    QTest::newRow("none, fill 0 = white")
        << T::dtNone << QRgb(0) << QRgb(0) << QRgb(0xFFFFFFFF) << QRgb(0xFF000000) << false;
    QTest::newRow("type fill wins over own fill")
        << T::dtError << QRgb(0xFF3ED2E6) << QRgb(0) << QRgb(0xFFFF7878) << QRgb(0xFFFFFFFF) << true;
    QTest::newRow("own title colour, leading")
        << T::dtWarning << QRgb(0) << QRgb(0xFF123456) << QRgb(0xFFFFFFB9) << QRgb(0xFF123456) << false;
  }
  void Colours() {
    QFETCH(TORBDialogType, Tipo);
    QFETCH(QRgb, ColorBackgroundTitle);
    QFETCH(QRgb, ColorTitle);
    QFETCH(QRgb, Barra);
    QFETCH(QRgb, Titulo);
    QFETCH(bool, Centrado);
    auto *LDialog = new TORBFMXDialog(FHost);
    LDialog->FormMsg = FHost;
    LDialog->DialogType = Tipo;
    LDialog->ColorBackgroundTitle = ColorBackgroundTitle;
    LDialog->ColorTitle = ColorTitle;
    LDialog->Title = "Title";
    LDialog->Text = "Text";
    LDialog->Show();
    // The bar is checked twice: the colour the dialog reports, then the pixel actually drawn at x
    // = 4, left of the title glyphs, so text cannot colour the sample.
    QCOMPARE(LDialog->TitleBarColor(), Barra);
    // What is drawn: the bar's own pixels, left of the title text.
    const QImage LBarra = LDialog->TitleBar()->grab().toImage();
    QCOMPARE(LBarra.pixel(4, LBarra.height() / 2), Barra);
    QLabel *LTitulo = LDialog->TitleLabel();
    QCOMPARE(LTitulo->palette().color(QPalette::WindowText).rgba(), Titulo);
    QVERIFY(LTitulo->font().bold());
    QCOMPARE(bool(LTitulo->alignment() & Qt::AlignHCenter), Centrado);
    // The message colour and the OK button colour are the same fixed values whatever the type.
    QCOMPARE(LDialog->TextLabel()->palette().color(QPalette::WindowText).rgba(), QRgb(0xFF708090));
    QCOMPARE(LDialog->ButtonColor(btOk), QRgb(0xFF6495ED));
  }

  // The dimmer is 100 px larger than the host on every side, so a tap near any edge still lands on
  // it.
  void DimmingLayer() {
    auto *LDialog = new TORBFMXDialog(FHost);
    LDialog->FormMsg = FHost;
    LDialog->Show();
    QWidget *LFundo = LDialog->Dimmer();
    QVERIFY(LFundo && LFundo->isVisible());
    QCOMPARE(LDialog->DimmerOpacity(), 0.4);
    // It overhangs the window by 100 px on every side.
    const QRect LJanela = QRect(LFundo->mapTo(FHost, QPoint(0, 0)), LFundo->size());
    QCOMPARE(LJanela, FHost->rect().adjusted(-100, -100, 100, 100));
    // The pixel outside the card is the background darkened by 40 % black.
    const QImage LImg = FHost->grab().toImage();
    const QColor LFundoClaro = ORBColor(TORBCor::Fundo);
    const QColor LVisto = LImg.pixelColor(5, 5);
    QVERIFY(qAbs(LVisto.red() - qRound(LFundoClaro.red() * 0.6)) <= 2);

    // Without BackgroundMsg the same object shows no dimming.
    LDialog->Close();
    QTRY_VERIFY(!LDialog->IsShowMsg());
    LDialog->FormMsg = FHost;
    LDialog->BackgroundMsg = false;
    LDialog->Show();
    QVERIFY(LDialog->Dimmer()->isHidden());
    QVERIFY(LDialog->IsShowMsg());
  }

  // A tap on the dimmed area closes the warning without running CloseProc and without emitting
  // OnCloseDialog.
  void TapOutsideDismissesSilently() {
    int LChamadas = 0;
    auto *LDialog =
        ShowWarning(FHost, "Serial already registered", [&](TORBDialogModalResult) { ++LChamadas; });
    QSignalSpy LSinal(LDialog, &TORBFMXDialog::OnCloseDialog);
    QVERIFY(LDialog->IsShowMsg());
    Tocar(FHost, QPoint(5, 5)); // dimmed area, outside the card
    QTRY_VERIFY_WITH_TIMEOUT(!LDialog->IsShowMsg(), 2000);
    // The short wait lets any queued report arrive before the counts are read, so a late call
    // would still be caught.
    QTest::qWait(50);
    QCOMPARE(LChamadas, 0);
    QCOMPARE(LSinal.count(), 0);
    QVERIFY(LDialog->Card()->isHidden());
  }

  // The 300 ms wait outlasts the 0.2 s fade, so a close started by the tap would already have
  // ended.
  void TapOnTheCardDoesNotDismiss() {
    auto *LDialog = ShowWarning(FHost, "Text");
    Tocar(FHost, CentroNaJanela(LDialog->TextLabel()));
    QTest::qWait(300);
    QVERIFY(LDialog->IsShowMsg());
    QVERIFY(LDialog->Card()->isVisible());
  }

  void ButtonReportsAfterTheClick_data() {
    QTest::addColumn<int>("Botao");
    QTest::addColumn<TORBDialogModalResult>("Resultado");
    QTest::newRow("OK") << int(btOk) << TORBDialogModalResult::mrOk;
    QTest::newRow("Cancel") << int(btCancel) << TORBDialogModalResult::mrCancel;
    QTest::newRow("Custom") << int(btCustom) << TORBDialogModalResult::mrCustom;
  }
  // One button per row. OnCloseDialog must come before CloseProc, both must come after the click
  // handler returns, CloseProc must run on the GUI thread, and then the dialog closes with FormMsg
  // cleared.
  void ButtonReportsAfterTheClick() {
    QFETCH(int, Botao);
    QFETCH(TORBDialogModalResult, Resultado);
    QList<TORBDialogModalResult> LRecebidos;
    QList<TORBDialogModalResult> LSinais;
    bool LThreadGui = false;
    auto *LDialog = new TORBFMXDialog(FHost);
    LDialog->FormMsg = FHost;
    LDialog->DialogButtons = btOk | btCancel | btCustom;
    LDialog->Text = "Choose";
    LDialog->CloseProc = [&](TORBDialogModalResult R) {
      LRecebidos << R;
      LThreadGui = QThread::currentThread() == qApp->thread();
    };
    connect(LDialog, &TORBFMXDialog::OnCloseDialog, this, [&](TORBDialogModalResult R) {
      QVERIFY(LRecebidos.isEmpty()); // the event comes before the procedure
      LSinais << R;
    });
    LDialog->Show();
    QAbstractButton *LBtn = LDialog->Button(TORBDialogButton(Botao));
    int LDentroDoClique = -1;
    // This slot runs while clicked is being emitted. Reading zero reports there shows the dialog
    // delays its report until the click is fully handled.
    connect(LBtn, &QAbstractButton::clicked, this, [&] { LDentroDoClique = LRecebidos.size(); });
    Tocar(FHost, CentroNaJanela(LBtn));
    QCOMPARE(LDentroDoClique, 0); // nothing reported while the click is being handled
    QTRY_COMPARE(LRecebidos.size(), 1);
    QCOMPARE(LRecebidos.first(), Resultado);
    QCOMPARE(LSinais, QList<TORBDialogModalResult>{Resultado});
    QVERIFY(LThreadGui);
    QTRY_VERIFY(!LDialog->IsShowMsg()); // and then it closes
    QCOMPARE(LDialog->FormMsg, nullptr);
  }

  // The second tap lands while the first answer is being handled or the card is fading, and it
  // must not report again.
  void DoubleTapReportsOnce() {
    int LChamadas = 0;
    auto *LDialog = ShowConfirmation(
        FHost, "Delete?", [&](TORBDialogModalResult) { ++LChamadas; }, "Delete", "No", "Yes");
    const QPoint LOk = CentroNaJanela(LDialog->Button(btOk));
    Tocar(FHost, LOk);
    Tocar(FHost, LOk);
    QTRY_VERIFY(!LDialog->IsShowMsg());
    QCOMPARE(LChamadas, 1);
  }

  // The same look in every language; the title is in the user's.
  void WarningLooksTheSameInEveryLanguage_data() {
    QTest::addColumn<int>("Idioma");
    QTest::addColumn<QString>("Titulo");
    QTest::newRow("en") << ORBLanguages::Ingles << "Warning";
    QTest::newRow("pt") << ORBLanguages::Portugues << "Atenção";
    QTest::newRow("es") << ORBLanguages::Espanhol << "Atención";
  }
  // The language is switched back to English right after ShowWarning, so the title must keep the
  // text chosen at Show time.
  void WarningLooksTheSameInEveryLanguage() {
    QFETCH(int, Idioma);
    QFETCH(QString, Titulo);
    TORBLanguageManager &LIdiomas = TORBLanguageManager::Instance();
    LIdiomas.RegisterTranslation(ORBLanguages::Portugues, ORBLanguages::RecursoPortugues);
    LIdiomas.RegisterTranslation(ORBLanguages::Espanhol, ORBLanguages::RecursoEspanhol);
    LIdiomas.SetCurrentLanguage(Idioma);
    // The message text is passed as written; only the title is expected in the selected language.
    auto *LDialog = ShowWarning(FHost, "Esta máquina já está cadastrada.");
    LIdiomas.SetCurrentLanguage(ORBLanguages::Ingles);
    QCOMPARE(LDialog->FormMsg, FHost);
    QCOMPARE(LDialog->parent(), FHost);
    QCOMPARE(LDialog->DialogType, TORBDialogType::dtWarning);
    QCOMPARE(LDialog->TitleLabel()->text(), Titulo);
    QCOMPARE(LDialog->TitleBarColor(), QRgb(0xFFFFFFB9));
    QCOMPARE(LDialog->TitleLabel()->palette().color(QPalette::WindowText).rgba(), QRgb(0xFF000000));
    QVERIFY(LDialog->TitleLabel()->alignment() & Qt::AlignHCenter);
    QVERIFY(LDialog->Button(btOk)->isVisible());
    QVERIFY(LDialog->Button(btCancel)->isHidden());
    SalvarPng(FHost, QStringLiteral("dialog-warning-%1.png").arg(QTest::currentDataTag()));
  }

  // Warnings quote outside texts (the cloud's errors, file names): shown as written.
  void OutsideTextShownAsWritten() {
    // The text carries markup, and the label must show those characters literally instead of
    // interpreting them.
    auto *LDialog = ShowWarning(FHost, "Error: " + ORBTextoComMarcacao);
    QVERIFY(LDialog->TextLabel()->isVisible());
    QVERIFY2(ORBMostraLiteral(LDialog->TextLabel()), qPrintable(LDialog->TextLabel()->text()));
  }

  // LResultado starts at mrCustom, a value the Cancel tap cannot give, so a changed value proves
  // the report arrived. The asserts show the argument order: text, procedure, title, Cancel
  // caption, OK caption.
  void Confirmation() {
    TORBDialogModalResult LResultado = TORBDialogModalResult::mrCustom;
    auto *LDialog = ShowConfirmation(
        FHost, "Do you want to exit the app now", [&](TORBDialogModalResult R) { LResultado = R; },
        "exit app", "No", "Yes");
    QCOMPARE(LDialog->DialogType, TORBDialogType::dtNone);
    QCOMPARE(LDialog->TitleLabel()->text(), QStringLiteral("exit app"));
    QCOMPARE(LDialog->TitleBarColor(), QRgb(0xFFFFFFFF));
    QCOMPARE(LDialog->Button(btOk)->text(), QStringLiteral("Yes"));
    QCOMPARE(LDialog->Button(btCancel)->text(), QStringLiteral("No"));
    QVERIFY(LDialog->Button(btCustom)->isHidden());
    SalvarPng(FHost, QStringLiteral("dialog-confirmation.png"));
    Tocar(FHost, CentroNaJanela(LDialog->Button(btCancel)));
    QTRY_COMPARE(LResultado, TORBDialogModalResult::mrCancel);
  }

  // The keyboard while a card shows: Escape dismisses it silently, Enter answers a message
  // that has OK alone, and no key reaches the field that had the focus (which gets it back).
  void KeysOnTheCard_data() {
    // Enter answers only a message whose sole button is OK. On a confirmation, Return leaves the
    // card open and reports nothing, while Escape closes either one silently.
    QTest::addColumn<bool>("Confirmacao");
    QTest::addColumn<int>("Tecla");
    QTest::addColumn<bool>("Fecha");
    QTest::addColumn<int>("Resultado"); // -1: nothing reported
    QTest::newRow("warning, Escape") << false << int(Qt::Key_Escape) << true << -1;
    QTest::newRow("warning, Return") << false << int(Qt::Key_Return) << true << int(TORBDialogModalResult::mrOk);
    QTest::newRow("warning, keypad Enter") << false << int(Qt::Key_Enter) << true
                                           << int(TORBDialogModalResult::mrOk);
    QTest::newRow("warning, a letter") << false << int(Qt::Key_A) << false << -1;
    QTest::newRow("confirmation, Escape") << true << int(Qt::Key_Escape) << true << -1;
    QTest::newRow("confirmation, Return") << true << int(Qt::Key_Return) << false << -1;
  }
  void KeysOnTheCard() {
    QFETCH(bool, Confirmacao);
    QFETCH(int, Tecla);
    QFETCH(bool, Fecha);
    QFETCH(int, Resultado);
    // A focused field stands in for the user's input. The key goes to the window handle, so it is
    // delivered wherever focus is while the card shows.
    auto *LCampo = new QLineEdit(FHost);
    LCampo->setGeometry(10, 10, 200, 30);
    LCampo->show();
    LCampo->setFocus();
    QCOMPARE(FHost->focusWidget(), LCampo);
    QSignalSpy LEnter(LCampo, &QLineEdit::returnPressed);
    QList<int> LRecebidos;
    const auto LProc = [&](TORBDialogModalResult R) { LRecebidos << int(R); };
    TORBFMXDialog *LDialog = Confirmacao ? ShowConfirmation(FHost, "Delete?", LProc, "Delete", "No", "Yes")
                                         : ShowWarning(FHost, "Key already registered!", LProc);
    // Showing the card must take focus away from the field.
    QVERIFY(FHost->focusWidget() != LCampo);
    QTest::keyClick(FHost->windowHandle(), Qt::Key(Tecla));
    QTest::qWait(400); // a report comes after the key; the fade takes 0.2 s
    QCOMPARE(!LDialog->IsShowMsg(), Fecha);
    QCOMPARE(LRecebidos, Resultado < 0 ? QList<int>{} : QList<int>{Resultado});
    // No returnPressed and no typed letter prove the key never reached the field. Where the card
    // closes, focus must return to the field.
    QCOMPARE(LEnter.count(), 0);
    QVERIFY(LCampo->text().isEmpty());
    if (Fecha)
      QCOMPARE(FHost->focusWidget(), LCampo);
  }

  // Close leaves IsShowMsg true while the fade runs and clears FormMsg, so the owner has to be set
  // again. Showing during the fade must reuse the same card and end fully visible with the new
  // text.
  void ShownAgainAfterClose() {
    auto *LDialog = new TORBFMXDialog(FHost);
    LDialog->FormMsg = FHost;
    LDialog->Text = "first";
    LDialog->Show();
    QWidget *LCard = LDialog->Card();
    LDialog->Close();
    QVERIFY(LDialog->IsShowMsg());
    // Shown again while the fade still runs: the same parts come back, fully visible.
    LDialog->FormMsg = FHost;
    LDialog->Text = "second";
    LDialog->Show();
    QCOMPARE(LDialog->Card(), LCard);
    QTest::qWait(400);
    QVERIFY(LDialog->IsShowMsg());
    QCOMPARE(LDialog->TextLabel()->text(), QStringLiteral("second"));
    QVERIFY(LCard->isVisible());
  }

  // Without FormMsg, Show does nothing: no card is created and nothing is reported as showing.
  void ShowWithoutOwnerDoesNothing() {
    TORBFMXDialog LDialog(FHost);
    LDialog.Show();
    QVERIFY(!LDialog.IsShowMsg());
    QCOMPARE(LDialog.Card(), nullptr);
  }

  void CloseWithoutDimmingStillEnds() {
    // With no dimming layer the card must still fade and end, or the exit logic would
    // believe the dialog is showing for ever.
    auto *LDialog = new TORBFMXDialog(FHost);
    LDialog->FormMsg = FHost;
    LDialog->BackgroundMsg = false;
    // Close right after Show starts the fade with no dimmer involved; the timeout then proves it
    // ends.
    LDialog->Show();
    LDialog->Close();
    QTRY_VERIFY_WITH_TIMEOUT(!LDialog->IsShowMsg(), 2000);
  }

  // The dialog's QObject owner and the widget it draws in differ. Deleting that widget destroys
  // the parts at once, leaving the dialog not showing yet still usable on another owner.
  void OwnerWidgetGoneFirst() {
    QObject LDono;
    auto *LDialog = new TORBFMXDialog(&LDono);
    auto *LOutro = new THost;
    LDialog->FormMsg = LOutro;
    LDialog->Show();
    delete LOutro; // the parts go with the widget they were drawn in
    QVERIFY(!LDialog->IsShowMsg());
    LDialog->Close();
    LDialog->FormMsg = FHost;
    LDialog->Show();
    QVERIFY(LDialog->IsShowMsg());
    QCOMPARE(LDialog->Card()->window(), FHost);
  }

  // The layout follows the owner's resize at once: 600 − 50 = 550 for the card and 600 + 200 = 800
  // for the dimmer.
  void FollowsTheOwnerSize() {
    auto *LDialog = ShowWarning(FHost, "Text");
    FHost->resize(600, 700);
    QCOMPARE(LDialog->Card()->width(), 550);
    QCOMPARE(LDialog->Dimmer()->width(), 800);
  }

  // ORBOpenPopups lists open popups in the order they first appeared. A toast counts through its
  // layout widget.
  void OpenPopupsOldestFirst() {
    auto *A = ShowWarning(FHost, "A");
    auto *B = ShowConfirmation(FHost, "B", {}, "B", "No", "Yes");
    QCOMPARE(ORBOpenPopups(FHost), (QList<QObject *>{A, B}));
    TORBFMXMensagem::ShowToast(FHost, "toast", 300);
    QWidget *LToastLayout = TORBFMXMensagem::Toast()->parentWidget();
    QCOMPARE(ORBOpenPopups(FHost), (QList<QObject *>{A, B, LToastLayout}));
    // A is shown again: raising its parts does not change the order.
    A->FormMsg = FHost;
    A->Show();
    QCOMPARE(ORBOpenPopups(FHost).first(), A);
    // Deleting a dialog removes it from the list at once.
    delete A;
    QCOMPARE(ORBOpenPopups(FHost), (QList<QObject *>{B, LToastLayout}));
    // The toast's layout counts only while a message shows.
    QTRY_VERIFY_WITH_TIMEOUT(TORBFMXMensagem::Toast()->isHidden(), 3000);
    QCOMPARE(ORBOpenPopups(FHost), (QList<QObject *>{B}));
    // A null host yields an empty list.
    QVERIFY(ORBOpenPopups(nullptr).isEmpty());
  }
};

// The test class is declared in this .cpp, so its moc output is included here for Q_OBJECT to
// link; QTEST_MAIN builds the application and runs the private slots.
QTEST_MAIN(TstDialog)
#include "tst_dialog.moc"
