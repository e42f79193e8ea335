#pragma once
// The QR code of a text, for the QR code screen and the dashboard's QR tab: error correction
// level L, the text's UTF-8 bytes (no byte-order mark), rows drawn as rows in standard
// orientation, dark modules black and light ones white.
#include <QImage>
#include <QSize>
#include <QString>

// One pixel per module with AZonaQuieta light modules on every side; a null image when the
// text is empty or too long for a QR code.
QImage ORBQrCodeModulos(const QString &ATexto, int AZonaQuieta);

// The symbol (quiet zone included) scaled by the largest whole factor that fits in AArea,
// centred on a white image of that size, so every module stays a sharp square of whole
// pixels. An empty text, or an area smaller than one pixel per module, gives a white image.
QImage ORBQrCodeImagem(const QString &ATexto, int AZonaQuieta, const QSize &AArea);
