/*
 * Saves one TORBTableData as a JSON document nested as FDBS, then Manager, then a one-table
 * TableList with column and row lists, plus an updates journal of changed rows, and loads the
 * first table of such a document back. Save builds each column with ColumnJson and each row with
 * RowJson, which writes the row's value versions through Version and ValueToJson. Load checks the
 * version, validates every plain property under Manager with CheckProperties, and then reads the
 * columns into a lowercased name index. It then reads the rows through ReadRow, ReadVersion and
 * ValueFromJson. Every failure raises EORBError with the "JSON storage: " prefix.
 */
#include "ORBJsonStorage.h"
#include "ORBJsonText.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>
#include <cctype>

using TJ = TORBJsonValue;

namespace {

[[noreturn]] void Fail(const QString &AMsg) {
  throw EORBError(QStringLiteral("JSON storage: ") + AMsg);
}

// RowStateName indexes this array by int(S) and RowStateFromName casts the index back, so the
// order must follow the TORBRowState enumerators and the loop bound of 5 must match the array.
const char *const CRowStates[] = {"Unchanged", "Inserted", "Modified", "Deleted", "Detached"};

QString RowStateName(TORBRowState S) { return QString::fromLatin1(CRowStates[int(S)]); }

// Matching ignores case and also accepts the "rs"-prefixed form, so "modified" and "rsModified"
// both give Modified; any other name raises.
TORBRowState RowStateFromName(const QString &A) {
  for (int I = 0; I < 5; ++I)
    if (A.compare(QLatin1String(CRowStates[I]), Qt::CaseInsensitive) == 0 ||
        A.compare(QLatin1String("rs") + QLatin1String(CRowStates[I]), Qt::CaseInsensitive) == 0)
      return TORBRowState(I);
  Fail(QStringLiteral("unknown row state \"%1\"").arg(A));
}

// These formats have no separators: 13:05:09 is written as "130509", and a date-time joins both
// parts with 'T' into 15 characters, which ValueFromJson requires.
QString DateText(const QDate &D) { return D.toString(QStringLiteral("yyyyMMdd")); }
QString TimeText(const QTime &T) { return T.toString(QStringLiteral("hhmmss")); }

// These range tests include every enumerator between their bounds, so the order of the types in
// TORBDataType decides which types count as integer or float.
bool IsInteger(TORBDataType T) {
  return T >= TORBDataType::SByte && T <= TORBDataType::UInt64;
}
bool IsFloat(TORBDataType T) {
  return T >= TORBDataType::Single && T <= TORBDataType::Currency;
}
bool IsBytes(TORBDataType T) {
  return T == TORBDataType::Blob || T == TORBDataType::HBlob || T == TORBDataType::ByteString;
}

TJ ValueToJson(TORBDataType T, const QVariant &V) {
  if (T == TORBDataType::Boolean) return TJ::MakeBool(V.toBool());
  // UInt64 is tested before IsInteger so that values above the signed range are written as exact
  // number text instead of passing through toLongLong. BCD types are likewise written as number
  // text so that no digit is lost to a double.
  if (T == TORBDataType::UInt64) return TJ::MakeNumber(QString::number(V.toULongLong()));
  if (IsInteger(T)) return TJ::MakeInt(V.toLongLong());
  if (IsFloat(T)) return TJ::MakeDouble(V.toDouble());
  if (T == TORBDataType::BCD || T == TORBDataType::FmtBCD) return TJ::MakeNumber(V.toString());
  if (T == TORBDataType::DateTime || T == TORBDataType::DateTimeStamp) {
    const QDateTime D = V.toDateTime();
    return TJ::MakeString(DateText(D.date()) + QLatin1Char('T') + TimeText(D.time()));
  }
  if (T == TORBDataType::Date) return TJ::MakeString(DateText(V.toDate()));
  if (T == TORBDataType::Time) return TJ::MakeString(TimeText(V.toTime()));
  // Bytes are written as uppercase hex, two characters per byte: {0x0A, 0xFF} gives "0AFF".
  if (IsBytes(T)) return TJ::MakeString(QString::fromLatin1(V.toByteArray().toHex().toUpper()));
  if (T == TORBDataType::GUID)
    return TJ::MakeString(V.toUuid().toString(QUuid::WithBraces).toUpper());
  return TJ::MakeString(V.toString());
}

// Reverses ValueToJson for one column. A Boolean column requires a JSON bool, and every other type
// rejects objects, arrays and bools and works from the value's text. Bad never returns because
// Fail raises; its message quotes at most 40 bytes of the value together with the column name.
QVariant ValueFromJson(const TORBColumn &C, const TJ &J) {
  const TORBDataType T = C.DataType;
  auto Bad = [&]() -> QVariant {
    Fail(QStringLiteral("bad value \"%1\" for column %2").arg(QString::fromUtf8(J.ToJson().left(40)), C.Name));
  };
  bool Ok = false;
  if (T == TORBDataType::Boolean) {
    if (!J.IsBool()) return Bad();
    return J.AsBool();
  }
  if (J.IsObject() || J.IsArray() || J.IsBool()) return Bad();
  const QString S = J.Text();
  if (T == TORBDataType::UInt64) {
    // The value is parsed from text so that the full unsigned range is accepted.
    const quint64 U = S.toULongLong(&Ok);
    return Ok ? QVariant(U) : Bad();
  }
  if (IsInteger(T)) {
    const qint64 I = J.AsInt(&Ok);
    return Ok ? ORBNormalizeValue(T, I) : Bad();
  }
  if (IsFloat(T)) {
    const double D = J.AsDouble(&Ok);
    return Ok ? QVariant(D) : Bad();
  }
  if (T == TORBDataType::DateTime || T == TORBDataType::DateTimeStamp || T == TORBDataType::Date) {
    // The first eight characters are read as the date. Longer text must be exactly 15 characters
    // with 'T' at index 8, and the time defaults to midnight. A Date column given a full date-time
    // accepts it and drops the time. Date-times are built in UTC.
    const QDate D = QDate::fromString(S.left(8), QStringLiteral("yyyyMMdd"));
    QTime Tm(0, 0);
    if (S.size() > 8) {  // a date alone is accepted for date-times
      if (S.size() != 15 || S[8] != u'T') return Bad();
      Tm = QTime::fromString(S.mid(9), QStringLiteral("hhmmss"));
    }
    if (!D.isValid() || !Tm.isValid()) return Bad();
    return T == TORBDataType::Date ? QVariant(D) : QVariant(QDateTime(D, Tm, Qt::UTC));
  }
  if (T == TORBDataType::Time) {
    const QTime Tm = QTime::fromString(S, QStringLiteral("hhmmss"));
    return Tm.isValid() ? QVariant(Tm) : Bad();
  }
  if (IsBytes(T)) {
    // Odd lengths and non-hex characters are rejected first because QByteArray::fromHex skips
    // invalid characters without reporting them.
    if (S.size() % 2) return Bad();
    for (const QChar Ch : S)
      if (!isxdigit(Ch.toLatin1())) return Bad();
    return QByteArray::fromHex(S.toLatin1());
  }
  if (T == TORBDataType::GUID) {
    const QUuid U(S);
    return (U.isNull() && !S.contains(QLatin1String("00000000-"))) ? Bad() : QVariant(U);
  }
  // Strings and decimal texts go through ORBNormalizeValue; an EORBError it raises is replaced by
  // the bad-value message that names the column.
  try {
    return ORBNormalizeValue(T, S);  // strings and decimal texts
  } catch (const EORBError &) {
    return Bad();
  }
}

// Only valid values are written, so nulls leave no member. AValues.value(I) yields an invalid
// value past the list's end, so rows shorter than the column count are written safely. Two passes
// put late types last: with columns Id (integer), Photo (blob) and Name (string), the members come
// out in the order Id, Name, Photo.
TJ Version(const TORBTableData &T, const QList<QVariant> &AValues) {
  TJ O = TJ::MakeObject();
  for (int Pass = 0; Pass < 2; ++Pass)  // late columns (blobs, memos) after the others
    for (int I = 0; I < T.Columns.size(); ++I)
      if (ORBIsLateType(T.Columns[I].DataType) == (Pass == 1) && AValues.value(I).isValid())
        O.Add(T.Columns[I].Name, ValueToJson(T.Columns[I].DataType, AValues[I]));
  return O;
}

// SourceID is the 1-based column position. Precision, Scale and Size are written only when
// non-zero, and flags only when true; ReadColumn reads a missing number as 0 and a missing flag as
// false, so these columns read back the same.
TJ ColumnJson(const TORBColumn &C, int AIndex) {
  TJ O = TJ::MakeObject();
  O.Add(QStringLiteral("class"), TJ::MakeString(QStringLiteral("Column")));
  O.Add(QStringLiteral("Name"), TJ::MakeString(C.Name));
  O.Add(QStringLiteral("SourceName"), TJ::MakeString(C.Name));
  O.Add(QStringLiteral("SourceID"), TJ::MakeInt(AIndex + 1));
  O.Add(QStringLiteral("DataType"), TJ::MakeString(ORBDataTypeName(C.DataType)));
  if (C.Precision) O.Add(QStringLiteral("Precision"), TJ::MakeInt(C.Precision));
  if (C.Scale) O.Add(QStringLiteral("Scale"), TJ::MakeInt(C.Scale));
  if (C.Size) O.Add(QStringLiteral("Size"), TJ::MakeInt(C.Size));
  O.Add(QStringLiteral("Searchable"), TJ::MakeBool(true));
  if (C.AllowNull) O.Add(QStringLiteral("AllowNull"), TJ::MakeBool(true));
  if (C.FixedLen) O.Add(QStringLiteral("FixedLen"), TJ::MakeBool(true));
  if (ORBIsLateType(C.DataType)) O.Add(QStringLiteral("BlobData"), TJ::MakeBool(true));
  O.Add(QStringLiteral("Base"), TJ::MakeBool(true));
  if (C.AllowNull) O.Add(QStringLiteral("OAllowNull"), TJ::MakeBool(true));
  O.Add(QStringLiteral("OInUpdate"), TJ::MakeBool(true));
  O.Add(QStringLiteral("OInWhere"), TJ::MakeBool(true));
  O.Add(QStringLiteral("OriginColName"), TJ::MakeString(C.Name));
  // The source's own sizes, as the platform writes them beside the column's.
  if (C.Precision) O.Add(QStringLiteral("SourcePrecision"), TJ::MakeInt(C.Precision));
  if (C.Scale) O.Add(QStringLiteral("SourceScale"), TJ::MakeInt(C.Scale));
  if (C.Size) O.Add(QStringLiteral("SourceSize"), TJ::MakeInt(C.Size));
  return O;
}

TJ RowJson(const TORBTableData &T, const TORBRow &R) {
  TJ O = TJ::MakeObject();
  O.Add(QStringLiteral("RowID"), TJ::MakeInt(R.RowID));
  // RowState is omitted for Unchanged rows and RowPriorState for Detached prior states; ReadRow
  // changes a state only when its member is present.
  if (R.RowState != TORBRowState::Unchanged)
    O.Add(QStringLiteral("RowState"), TJ::MakeString(RowStateName(R.RowState)));
  if (R.PriorState != TORBRowState::Detached)
    O.Add(QStringLiteral("RowPriorState"), TJ::MakeString(RowStateName(R.PriorState)));
  // Modified rows carry both versions, Inserted rows only Current and Deleted rows only Original.
  // Any other state writes its current values under the name "Original", which ReadRow reads back
  // as Current.
  switch (R.RowState) {
  case TORBRowState::Modified:
    O.Add(QStringLiteral("Original"), Version(T, R.Original));
    O.Add(QStringLiteral("Current"), Version(T, R.Current));
    break;
  case TORBRowState::Inserted: O.Add(QStringLiteral("Current"), Version(T, R.Current)); break;
  case TORBRowState::Deleted: O.Add(QStringLiteral("Original"), Version(T, R.Original)); break;
  default: O.Add(QStringLiteral("Original"), Version(T, R.Current));
  }
  return O;
}

// Raises when AObj is not an object or when the member is absent or of another kind. The returned
// reference points into AObj, so AObj must outlive it.
const TJ &Member(const TJ &AObj, const char *AName, TJ::TType AType) {
  const TJ *V = AObj.IsObject() ? AObj.Find(QString::fromLatin1(AName), true) : nullptr;
  if (!V || V->Type() != AType)
    Fail(QStringLiteral("\"%1\" missing or of the wrong kind").arg(QLatin1String(AName)));
  return *V;
}

// Column index by folded name, built once per table instead of a scan per value.
using TColumnIndex = QHash<QString, int>;

// Slots only up to the last value present, as in the binary reader: nulls cost nothing.
QList<QVariant> ReadVersion(const TORBTableData &T, const TColumnIndex &AIndex, const TJ &O) {
  if (!O.IsObject()) Fail(QStringLiteral("row values are not an object"));
  QList<QVariant> Values;
  for (int I = 0; I < O.MemberCount(); ++I) {
    // Index keys are lowercased names, so "NAME" and "name" find the same column, and a member
    // naming no column fails the whole load.
    const int Col = AIndex.value(O.MemberName(I).toLower(), -1);
    if (Col < 0) Fail(QStringLiteral("value for unknown column \"%1\"").arg(O.MemberName(I)));
    // A JSON null leaves its slot invalid, which is the same as an absent value.
    if (O.MemberValue(I).IsNull()) continue;
    QVariant V = ValueFromJson(T.Columns[Col], O.MemberValue(I));
    // The list is grown before the assignment below, since indexing past its end would be out of
    // range.
    if (Col >= Values.size()) ORBGrowRow(Values, Col, T.Columns.size());
    Values[Col] = std::move(V);
  }
  return Values;
}

// Every plain member of a storage object must be a property the platform writes, with its
// value kind: the same names the binary reader accepts, so that one file reads the same in
// either storage and an unknown name is reported instead of passing unnoticed. Members
// holding objects or lists are the object's children; row versions hold values by column.
void CheckProperties(const TJ &O, int ADepth) {
  // The depth limit bounds the recursion on deeply nested input.
  if (ADepth > 32) Fail(QStringLiteral("objects nested too deep"));
  for (int I = 0; I < O.MemberCount(); ++I) {
    const QString &Name = O.MemberName(I);
    const TJ &V = O.MemberValue(I);
    if (V.IsArray()) {
      for (const TJ &E : V.Items())
        if (E.IsObject()) CheckProperties(E, ADepth + 1);
        else Fail(QStringLiteral("\"%1\" holds something other than objects").arg(Name));
      continue;
    }
    if (V.IsObject()) {
      // Row versions hold values keyed by column name rather than properties, so they are skipped
      // here; ReadVersion checks them against the columns instead.
      const bool Values = Name.compare(QLatin1String("Original"), Qt::CaseInsensitive) == 0 ||
                          Name.compare(QLatin1String("Current"), Qt::CaseInsensitive) == 0 ||
                          Name.compare(QLatin1String("Proposed"), Qt::CaseInsensitive) == 0;
      if (!Values) CheckProperties(V, ADepth + 1);
      continue;
    }
    if (Name == QLatin1String("class")) {
      if (!V.IsString()) Fail(QStringLiteral("\"class\" is not a string"));
      continue;
    }
    bool Ok = true;
    // The Unknown case does not fall through because Fail raises. Int and Int64 need a number that
    // AsInt accepts, while Float accepts any number.
    switch (ORBPropertyKind(Name)) {
    case TORBPropKind::Unknown: Fail(QStringLiteral("unknown property \"%1\"").arg(Name));
    case TORBPropKind::Bool: Ok = V.IsBool(); break;
    case TORBPropKind::Int:
    case TORBPropKind::Int64:
      Ok = V.IsNumber();
      if (Ok) V.AsInt(&Ok);
      break;
    case TORBPropKind::Float: Ok = V.IsNumber(); break;
    case TORBPropKind::Str:
    case TORBPropKind::Enum: Ok = V.IsString(); break;
    }
    if (!Ok) Fail(QStringLiteral("property \"%1\" of the wrong kind").arg(Name));
  }
}

TORBColumn ReadColumn(const TJ &O) {
  TORBColumn C;
  C.AllowNull = false;
  C.Name = Member(O, "Name", TJ::String).Text();
  C.DataType = ORBDataTypeFromName(Member(O, "DataType", TJ::String).Text());
  if (C.DataType == TORBDataType::Unknown) Fail(QStringLiteral("unsupported data type"));
  // A missing member counts as 0; negative values and values above INT32_MAX are rejected so that
  // the cast to int is exact.
  auto Int = [&](const char *N) {
    const TJ *V = O.Find(QString::fromLatin1(N), true);
    bool Ok = true;
    const qint64 I = V ? V->AsInt(&Ok) : 0;
    if (!Ok || I < 0 || I > INT32_MAX) Fail(QStringLiteral("bad %1").arg(QLatin1String(N)));
    return int(I);
  };
  // Only a JSON true counts; a missing or non-bool member gives false.
  auto Flag = [&](const char *N) {
    const TJ *V = O.Find(QString::fromLatin1(N), true);
    return V && V->IsBool() && V->AsBool();
  };
  C.Precision = Int("Precision");
  C.Scale = Int("Scale");
  C.Size = Int("Size");
  C.AllowNull = Flag("AllowNull");
  C.FixedLen = Flag("FixedLen");
  return C;
}

bool ReadRow(const TORBTableData &T, const TColumnIndex &AIndex, const TJ &O, TORBRow &R) {
  if (!O.IsObject()) Fail(QStringLiteral("row is not an object"));
  bool Ok = true;
  if (const TJ *Id = O.Find(QStringLiteral("RowID"), true)) R.RowID = Id->AsInt(&Ok);
  if (!Ok) Fail(QStringLiteral("bad RowID"));
  if (const TJ *S = O.Find(QStringLiteral("RowState"), true)) R.RowState = RowStateFromName(S->Text());
  if (const TJ *S = O.Find(QStringLiteral("RowPriorState"), true))
    R.PriorState = RowStateFromName(S->Text());
  const TJ *Orig = O.Find(QStringLiteral("Original"), true);
  const TJ *Cur = O.Find(QStringLiteral("Current"), true);
  // When only one version is present it fills the other: a Modified row that holds only "Original"
  // gets the same values as both its original and current versions.
  if (!Orig && !Cur) Fail(QStringLiteral("row without values"));
  const QList<QVariant> OV = Orig ? ReadVersion(T, AIndex, *Orig) : QList<QVariant>();
  const QList<QVariant> CV = Cur ? ReadVersion(T, AIndex, *Cur) : QList<QVariant>();
  switch (R.RowState) {
  case TORBRowState::Modified: R.Original = Orig ? OV : CV; R.Current = Cur ? CV : OV; break;
  case TORBRowState::Deleted: R.Original = Orig ? OV : CV; break;
  // Returning false makes Load drop Detached rows.
  case TORBRowState::Detached: return false;
  // Unchanged and Inserted rows take Current, or Original when only that is present, which matches
  // how RowJson writes Unchanged rows.
  default: R.Current = Cur ? CV : OV;
  }
  return true;
}

} // namespace

