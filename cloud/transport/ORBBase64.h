#pragma once
// Base64 as the system writes it: standard alphabet, "=" fill, CR LF after every 76 output
// characters (none after the last line). Decoding skips every character outside the
// alphabet, so line breaks never matter.
#include <QByteArray>
#include <QString>

class TORBBase64 {
public:
  static QString Encode(const QByteArray &ABytes);
  static QByteArray Decode(QStringView AText);
  static QByteArray Decode(const QByteArray &AText);
  static QString EncodeText(const QString &AText) { return Encode(AText.toUtf8()); }
  static QString DecodeText(const QString &AText) { return QString::fromUtf8(Decode(AText)); }
};
