/*
 * Encodes and decodes single column values of the binary storage, all little-endian. TORBBinOut
 * appends fixed-width integers to its buffer, and TORBBinIn's end-of-data failure becomes
 * EORBError with the offset. Write and Read are mirror switches over the data type. Integers keep
 * their width; strings and blobs carry a 32-bit byte count; decimals are packed BCD behind a
 * one-byte length. Dates are day numbers with 0001-01-01 as day 1, and date-times are a double of
 * milliseconds on that count. Dates, times and decimals are range-checked when read.
 */
#include "ORBBinValues.h"
#include "ORBBinStorage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUuid>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

[[noreturn]] void Fail(const QString &AMsg) {
  throw EORBError(QStringLiteral("Binary storage: ") + AMsg);
}

constexpr qint64 CMsPerDay = 86400000;
constexpr qint64 CMaxDay = 3652059;  // 9999-12-31

double ToDouble(quint64 ABits) {
  double D;
  std::memcpy(&D, &ABits, 8);
  return D;
}
quint64 FromDouble(double AValue) {
  quint64 B;
  std::memcpy(&B, &AValue, 8);
  return B;
}

// x87 80-bit extended: sign, 15-bit exponent (bias 16383), 64-bit mantissa with explicit
// integer bit. We only meet it in files of others; doubles are exact in it.
double ReadExtended(TORBBinIn &AIn) {
  const quint64 Mant = AIn.U64();
  const quint16 SignExp = AIn.U16();
  const int Exp = SignExp & 0x7FFF;
  const double Sign = (SignExp & 0x8000) ? -1.0 : 1.0;
  if (Exp == 0 && Mant == 0)
    return Sign * 0.0;
  // Shifting out the explicit integer bit leaves the fraction: zero means infinity, anything else
  // NaN.
  if (Exp == 0x7FFF)
    return (Mant << 1) == 0 ? Sign * INFINITY : NAN;
  // The value is Mant times 2 to the power (Exp - 16383 - 63). For 1.0, Mant is 0x8000000000000000
  // (2^63) and Exp is 16383, so the result is 2^63 * 2^-63 = 1.
  return Sign * std::ldexp(double(Mant), Exp - 16383 - 63);
}

void WriteExtended(TORBBinOut &AOut, double AValue) {
  quint64 Mant = 0;
  quint16 SignExp = std::signbit(AValue) ? 0x8000 : 0;
  if (std::isnan(AValue)) {
    // The integer bit plus the top fraction bit, as a quiet NaN.
    Mant = 0xC000000000000000ULL;
    SignExp |= 0x7FFF;
  } else if (std::isinf(AValue)) {
    Mant = 0x8000000000000000ULL;
    SignExp |= 0x7FFF;
  } else if (AValue != 0) {
    int E = 0;
    const double F = std::frexp(std::fabs(AValue), &E);  // F in [0.5, 1)
    // For 1.0, frexp gives F = 0.5 and E = 1, so F * 2^64 = 2^63 sets bit 63 as the explicit
    // integer bit, and the exponent field is 1 - 1 + 16383. Because F stays below 1, Mant always
    // fits in 64 bits. Zero leaves both fields at 0, with only the sign bit kept.
    Mant = quint64(std::ldexp(F, 64));
    SignExp |= quint16(E - 1 + 16383);
  }
  AOut.U64(Mant);
  AOut.U16(SignExp);
}

QDateTime DateTimeFromMs(double AMs) {
  // Accepts milliseconds from zero up to the end of day CMaxDay; NaN and infinities fail. The
  // rounded count then splits into a day number and a time of day. For example, 86400000 + 3600000
  // gives day 1, which is 0001-01-01, at 01:00.
  if (!std::isfinite(AMs) || AMs < 0 || AMs >= double(CMaxDay + 1) * CMsPerDay)
    Fail(QStringLiteral("date-time out of range"));
  const qint64 Ms = qint64(std::llround(AMs));
  return QDateTime(TORBBinStorage::DateFromDayNumber(Ms / CMsPerDay),
                   QTime::fromMSecsSinceStartOfDay(int(Ms % CMsPerDay)), Qt::UTC);
}

double MsFromDateTime(const QDateTime &A) {
  // The day number times a day's milliseconds, plus the time of day. Both are taken from the
  // value's own date and time fields.
  return double(TORBBinStorage::DayNumber(A.date()) * CMsPerDay +
                A.time().msecsSinceStartOfDay());
}

