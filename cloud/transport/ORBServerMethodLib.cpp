/*
 * Converts the parameter bag and the two command records to and from an object JSON format, where
 * every object is a {"type","id","fields"} frame, and to a Base64 text of that JSON. Writers
 * number frames depth first: the root takes id 1, and ListToJson and TSQLParam::ToJSonObject draw
 * further ids from one shared counter that starts at 2, so the list gets 2 and its parameters 3, 4
 * and so on. Readers check each frame's type name against the one they expect and raise EORBError
 * through Fail on any mismatch of shape. Parameter values travel as Base64 of their stream bytes.
 */
#include "ORBServerMethodLib.h"

#include "ORBBase64.h"
#include "ORBErrors.h"
#include "ORBFunctions.h"

#include <QLocale>

using TJ = TORBJsonValue;

namespace {

// Every type name carries this prefix, and Fields compares the whole qualified name exactly, so
// changing it makes every reader reject documents that carry the current names.
const QString CUnit = QStringLiteral("ORB.Mensageria.ServerMethodLib.");
const QString CParamType = CUnit + QStringLiteral("TSQLParam");
// The list's type name embeds the full parameter type name between the angle brackets.
const QString CListType = QStringLiteral("System.Generics.Collections.TObjectList<") + CParamType +
                          QStringLiteral(">");

[[noreturn]] void Fail(const QString &AMsg) {
  throw EORBError(QStringLiteral("Object JSON: ") + AMsg);
}

// {"type":..., "id":..., "fields":{...}}: the frame of every object in the format.
TJ Frame(const QString &AType, int AId, const TJ &AFields) {
  TJ O = TJ::MakeObject();
  O.Add(QStringLiteral("type"), TJ::MakeString(AType));
  O.Add(QStringLiteral("id"), TJ::MakeInt(AId));
  O.Add(QStringLiteral("fields"), AFields);
  return O;
}

// Returns the fields object of a frame whose "type" text equals AType exactly, case included. A
// non-object, a missing or different type, or missing or non-object fields raises. The "id" member
// is never read.
const TJ &Fields(const TJ &AObj, const QString &AType) {
  if (!AObj.IsObject())
    Fail(QStringLiteral("%1 expected").arg(AType));
  const TJ *T = AObj.Find(QStringLiteral("type"));
  if (!T || T->Text() != AType)
    Fail(QStringLiteral("%1 expected").arg(AType));
  const TJ *F = AObj.Find(QStringLiteral("fields"));
  if (!F || !F->IsObject())
    Fail(QStringLiteral("%1 without fields").arg(AType));
  return *F;
}

// A missing member and a JSON null both read as an empty string. Any other non-string value
// raises; a number is not converted.
QString FieldText(const TJ &AFields, const char *AName) {
  const TJ *V = AFields.Find(QString::fromLatin1(AName));
  if (!V || V->IsNull())
    return QString();
  if (!V->IsString())
    Fail(QStringLiteral("%1 is not a string").arg(QLatin1String(AName)));
  return V->Text();
}

TJ ListToJson(const TSQLParamList &AParams, int &ANextId) {
  // The list takes its id before its elements do, so its id is lower than theirs, and ANextId
  // comes back advanced past every element.
  const int Id = ANextId++;
  TJ Items = TJ::MakeArray();
  for (const auto &P : AParams)
    Items.Append(P->ToJSonObject(ANextId));
  TJ F = TJ::MakeObject();
  // FOwnsObjects is always written true; ListFromJson never reads it.
  F.Add(QStringLiteral("FOwnsObjects"), TJ::MakeBool(true));
  F.Add(QStringLiteral("FListHelper"), Items);
  return Frame(CListType, Id, F);
}

TSQLParamList ListFromJson(const TJ *AList) {
  TSQLParamList R;
  // An absent or null list gives an empty list, not an error.
  if (!AList || AList->IsNull())
    return R;
  const TJ &F = Fields(*AList, CListType);
  const TJ *Items = nullptr;
  // The scan goes by position because the FItems fallback depends on which member directly follows
  // FListHelper.
  for (int I = 0; I < F.MemberCount(); ++I)
    if (F.MemberName(I) == QLatin1String("FListHelper")) {
      Items = &F.MemberValue(I);
      // Some writers put the elements in the member that follows.
      if (I + 1 < F.MemberCount() && F.MemberName(I + 1) == QLatin1String("FItems"))
        Items = &F.MemberValue(I + 1);
      break;
    }
  if (!Items || Items->IsNull())
    return R;
  if (!Items->IsArray())
    Fail(QStringLiteral("parameter list is not an array"));
  // Null elements are skipped. A non-null element that is not a TSQLParam frame makes
  // FromJSonObject raise, and the whole list read fails.
  for (const TJ &E : Items->Items()) {
    if (E.IsNull())
      continue;
    auto P = std::make_shared<TSQLParam>();
    P->FromJSonObject(E);
    R.append(P);
  }
  return R;
}

// Unlike QString::trimmed, this strips every character with a code of at most 32, control
// characters included, and no Unicode space above that. For example, "\t Name\x01" becomes "Name".
QString TrimLow(const QString &A) {  // trims characters up to code 32 at both ends
  qsizetype B = 0, E = A.size();
  while (B < E && A[B].unicode() <= 32) ++B;
  while (E > B && A[E - 1].unicode() <= 32) --E;
  return A.mid(B, E - B);
}

bool IsBlank(const QString &A) { return TrimLow(A).isEmpty(); }

} // namespace

