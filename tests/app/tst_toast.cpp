// The shared toast: one message after another, fade in, display time, fade out, 510 ms gap.
#include "ORBFMXDialog.h"
#include "ORBFMXMensagemToast.h"
#include "ORBPalette.h"
#include "ORBTestTexto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

class THost : public QWidget {
public:
  THost() { resize(400, 600); }

protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ORBColor(TORBCor::Fundo)); }
};

} // namespace

class TstToast : public QObject {
  Q_OBJECT

  THost *FHost = nullptr;

  TORBFMXMensagemToast *Toast() { return TORBFMXMensagem::Toast(); }

private slots:
  void init() {
    FHost = new THost;
    FHost->show();
    QVERIFY(QTest::qWaitForWindowExposed(FHost));
  }
  // The toast lives until its first owner goes: every test starts afresh.
  void cleanup() {
    delete FHost;
    FHost = nullptr;
    QCOMPARE(Toast(), nullptr);
  }

  void CreatedOnFirstUseAtTheBottom() {
    QCOMPARE(Toast(), nullptr);
    TORBFMXMensagem::ShowToast(FHost, "Machine added", 300);
    TORBFMXMensagemToast *LToast = Toast();
    QVERIFY(LToast);
    QCOMPARE(LToast->parentWidget()->parentWidget(), FHost);
    QVERIFY(LToast->isVisible());
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("Machine added"));
    // 30 high, 10 px from the sides and the bottom.
    const QRect LNaJanela(LToast->mapTo(FHost, QPoint(0, 0)), LToast->size());
    QCOMPARE(LNaJanela, QRect(10, 600 - 10 - 30, 380, 30));
    FHost->resize(500, 700);
    QCOMPARE(QRect(LToast->mapTo(FHost, QPoint(0, 0)), LToast->size()), QRect(10, 660, 480, 30));
    // Grey strip with white text, at 0.9 once faded in.
    QTRY_COMPARE_WITH_TIMEOUT(LToast->Opacity(), 0.9, 1000);
    // What the user sees: the grey at 0.9 over the window background; the ends are rounded.
    const QImage LImg = FHost->grab().toImage();
    const QColor LCinza = ORBColor(TORBCor::ToastFundo), LFundo = ORBColor(TORBCor::Fundo);
    const auto Mistura = [](int ACima, int ABaixo) { return qRound(ACima * 0.9 + ABaixo * 0.1); };
    const QColor LVisto = LImg.pixelColor(40, 675); // left of the centred text
    QVERIFY2(qAbs(LVisto.red() - Mistura(LCinza.red(), LFundo.red())) <= 3 &&
                 qAbs(LVisto.blue() - Mistura(LCinza.blue(), LFundo.blue())) <= 3,
             qPrintable(LVisto.name()));
    QCOMPARE(LImg.pixelColor(10, 660), LFundo); // the top-left corner of the strip
    const QString LPasta = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
    if (!LPasta.isEmpty()) {
      QDir().mkpath(LPasta);
      QVERIFY(FHost->grab().save(LPasta + QStringLiteral("/toast.png")));
    }
  }

  // A message may quote an outside text: shown as written.
  void OutsideTextShownAsWritten() {
    TORBFMXMensagem::ShowToast(FHost, ORBTextoComMarcacao, 300);
    QVERIFY(Toast());
    QLabel *LTexto = Toast()->findChild<QLabel *>();
    QVERIFY(LTexto);
    QVERIFY2(ORBMostraLiteral(LTexto), qPrintable(LTexto->text()));
  }

  void TapsGoThrough() {
    auto *LBotao = new QPushButton("under", FHost);
    LBotao->setGeometry(0, 540, 400, 60);
    LBotao->show();
    int LCliques = 0;
    connect(LBotao, &QPushButton::clicked, this, [&] { ++LCliques; });
    TORBFMXMensagem::ShowToast(FHost, "Toast", 300);
    QTest::mouseClick(FHost->windowHandle(), Qt::LeftButton, {}, QPoint(200, 575));
    QCOMPARE(LCliques, 1);
  }

  // Observed times can only be late (a busy machine delays the checks), so the timings are
  // asserted as lower bounds; the upper bounds are the generous QTRY timeouts.
  void QueuedMessagesOneAfterAnother() {
    QElapsedTimer LRelogio;
    LRelogio.start();
    TORBFMXMensagem::ShowToast(FHost, "first", 300);
    TORBFMXMensagem::ShowToast(FHost, "second", 300);
    TORBFMXMensagemToast *LToast = Toast();
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("first"));
    QCOMPARE(LToast->Pendentes(), 1);
    // Fade in to 0.9 in 0.25 s.
    QTRY_COMPARE_WITH_TIMEOUT(LToast->Opacity(), 0.9, 1000);
    QVERIFY(LRelogio.elapsed() >= 200);
    // After the display time it fades out...
    QTRY_VERIFY_WITH_TIMEOUT(LToast->Opacity() < 0.85, 2000);
    QVERIFY2(LRelogio.elapsed() >= 280, qPrintable(QString::number(LRelogio.elapsed())));
    // ...and the next message comes 510 ms after the fade-out started.
    QTRY_COMPARE_WITH_TIMEOUT(LToast->TextoAtual(), QStringLiteral("second"), 3000);
    const qint64 LSegunda = LRelogio.elapsed();
    QVERIFY2(LSegunda >= 300 + 510 - 20, qPrintable(QString::number(LSegunda)));
    QCOMPARE(LToast->Pendentes(), 0);
    QVERIFY(LToast->isVisible());
    // The last one ends hidden, display time + 510 ms after it was shown.
    QTRY_VERIFY_WITH_TIMEOUT(LToast->isHidden(), 3000);
    QVERIFY2(LRelogio.elapsed() >= 2 * (300 + 510) - 40, qPrintable(QString::number(LRelogio.elapsed())));
  }

  void MessageQueuedWhileShowingWaitsItsTurn() {
    TORBFMXMensagem::ShowToast(FHost, "A", 1000);
    QTest::qWait(100);
    TORBFMXMensagem::ShowToast(FHost, "B", 200);
    QCOMPARE(Toast()->TextoAtual(), QStringLiteral("A"));
    QTRY_COMPARE_WITH_TIMEOUT(Toast()->TextoAtual(), QStringLiteral("B"), 3000);
    // Once idle, a new message shows at once.
    QTRY_VERIFY_WITH_TIMEOUT(Toast()->isHidden(), 3000);
    TORBFMXMensagem::ShowToast(FHost, "C", 200);
    QCOMPARE(Toast()->TextoAtual(), QStringLiteral("C"));
    QVERIFY(Toast()->isVisible());
  }

  void DisplayTime_data() {
    QTest::addColumn<int>("Intervalo");
    QTest::addColumn<int>("Usado");
    QTest::newRow("given") << 1234 << 1234;
    QTest::newRow("zero: 5 s") << 0 << 5000;
    QTest::newRow("negative: 5 s") << -10 << 5000;
  }
  void DisplayTime() {
    QFETCH(int, Intervalo);
    QFETCH(int, Usado);
    TORBFMXMensagem::ShowToast(FHost, "x", Intervalo);
    QCOMPARE(Toast()->IntervaloAtual(), Usado);
  }

  void LaterOwnersShareTheFirstToast() {
    TORBFMXMensagem::ShowToast(FHost, "one", 1000);
    TORBFMXMensagemToast *LPrimeiro = Toast();
    THost LOutro;
    TORBFMXMensagem::ShowToast(&LOutro, "two", 200);
    QCOMPARE(Toast(), LPrimeiro);
    QCOMPARE(LPrimeiro->window(), FHost);
    QCOMPARE(LPrimeiro->Pendentes(), 1);
  }

  void OwnerGoneMidMessage() {
    TORBFMXMensagem::ShowToast(FHost, "one", 200);
    TORBFMXMensagem::ShowToast(FHost, "two", 200);
    delete FHost; // timers and animations go with the toast
    FHost = new THost;
    FHost->show();
    QCOMPARE(Toast(), nullptr);
    QTest::qWait(900);
    TORBFMXMensagem::ShowToast(FHost, "three", 200);
    QVERIFY(Toast());
    QCOMPARE(Toast()->window(), FHost);
    QCOMPARE(Toast()->TextoAtual(), QStringLiteral("three"));
  }
};

QTEST_MAIN(TstToast)
#include "tst_toast.moc"