QByteArray ReadCounted(TORBBinIn &AIn) { return AIn.Bytes(AIn.U32()); }

QString ReadWide(TORBBinIn &AIn) {
  const quint32 Len = AIn.U32();
  return TORBBinValues::FromUtf16(AIn.Take(Len), Len);
}

QString ReadAnsi(TORBBinIn &AIn) {
  const quint32 Len = AIn.U32();
  const char *P = AIn.Take(Len);
  // fromRawData wraps the bytes without copying them, and FromAnsi builds a new QString from them
  // before this call returns.
  return TORBBinStorage::FromAnsi(QByteArray::fromRawData(P, Len));
}

void WriteCounted(TORBBinOut &AOut, const QByteArray &A) {
  AOut.U32(quint32(A.size()));
  AOut.Raw(A);
}

QByteArray GuidBytes(const QUuid &U) {
  TORBBinOut O;
  // Sixteen bytes: the first three fields little-endian, then data4 in its own order. Read takes
  // them back in the same layout.
  O.U32(U.data1);
  O.U16(U.data2);
  O.U16(U.data3);
  O.Raw(reinterpret_cast<const char *>(U.data4), 8);
  return O.FData;
}

} // namespace

void TORBBinOut::U16(quint16 A) {
  char B[2];
  qToLittleEndian(A, B);
  FData.append(B, 2);
}
void TORBBinOut::U32(quint32 A) {
  char B[4];
  qToLittleEndian(A, B);
  FData.append(B, 4);
}
void TORBBinOut::U64(quint64 A) {
  char B[8];
  qToLittleEndian(A, B);
  FData.append(B, 8);
}

void TORBBinIn::Fail() const {
  ::Fail(QStringLiteral("unexpected end of data at offset %1").arg(FPos));
}

QByteArray TORBBinValues::Utf16(const QString &AText) {
  QByteArray R(AText.size() * 2, Qt::Uninitialized);
  for (qsizetype I = 0; I < AText.size(); ++I)
    qToLittleEndian(AText[I].unicode(), R.data() + 2 * I);
  return R;
}

QString TORBBinValues::FromUtf16(const QByteArray &A) { return FromUtf16(A.constData(), A.size()); }

QString TORBBinValues::FromUtf16(const char *AData, qsizetype ALen) {
  if (ALen % 2)
    Fail(QStringLiteral("odd length of a wide string"));
  QString R(ALen / 2, Qt::Uninitialized);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  std::memcpy(R.data(), AData, size_t(ALen));  // already our order
#else
  char16_t *Out = reinterpret_cast<char16_t *>(R.data());
  for (qsizetype I = 0; I < R.size(); ++I)
    Out[I] = qFromLittleEndian<quint16>(AData + 2 * I);
#endif
  return R;
}

QByteArray TORBBinValues::TextToBcd(const QString &AText) {
  QString S = AText;
  const bool Neg = S.startsWith(QLatin1Char('-'));
  if (Neg || S.startsWith(QLatin1Char('+')))
    S.remove(0, 1);
  const qsizetype Dot = S.indexOf(QLatin1Char('.'));
  const QString Frac = Dot < 0 ? QString() : S.mid(Dot + 1);
  QString Int = Dot < 0 ? S : S.left(Dot);
  // Leading zeros are removed but one digit always stays: "007" becomes "7", and "0" stays "0".
  while (Int.size() > 1 && Int[0] == QLatin1Char('0'))
    Int.remove(0, 1);
  QString Digits = Int + Frac;
  if (Int == QLatin1String("0") && !Frac.isEmpty())
    Digits = Frac;  // "0.5": precision 1, scale 1
  // An empty input leaves no digits and fails. The limits keep the digit count within 64 and the
  // scale within the six bits that BcdToText keeps.
  if (Digits.isEmpty() || Digits.size() > 64 || Frac.size() > 63)
    Fail(QStringLiteral("decimal \"%1\" does not fit").arg(AText));
  // The layout is the digit count, then the scale with 0x80 for a minus sign, then the digits two
  // per byte, high nibble first. An odd count is padded with a zero nibble. "-12.345" gives Digits
  // "12345" and the bytes 5, 0x83, 0x12, 0x34, 0x50.
  QByteArray R;
  R.append(char(Digits.size()));
  R.append(char((Neg ? 0x80 : 0) | Frac.size()));
  for (qsizetype I = 0; I < Digits.size(); I += 2) {
    const int Hi = Digits[I].digitValue();
    const int Lo = I + 1 < Digits.size() ? Digits[I + 1].digitValue() : 0;
    // digitValue is -1 for a non-digit, so a space, an inner sign or a second dot fails here.
    if (Hi < 0 || Lo < 0)
      Fail(QStringLiteral("\"%1\" is not a decimal number").arg(AText));
    R.append(char((Hi << 4) | Lo));
  }
  return R;
}

