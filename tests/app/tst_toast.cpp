// The shared toast: one message after another, fade in, display time, fade out, 510 ms gap;
// a short queue without repeats or stale messages, sized to its text above the owner's
// bottom margin, in the current language, and taken back at once by its source.
#include "ORBFMXDialog.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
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
  QRect NaJanela(const QWidget *AWidget) const { return {AWidget->mapTo(FHost, QPoint(0, 0)), AWidget->size()}; }

private slots:
  void initTestCase() {
    TORBLanguageManager::Instance().RegisterTranslation(ORBLanguages::Portugues, ORBLanguages::RecursoPortugues);
    TORBLanguageManager::Instance().RegisterTranslation(ORBLanguages::Espanhol, ORBLanguages::RecursoEspanhol);
  }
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
    TORBFMXMensagem::SetMargemInferior(0);
    TORBLanguageManager::Instance().SetCurrentLanguage(ORBLanguages::Ingles);
  }

  void CreatedOnFirstUseAtTheBottom() {
    QCOMPARE(Toast(), nullptr);
    TORBFMXMensagem::ShowToast(FHost, "Machine added", 300);
    TORBFMXMensagemToast *LToast = Toast();
    QVERIFY(LToast);
    QCOMPARE(LToast->parentWidget()->parentWidget(), FHost);
    QVERIFY(LToast->isVisible());
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("Machine added"));
    // One line: 30 high, as wide as its text, centred 10 px above the bottom.
    QRect LNaJanela = NaJanela(LToast);
    QCOMPARE(LNaJanela.height(), 30);
    QCOMPARE(LNaJanela.bottom(), 600 - 10 - 1);
    QVERIFY2(LNaJanela.width() < 200, qPrintable(QString::number(LNaJanela.width())));
    QVERIFY(qAbs(LNaJanela.center().x() - 200) <= 1);
    FHost->resize(500, 700);
    LNaJanela = NaJanela(LToast);
    QCOMPARE(LNaJanela.bottom(), 700 - 10 - 1);
    QVERIFY(qAbs(LNaJanela.center().x() - 250) <= 1);
    // Grey pill with white text, at 0.9 once faded in.
    QTRY_COMPARE_WITH_TIMEOUT(LToast->Opacity(), 0.9, 1000);
    // What the user sees: the grey at 0.9 over the window background; the ends are rounded.
    const QImage LImg = FHost->grab().toImage();
    const QColor LCinza = ORBColor(TORBCor::ToastFundo), LFundo = ORBColor(TORBCor::Fundo);
    const auto Mistura = [](int ACima, int ABaixo) { return qRound(ACima * 0.9 + ABaixo * 0.1); };
    const QColor LVisto = LImg.pixelColor(LNaJanela.left() + 8, LNaJanela.center().y()); // left of the text
    QVERIFY2(qAbs(LVisto.red() - Mistura(LCinza.red(), LFundo.red())) <= 3 &&
                 qAbs(LVisto.blue() - Mistura(LCinza.blue(), LFundo.blue())) <= 3,
             qPrintable(LVisto.name()));
    QCOMPARE(LImg.pixelColor(LNaJanela.topLeft()), LFundo); // the top-left corner of the pill
    QCOMPARE(LImg.pixelColor(LNaJanela.left() - 3, LNaJanela.center().y()), LFundo); // beside it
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

  // Sized to its text: wrapped at a readable width, never wider than the window less its
  // margins, every line shown, centred.
  void SizedToItsText_data() {
    QTest::addColumn<int>("Largura");
    QTest::addColumn<QString>("Texto");
    QTest::addColumn<int>("Linhas"); // at least
    const QString LLonga = QStringLiteral("Machine in alarm: the spindle overload stopped the cycle of the "
                                          "second shift, check the coolant and the tool before restarting");
    QTest::newRow("two lines") << 400 << QStringLiteral("Machine offline\nLathe 2 (M1000001) went offline.") << 2;
    QTest::newRow("long, narrow window") << 300 << LLonga << 3;
    QTest::newRow("long, wide window") << 1400 << LLonga << 2;
  }
  void SizedToItsText() {
    QFETCH(int, Largura);
    QFETCH(QString, Texto);
    QFETCH(int, Linhas);
    FHost->resize(Largura, 600);
    TORBFMXMensagem::ShowToast(FHost, Texto, 2000);
    TORBFMXMensagemToast *LToast = Toast();
    QLabel *LTexto = LToast->findChild<QLabel *>();
    QCOMPARE(LTexto->text(), Texto); // not cut
    const QRect LNaJanela = NaJanela(LToast);
    QVERIFY2(LNaJanela.width() <= std::min(TORBFMXMensagemToast::LarguraMaxima, Largura - 20),
             qPrintable(QString::number(LNaJanela.width())));
    QVERIFY(LNaJanela.left() >= 10);
    QVERIFY(qAbs(LNaJanela.center().x() - Largura / 2) <= 1);
    QCOMPARE(LNaJanela.bottom(), 600 - 10 - 1);
    // Room for every line the label needs at its width.
    const int LAlturaLinha = LTexto->fontMetrics().height();
    QVERIFY2(LTexto->height() >= Linhas * LAlturaLinha,
             qPrintable(QStringLiteral("%1 < %2 lines").arg(LTexto->height()).arg(Linhas)));
    QVERIFY(LTexto->height() >= LTexto->heightForWidth(LTexto->width()));
    QVERIFY(LToast->rect().contains(LTexto->geometry()));
    const QString LPasta = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
    if (!LPasta.isEmpty()) {
      QTRY_COMPARE_WITH_TIMEOUT(LToast->Opacity(), 0.9, 1000);
      QDir().mkpath(LPasta);
      QVERIFY(FHost->grab().save(LPasta + QStringLiteral("/toast_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
    }
  }

  // A bar at the window's bottom stays free: the toast sits above the margin its owner
  // declared, also when declared before the toast exists and when the window is short.
  void ClearOfTheBottomMargin() {
    TORBFMXMensagem::SetMargemInferior(64);
    TORBFMXMensagem::ShowToast(FHost, "Machine added!", 2000);
    QCOMPARE(NaJanela(Toast()).bottom(), 600 - 64 - 10 - 1);
    TORBFMXMensagem::SetMargemInferior(120);
    QCOMPARE(NaJanela(Toast()).bottom(), 600 - 120 - 10 - 1);
    FHost->resize(400, 100); // less room than the margin: still inside the window
    QVERIFY(QRect(0, 0, 400, 100).contains(NaJanela(Toast())));
  }

  // A handful waits; when full the oldest waiting one goes. The same text showing or waiting
  // is not queued again.
  void BoundedQueueWithoutRepeats() {
    TORBFMXMensagem::ShowToast(FHost, "showing", 5000);
    for (int i = 1; i <= 7; ++i)
      TORBFMXMensagem::ShowToast(FHost, QStringLiteral("m%1").arg(i), 300);
    TORBFMXMensagemToast *LToast = Toast();
    QCOMPARE(LToast->Pendentes(), TORBFMXMensagemToast::MaxPendentes);
    QCOMPARE(LToast->TextosPendentes(), (QStringList{"m4", "m5", "m6", "m7"}));
    TORBFMXMensagem::ShowToast(FHost, "showing", 300);
    TORBFMXMensagem::ShowToast(FHost, "m6", 300);
    TORBFMXMensagem::ShowToast(FHost, [] { return QStringLiteral("m7"); }, 300);
    QCOMPARE(LToast->TextosPendentes(), (QStringList{"m4", "m5", "m6", "m7"}));
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("showing"));
    // Once it is gone, the same text is news again.
    QTRY_VERIFY_WITH_TIMEOUT(LToast->isHidden(), 15000);
    TORBFMXMensagem::ShowToast(FHost, "showing", 300);
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("showing"));
  }

  // A message that waited longer than its limit for its turn is dropped; one that waited
  // less is shown. The clock is the test's.
  void StaleMessageDropped_data() {
    QTest::addColumn<int>("Espera");
    QTest::addColumn<bool>("Mostrada");
    QTest::newRow("waited 3 s") << 3000 << true;
    QTest::newRow("waited 5 s") << 5000 << false;
  }
  void StaleMessageDropped() {
    QFETCH(int, Espera);
    QFETCH(bool, Mostrada);
    qint64 LAgora = 1000;
    TORBFMXMensagem::ShowToast(FHost, "first", 200);
    TORBFMXMensagemToast *LToast = Toast();
    LToast->SetRelogio([&LAgora] { return LAgora; });
    QCOMPARE(LToast->IntervaloAtual(), 200);
    TORBFMXMensagem::ShowToast(FHost, "second", 200);
    LAgora += Espera;
    QTRY_VERIFY_WITH_TIMEOUT(LToast->TextoAtual() != QStringLiteral("first") || LToast->isHidden(), 3000);
    QCOMPARE(LToast->TextoAtual() == QStringLiteral("second"), Mostrada);
    QCOMPARE(LToast->Pendentes(), 0);
    LToast->SetRelogio({});
  }

  // Someone waiting cuts the message showing short (not before it could be read), so that
  // the next one comes while it is news.
  void WaitingMessageCutsTheOneShowing() {
    qint64 LAgora = 0;
    TORBFMXMensagem::ShowToast(FHost, [] { return QStringLiteral("setup"); }, 100, QStringLiteral("t"));
    TORBFMXMensagemToast *LToast = Toast();
    LToast->SetRelogio([&LAgora] { return LAgora; });
    TORBFMXMensagem::Remover(QStringLiteral("t"));
    TORBFMXMensagem::ShowToast(FHost, "long", 60000);
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("long"));
    LAgora = 1900; // shown for 1.9 s
    QElapsedTimer LRelogio;
    LRelogio.start();
    TORBFMXMensagem::ShowToast(FHost, "next", 300);
    QTRY_COMPARE_WITH_TIMEOUT(LToast->TextoAtual(), QStringLiteral("next"), 3000);
    QVERIFY2(LRelogio.elapsed() < 2500, qPrintable(QString::number(LRelogio.elapsed())));
    LToast->SetRelogio({});
  }

  // A message given by its maker follows a language switch, showing or waiting.
  void FollowsTheLanguage() {
    const auto LAdicionada = [] { return PorIdioma("Machine added!", "Máquina adicionada!", "¡Máquina agregada!"); };
    const auto LSalva = [] { return PorIdioma("Saved", "Salvo", "Guardado"); };
    TORBFMXMensagem::ShowToast(FHost, LAdicionada, 3000);
    TORBFMXMensagem::ShowToast(FHost, LSalva, 300);
    TORBFMXMensagemToast *LToast = Toast();
    QLabel *LTexto = LToast->findChild<QLabel *>();
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("Machine added!"));
    const int LLarguraIngles = LToast->width();
    TORBLanguageManager::Instance().SetCurrentLanguage(ORBLanguages::Portugues);
    QTRY_COMPARE_WITH_TIMEOUT(LToast->TextoAtual(), QStringLiteral("Máquina adicionada!"), 1000);
    QCOMPARE(LTexto->text(), QStringLiteral("Máquina adicionada!"));
    QVERIFY(LToast->width() > LLarguraIngles); // sized to the new text
    QCOMPARE(LToast->TextosPendentes(), QStringList{QStringLiteral("Salvo")});
    TORBLanguageManager::Instance().SetCurrentLanguage(ORBLanguages::Espanhol);
    QTRY_COMPARE_WITH_TIMEOUT(LToast->TextoAtual(), QStringLiteral("¡Máquina agregada!"), 1000);
    TORBLanguageManager::Instance().SetCurrentLanguage(ORBLanguages::Ingles);
    QTRY_COMPARE_WITH_TIMEOUT(LToast->TextoAtual(), QStringLiteral("Machine added!"), 1000);
    QCOMPARE(LToast->TextosPendentes(), QStringList{QStringLiteral("Saved")});
  }

  // Its source takes its messages back: the waiting ones go and the one showing hides at
  // once; the others carry on.
  void SourceTakesItsMessagesBack() {
    const auto Texto = [](const char *ATexto) { return [t = QString::fromLatin1(ATexto)] { return t; }; };
    TORBFMXMensagem::ShowToast(FHost, Texto("notice 1"), 5000, QStringLiteral("avisos"));
    TORBFMXMensagem::ShowToast(FHost, Texto("notice 2"), 5000, QStringLiteral("avisos"));
    TORBFMXMensagem::ShowToast(FHost, "other", 5000);
    TORBFMXMensagem::ShowToast(FHost, Texto("notice 3"), 5000, QStringLiteral("avisos"));
    TORBFMXMensagemToast *LToast = Toast();
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("notice 1"));
    TORBFMXMensagem::Remover(QStringLiteral("avisos"));
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("other")); // no fade, no wait
    QCOMPARE(LToast->Pendentes(), 0);
    TORBFMXMensagem::Remover(QStringLiteral("avisos")); // not its own: stays
    QCOMPARE(LToast->TextoAtual(), QStringLiteral("other"));
    QVERIFY(LToast->isVisible());
  }
};

QTEST_MAIN(TstToast)
#include "tst_toast.moc"
