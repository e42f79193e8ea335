/*
 * Encodes with Qt's standard Base64 and then breaks the text into lines of 76 characters joined by
 * CR LF. Decodes by shifting six bits per alphabet character into an accumulator and emitting a
 * byte whenever eight or more are pending. Both Decode overloads share one template over the
 * character type. The QStringView overload passes UTF-16 code units, and any unit above 255 is
 * dropped before the table lookup.
 */
#include "ORBBase64.h"

namespace {
const char CAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct TDecodeTable {
  qint8 V[256];
  TDecodeTable() {
    for (int I = 0; I < 256; ++I) V[I] = -1;
    for (int I = 0; I < 64; ++I) V[quint8(CAlphabet[I])] = qint8(I);
  }
};
const TDecodeTable CTable;

// Groups of four alphabet characters make three bytes; a short last group makes one or two,
// and a single leftover character carries no whole byte.
template <typename TChar> QByteArray DecodeChars(const TChar *AText, qsizetype ALen) {
  QByteArray R(ALen / 4 * 3 + 3, Qt::Uninitialized);
  char *Out = R.data();
  quint32 Acc = 0;
  int Bits = 0;
  for (qsizetype I = 0; I < ALen; ++I) {
    const auto C = AText[I];
    if (quint32(C) > 255) continue;
    const int V = CTable.V[quint8(C)];
    if (V < 0) continue;
    Acc = (Acc << 6) | quint32(V);
    Bits += 6;
    // For "TWFu" the pending bit count goes 6, then 12 down to 4, then 10 down to 2, then 8 down
    // to 0, giving three bytes. "=" is skipped like any non-alphabet character, and fewer than
    // eight leftover bits are dropped.
    if (Bits >= 8) {
      Bits -= 8;
      *Out++ = char((Acc >> Bits) & 0xFF);
    }
  }
  R.truncate(Out - R.constData());
  return R;
}
} // namespace

QString TORBBase64::Encode(const QByteArray &ABytes) {
  const QByteArray Plain = ABytes.toBase64();
  const qsizetype Lines = (Plain.size() + 75) / 76;
  QString R;
  R.reserve(Plain.size() + 2 * Lines);
  for (qsizetype I = 0; I < Plain.size(); I += 76) {
    if (I) R.append(QLatin1String("\r\n"));
    R.append(QLatin1String(Plain.constData() + I, qMin<qsizetype>(76, Plain.size() - I)));
  }
  return R;
}

QByteArray TORBBase64::Decode(QStringView AText) {
  return DecodeChars(reinterpret_cast<const char16_t *>(AText.utf16()), AText.size());
}

QByteArray TORBBase64::Decode(const QByteArray &AText) {
  return DecodeChars(reinterpret_cast<const unsigned char *>(AText.constData()), AText.size());
}