// ---- TSQLParam ------------------------------------------------------------------------

TORBJsonValue TSQLParam::ToJSonObject(int &ANextId) const {
  const int Id = ANextId++;
  TJ F = TJ::MakeObject();
  F.Add(QStringLiteral("FName"), TJ::MakeString(FName));
  F.Add(QStringLiteral("FDataType"), TJ::MakeString(FDataType));
  // Base64 lets arbitrary bytes, blobs included, travel inside a JSON string.
  F.Add(QStringLiteral("FValue"), TJ::MakeString(TORBBase64::Encode(FValue->Data)));
  return Frame(CParamType, Id, F);
}

void TSQLParam::FromJSonObject(const TORBJsonValue &AJson) {
  const TJ &F = Fields(AJson, CParamType);
  FName = FieldText(F, "FName");
  const QString Type = FieldText(F, "FDataType");
  // An absent or empty FDataType falls back to the same default a new TSQLParam has.
  FDataType = Type.isEmpty() ? QStringLiteral("ftUnknown") : Type;
  FValue->Data = TORBBase64::Decode(FieldText(F, "FValue"));
  // Rewinding the stream means the next read starts at the first decoded byte.
  FValue->Position = 0;
}

// ---- TJSonIni -------------------------------------------------------------------------

TJSonIni::TJSonIni(const QString &pJSonString) {
  // A blank or whitespace-only text gives an empty bag without any parsing.
  if (IsBlank(pJSonString))
    return;
  try {
    // This constructor expects the clean JSON text, while TSQLCommand's constructor expects the
    // Base64 form.
    FromCleanJSonString(pJSonString);
  } catch (const std::exception &) {
    FParams.clear();  // a bad document gives an empty bag
  }
}

TJSonIni::~TJSonIni() = default;

TORBMemoryStream *TJSonIni::FindParam(const QString &AName) const {
  // Both names are trimmed with TrimLow and compared ignoring case, so " id" finds "ID". The first
  // match in insertion order wins.
  const QString Key = TrimLow(AName);
  for (const auto &P : FParams)
    if (TrimLow(P->Name()).compare(Key, Qt::CaseInsensitive) == 0)
      return P->Value();
  return nullptr;
}

TORBMemoryStream *TJSonIni::ParamByName(const QString &AName) const {
  TORBMemoryStream *S = FindParam(AName);
  if (!S)
    throw EORBError(QStringLiteral("Param not found \"%1\"!").arg(AName));
  return S;
}