// The table and manager properties are fixed values and the document version is 15. The journal
// lists TabID 0 and the RowID of each row whose state is not Unchanged, in row order.
QByteArray TORBJsonStorage::Save(const TORBTableData &T) {
  TJ Table = TJ::MakeObject();
  Table.Add(QStringLiteral("class"), TJ::MakeString(QStringLiteral("Table")));
  Table.Add(QStringLiteral("Name"), TJ::MakeString(T.Name));
  Table.Add(QStringLiteral("SourceName"), TJ::MakeString(T.Name));
  Table.Add(QStringLiteral("SourceID"), TJ::MakeInt(1));
  Table.Add(QStringLiteral("TabID"), TJ::MakeInt(0));
  Table.Add(QStringLiteral("EnforceConstraints"), TJ::MakeBool(false));
  Table.Add(QStringLiteral("MinimumCapacity"), TJ::MakeInt(50));
  TJ Cols = TJ::MakeArray(), Rows = TJ::MakeArray(), Changes = TJ::MakeArray();
  for (int I = 0; I < T.Columns.size(); ++I) Cols.Append(ColumnJson(T.Columns[I], I));
  for (const TORBRow &R : T.Rows) {
    Rows.Append(RowJson(T, R));
    if (R.RowState == TORBRowState::Unchanged) continue;
    TJ C = TJ::MakeObject();
    C.Add(QStringLiteral("TabID"), TJ::MakeInt(0));
    C.Add(QStringLiteral("RowID"), TJ::MakeInt(R.RowID));
    Changes.Append(C);
  }
  Table.Add(QStringLiteral("ColumnList"), Cols);
  Table.Add(QStringLiteral("ConstraintList"), TJ::MakeArray());
  Table.Add(QStringLiteral("ViewList"), TJ::MakeArray());
  Table.Add(QStringLiteral("RowList"), Rows);
  TJ Tables = TJ::MakeArray();
  Tables.Append(Table);
  TJ Journal = TJ::MakeObject();
  Journal.Add(QStringLiteral("Changes"), Changes);
  TJ Manager = TJ::MakeObject();
  Manager.Add(QStringLiteral("UpdatesRegistry"), TJ::MakeBool(true));
  Manager.Add(QStringLiteral("TableList"), Tables);
  Manager.Add(QStringLiteral("RelationList"), TJ::MakeArray());
  Manager.Add(QStringLiteral("UpdatesJournal"), Journal);
  TJ Fdbs = TJ::MakeObject();
  Fdbs.Add(QStringLiteral("Version"), TJ::MakeInt(15));
  Fdbs.Add(QStringLiteral("Manager"), Manager);
  TJ Root = TJ::MakeObject();
  Root.Add(QStringLiteral("FDBS"), Fdbs);
  return Root.ToJson();
}