QString TORBBinValues::BcdToText(const QByteArray &A) {
  if (A.size() < 2)
    Fail(QStringLiteral("short decimal"));
  const int Prec = quint8(A[0]);
  const int Scale = quint8(A[1]) & 0x3F;
  // The size must be exactly 2 + (Prec + 1) / 2: precision 5 needs five bytes.
  if (Prec < 1 || Prec > 64 || Scale > Prec || A.size() != 2 + (Prec + 1) / 2)
    Fail(QStringLiteral("bad decimal precision %1 scale %2").arg(Prec).arg(Scale));
  QString Digits;
  for (int I = 0; I < Prec; ++I) {
    const quint8 B = quint8(A[2 + I / 2]);
    const int D = (I % 2) ? (B & 0x0F) : (B >> 4);
    if (D > 9)
      Fail(QStringLiteral("bad decimal digit"));
    Digits.append(QChar(u'0' + D));
  }
  QString Int = Digits.left(Prec - Scale);
  while (Int.size() > 1 && Int[0] == QLatin1Char('0'))
    Int.remove(0, 1);
  // When precision equals scale, the integer part is empty and becomes "0": the bytes 1, 1, 0x50
  // read as "0.5".
  if (Int.isEmpty())
    Int = QStringLiteral("0");
  QString R = (quint8(A[1]) & 0x80) ? QStringLiteral("-") + Int : Int;
  if (Scale > 0)
    R += QLatin1Char('.') + Digits.right(Scale);
  return R;
}

void TORBBinValues::Write(TORBBinOut &O, TORBDataType T, const QVariant &V) {
  switch (T) {
  // Boolean takes two bytes. The integer types keep only the low bytes of the value at their
  // width, so an out-of-width value wraps.
  case TORBDataType::Boolean: O.U16(V.toBool() ? 1 : 0); break;
  case TORBDataType::SByte: case TORBDataType::Byte: O.U8(quint8(V.toLongLong())); break;
  case TORBDataType::Int16: case TORBDataType::UInt16: O.U16(quint16(V.toLongLong())); break;
  case TORBDataType::Int32: case TORBDataType::UInt32: O.U32(quint32(V.toLongLong())); break;
  case TORBDataType::Int64: O.U64(quint64(V.toLongLong())); break;
  case TORBDataType::UInt64: O.U64(V.toULongLong()); break;
  case TORBDataType::Single: {
    const float F = V.toFloat();
    quint32 B;
    std::memcpy(&B, &F, 4);
    O.U32(B);
    break;
  }
  case TORBDataType::Double: O.U64(FromDouble(V.toDouble())); break;
  case TORBDataType::Extended: WriteExtended(O, V.toDouble()); break;
  case TORBDataType::Currency: {
    // Scaled by 10000 and rounded: 1.23456 gives 12346. The bound sits below the qint64 limit, so
    // the cast cannot overflow, and NaN fails because every comparison with it is false.
    const double Scaled = std::round(V.toDouble() * 10000.0);
    if (!(std::fabs(Scaled) < 9.2e18))
      Fail(QStringLiteral("currency value out of range"));
    O.U64(quint64(qint64(Scaled)));
    break;
  }
  case TORBDataType::BCD: case TORBDataType::FmtBCD: {
    const QByteArray B = TextToBcd(V.toString());
    O.U8(quint8(B.size()));
    O.Raw(B);
    break;
  }
  case TORBDataType::DateTime: O.U64(FromDouble(MsFromDateTime(V.toDateTime()))); break;
  case TORBDataType::Date: O.U32(quint32(TORBBinStorage::DayNumber(V.toDate()))); break;
  case TORBDataType::Time: O.U32(quint32(V.toTime().msecsSinceStartOfDay())); break;
  // Six 16-bit fields from year to second, then milliseconds in 32 bits: 16 bytes.
  case TORBDataType::DateTimeStamp: {
    const QDateTime D = V.toDateTime();
    O.U16(quint16(D.date().year()));
    O.U16(quint16(D.date().month()));
    O.U16(quint16(D.date().day()));
    O.U16(quint16(D.time().hour()));
    O.U16(quint16(D.time().minute()));
    O.U16(quint16(D.time().second()));
    O.U32(quint32(D.time().msec()));
    break;
  }
  case TORBDataType::AnsiString: case TORBDataType::Memo: case TORBDataType::HMemo:
    WriteCounted(O, TORBBinStorage::ToAnsi(V.toString()));
    break;
  case TORBDataType::WideString: case TORBDataType::WideMemo: case TORBDataType::HWideMemo:
    WriteCounted(O, Utf16(V.toString()));
    break;
  case TORBDataType::ByteString: case TORBDataType::Blob: case TORBDataType::HBlob:
    WriteCounted(O, V.toByteArray());
    break;
  case TORBDataType::GUID: O.Raw(GuidBytes(V.toUuid())); break;
  case TORBDataType::Unknown: Fail(QStringLiteral("column without data type"));
  }
}

