// Reading side of TORBBinStorage, plus the code page and day-number helpers.
#include "ORBBinStorage.h"
#include "ORBBinValues.h"

#include <QDate>
#include <QHash>

namespace {

[[noreturn]] void Fail(const QString &AMsg) {
  throw EORBError(QStringLiteral("Binary storage: ") + AMsg);
}

constexpr int CMaxDepth = 32;  // real files nest 6 deep; hostile ones must not blow the stack

// Windows-1252 characters 0x80..0x9F; the five unused codes map to the C1 controls, as the
// platform's converter does, so they survive a round trip.
const char16_t C1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// -1 when AId is not a row state identifier.
int RowStateFromId(const QString &AId) {
  static const QHash<QString, TORBRowState> CStates = {
      {QStringLiteral("rsunchanged"), TORBRowState::Unchanged},
      {QStringLiteral("rsinserted"), TORBRowState::Inserted},
      {QStringLiteral("rsmodified"), TORBRowState::Modified},
      {QStringLiteral("rsdeleted"), TORBRowState::Deleted},
      {QStringLiteral("rsdetached"), TORBRowState::Detached}};
  const auto It = CStates.constFind(AId.toLower());
  return It == CStates.constEnd() ? -1 : int(*It);
}

// The names the reader acts on, resolved once per dictionary entry instead of compared
// as text for every property of every row.
enum class TId : quint8 { Other, AllowNull, Column, ColumnList, Current, DataType, FixedLen, Manager, Name, Original, Precision, Proposed, Row, RowID, RowList, RowPriorState, RowState, Scale, Size, Table, TableList };
const char *const CIdNames[] = {"", "AllowNull", "Column", "ColumnList", "Current", "DataType", "FixedLen", "Manager", "Name", "Original", "Precision", "Proposed", "Row", "RowID", "RowList", "RowPriorState", "RowState", "Scale", "Size", "Table", "TableList"};

class TReader {
public:
  TReader(const QByteArray &AData, qsizetype ABodyEnd) : FIn(AData, 12, ABodyEnd) {}
  struct TEntry {
    QString Name;
    TId Id = TId::Other;
    TORBPropKind Kind = TORBPropKind::Unknown;
    qint8 RowState = -1;  // TORBRowState when the name is a row state identifier
    bool Used = false;
  };
  QList<TEntry> FDict;  // by dictionary index
  TORBBinIn FIn;

  void AddName(int AIndex, const QString &AName) {
    if (AIndex >= FDict.size())
      FDict.resize(AIndex + 1);
    TEntry &E = FDict[AIndex];
    E.Name = AName;
    E.Used = true;
    for (int I = 1; I < int(std::size(CIdNames)); ++I)
      if (AName == QLatin1String(CIdNames[I]))
        E.Id = TId(I);
    E.Kind = ORBPropertyKind(AName);
    E.RowState = qint8(RowStateFromId(AName));
  }
  TORBRowState RowStateOf(int AIndex) const {
    const TEntry &E = Entry(AIndex);
    if (E.RowState < 0)
      Fail(QStringLiteral("unknown row state \"%1\"").arg(E.Name));
    return TORBRowState(E.RowState);
  }
  const TEntry &Entry(int AIndex) const {
    if (AIndex >= FDict.size() || !FDict[AIndex].Used)
      Fail(QStringLiteral("name index %1 out of range").arg(AIndex));
    return FDict[AIndex];
  }
  const QString &Dict(int AIndex) const { return Entry(AIndex).Name; }
  bool NextIsChild() { return FIn.Peek() == 0xFF; }
  bool NextIsEnd() {
    if (FIn.Peek() != 0xFE)
      return false;
    FIn.U8();
    return true;
  }
  TId BeginObject() {
    if (FIn.U8() != 0xFF)
      Fail(QStringLiteral("object expected"));
    return Entry(FIn.U8()).Id;
  }
  // Reads one property; the name decides how the value is laid out.
  QPair<TId, QVariant> Property() {
    const TEntry &E = Entry(FIn.U16());
    switch (E.Kind) {
    case TORBPropKind::Bool: return {E.Id, FIn.U8() != 0};
    case TORBPropKind::Int: return {E.Id, qint64(qint32(FIn.U32()))};
    case TORBPropKind::Int64: return {E.Id, qint64(FIn.U64())};
    case TORBPropKind::Float: return {E.Id, FIn.U64()};
    case TORBPropKind::Str: return {E.Id, TORBBinValues::FromUtf16(FIn.Bytes(FIn.U32()))};
    case TORBPropKind::Enum: return {E.Id, int(FIn.U16())};  // the identifier's dictionary index
    case TORBPropKind::Unknown: break;
    }
    // The value of an unknown property has no length we could skip by.
    Fail(QStringLiteral("unknown property \"%1\"").arg(E.Name));
  }
  void SkipObject(int ADepth) {  // after BeginObject
    if (ADepth > CMaxDepth)
      Fail(QStringLiteral("objects nested too deep"));
    while (!NextIsEnd()) {
      if (NextIsChild()) {
        BeginObject();
        SkipObject(ADepth + 1);
      } else {
        Property();
      }
    }
  }