TORBTableData TORBJsonStorage::Load(const QByteArray &AData) {
  const TJ Root = TJ::Parse(AData);
  const TJ &Fdbs = Member(Root, "FDBS", TJ::Object);
  bool Ok = false;
  const qint64 Version = Member(Fdbs, "Version", TJ::Number).AsInt(&Ok);
  // Versions below 11 are rejected; any higher version is read.
  if (!Ok || Version < 11) Fail(QStringLiteral("unsupported version"));
  const TJ &Manager = Member(Fdbs, "Manager", TJ::Object);
  // The whole Manager tree is checked before any table is read, so an unknown property fails the
  // load even in a table that is not loaded.
  CheckProperties(Manager, 0);
  const TJ &Tables = Member(Manager, "TableList", TJ::Array);
  if (Tables.Count() == 0) Fail(QStringLiteral("no table"));
  // Only the first table is loaded. If it is not an object, its Name is skipped and the ColumnList
  // lookup raises.
  const TJ &Table = Tables.At(0);
  TORBTableData T;
  if (const TJ *N = Table.IsObject() ? Table.Find(QStringLiteral("Name"), true) : nullptr)
    T.Name = N->Text();
  TColumnIndex Index;
  for (const TJ &C : Member(Table, "ColumnList", TJ::Array).Items()) {
    // The size bound is checked before each column is added and before any row is read, so an
    // oversized list fails before its rows are built.
    ORBCheckTableSize(T.Columns.size() + 1, 0);
    T.Columns.append(ReadColumn(C));
    const QString Folded = T.Columns.last().Name.toLower();
    // A later column with an equal name gets no index entry, so it never receives values.
    if (!Index.contains(Folded))  // the first of two equal names takes the values
      Index.insert(Folded, int(T.Columns.size() - 1));
  }
  // RowList is optional, and a table without it loads with no rows.
  if (const TJ *Rows = Table.Find(QStringLiteral("RowList"), true)) {
    if (!Rows->IsArray()) Fail(QStringLiteral("RowList is not an array"));
    ORBCheckTableSize(T.Columns.size(), Rows->Count());
    for (const TJ &O : Rows->Items()) {
      TORBRow R;
      if (ReadRow(T, Index, O, R)) T.Rows.append(std::move(R));
    }
  }
  return T;
}
