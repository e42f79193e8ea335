#pragma once
// TORBJsonValue: a small JSON value that keeps member order and number text as written,
// with a tolerant reader (UTF-8 byte-order mark, CESU-8, any whitespace) and the system's
// compact ASCII-escaped writer. QJsonDocument sorts keys, turns 64-bit integers into doubles
// and rejects CESU-8, so the storages and the object JSON format use this instead.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class TORBJsonValue {
public:
  enum TType { Null, Bool, Number, String, Array, Object };

  TORBJsonValue() = default;
  static TORBJsonValue MakeBool(bool A);
  static TORBJsonValue MakeNumber(const QString &AText);  // AText must be a JSON number
  static TORBJsonValue MakeInt(qint64 A);
  static TORBJsonValue MakeDouble(double A);              // shortest exact text
  static TORBJsonValue MakeString(const QString &A);
  static TORBJsonValue MakeArray();
  static TORBJsonValue MakeObject();

  TType Type() const { return FType; }
  bool IsNull() const { return FType == Null; }
  bool IsString() const { return FType == String; }
  bool IsObject() const { return FType == Object; }
  bool IsArray() const { return FType == Array; }
  bool IsNumber() const { return FType == Number; }
  bool IsBool() const { return FType == Bool; }

  bool AsBool() const { return FBool; }
  const QString &Text() const { return FText; }  // string value or number text
  qint64 AsInt(bool *AOk = nullptr) const;        // number text as an exact integer
  double AsDouble(bool *AOk = nullptr) const;

  // Arrays
  int Count() const { return int(FItems.size()); }
  const TORBJsonValue &At(int AIndex) const { return FItems[AIndex]; }
  void Append(const TORBJsonValue &AValue) { FItems.append(AValue); }
  const QList<TORBJsonValue> &Items() const { return FItems; }

  // Objects, in member order
  int MemberCount() const { return int(FMembers.size()); }
  const QString &MemberName(int AIndex) const { return FMembers[AIndex].first; }
  const TORBJsonValue &MemberValue(int AIndex) const { return FMembers[AIndex].second; }
  void Add(const QString &AName, const TORBJsonValue &AValue) { FMembers.append({AName, AValue}); }
  // First member of that name (ignoring case when asked); nullptr when absent.
  const TORBJsonValue *Find(const QString &AName, bool ACaseInsensitive = false) const;

  // Compact text, pure ASCII: solidus escaped, \b \t \n \f \r, \uXXXX for every other
  // character below 32 or above 127.
  QByteArray ToJson() const;
  // Parses one value; anything but whitespace after it is an error. Raises EORBError.
  static TORBJsonValue Parse(const QByteArray &AUtf8);
  // Text decoding shared with the parser: UTF-8 that may carry CESU-8 surrogates.
  static QString DecodeUtf8(const QByteArray &ABytes);

private:
  TType FType = Null;
  bool FBool = false;
  QString FText;
  QList<TORBJsonValue> FItems;
  QList<QPair<QString, TORBJsonValue>> FMembers;
  friend class TORBJsonParser;
};