  TORBColumn Column() {
    TORBColumn C;
    C.AllowNull = false;  // flags are written only when true
    while (!NextIsEnd()) {
      if (NextIsChild()) {
        BeginObject();
        SkipObject(5);
        continue;
      }
      const auto [Id, V] = Property();
      if (Id == TId::Name) C.Name = V.toString();
      else if (Id == TId::DataType) {
        const QString Type = Dict(V.toInt());
        C.DataType = Type.startsWith(QLatin1String("dt")) ? ORBDataTypeFromName(Type.mid(2))
                                                           : TORBDataType::Unknown;
        if (C.DataType == TORBDataType::Unknown)
          Fail(QStringLiteral("unsupported data type \"%1\"").arg(Type));
      } else if (Id == TId::Precision) C.Precision = V.toInt();
      else if (Id == TId::Scale) C.Scale = V.toInt();
      else if (Id == TId::Size) C.Size = V.toInt();
      else if (Id == TId::AllowNull) C.AllowNull = V.toBool();
      else if (Id == TId::FixedLen) C.FixedLen = V.toBool();
    }
    if (C.DataType == TORBDataType::Unknown)
      Fail(QStringLiteral("column \"%1\" without data type").arg(C.Name));
    return C;
  }

  // Slots only up to the last value present: nulls cost nothing, so the memory of a row
  // follows the bytes it takes in the stream (a row of nulls is a few bytes for any width).
  QList<QVariant> Version(const QList<TORBColumn> &ACols) {
    QList<QVariant> Values;
    while (!NextIsEnd()) {
      if (NextIsChild())
        Fail(QStringLiteral("object inside row values"));
      const int Col = FIn.U16();
      if (Col >= ACols.size())
        Fail(QStringLiteral("column index %1 out of range").arg(Col));
      QVariant V = TORBBinValues::Read(FIn, ACols[Col].DataType);
      if (Col >= Values.size())
        ORBGrowRow(Values, Col, ACols.size());
      Values[Col] = std::move(V);
    }
    return Values;
  }

  bool Row(const QList<TORBColumn> &ACols, TORBRow &R) {
    QList<QVariant> Orig, Cur;
    bool HasOrig = false, HasCur = false;
    while (!NextIsEnd()) {
      if (NextIsChild()) {
        const TId Obj = BeginObject();
        if (Obj == TId::Original) { Orig = Version(ACols); HasOrig = true; }
        else if (Obj == TId::Current) { Cur = Version(ACols); HasCur = true; }
        else if (Obj == TId::Proposed) Version(ACols);
        else SkipObject(6);
        continue;
      }
      const auto [Id, V] = Property();
      if (Id == TId::RowID) R.RowID = V.toLongLong();
      else if (Id == TId::RowState) R.RowState = RowStateOf(V.toInt());
      else if (Id == TId::RowPriorState) R.PriorState = RowStateOf(V.toInt());
    }
    if (!HasOrig && !HasCur)
      Fail(QStringLiteral("row %1 without values").arg(R.RowID));
    switch (R.RowState) {
    case TORBRowState::Modified:
      R.Original = HasOrig ? Orig : Cur;
      R.Current = HasCur ? Cur : Orig;
      break;
    case TORBRowState::Deleted: R.Original = HasOrig ? Orig : Cur; break;
    case TORBRowState::Detached: return false;
    default: R.Current = HasCur ? Cur : Orig;
    }
    return true;
  }

