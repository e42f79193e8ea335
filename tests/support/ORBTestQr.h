#pragma once
// Reads a QR code from a picture the way a phone's scanner would (zxing-cpp). Header only:
// only suites that link zxing include it.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QByteArray>
#include <QImage>

struct TORBQrLido {
  bool Valido = false;
  QByteArray Bytes; // the content as encoded
  QString Texto;    // the content as text
  bool Espelhado = false;
  int Orientacao = 0; // degrees
  QString Nivel;      // error-correction level
};

inline TORBQrLido ORBLerQrCode(const QImage &AImagem) {
  const QImage cinza = AImagem.convertToFormat(QImage::Format_Grayscale8);
  ZXing::ImageView vista(cinza.constBits(), cinza.width(), cinza.height(), ZXing::ImageFormat::Lum,
                         int(cinza.bytesPerLine()));
  ZXing::DecodeHints dicas;
  dicas.setFormats(ZXing::BarcodeFormat::QRCode);
  const ZXing::Result r = ZXing::ReadBarcode(vista, dicas);
  TORBQrLido lido;
  lido.Valido = r.isValid();
  if (!lido.Valido)
    return lido;
  lido.Bytes = QByteArray(reinterpret_cast<const char *>(r.bytes().data()), qsizetype(r.bytes().size()));
  lido.Texto = QString::fromStdString(r.text());
  lido.Espelhado = r.isMirrored();
  lido.Orientacao = r.orientation();
  lido.Nivel = QString::fromStdString(r.ecLevel());
  return lido;
}
