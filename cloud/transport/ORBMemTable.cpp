/*
 * Keeps a table in memory with typed columns, a cursor and per-row change states, along with
 * shared helpers for type and property names. ORBNormalizeValue brings any QVariant to one
 * canonical form per column type; SetValue and a type-changing AppendFrom pass values through it.
 * TPrivate holds the data, FVisible (which maps cursor positions to non-deleted rows) and an edit
 * buffer. Fields are added while closed. Append or Edit fills the buffer, SetValue writes into it,
 * and Post, which navigation also triggers, stores it in the row.
 */
#include "ORBMemTable.h"

#include "ORBBinStorage.h"
#include "ORBJsonStorage.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QDateTime>
#include <QTime>
#include <QUuid>

namespace {

struct TTypeName {
  TORBDataType Type;
  const char *Name;
};

// Both lookups scan this list in order, and reading by name ignores case, so the first entry whose
// name matches wins.
const TTypeName CTypeNames[] = {
    {TORBDataType::Boolean, "Boolean"},       {TORBDataType::SByte, "SByte"},
    {TORBDataType::Int16, "Int16"},           {TORBDataType::Int32, "Int32"},
    {TORBDataType::Int64, "Int64"},           {TORBDataType::Byte, "Byte"},
    {TORBDataType::UInt16, "UInt16"},         {TORBDataType::UInt32, "UInt32"},
    {TORBDataType::UInt64, "UInt64"},         {TORBDataType::Single, "Single"},
    {TORBDataType::Double, "Double"},         {TORBDataType::Extended, "Extended"},
    {TORBDataType::Currency, "Currency"},     {TORBDataType::BCD, "BCD"},
    {TORBDataType::FmtBCD, "FmtBCD"},         {TORBDataType::DateTime, "DateTime"},
    {TORBDataType::Date, "Date"},             {TORBDataType::Time, "Time"},
    {TORBDataType::DateTimeStamp, "DateTimeStamp"},
    {TORBDataType::AnsiString, "AnsiString"}, {TORBDataType::WideString, "WideString"},
    {TORBDataType::ByteString, "ByteString"}, {TORBDataType::Memo, "Memo"},
    {TORBDataType::WideMemo, "WideMemo"},     {TORBDataType::Blob, "Blob"},
    {TORBDataType::HBlob, "HBlob"},           {TORBDataType::HMemo, "HMemo"},
    {TORBDataType::HWideMemo, "HWideMemo"},   {TORBDataType::GUID, "GUID"},
};

bool IsSigned(TORBDataType T) {
  return T == TORBDataType::SByte || T == TORBDataType::Int16 || T == TORBDataType::Int32 ||
         T == TORBDataType::Int64;
}
bool IsUnsigned(TORBDataType T) {
  return T == TORBDataType::Byte || T == TORBDataType::UInt16 || T == TORBDataType::UInt32 ||
         T == TORBDataType::UInt64;
}
bool IsTextType(TORBDataType T) {
  return T == TORBDataType::AnsiString || T == TORBDataType::WideString ||
         T == TORBDataType::Memo || T == TORBDataType::WideMemo || T == TORBDataType::HMemo ||
         T == TORBDataType::HWideMemo;
}

[[noreturn]] void Fail(const QString &AMsg) { throw EORBError(AMsg); }

// Integer ranges of the sized integer types, so a value never wraps silently on disk.
void CheckRange(TORBDataType T, qint64 V) {
  // Types not listed here, Int64, UInt64 and every non-integer type, return without a check.
  qint64 Lo = 0, Hi = 0;
  switch (T) {
  case TORBDataType::SByte: Lo = -128; Hi = 127; break;
  case TORBDataType::Int16: Lo = -32768; Hi = 32767; break;
  case TORBDataType::Int32: Lo = INT32_MIN; Hi = INT32_MAX; break;
  case TORBDataType::Byte: Lo = 0; Hi = 255; break;
  case TORBDataType::UInt16: Lo = 0; Hi = 65535; break;
  case TORBDataType::UInt32: Lo = 0; Hi = UINT32_MAX; break;
  default: return;
  }
  if (V < Lo || V > Hi)
    Fail(QStringLiteral("Value %1 is out of range for %2").arg(V).arg(ORBDataTypeName(T)));
}

// Example: " +007.50 " trims to "+007.50", matches, and loses its plus and two leading zeros to
// give "7.50". A double 2.5 is first written with four decimals as "2.5000". Trailing zeros are
// kept.
QString NormalizeDecimal(const QVariant &AValue) {
  QString S = AValue.typeId() == QMetaType::Double ? QString::number(AValue.toDouble(), 'f', 4)
                                                   : AValue.toString().trimmed();
  static const QRegularExpression CDecimal(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
  if (!CDecimal.match(S).hasMatch())
    Fail(QStringLiteral("\"%1\" is not a decimal number").arg(S));
  // One spelling per number: no "+", no leading zeros, so stored and read texts compare.
  QString Sign;
  if (S.startsWith(QLatin1Char('+')) || S.startsWith(QLatin1Char('-'))) {
    if (S[0] == QLatin1Char('-'))
      Sign = QStringLiteral("-");
    S.remove(0, 1);
  }
  int Lead = 0;
  // A leading zero is dropped only while another digit follows it, so "0.5" and "0" keep their
  // single zero.
  while (Lead + 1 < S.size() && S[Lead] == QLatin1Char('0') && S[Lead + 1].isDigit())
    ++Lead;
  return Sign + S.mid(Lead);
}

} // namespace

bool ORBIsLateType(TORBDataType AType) {
  switch (AType) {
  case TORBDataType::Memo: case TORBDataType::WideMemo: case TORBDataType::Blob:
  case TORBDataType::HBlob: case TORBDataType::HMemo: case TORBDataType::HWideMemo:
  case TORBDataType::ByteString:
    return true;
  default:
    return false;
  }
}

QString ORBDataTypeName(TORBDataType AType) {
  for (const TTypeName &N : CTypeNames)
    if (N.Type == AType)
      return QString::fromLatin1(N.Name);
  return QString();
}

// An unknown name yields TORBDataType::Unknown rather than an error; AddField refuses that type.
TORBDataType ORBDataTypeFromName(const QString &AName) {
  for (const TTypeName &N : CTypeNames)
    if (AName.compare(QLatin1String(N.Name), Qt::CaseInsensitive) == 0)
      return N.Type;
  return TORBDataType::Unknown;
}

// An invalid or null input becomes a null QVariant whatever the type. Each branch clears Ok when
// its conversion fails, and the single check at the end turns that into an error naming the value
// and the type.
QVariant ORBNormalizeValue(TORBDataType T, const QVariant &V) {
  if (!V.isValid() || V.isNull())
    return QVariant();
  bool Ok = true;
  QVariant R;
  if (T == TORBDataType::Boolean) {
    R = V.toBool();
  } else if (IsSigned(T)) {
    const qint64 I = V.toLongLong(&Ok);
    // The range is checked only when the conversion worked; a failed conversion stores 0, but the
    // Ok check below throws.
    if (Ok) CheckRange(T, I);
    R = I;
  } else if (IsUnsigned(T)) {
    const quint64 U = V.toULongLong(&Ok);
    // The cast to qint64 happens only when it cannot wrap; larger values skip CheckRange and are
    // stored as quint64.
    if (Ok && U <= quint64(INT64_MAX)) CheckRange(T, qint64(U));
    R = U;
  } else if (T == TORBDataType::Single || T == TORBDataType::Double ||
             T == TORBDataType::Extended || T == TORBDataType::Currency) {
    // Currency is kept as a double, while BCD and FmtBCD stay decimal text.
    R = V.toDouble(&Ok);
  } else if (T == TORBDataType::BCD || T == TORBDataType::FmtBCD) {
    R = NormalizeDecimal(V);
  } else if (T == TORBDataType::DateTime || T == TORBDataType::DateTimeStamp) {
    // Date-times are wall-clock values without a zone: kept as UTC-spec QDateTime with the
    // caller's date and time fields, so no local-time rule (DST gaps) can shift or void them.
    const QDateTime D = V.toDateTime();
    Ok = D.isValid();
    R = D.timeSpec() == Qt::UTC ? D : QDateTime(D.date(), D.time(), Qt::UTC);
  } else if (T == TORBDataType::Date) {
    // A QDateTime given for a Date or Time column contributes only that part.
    const QDate D = V.typeId() == QMetaType::QDateTime ? V.toDateTime().date() : V.toDate();
    Ok = D.isValid();
    R = D;
  } else if (T == TORBDataType::Time) {
    const QTime D = V.typeId() == QMetaType::QDateTime ? V.toDateTime().time() : V.toTime();
    Ok = D.isValid();
    R = D;
  } else if (IsTextType(T)) {
    R = V.toString();
  } else if (T == TORBDataType::GUID) {
    const QUuid U = V.typeId() == QMetaType::QUuid ? V.toUuid() : QUuid(V.toString());
    // QUuid yields the null UUID for text it cannot read, so a null result counts as valid only
    // when the text contains "00000000-".
    Ok = !U.isNull() || V.toString().contains(QLatin1String("00000000-"));
    R = U;
  } else if (T == TORBDataType::Blob || T == TORBDataType::HBlob ||
             T == TORBDataType::ByteString) {
    R = V.toByteArray();
  } else {
    Fail(QStringLiteral("Unsupported data type"));
  }
  if (!Ok)
    Fail(QStringLiteral("Cannot convert \"%1\" to %2").arg(V.toString(), ORBDataTypeName(T)));
  return R;
}

namespace {
struct TPropKinds {
  QHash<QString, TORBPropKind> Exact, Folded;  // Folded: lower case, names unique that way
};

// Built once, on the first call, in a function-local static.
const TPropKinds &PropKinds() {
  // Per object kind, as the platform writes them; one kind per name across objects.
  static const TPropKinds CKinds = [] {
    TPropKinds K;
    auto Add = [&K](TORBPropKind AKind, std::initializer_list<const char *> ANames) {
      for (const char *N : ANames)
        K.Exact.insert(QString::fromLatin1(N), AKind);
    };
    // Manager
    Add(TORBPropKind::Bool, {"UpdatesRegistry"});
    // Table (and the TabID of a change)
    Add(TORBPropKind::Str, {"Name", "SourceName"});
    Add(TORBPropKind::Int, {"SourceID", "TabID", "MinimumCapacity"});
    Add(TORBPropKind::Bool, {"EnforceConstraints", "CheckNotNull", "CheckReadOnly"});
    // Column
    Add(TORBPropKind::Enum, {"DataType", "SourceDataType"});
    Add(TORBPropKind::Int, {"Precision", "Scale", "Size", "AutoIncrementSeed",
                            "AutoIncrementStep", "SourcePrecision", "SourceScale", "SourceSize"});
    Add(TORBPropKind::Bool,
        {"Searchable", "AllowNull", "FixedLen", "BlobData", "ReadOnly", "AutoInc", "ROWID",
         "Default", "RowVersion", "Internal", "Calculated", "Volatile", "Unnamed", "Virtual",
         "Base", "Expr", "AutoIncrement", "OAllowNull", "OUnique", "OReadOnly", "OInUpdate",
         "OInWhere", "OInKey", "OAfterInsChanged", "OAfterUpdChanged"});
    Add(TORBPropKind::Str, {"Caption", "Expression", "OriginTabName", "OriginColName",
                            "SourceDataTypeName", "SourceDirectory", "SourceGenerator"});
    // Constraint list (older files)
    Add(TORBPropKind::Bool, {"Enforce"});
    // Row and change
    Add(TORBPropKind::Int, {"RowID"});
    Add(TORBPropKind::Enum, {"RowState", "RowPriorState"});
    // The column flag ROWID and the row's RowID differ only in case: such names are known
    // only as written.
    QHash<QString, int> Seen;
    // Counts each lower-cased name. Folded gets only the names seen once, so "ROWID" (Bool) and
    // "RowID" (Int) each need their exact spelling, and "rowid" yields Unknown.
    for (auto It = K.Exact.cbegin(); It != K.Exact.cend(); ++It)
      ++Seen[It.key().toLower()];
    for (auto It = K.Exact.cbegin(); It != K.Exact.cend(); ++It)
      if (Seen.value(It.key().toLower()) == 1)
        K.Folded.insert(It.key().toLower(), It.value());
    return K;
  }();
  return CKinds;
}
} // namespace

// Tries the exact spelling first, then the case-folded table; a name unknown both ways is
// TORBPropKind::Unknown.
TORBPropKind ORBPropertyKind(const QString &AName) {
  const TPropKinds &K = PropKinds();
  const auto It = K.Exact.constFind(AName);
  if (It != K.Exact.constEnd())
    return *It;
  return K.Folded.value(AName.toLower(), TORBPropKind::Unknown);
}

// Zero columns count as one, so a table without columns still has its row count bounded; the
// product is formed in 64 bits.
void ORBCheckTableSize(qsizetype AColumns, qsizetype ARows) {
  if (AColumns > CORBMaxColumns)
    Fail(QStringLiteral("table of more than %1 columns").arg(CORBMaxColumns));
  if (qint64(ARows) * qMax<qint64>(AColumns, 1) > CORBMaxCells)
    Fail(QStringLiteral("table of more than %1 cells (%2 columns, %3 rows or more)")
             .arg(CORBMaxCells).arg(AColumns).arg(ARows));
}

// ---------------------------------------------------------------------------------------

enum class TEditMode { None, Insert, Edit };

// FRecNo is a position in FVisible, not in FData.Rows, and is -1 when no row is visible. FBuffer
// holds one value per column while FMode is Insert or Edit.
struct TORBMemTable::TPrivate {
  TORBTableData FData;
  QList<int> FVisible;  // indexes into FData.Rows of the rows that are not deleted
  bool FActive = false;
  int FRecNo = -1;
  bool FEof = true;
  TEditMode FMode = TEditMode::None;
  QList<QVariant> FBuffer;
  // RowID for the next posted insert; Rebuild resets it to one past the largest RowID present.
  qint64 FNextRowID = 0;

