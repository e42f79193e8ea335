/*
 * Converts between text, memory streams and JSON values, and packs a file's bytes into a JSON
 * array and back. The text-to-JSON entry points share ParseKind, which turns unparsable text into
 * an empty result but turns a parsed value of the wrong kind into an error. FileToJSonFile and
 * JSonFileToFile read and write the same array shape [byte list, size, name]. The second checks
 * every count and byte before it writes anything.
 */
#include "ORBJSon.h"

#include "ORBBinStorage.h"
#include "ORBErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Only the EORBError that Parse raises for text that is not one JSON value is caught here; a
// well-formed value of another kind still raises below.
std::optional<TORBJsonValue> ParseKind(const QByteArray &AUtf8, TORBJsonValue::TType AKind) {
  TORBJsonValue V;
  try {
    V = TORBJsonValue::Parse(AUtf8);
  } catch (const EORBError &) {
    return std::nullopt;  // not JSON: no value, no error
  }
  if (V.Type() != AKind)
    throw EORBError(QStringLiteral("Invalid class typecast"));
  return V;
}

} // namespace

QString TORBJSon::StreamToString(const TORBMemoryStream *pStream) {
  return pStream ? TORBBinStorage::FromAnsi(pStream->Data) : QString();
}

std::unique_ptr<TORBMemoryStream> TORBJSon::StringToStream(const QString &pString) {
  auto R = std::make_unique<TORBMemoryStream>();
  R->Data = TORBBinStorage::ToAnsi(pString);
  return R;
}

std::optional<TORBJsonValue> TORBJSon::StringToJSonObject(const QString &pJsonString) {
  return ParseKind(pJsonString.toUtf8(), TORBJsonValue::Object);
}

QString TORBJSon::JSonObjectToString(const TORBJsonValue &pJSonObject) {
  return QString::fromLatin1(pJSonObject.ToJson());
}

std::optional<TORBJsonValue> TORBJSon::StringToJSonArray(const QString &pJSonString) {
  // Each UTF-16 unit becomes one byte, so a character outside the basic plane becomes two "?". For
  // example, the text ["é"] parses as the array ["?"].
  QByteArray Ascii(pJSonString.size(), Qt::Uninitialized);
  for (qsizetype I = 0; I < pJSonString.size(); ++I) {
    const char16_t C = pJSonString[I].unicode();
    Ascii[I] = C > 127 ? '?' : char(C);
  }
  return ParseKind(Ascii, TORBJsonValue::Array);
}

QString TORBJSon::JSonArrayToString(const TORBJsonValue &pJSonArray) {
  return QString::fromLatin1(pJSonArray.ToJson());
}

TORBJsonValue TORBJSon::FileToJSonFile(const QString &pFileName) {
  QFile F(pFileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EORBError(QStringLiteral("Cannot open file \"%1\"").arg(pFileName));
  const QByteArray Bytes = F.readAll();
  // Each byte is written as a decimal number, joined by ", ". Bytes 0x41 0x0A give "65, 10" with a
  // size member of 2. The reserve of five allows for three digits plus the separator per byte.
  QString List;
  List.reserve(Bytes.size() * 5);
  for (qsizetype I = 0; I < Bytes.size(); ++I) {
    if (I) List.append(QLatin1String(", "));
    List.append(QString::number(quint8(Bytes[I])));
  }
  TORBJsonValue R = TORBJsonValue::MakeArray();
  R.Append(TORBJsonValue::MakeString(List));
  R.Append(TORBJsonValue::MakeInt(Bytes.size()));
  R.Append(TORBJsonValue::MakeString(QFileInfo(pFileName).fileName()));
  return R;
}

void TORBJSon::JSonFileToFile(const TORBJsonValue &pJSonFile, const QString &pDestDir,
                              const QString &pFileName) {
  if (!pJSonFile.IsArray() || pJSonFile.Count() < 3)
    throw EORBError(QStringLiteral("List index out of bounds"));
  bool Ok = false;
  const qint64 Size = pJSonFile.At(1).AsInt(&Ok);
  if (!Ok || Size < 0)
    throw EORBError(QStringLiteral("'%1' is not a valid integer value").arg(pJSonFile.At(1).Text()));
  // The list is split on commas alone and each part is trimmed below. Only the first Size parts
  // are read, so extra parts are ignored, and a size of 0 writes an empty file.
  const QStringList Parts = pJSonFile.At(0).Text().split(QLatin1Char(','));
  if (Size > Parts.size())  // checked before allocating: the count comes from the file
    throw EORBError(QStringLiteral("List index out of bounds (%1)").arg(Parts.size()));
  QByteArray Bytes(qsizetype(Size), Qt::Uninitialized);
  for (qsizetype I = 0; I < Size; ++I) {
    const QString N = Parts[I].trimmed();
    const uint B = N.toUInt(&Ok);
    if (!Ok || B > 255)
      throw EORBError(QStringLiteral("'%1' is not a valid integer value").arg(N));
    Bytes[I] = char(B);
  }
  QString Name = pFileName;
  if (Name.isEmpty()) {
    // The packed name comes from outside: keep only its last part, so that "../x" or an
    // absolute path cannot write outside pDestDir.
    Name = QFileInfo(QString(pJSonFile.At(2).Text()).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (Name.isEmpty() || Name == QLatin1String("..") || Name == QLatin1String("."))
      throw EORBError(QStringLiteral("No file name in the packed file"));
  }
  if (!QDir().mkpath(pDestDir))
    throw EORBError(QStringLiteral("Cannot create folder \"%1\"").arg(pDestDir));
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was. The short-circuit skips commit after a failed open or a
  // short write.
  QSaveFile Out(QDir(pDestDir).filePath(Name));
  if (!Out.open(QIODevice::WriteOnly) || Out.write(Bytes) != Bytes.size() || !Out.commit())
    throw EORBError(QStringLiteral("Cannot write file \"%1\"").arg(Out.fileName()));
}
