/*
 * Turns a text into a QR code image with libqrencode. ORBQrCodeModulos encodes the text's UTF-8
 * bytes and paints one pixel per module inside a light border. ORBQrCodeImagem enlarges that
 * picture by a whole factor and centres it on a white canvas of the requested size.
 */
#include "ORBQrCode.h"

#include "ORBPalette.h"

#include <QPainter>
#include <qrencode.h>

QImage ORBQrCodeModulos(const QString &ATexto, int AZonaQuieta) {
  const QByteArray bytes = ATexto.toUtf8(); // QString::toUtf8 never writes a byte-order mark
  if (bytes.isEmpty())
    return {};
  // Version 0 lets the library choose the smallest symbol that holds the bytes, and the last
  // argument keeps letter case. A null result, for example when the text is too long, gives a null
  // image.
  QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
  if (!code)
    return {};
  const int zona = qMax(0, AZonaQuieta);
  // The side is the symbol width plus the quiet zone on both sides: width 21 with zone 4 gives 29
  // pixels.
  const int lado = code->width + 2 * zona;
  QImage img(lado, lado, QImage::Format_RGB32);
  img.fill(ORBCor(TORBCor::Branco));
  const QRgb preto = ORBCor(TORBCor::Preto);
  for (int y = 0; y < code->width; ++y) {
    const unsigned char *linha = code->data + y * code->width; // row y of the symbol
    for (int x = 0; x < code->width; ++x)
      if (linha[x] & 1)
        img.setPixel(zona + x, zona + y, preto);
  }
  QRcode_free(code);
  return img;
}

QImage ORBQrCodeImagem(const QString &ATexto, int AZonaQuieta, const QSize &AArea) {
  if (AArea.isEmpty())
    return {};
  QImage img(AArea, QImage::Format_RGB32);
  img.fill(ORBCor(TORBCor::Branco));
  const QImage modulos = ORBQrCodeModulos(ATexto, AZonaQuieta);
  if (modulos.isNull())
    return img;
  // Example: an area of 300x200 and a 29-pixel symbol give factor 200/29 = 6, a side of 174 and an
  // offset of (63, 13).
  const int fator = qMin(AArea.width(), AArea.height()) / modulos.width();
  if (fator < 1)
    return img;
  const int lado = modulos.width() * fator;
  QPainter p(&img);
  // Without smoothing, each module becomes a block of hard-edged pixels.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect((AArea.width() - lado) / 2, (AArea.height() - lado) / 2, lado, lado), modulos);
  return img;
}
