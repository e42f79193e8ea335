#pragma once
// The dashboard's QR tab (tabQRCode): the shown machine's serial as a QR code in imgQRCode,
// 300 x 300 centred, drawn at the screen's device pixels so that every module is a sharp
// square of whole pixels.
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// The QR code of ATexto on a white image of AArea pixels: the text's UTF-8 bytes (no
// byte-order mark), error correction L, rows drawn as rows (never mirrored), AZonaQuieta light
// modules around the symbol, scaled by the largest whole factor that fits and centred. A text
// that cannot be encoded (empty, too long) or an area too small gives a white image.
QImage ORBDesenharQRCode(const QString &ATexto, int AZonaQuieta, const QSize &AArea);

class TORBPainelQRCode : public QWidget {
  Q_OBJECT
public:
  static constexpr int Lado = 300;
  static constexpr int ZonaQuieta = 4;
  explicit TORBPainelQRCode(QWidget *AParent);

  // Draws ASerial into imgQRCode.
  void DesenhaQRCode(const QString &ASerial);
  // The picture shown, at device pixels.
  const QImage &Imagem() const { return FImagem; }

  QLabel *imgQRCode;

private:
  QImage FImagem;
};
