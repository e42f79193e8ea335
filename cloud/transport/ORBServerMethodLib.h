#pragma once
// The records of the shared unit ORB.Mensageria.ServerMethodLib: TSQLParam (a named value
// with its field type), the parameter bag TJSonIni and the commands TSQLCommand and
// TSQLServerMethodCmd, with their object JSON documents (clean) and Base64 forms (plain).
#include "ORBJSon.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class TSQLParam {
public:
  TSQLParam() : FValue(std::make_unique<TORBMemoryStream>()) {}
  QString Name() const { return FName; }
  void SetName(const QString &A) { FName = A; }
  QString DataType() const { return FDataType; }  // field-type identifier, "ftBlob"
  void SetDataType(const QString &A) { FDataType = A; }
  TORBMemoryStream *Value() const { return FValue.get(); }

  TORBJsonValue ToJSonObject(int &ANextId) const;
  void FromJSonObject(const TORBJsonValue &AJson);

private:
  QString FName;
  QString FDataType = QStringLiteral("ftUnknown");
  std::unique_ptr<TORBMemoryStream> FValue;
};

// An owning list of parameters in insertion order.
using TSQLParamList = QList<std::shared_ptr<TSQLParam>>;

class TJSonIni {
public:
  explicit TJSonIni(const QString &pJSonString = QString());
  virtual ~TJSonIni();
  TJSonIni(const TJSonIni &) = delete;
  TJSonIni &operator=(const TJSonIni &) = delete;

  const TSQLParamList &Params() const { return FParams; }

  TORBMemoryStream *AddParam(const QString &pParamName, const QString &pParamValue);
  TORBMemoryStream *AddParam(const QString &pParamName, const char *pParamValue);
  TORBMemoryStream *AddParam(const QString &pParamName, const TORBMemoryStream &pParamValue);
  TORBMemoryStream *AddParam(const QString &pParamName, int pParamValue);
  TORBMemoryStream *AddParam(const QString &pParamName, qint64 pParamValue);
  TORBMemoryStream *AddParam(const QString &pParamName, bool pParamValue);
  TORBMemoryStream *AddParam(const QString &pParamName, const QDateTime &pParamValue);
  TORBMemoryStream *AddParam(const QString &pParamName, double pParamValue);

  TORBMemoryStream *FindParam(const QString &AName) const;  // nullptr when absent
  bool ParamExists(const QString &AName) const { return FindParam(AName) != nullptr; }
  TORBMemoryStream *ParamByName(const QString &AName) const;  // raises when absent

  QString ToCleanJsonString() const;
  QString ToJSonString() const;  // Base64 of the clean form's UTF-8 bytes
  // A text that is not JSON changes nothing; a document of the wrong shape raises EORBError.
  void FromCleanJSonString(const QString &pJSonString);
  void FromJSonString(const QString &pJSonString);

  // Object JSON format; the root takes id 1.
  virtual TORBJsonValue ToJSonObject() const;
  virtual void FromJSonObject(const TORBJsonValue &AJson);

protected:
  TORBMemoryStream *SetParam(const QString &AName, const QString &AType, const QByteArray &ABytes);
  TSQLParamList FParams;
};

class TSQLCommand : public TJSonIni {
public:
  explicit TSQLCommand(const QString &pJSonString = QString());
  QString SQL() const { return FSQL; }
  void SetSQL(const QString &A) { FSQL = A; }
  QString DeltaStr() const { return FDeltaStr; }
  void SetDeltaStr(const QString &A) { FDeltaStr = A; }
  QString CommandID() const { return FCommandID; }
  void SetCommandID(const QString &A) { FCommandID = A; }

  TORBJsonValue ToJSonObject() const override;
  void FromJSonObject(const TORBJsonValue &AJson) override;

private:
  QString FSQL;
  QString FDeltaStr;
  QString FCommandID;
};

class TSQLServerMethodCmd {
public:
  explicit TSQLServerMethodCmd(const QString &pJSonString = QString());
  QString ServerMethodClass() const { return FServerMethodClass; }
  void SetServerMethodClass(const QString &A) { FServerMethodClass = A; }
  QString ServerMethodName() const { return FServerMethodName; }
  void SetServerMethodName(const QString &A) { FServerMethodName = A; }
  const TSQLParamList &Params() const { return FParams; }

  TSQLParam *AddParam(const QString &pParamName);
  TSQLParam *FindParam(const QString &pParamName) const;  // equal ignoring case, no trim

  QString ToJSonString() const;
  void FromJSonString(const QString &pJSonString);
  TORBJsonValue ToJSonObject() const;
  void FromJSonObject(const TORBJsonValue &AJson);

private:
  QString FServerMethodClass;
  QString FServerMethodName;
  TSQLParamList FParams;
};