// If a parameter already has the same trimmed name, ignoring case, it is overwritten in place and
// keeps its position; otherwise a new one is appended. The stored name is AName as given,
// untrimmed. The returned stream is rewound to 0.
TORBMemoryStream *TJSonIni::SetParam(const QString &AName, const QString &AType,
                                     const QByteArray &ABytes) {
  const QString Key = TrimLow(AName);
  TSQLParam *Found = nullptr;
  for (const auto &P : FParams)
    if (TrimLow(P->Name()).compare(Key, Qt::CaseInsensitive) == 0) {
      Found = P.get();
      break;
    }
  if (!Found) {
    FParams.append(std::make_shared<TSQLParam>());
    Found = FParams.last().get();
  }
  Found->SetName(AName);
  Found->SetDataType(AType);
  Found->Value()->Data = ABytes;
  Found->Value()->Position = 0;
  return Found->Value();
}

TORBMemoryStream *TJSonIni::AddParam(const QString &N, const QString &V) {
  return SetParam(N, QStringLiteral("ftString"), V.toUtf8());
}
TORBMemoryStream *TJSonIni::AddParam(const QString &N, const char *V) {
  return AddParam(N, QString::fromUtf8(V));
}
TORBMemoryStream *TJSonIni::AddParam(const QString &N, const TORBMemoryStream &V) {
  return SetParam(N, QStringLiteral("ftBlob"), V.Data);
}
// An int is widened so that it shares the qint64 form: ftInteger with decimal ASCII text.
TORBMemoryStream *TJSonIni::AddParam(const QString &N, int V) { return AddParam(N, qint64(V)); }
TORBMemoryStream *TJSonIni::AddParam(const QString &N, qint64 V) {
  return SetParam(N, QStringLiteral("ftInteger"), QByteArray::number(V));
}
TORBMemoryStream *TJSonIni::AddParam(const QString &N, bool V) {
  // Booleans are stored as the single bytes "1" and "0".
  return SetParam(N, QStringLiteral("ftBoolean"), V ? "1" : "0");
}
TORBMemoryStream *TJSonIni::AddParam(const QString &N, const QDateTime &V) {
  const QDate D = V.date();
  const QTime T = V.time();
  // The fields are unpadded and joined by dots, year first and milliseconds last, with no time
  // zone. A month of 3 is written as "3", not "03".
  const QString S = QStringLiteral("%1.%2.%3.%4.%5.%6.%7")
                        .arg(D.year()).arg(D.month()).arg(D.day())
                        .arg(T.hour()).arg(T.minute()).arg(T.second()).arg(T.msec());
  return SetParam(N, QStringLiteral("ftDateTime"), S.toUtf8());
}
TORBMemoryStream *TJSonIni::AddParam(const QString &N, double V) {
  // The user's number format: only the decimal mark differs from the C locale here.
  QString S = QString::number(V, 'g', 15);
  S.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
  return SetParam(N, QStringLiteral("ftExtended"), S.toUtf8());
}

TORBJsonValue TJSonIni::ToJSonObject() const {
  int Next = 2;
  TJ F = TJ::MakeObject();
  F.Add(QStringLiteral("FParams"), ListToJson(FParams, Next));
  return Frame(CUnit + QStringLiteral("TJSonIni"), 1, F);
}

void TJSonIni::FromJSonObject(const TORBJsonValue &AJson) {
  const TJ &F = Fields(AJson, CUnit + QStringLiteral("TJSonIni"));
  // An absent FParams gives an empty list. A list of the wrong shape raises before the assignment,
  // so FParams keeps its old content.
  FParams = ListFromJson(F.Find(QStringLiteral("FParams")));
}

QString TJSonIni::ToCleanJsonString() const {
  return TORBJSon::JSonObjectToString(ToJSonObject());
}

// FromJSonString reverses this by decoding the Base64 and then reading the clean text.
QString TJSonIni::ToJSonString() const { return TORBBase64::EncodeText(ToCleanJsonString()); }

void TJSonIni::FromCleanJSonString(const QString &pJSonString) {
  if (pJSonString.isEmpty())
    return;
  const auto J = TORBJSon::StringToJSonObject(pJSonString);
  // If the parse returns nothing because the text is not JSON, the parameters stay as they were.
  if (J)
    FromJSonObject(*J);  // replaces the parameters only when the whole document reads
}

void TJSonIni::FromJSonString(const QString &pJSonString) {
  FromCleanJSonString(TORBBase64::DecodeText(pJSonString));
}

