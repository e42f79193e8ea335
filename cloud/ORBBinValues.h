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
class TORBBinIn {
public:
  TORBBinIn(const QByteArray &AData, qsizetype AStart, qsizetype AEnd)
      : FData(AData.constData()), FPos(AStart), FEnd(AEnd) {}
  qsizetype Pos() const { return FPos; }
  qsizetype Remaining() const { return FEnd - FPos; }
  bool AtEnd() const { return FPos >= FEnd; }
  quint8 Peek() const;
  quint8 U8();
  quint16 U16();
  quint32 U32();
  quint64 U64();
  QByteArray Bytes(quint64 ALen);

private:
  void Need(quint64 ALen) const;
  const char *FData;
  qsizetype FPos;
  qsizetype FEnd;
};

namespace TORBBinValues {
QByteArray Utf16(const QString &AText);
QString FromUtf16(const QByteArray &ABytes);  // raises on an odd byte count
void Write(TORBBinOut &AOut, TORBDataType AType, const QVariant &AValue);
QVariant Read(TORBBinIn &AIn, TORBDataType AType);
// Packed decimal of the BCD types: precision, sign-and-scale, digits two per byte.
QByteArray TextToBcd(const QString &AText);
QString BcdToText(const QByteArray &ABcd);
} // namespace TORBBinValues
