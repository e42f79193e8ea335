#pragma once
// The dashboard's QR tab (tabQRCode): the shown machine's serial as a QR code in imgQRCode,
// 300 x 300 centred, drawn at the screen's device pixels so that every module is a sharp
// square of whole pixels. The drawing is the product's one QR code drawing (ORBQrCode.h).
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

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