// ---- TSQLCommand ----------------------------------------------------------------------

TSQLCommand::TSQLCommand(const QString &pJSonString) : FCommandID(TORBGuid::New()) {
  // FCommandID already holds a new GUID at this point. A blank text keeps that GUID, while a
  // document replaces it with its own FCommandID, which is empty when absent.
  if (IsBlank(pJSonString))
    return;
  try {
    FromJSonString(pJSonString);
  } catch (const std::exception &) {
    // On a failure only FParams is cleared. Scalar fields that were assigned before the failing
    // field keep the values they read.
    FParams.clear();
  }
}

TORBJsonValue TSQLCommand::ToJSonObject() const {
  int Next = 2;
  TJ F = TJ::MakeObject();
  F.Add(QStringLiteral("FSQL"), TJ::MakeString(FSQL));
  F.Add(QStringLiteral("FDeltaStr"), TJ::MakeString(FDeltaStr));
  F.Add(QStringLiteral("FCommandID"), TJ::MakeString(FCommandID));
  F.Add(QStringLiteral("FParams"), ListToJson(FParams, Next));
  return Frame(CUnit + QStringLiteral("TSQLCommand"), 1, F);
}

void TSQLCommand::FromJSonObject(const TORBJsonValue &AJson) {
  const TJ &F = Fields(AJson, CUnit + QStringLiteral("TSQLCommand"));
  // The list is read first and FParams is assigned last, so a bad list raises before any member
  // changes.
  TSQLParamList P = ListFromJson(F.Find(QStringLiteral("FParams")));
  FSQL = FieldText(F, "FSQL");
  FCommandID = FieldText(F, "FCommandID");
  FDeltaStr = FieldText(F, "FDeltaStr");
  FParams = P;
}

// ---- TSQLServerMethodCmd --------------------------------------------------------------

TSQLServerMethodCmd::TSQLServerMethodCmd(const QString &pJSonString) {
  // This constructor catches nothing: a document of the wrong shape raises EORBError out of it.
  FromJSonString(pJSonString);
}

// A parameter is always appended, even when one with that name already exists; FindParam then
// returns the earlier one.
TSQLParam *TSQLServerMethodCmd::AddParam(const QString &pParamName) {
  FParams.append(std::make_shared<TSQLParam>());
  FParams.last()->SetName(pParamName);
  return FParams.last().get();
}

TSQLParam *TSQLServerMethodCmd::FindParam(const QString &pParamName) const {
  // The compare is exact except for case, with no trimming, unlike TJSonIni::FindParam.
  for (const auto &P : FParams)
    if (P->Name().compare(pParamName, Qt::CaseInsensitive) == 0)
      return P.get();
  return nullptr;
}

TORBJsonValue TSQLServerMethodCmd::ToJSonObject() const {
  int Next = 2;
  TJ F = TJ::MakeObject();
  F.Add(QStringLiteral("FServerMethodClass"), TJ::MakeString(FServerMethodClass));
  F.Add(QStringLiteral("FServerMethodName"), TJ::MakeString(FServerMethodName));
  F.Add(QStringLiteral("FParams"), ListToJson(FParams, Next));
  return Frame(CUnit + QStringLiteral("TSQLServerMethodCmd"), 1, F);
}

void TSQLServerMethodCmd::FromJSonObject(const TORBJsonValue &AJson) {
  const TJ &F = Fields(AJson, CUnit + QStringLiteral("TSQLServerMethodCmd"));
  TSQLParamList P = ListFromJson(F.Find(QStringLiteral("FParams")));
  FServerMethodClass = FieldText(F, "FServerMethodClass");
  FServerMethodName = FieldText(F, "FServerMethodName");
  FParams = P;
}

QString TSQLServerMethodCmd::ToJSonString() const {
  return TORBBase64::EncodeText(TORBJSon::JSonObjectToString(ToJSonObject()));
}

void TSQLServerMethodCmd::FromJSonString(const QString &pJSonString) {
  if (IsBlank(pJSonString))
    return;
  const auto J = TORBJSon::StringToJSonObject(TORBBase64::DecodeText(pJSonString));
  if (J)
    FromJSonObject(*J);
}