  void Table(TORBTableData &T) {
    bool RowsRead = false;
    while (!NextIsEnd()) {
      if (!NextIsChild()) {
        const auto [Id, V] = Property();
        if (Id == TId::Name) T.Name = V.toString();
        continue;
      }
      const TId Obj = BeginObject();
      if (Obj == TId::ColumnList) {
        // Rows read so far hold one value per column known then: more columns would leave
        // them shorter than the table.
        if (RowsRead)
          Fail(QStringLiteral("column list after the rows"));
        while (!NextIsEnd()) {
          if (!NextIsChild()) { Property(); continue; }
          if (BeginObject() != TId::Column) Fail(QStringLiteral("column expected"));
          ORBCheckTableSize(T.Columns.size() + 1, 0);
          T.Columns.append(Column());
        }
      } else if (Obj == TId::RowList) {
        RowsRead = true;
        while (!NextIsEnd()) {
          if (!NextIsChild()) { Property(); continue; }
          if (BeginObject() != TId::Row) Fail(QStringLiteral("row expected"));
          ORBCheckTableSize(T.Columns.size(), T.Rows.size() + 1);
          TORBRow R;
          if (Row(T.Columns, R))
            T.Rows.append(std::move(R));
        }
      } else {
        SkipObject(3);
      }
    }
  }

  TORBTableData Manager() {
    if (BeginObject() != TId::Manager)
      Fail(QStringLiteral("no manager object"));
    TORBTableData First;
    bool Found = false;
    while (!NextIsEnd()) {
      if (!NextIsChild()) { Property(); continue; }
      if (BeginObject() != TId::TableList) { SkipObject(1); continue; }
      while (!NextIsEnd()) {
        if (!NextIsChild()) { Property(); continue; }
        if (BeginObject() != TId::Table) { SkipObject(2); continue; }
        TORBTableData T;
        Table(T);
        if (!Found) { First = std::move(T); Found = true; }
      }
    }
    if (!Found)
      Fail(QStringLiteral("no table"));
    return First;
  }
};

} // namespace

TORBTableData TORBBinStorage::Load(const QByteArray &AData) {
  if (AData.size() < 12 || !AData.startsWith("ADBS"))
    Fail(QStringLiteral("not a binary table storage"));
  TORBBinIn Head(AData, 4, 12);
  const quint16 Version = Head.U16();
  Head.U16();  // padding: undefined content
  const quint32 DictAt = Head.U32();
  if (Version < 11 || Version > 15)
    Fail(QStringLiteral("unsupported stream version %1").arg(Version));
  if (DictAt < 12 || DictAt > quint32(AData.size()))
    Fail(QStringLiteral("dictionary offset out of range"));
  TReader R(AData, DictAt);
  TORBBinIn Dict(AData, DictAt, AData.size());
  int Index = 0;
  while (!Dict.AtEnd()) {
    while ((Index & 0xFF) >= 0xFE)  // indexes that would read as object markers are unused
      ++Index;
    if (Index > 0xFFFF)  // a property refers to its name by 16 bits: later names are useless
      Fail(QStringLiteral("more than 65536 names in the dictionary"));
    R.AddName(Index++, TORBBinValues::FromUtf16(Dict.Bytes(Dict.U16())));
  }
  return R.Manager();
}

QByteArray TORBBinStorage::ToAnsi(const QString &AText) {
  QByteArray R(AText.size(), Qt::Uninitialized);
  for (qsizetype I = 0; I < AText.size(); ++I) {
    const char16_t C = AText[I].unicode();
    char B = '?';
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      B = char(C);
    } else {
      for (int K = 0; K < 32; ++K)
        if (C1252High[K] == C)
          B = char(0x80 + K);
    }
    R[I] = B;
  }
  return R;
}

QString TORBBinStorage::FromAnsi(const QByteArray &ABytes) {
  // Windows-1252 is Latin-1 except for 0x80..0x9F: convert fast, then patch those.
  QString R = QString::fromLatin1(ABytes);
  char16_t *Out = reinterpret_cast<char16_t *>(R.data());
  for (qsizetype I = 0; I < R.size(); ++I)
    if (Out[I] >= 0x80 && Out[I] < 0xA0)
      Out[I] = C1252High[Out[I] - 0x80];
  return R;
}

// QDate's Julian day of 0001-01-01 is 1721426; the storages count that day as 1.
qint64 TORBBinStorage::DayNumber(const QDate &ADate) { return ADate.toJulianDay() - 1721425; }
QDate TORBBinStorage::DateFromDayNumber(qint64 ADay) { return QDate::fromJulianDay(ADay + 1721425); }