  // Must run after any change to FData.Rows. It moves the cursor to the first visible row and
  // leaves edit mode. Example: rows with RowIDs 0, 4 and 2, where 4 is deleted, give FVisible {0,
  // 2} and FNextRowID 5, because deleted rows still count.
  void Rebuild() {
    FVisible.clear();
    FNextRowID = 0;
    for (int I = 0; I < FData.Rows.size(); ++I) {
      if (FData.Rows[I].RowState != TORBRowState::Deleted)
        FVisible.append(I);
      FNextRowID = qMax(FNextRowID, FData.Rows[I].RowID + 1);
    }
    FRecNo = FVisible.isEmpty() ? -1 : 0;
    FEof = FVisible.isEmpty();
    FMode = TEditMode::None;
  }
  // The caller must ensure FRecNo >= 0; nothing is checked here.
  TORBRow &CurrentRow() { return FData.Rows[FVisible[FRecNo]]; }
  const TORBRow &CurrentRow() const { return FData.Rows[FVisible[FRecNo]]; }
  void CheckField(int AField) const {
    if (AField < 0 || AField >= FData.Columns.size())
      Fail(QStringLiteral("Field index %1 out of range").arg(AField));
  }
  void CheckActive() const {
    if (!FActive)
      Fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
  }
};

TORBMemTable::TORBMemTable() : d(std::make_unique<TPrivate>()) {}
TORBMemTable::~TORBMemTable() = default;

// Fields can be added only while closed, and names must be unique ignoring case, as FindField
// compares. Size, precision and scale are stored as given.
void TORBMemTable::AddField(const QString &AName, TORBDataType AType, int ASize,
                            int APrecision, int AScale) {
  if (d->FActive)
    Fail(QStringLiteral("Cannot add field %1 to an open dataset").arg(AName));
  if (AName.isEmpty() || FindField(AName) >= 0)
    Fail(QStringLiteral("Duplicate or empty field name \"%1\"").arg(AName));
  if (AType == TORBDataType::Unknown)
    Fail(QStringLiteral("Field \"%1\" has no data type").arg(AName));
  TORBColumn C;
  C.Name = AName;
  C.DataType = AType;
  C.Size = ASize;
  C.Precision = APrecision;
  C.Scale = AScale;
  d->FData.Columns.append(C);
}

int TORBMemTable::FieldCount() const { return int(d->FData.Columns.size()); }

const TORBColumn &TORBMemTable::Field(int AIndex) const {
  d->CheckField(AIndex);
  return d->FData.Columns[AIndex];
}

int TORBMemTable::FindField(const QString &AName) const {
  for (int I = 0; I < d->FData.Columns.size(); ++I)
    if (d->FData.Columns[I].Name.compare(AName, Qt::CaseInsensitive) == 0)
      return I;
  return -1;
}

// Drops columns and rows together and leaves the dataset closed.
void TORBMemTable::ClearFields() {
  d->FData.Columns.clear();
  d->FData.Rows.clear();
  d->FActive = false;
  d->Rebuild();
}

// Needs at least one field; rows already in the data stay, and the cursor goes to the first
// visible row.
void TORBMemTable::Open() {
  if (d->FData.Columns.isEmpty())
    Fail(QStringLiteral("Cannot open a dataset without fields"));
  d->FActive = true;
  d->Rebuild();
}

// Every row is discarded while the columns stay, so the data must be saved before closing.
void TORBMemTable::Close() {
  d->FActive = false;
  d->FData.Rows.clear();
  d->Rebuild();
}

bool TORBMemTable::Active() const { return d->FActive; }

int TORBMemTable::RecordCount() const { return int(d->FVisible.size()); }
int TORBMemTable::RecNo() const { return d->FRecNo; }

// An out-of-range position fails before anything else. A pending edit is posted before the move,
// so if Post throws, the cursor stays where it was.
void TORBMemTable::SetRecNo(int ARow) {
  if (ARow < 0 || ARow >= d->FVisible.size())
    Fail(QStringLiteral("Record %1 out of range").arg(ARow));
  if (d->FMode != TEditMode::None)
    Post();
  d->FRecNo = ARow;
  d->FEof = false;
}

// On an empty dataset RecNo becomes -1, Eof becomes true and the result is false.
bool TORBMemTable::First() {
  if (d->FMode != TEditMode::None)
    Post();
  d->FRecNo = d->FVisible.isEmpty() ? -1 : 0;
  d->FEof = d->FVisible.isEmpty();
  return !d->FEof;
}

// At the last row RecNo stays where it is; only Eof is set and false is returned.
bool TORBMemTable::Next() {
  if (d->FMode != TEditMode::None)
    Post();
  if (d->FRecNo + 1 < d->FVisible.size()) {
    ++d->FRecNo;
    return true;
  }
  d->FEof = true;
  return false;
}

bool TORBMemTable::Eof() const { return d->FEof; }
bool TORBMemTable::IsEditing() const { return d->FMode != TEditMode::None; }

// The buffer starts with one null per column, and the row exists only after Post. A pending edit
// is posted first, so an overflow there throws before the append starts.
void TORBMemTable::Append() {
  d->CheckActive();
  if (d->FMode != TEditMode::None)
    Post();
  d->FBuffer = QList<QVariant>(d->FData.Columns.size());
  d->FMode = TEditMode::Insert;
}

// Calling Edit while already editing or inserting keeps the current buffer.
void TORBMemTable::Edit() {
  d->CheckActive();
  if (d->FMode != TEditMode::None)
    return;
  if (d->FRecNo < 0)
    Fail(QStringLiteral("Cannot edit: the dataset is empty"));
  d->FBuffer = d->CurrentRow().Current;
  d->FBuffer.resize(d->FData.Columns.size());  // a row handed over short gets its nulls here
  d->FMode = TEditMode::Edit;
}

// Only AnsiString, WideString and ByteString values are length-checked, and only when the column
// Size is positive. For example, "abcdef" in a WideString column of Size 5 has 6 > 5 and fails,
// leaving the buffer and mode intact for a retry or Cancel.
void TORBMemTable::Post() {
  if (d->FMode == TEditMode::None)
    return;
  for (int I = 0; I < d->FData.Columns.size(); ++I) {
    const TORBColumn &C = d->FData.Columns[I];
    const QVariant &V = d->FBuffer[I];
    if (!V.isValid() || C.Size <= 0)
      continue;
    const bool IsString = C.DataType == TORBDataType::AnsiString ||
                          C.DataType == TORBDataType::WideString;
    const qsizetype Len = IsString ? V.toString().size()
                          : C.DataType == TORBDataType::ByteString ? V.toByteArray().size()
                                                                    : 0;
    if (Len > C.Size)
      Fail(QStringLiteral("Column overflow: value of %1 has %2 characters, column size is %3")
               .arg(C.Name).arg(Len).arg(C.Size));
  }
  // An inserted row takes the next RowID and goes to the end of both lists, and the cursor follows
  // it.
  if (d->FMode == TEditMode::Insert) {
    TORBRow R;
    R.RowID = d->FNextRowID++;
    R.RowState = TORBRowState::Inserted;
    R.Current = d->FBuffer;
    d->FData.Rows.append(R);
    d->FVisible.append(int(d->FData.Rows.size() - 1));
    d->FRecNo = int(d->FVisible.size() - 1);
  } else {
    TORBRow &R = d->CurrentRow();
    // Original is captured only on the first edit of an Unchanged row. Modified rows keep their
    // first original, and Inserted rows stay Inserted.
    if (R.RowState == TORBRowState::Unchanged) {
      R.Original = R.Current;
      R.RowState = TORBRowState::Modified;
    }
    R.Current = d->FBuffer;
  }
  d->FEof = false;
  d->FMode = TEditMode::None;
  d->FBuffer.clear();
}

// Drops the buffer without checks, even when not editing.
void TORBMemTable::Cancel() {
  d->FMode = TEditMode::None;
  d->FBuffer.clear();
}

// While inserting, Delete only abandons the unposted row. Otherwise a pending edit is discarded,
// not posted, before the current row goes.
void TORBMemTable::Delete() {
  d->CheckActive();
  if (d->FMode == TEditMode::Insert) {
    Cancel();
    return;
  }
  Cancel();
  if (d->FRecNo < 0)
    Fail(QStringLiteral("Cannot delete: the dataset is empty"));
  const int Phys = d->FVisible[d->FRecNo];
  TORBRow &R = d->FData.Rows[Phys];
  if (R.RowState == TORBRowState::Inserted) {
    // An Inserted row is removed outright, so it adds nothing to DeletedCount.
    d->FData.Rows.removeAt(Phys);
  } else {
    // A deleted row keeps the values it had when it was read, for the change journal.
    if (R.RowState == TORBRowState::Unchanged)
      R.Original = R.Current;
    // PriorState records whether the row was Unchanged or Modified before it was deleted.
    R.PriorState = R.RowState;
    R.RowState = TORBRowState::Deleted;
    R.Current.clear();
  }
  // Rebuild moves the cursor to the first row, so the old position is restored and clamped. For
  // example, deleting position 3 of 4 visible rows leaves the cursor at 2.
  const int Keep = d->FRecNo;
  d->Rebuild();
  d->FRecNo = d->FVisible.isEmpty() ? -1 : qMin(Keep, int(d->FVisible.size() - 1));
}

// Deleted rows are dropped too, so no change state survives; the columns and the open state stay.
void TORBMemTable::EmptyDataSet() {
  Cancel();
  d->FData.Rows.clear();
  d->Rebuild();
}

// While editing, the buffer is read, so unposted changes show. A stored row shorter than the
// column list yields null for the missing fields.
QVariant TORBMemTable::Value(int AField) const {
  d->CheckField(AField);
  if (d->FMode != TEditMode::None)
    return d->FBuffer[AField];
  if (d->FRecNo < 0)
    return QVariant();
  return d->CurrentRow().Current.value(AField);
}

QVariant TORBMemTable::Value(const QString &AField) const {
  const int I = FindField(AField);
  if (I < 0)
    Fail(QStringLiteral("Field '%1' not found").arg(AField));
  return Value(I);
}

// Null here means an invalid QVariant, which is how ORBNormalizeValue stores nulls.
bool TORBMemTable::IsNull(int AField) const { return !Value(AField).isValid(); }

// Normalizing here makes a conversion or range error throw at SetValue rather than at Post, and
// the buffer slot is left unchanged.
void TORBMemTable::SetValue(int AField, const QVariant &AValue) {
  d->CheckField(AField);
  if (d->FMode == TEditMode::None)
    Fail(QStringLiteral("Dataset not in edit or insert mode"));
  d->FBuffer[AField] = ORBNormalizeValue(d->FData.Columns[AField].DataType, AValue);
}

void TORBMemTable::SetValue(const QString &AField, const QVariant &AValue) {
  const int I = FindField(AField);
  if (I < 0)
    Fail(QStringLiteral("Field '%1' not found").arg(AField));
  SetValue(I, AValue);
}

// ARow is a visible position like RecNo, so Deleted rows are never reached.
TORBRowState TORBMemTable::RowState(int ARow) const {
  if (ARow < 0 || ARow >= d->FVisible.size())
    Fail(QStringLiteral("Record %1 out of range").arg(ARow));
  return d->FData.Rows[d->FVisible[ARow]].RowState;
}

// Physical rows minus visible ones, which is the number of rows marked Deleted.
int TORBMemTable::DeletedCount() const {
  return int(d->FData.Rows.size() - d->FVisible.size());
}

const TORBTableData &TORBMemTable::Data() const { return d->FData; }

// The data is taken as it is, without normalizing values, and the dataset is opened even if it has
// no columns.
void TORBMemTable::SetData(TORBTableData AData) {
  d->FData = std::move(AData);
  d->FActive = true;
  d->Rebuild();
}

// The Name property fills in only when the data carries no name; the stored data is not altered.
QByteArray TORBMemTable::SaveToBinary() const {
  TORBTableData Copy = d->FData;
  if (Copy.Name.isEmpty())
    Copy.Name = Name;
  return TORBBinStorage::Save(Copy);
}

void TORBMemTable::LoadFromBinary(const QByteArray &AData) {
  TORBTableData T = TORBBinStorage::Load(AData);  // throws before anything changes
  Name = T.Name;
  SetData(std::move(T));
}

QByteArray TORBMemTable::SaveToJson() const {
  TORBTableData Copy = d->FData;
  if (Copy.Name.isEmpty())
    Copy.Name = Name;
  return TORBJsonStorage::Save(Copy);
}

// A failed Load throws before Name or the data change.
void TORBMemTable::LoadFromJson(const QByteArray &AData) {
  TORBTableData T = TORBJsonStorage::Load(AData);
  Name = T.Name;
  SetData(std::move(T));
}

// Columns are matched by name, ignoring case. This table's columns win, or the source's are used
// when this table has none. Unmatched source columns are dropped, and own columns without a source
// get nulls. Deleted source rows are skipped, and each appended row gets a fresh RowID.
void TORBMemTable::AppendFrom(const TORBMemTable &ASource) {
  const TORBTableData &S = ASource.d->FData;
  QList<TORBColumn> Cols = d->FData.Columns.isEmpty() ? S.Columns : d->FData.Columns;
  QList<int> Map;  // own column -> source column, by name
  for (const TORBColumn &C : Cols) {
    int J = -1;
    for (int K = 0; K < S.Columns.size() && J < 0; ++K)
      if (S.Columns[K].Name.compare(C.Name, Qt::CaseInsensitive) == 0)
        J = K;
    Map.append(J);
  }
  // When the columns line up one-to-one with equal types, values are copied as they are; otherwise
  // each one goes through ORBNormalizeValue, which may throw.
  bool Same = Cols.size() == S.Columns.size();
  for (int I = 0; Same && I < Cols.size(); ++I)
    Same = Map[I] == I && Cols[I].DataType == S.Columns[I].DataType;
  // Convert everything first so that a bad value leaves this table as it was.
  QList<TORBRow> Added;
  Added.reserve(S.Rows.size());
  qint64 Next = d->FNextRowID;
  for (const TORBRow &R : S.Rows) {
    if (R.RowState == TORBRowState::Deleted)
      continue;
    TORBRow N;
    N.RowID = Next++;
    if (Same) {
      N.Current = R.Current;  // values of a table are canonical already: share them
    } else {
      for (int I = 0; I < Cols.size(); ++I)
        N.Current.append(Map[I] < 0 ? QVariant()
                                    : ORBNormalizeValue(Cols[I].DataType, R.Current.value(Map[I])));
    }
    Added.append(N);
  }
  // A pending edit is discarded, not posted. The dataset is then opened, and Rebuild moves the
  // cursor to the first row.
  Cancel();
  d->FData.Columns = Cols;
  d->FData.Rows.append(Added);
  d->FActive = true;
  d->Rebuild();
}