QVariant TORBBinValues::Read(TORBBinIn &I, TORBDataType T) {
  switch (T) {
  case TORBDataType::Boolean: return I.U16() != 0;
  case TORBDataType::SByte: return qint64(qint8(I.U8()));
  case TORBDataType::Byte: return quint64(I.U8());
  case TORBDataType::Int16: return qint64(qint16(I.U16()));
  case TORBDataType::UInt16: return quint64(I.U16());
  case TORBDataType::Int32: return qint64(qint32(I.U32()));
  case TORBDataType::UInt32: return quint64(I.U32());
  case TORBDataType::Int64: return qint64(I.U64());
  case TORBDataType::UInt64: return quint64(I.U64());
  case TORBDataType::Single: {
    const quint32 B = I.U32();
    float F;
    std::memcpy(&F, &B, 4);
    return double(F);
  }
  case TORBDataType::Double: return ToDouble(I.U64());
  case TORBDataType::Extended: return ReadExtended(I);
  case TORBDataType::Currency: return double(qint64(I.U64())) / 10000.0;
  case TORBDataType::BCD: case TORBDataType::FmtBCD: return BcdToText(I.Bytes(I.U8()));
  case TORBDataType::DateTime: return DateTimeFromMs(ToDouble(I.U64()));
  case TORBDataType::Date: {
    // Day 1 is 0001-01-01; zero, negative days and days past CMaxDay fail.
    const qint32 Day = qint32(I.U32());
    if (Day < 1 || Day > CMaxDay)
      Fail(QStringLiteral("date out of range"));
    return TORBBinStorage::DateFromDayNumber(Day);
  }
  case TORBDataType::Time: {
    const qint32 Ms = qint32(I.U32());
    if (Ms < 0 || Ms >= CMsPerDay)
      Fail(QStringLiteral("time out of range"));
    return QTime::fromMSecsSinceStartOfDay(Ms);
  }
  case TORBDataType::DateTimeStamp: {
    // The year is read as signed. QDate rejects a bad month or day, such as February 30, and the
    // fraction holds milliseconds from 0 to 999.
    const int Y = qint16(I.U16()), Mo = I.U16(), D = I.U16(), H = I.U16(), Mi = I.U16(),
              S = I.U16();
    const quint32 Frac = I.U32();
    const QDate Date(Y, Mo, D);
    if (!Date.isValid() || H > 23 || Mi > 59 || S > 59 || Frac > 999)
      Fail(QStringLiteral("bad time stamp"));
    return QDateTime(Date, QTime(H, Mi, S, int(Frac)), Qt::UTC);
  }
  case TORBDataType::AnsiString: case TORBDataType::Memo: case TORBDataType::HMemo:
    return ReadAnsi(I);
  case TORBDataType::WideString: case TORBDataType::WideMemo: case TORBDataType::HWideMemo:
    return ReadWide(I);
  case TORBDataType::ByteString: case TORBDataType::Blob: case TORBDataType::HBlob:
    return ReadCounted(I);
  case TORBDataType::GUID: {
    QUuid U;
    U.data1 = I.U32();
    U.data2 = I.U16();
    U.data3 = I.U16();
    const QByteArray D4 = I.Bytes(8);
    std::memcpy(U.data4, D4.constData(), 8);
    return U;
  }
  case TORBDataType::Unknown: break;
  }
  // Reached for Unknown and for any value outside the enumeration, and it throws.
  Fail(QStringLiteral("column without data type"));
}
