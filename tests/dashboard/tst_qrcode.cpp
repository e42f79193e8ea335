// The QR code drawing: what a scanner reads back (text, orientation, level), the quiet zone,
// whole-pixel modules centred on white, and the texts that cannot be encoded.
#include "ORBQrCode.h"
#include "ORBTestQr.h"

#include <QTest>

class TstQrCode : public QObject {
  Q_OBJECT

private slots:
  void ScannerReadsTheText_data() {
    QTest::addColumn<QString>("Texto");
    QTest::addColumn<QSize>("Area");
    QTest::newRow("serial") << QStringLiteral("ORB1001") << QSize(420, 700);
    QTest::newRow("digits only") << QStringLiteral("000123456789") << QSize(300, 300);
    QTest::newRow("lower case and symbols") << QStringLiteral("orb-x_1.2/3") << QSize(333, 517);
    QTest::newRow("accented") << QStringLiteral("Máquina-Ç7") << QSize(420, 700);
    QTest::newRow("longest storable serial")
        << QString(100, QLatin1Char('Z')).replace(50, 1, QStringLiteral("9")) << QSize(420, 700);
  }
  void ScannerReadsTheText() {
    QFETCH(QString, Texto);
    QFETCH(QSize, Area);
    const QImage img = ORBQrCodeImagem(Texto, 1, Area);
    QCOMPARE(img.size(), Area);
    const TORBQrLido lido = ORBLerQrCode(img);
    QVERIFY(lido.Valido);
    QCOMPARE(lido.Bytes, Texto.toUtf8()); // the serial's own bytes, no byte-order mark
    QVERIFY(!lido.Bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(lido.Texto, Texto);
    QVERIFY(!lido.Espelhado); // rows drawn as rows: a transposed symbol reads as mirrored
    QCOMPARE(lido.Orientacao, 0);
    QCOMPARE(lido.Nivel, QStringLiteral("L"));
  }

  void QuietZoneAndModules() {
    for (int zona : {0, 1, 4}) {
      const QImage m = ORBQrCodeModulos(QStringLiteral("ORB1001"), zona);
      QCOMPARE(m.width(), m.height());
      QCOMPARE(m.width(), 21 + 2 * zona); // version 1 at level L holds a short serial
      for (int i = 0; i < zona; ++i)      // the quiet zone is light all round
        for (int k = 0; k < m.width(); ++k) {
          QCOMPARE(m.pixel(i, k), qRgb(255, 255, 255));
          QCOMPARE(m.pixel(k, m.height() - 1 - i), qRgb(255, 255, 255));
        }
      // The three finder patterns start right after it: top left, top right, bottom left.
      QCOMPARE(m.pixel(zona, zona), qRgb(0, 0, 0));
      QCOMPARE(m.pixel(zona + 20, zona), qRgb(0, 0, 0));
      QCOMPARE(m.pixel(zona, zona + 20), qRgb(0, 0, 0));
      QCOMPARE(m.pixel(zona + 20, zona + 20), qRgb(255, 255, 255));
    }
  }

  // Every module is a square of whole pixels, the symbol centred, the rest white.
  void WholePixelModulesCentred_data() {
    QTest::addColumn<QSize>("Area");
    QTest::newRow("tall") << QSize(420, 700);
    QTest::newRow("wide") << QSize(900, 300);
    QTest::newRow("odd") << QSize(101, 77);
    QTest::newRow("exact") << QSize(23, 23);
  }
  void WholePixelModulesCentred() {
    QFETCH(QSize, Area);
    const QImage m = ORBQrCodeModulos(QStringLiteral("ORB1001"), 1);
    const QImage img = ORBQrCodeImagem(QStringLiteral("ORB1001"), 1, Area);
    const int fator = qMin(Area.width(), Area.height()) / m.width();
    QVERIFY(fator >= 1);
    const int lado = fator * m.width();
    const int x0 = (Area.width() - lado) / 2, y0 = (Area.height() - lado) / 2;
    for (int y = 0; y < Area.height(); ++y)
      for (int x = 0; x < Area.width(); ++x) {
        const bool dentro = x >= x0 && x < x0 + lado && y >= y0 && y < y0 + lado;
        const QRgb esperado = dentro ? m.pixel((x - x0) / fator, (y - y0) / fator) : qRgb(255, 255, 255);
        if (img.pixel(x, y) != esperado)
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
      }
  }

  void TextsWithoutACode() {
    QVERIFY(ORBQrCodeModulos(QString(), 1).isNull());
    QVERIFY(ORBQrCodeModulos(QString(8000, QLatin1Char('x')), 1).isNull()); // beyond any version
    // The screen then shows white, never garbage.
    const QSize area(50, 40), pequena(20, 20); // 20 < 23 pixels: no room for one pixel per module
    for (const auto &[img, tam] :
         {std::pair{ORBQrCodeImagem(QString(), 1, area), area},
          std::pair{ORBQrCodeImagem(QString(8000, QLatin1Char('x')), 1, area), area},
          std::pair{ORBQrCodeImagem(QStringLiteral("ORB1001"), 1, pequena), pequena}}) {
      QCOMPARE(img.size(), tam);
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
    }
    QVERIFY(ORBQrCodeImagem(QStringLiteral("ORB1001"), 1, QSize(0, 10)).isNull());
  }
};

QTEST_MAIN(TstQrCode)
#include "tst_qrcode.moc"
