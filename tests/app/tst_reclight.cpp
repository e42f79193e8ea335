// The status lamp: lights up on its 500 ms tick, goes dark at once, and a lamp switched on and
// off again within 500 ms never shows its lit colour.
#include "ORBPalette.h"
#include "ORBRecLight.h"

#include <QElapsedTimer>
#include <QTest>

class TstRecLight : public QObject {
  Q_OBJECT

  // What the user sees: the colour in the middle of the rendered lamp.
  static QRgb Pixel(TRecLight &ALamp) {
    return ALamp.grab().toImage().pixel(ALamp.width() / 2, ALamp.height() / 2);
  }

  // A lamp as the machine list builds it: on/off colours set, painted off by its owner.
  struct TLampada {
    QWidget Coluna;
    TRecLight *Lamp;
    TLampada() : Lamp(new TRecLight(&Coluna)) {
      Coluna.resize(20, 20);
      Lamp->setGeometry(0, 0, 20, 20);
      Lamp->ColorOn = ORBCor(TORBCor::LampVerdeOn);
      Lamp->ColorOff = ORBCor(TORBCor::LampVerdeOff);
      Lamp->SetFillColor(Lamp->ColorOff);
      Coluna.show();
    }
  };

private slots:
  void NewLampIsDarkAndIgnoresInput() {
    TLampada L;
    QVERIFY(!L.Lamp->Active());
    QVERIFY(!L.Lamp->TimerActive());
    QVERIFY(L.Lamp->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Switching a new lamp off changes nothing: it already is off.
    L.Lamp->SetFillColor(ORBCor(TORBCor::Branco));
    L.Lamp->SetActive(false);
    QCOMPARE(L.Lamp->FillColor(), ORBCor(TORBCor::Branco));
  }

  void LightsOnTheTimerTick() {
    TLampada L;
    QElapsedTimer LRelogio;
    LRelogio.start();
    L.Lamp->SetActive(true);
    QVERIFY(L.Lamp->Active());
    QVERIFY(L.Lamp->TimerActive());
    QCOMPARE(L.Lamp->FillColor(), L.Lamp->ColorOff); // not at once
    QTRY_COMPARE_WITH_TIMEOUT(L.Lamp->FillColor(), L.Lamp->ColorOn, 2000);
    QVERIFY2(LRelogio.elapsed() >= 450, qPrintable(QString::number(LRelogio.elapsed())));
    QCOMPARE(Pixel(*L.Lamp), L.Lamp->ColorOn);
    // It stays lit on later ticks (it does not blink).
    QTest::qWait(600);
    QCOMPARE(L.Lamp->FillColor(), L.Lamp->ColorOn);
  }

  void GoesDarkAtOnce() {
    TLampada L;
    L.Lamp->SetActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(L.Lamp->FillColor(), L.Lamp->ColorOn, 2000);
    L.Lamp->SetActive(false);
    QCOMPARE(L.Lamp->FillColor(), L.Lamp->ColorOff);
    QVERIFY(!L.Lamp->TimerActive());
    QCOMPARE(Pixel(*L.Lamp), L.Lamp->ColorOff);
  }

  void OnAndOffWithinTheTickNeverLights() {
    TLampada L;
    L.Lamp->SetActive(true);
    QTest::qWait(200);
    L.Lamp->SetActive(false);
    QElapsedTimer LRelogio;
    LRelogio.start();
    while (LRelogio.elapsed() < 900) {
      QCOMPARE(L.Lamp->FillColor(), L.Lamp->ColorOff);
      QTest::qWait(50);
    }
    QCOMPARE(Pixel(*L.Lamp), L.Lamp->ColorOff);
  }

  void CornersAreRounded() {
    TLampada L;
    const QImage LImg = L.Lamp->grab().toImage();
    QCOMPARE(LImg.pixel(10, 10), L.Lamp->ColorOff);
    QVERIFY(LImg.pixel(0, 0) != L.Lamp->ColorOff); // radius 3: the very corner is not filled
  }
};

QTEST_MAIN(TstRecLight)
#include "tst_reclight.moc"
