#pragma once
// TORBJSon: conversions between text, memory streams and JSON values, the file-in-JSON
// packing, and the generic entry points of the object JSON format (implemented by the
// classes that use it: TJSonIni, TSQLCommand, TSQLServerMethodCmd).
#include "ORBJsonText.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// A memory stream: bytes and a position. The parameter records own theirs.
struct TORBMemoryStream {
  QByteArray Data;
  qint64 Position = 0;
  qint64 Size() const { return Data.size(); }
  void Clear() { Data.clear(); Position = 0; }
};

class TORBJSon {
public:
  static QString StreamToString(const TORBMemoryStream *pStream);  // ANSI text, "" for none
  static std::unique_ptr<TORBMemoryStream> StringToStream(const QString &pString);

  // No value for text that is not one JSON value; EORBError (invalid cast) for a value of
  // the wrong kind.
  static std::optional<TORBJsonValue> StringToJSonObject(const QString &pJsonString);
  static QString JSonObjectToString(const TORBJsonValue &pJSonObject);
  // Characters above 127 become "?" before parsing.
  static std::optional<TORBJsonValue> StringToJSonArray(const QString &pJSonString);
  static QString JSonArrayToString(const TORBJsonValue &pJSonArray);

  // [ "b0, b1, ...", size, "name" ]; raises EORBError when the file cannot be read.
  static TORBJsonValue FileToJSonFile(const QString &pFileName);
  // Writes the bytes to pDestDir/pFileName (or the packed name); raises EORBError for a
  // short array, a malformed number or a failed write.
  static void JSonFileToFile(const TORBJsonValue &pJSonFile, const QString &pDestDir,
                             const QString &pFileName = QString());

  // The object JSON format for the classes that implement ToJSonObject/FromJSonObject.
  template <class T> static std::optional<TORBJsonValue> ObjectToJSonObject(const T *AObject) {
    if (!AObject) return std::nullopt;
    return AObject->ToJSonObject();
  }
  template <class T> static std::unique_ptr<T> JSonObjectToObject(const TORBJsonValue *AJson) {
    if (!AJson) return nullptr;
    auto R = std::make_unique<T>();
    R->FromJSonObject(*AJson);
    return R;
  }
  template <class T> static QString ObjectToJSonString(const T *AObject) {
    const auto J = ObjectToJSonObject(AObject);
    return J ? JSonObjectToString(*J) : QString();
  }
  template <class T> static std::unique_ptr<T> JSonStringToObject(const QString &AText) {
    const auto J = StringToJSonObject(AText);
    return J ? JSonObjectToObject<T>(&*J) : nullptr;
  }
};
