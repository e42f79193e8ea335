#pragma once
// Little-endian byte input/output and the value codecs of the binary storage.
#include "ORBMemTable.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct TORBBinOut {
  QByteArray FData;
  void U8(quint8 A) { FData.append(char(A)); }
  void U16(quint16 A);
  void U32(quint32 A);
  void U64(quint64 A);
  void Raw(const char *AData, qsizetype ALen) { FData.append(AData, ALen); }
  void Raw(const QByteArray &A) { FData.append(A); }
};

// Bounded reader: every read checks the bytes left and raises EORBError past the end.
// Inline: it runs for every byte group of every row.
class TORBBinIn {
public:
  TORBBinIn(const QByteArray &AData, qsizetype AStart, qsizetype AEnd)
      : FData(AData.constData()), FPos(AStart), FEnd(AEnd) {}
  qsizetype Pos() const { return FPos; }
  qsizetype Remaining() const { return FEnd - FPos; }
  bool AtEnd() const { return FPos >= FEnd; }
  quint8 Peek() const {
    Need(1);
    return quint8(FData[FPos]);
  }
  quint8 U8() {
    Need(1);
    return quint8(FData[FPos++]);
  }
  quint16 U16() { return quint16(Fixed(2)); }
  quint32 U32() { return quint32(Fixed(4)); }
  quint64 U64() { return Fixed(8); }
  // ALen bytes in place; checked before anything is allocated from the count.
  const char *Take(quint64 ALen) {
    Need(ALen);
    const char *P = FData + FPos;
    FPos += qsizetype(ALen);
    return P;
  }
  QByteArray Bytes(quint64 ALen) {
    const char *P = Take(ALen);
    return QByteArray(P, qsizetype(ALen));
  }

private:
  void Need(quint64 ALen) const {
    if (ALen > quint64(FEnd - FPos))
      Fail();
  }
  quint64 Fixed(int ALen) {  // little-endian
    const auto *P = reinterpret_cast<const unsigned char *>(Take(quint64(ALen)));
    quint64 V = 0;
    for (int I = ALen - 1; I >= 0; --I)
      V = (V << 8) | P[I];
    return V;
  }
  [[noreturn]] void Fail() const;
  const char *FData;
  qsizetype FPos;
  qsizetype FEnd;
};

namespace TORBBinValues {
QByteArray Utf16(const QString &AText);
QString FromUtf16(const QByteArray &ABytes);  // raises on an odd byte count
QString FromUtf16(const char *AData, qsizetype ALen);
void Write(TORBBinOut &AOut, TORBDataType AType, const QVariant &AValue);
QVariant Read(TORBBinIn &AIn, TORBDataType AType);
// Packed decimal of the BCD types: precision, sign-and-scale, digits two per byte.
QByteArray TextToBcd(const QString &AText);
QString BcdToText(const QByteArray &ABcd);
} // namespace TORBBinValues
