/*
 * Writes one table as a binary storage stream. TWriter appends objects and properties to a body
 * buffer and names each one by its index in a dictionary, which it builds as names are first used.
 * Finish then prepends a 12-byte header and appends that dictionary. An object is 0xFF plus a
 * one-byte name index and ends with 0xFE; a property is a 16-bit name index followed by its value.
 * Save walks a fixed tree: the manager, a table list holding one table with its columns and rows,
 * and then an updates journal.
 */
#include "ORBBinStorage.h"
#include "ORBBinValues.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <cstring>

namespace {

[[noreturn]] void Fail(const QString &AMsg) {
  throw EORBError(QStringLiteral("Binary storage: ") + AMsg);
}

// Object names get the first dictionary slots: they are written as one byte.
const char *const CObjectNames[] = {
    "Manager", "TableList", "Table", "ColumnList", "Column", "ConstraintList", "ViewList",
    "RowList", "Row", "Original", "Current", "Proposed", "RelationList", "UpdatesJournal",
    "Changes", "Change"};

// A property's 16-bit index is written low byte first, and a leading 0xFF or 0xFE reads as an
// object marker. So no index whose low byte is one of those is ever given out: after 253 the next
// index is 256.
bool SkippedIndex(int AIndex) { return (AIndex & 0xFF) >= 0xFE; }

QString RowStateId(TORBRowState S) {
  switch (S) {
  case TORBRowState::Unchanged: return QStringLiteral("rsUnchanged");
  case TORBRowState::Inserted: return QStringLiteral("rsInserted");
  case TORBRowState::Modified: return QStringLiteral("rsModified");
  case TORBRowState::Deleted: return QStringLiteral("rsDeleted");
  case TORBRowState::Detached: return QStringLiteral("rsDetached");
  }
  return QString();
}

// ---- writer ---------------------------------------------------------------------------

class TWriter {
public:
  // Registers the object names first, so their indexes, 0 to 15, fit the single byte that Begin
  // writes.
  TWriter() {
    for (const char *N : CObjectNames)
      Index(QString::fromLatin1(N));
  }
  TORBBinOut FBody;

  void Begin(const char *AName) {
    FBody.U8(0xFF);
    FBody.U8(quint8(Literal(AName)));
  }
  void End() { FBody.U8(0xFE); }
  void Prop(const char *AName) { FBody.U16(quint16(Literal(AName))); }
  void Str(const char *AName, const QString &AValue) {
    Prop(AName);
    const QByteArray W = TORBBinValues::Utf16(AValue);
    FBody.U32(quint32(W.size()));
    FBody.Raw(W);
  }
  void Int(const char *AName, qint64 AValue) {
    Prop(AName);
    FBody.U32(quint32(AValue));
  }
  void Bool(const char *AName, bool AValue) {
    Prop(AName);
    FBody.U8(AValue ? 1 : 0);
  }
  void Enum(const char *AName, const QString &AId) {
    Prop(AName);
    FBody.U16(quint16(Index(AId)));
  }

  QByteArray Finish() {
    TORBBinOut Out;
    Out.Raw("ADBS", 4);
    Out.U16(15);
    Out.U16(0);
    // The dictionary starts right after the body: 12 header bytes (magic, version, zero padding
    // word, this offset) plus the body size. Names follow in index order, each as a 16-bit byte
    // length and UTF-16LE text. Skipped indexes get no entry, and the reader skips the same ones
    // while numbering.
    Out.U32(quint32(12 + FBody.FData.size()));
    Out.Raw(FBody.FData);
    for (const QString &N : FNames) {
      const QByteArray W = TORBBinValues::Utf16(N);
      Out.U16(quint16(W.size()));
      Out.Raw(W);
    }
    return Out.FData;
  }

private:
  QHash<QString, int> FIndex;
  // Keyed by pointer, so only the very same literal hits this cache. A different pointer with
  // equal text falls through to Index, which deduplicates by text and returns the same number.
  QHash<const char *, int> FLiterals;  // names in the code, looked up by address: per row

  int Literal(const char *AName) {
    const auto It = FLiterals.constFind(AName);
    if (It != FLiterals.constEnd())
      return *It;
    const int I = Index(QString::fromLatin1(AName));
    FLiterals.insert(AName, I);
    return I;
  }
  QStringList FNames;
  int FNext = 0;

  // FNames grows in step with FNext, so a name's position there matches its index. After 0xFFFD
  // the skip jumps past 0xFFFF, so every later new name fails.
  int Index(const QString &AName) {
    const auto It = FIndex.constFind(AName);
    if (It != FIndex.constEnd())
      return *It;
    while (SkippedIndex(FNext))
      ++FNext;
    if (FNext > 0xFFFF)
      Fail(QStringLiteral("too many names"));
    FIndex.insert(AName, FNext);
    FNames.append(AName);
    return FNext++;
  }
};

void WriteColumn(TWriter &W, const TORBColumn &C, int AIndex) {
  W.Begin("Column");
  W.Str("Name", C.Name);
  W.Str("SourceName", C.Name);
  W.Int("SourceID", AIndex + 1);
  W.Enum("DataType", QStringLiteral("dt") + ORBDataTypeName(C.DataType));
  // Zero sizes and false flags are left out; the reader starts AllowNull at false.
  if (C.Precision != 0) W.Int("Precision", C.Precision);
  if (C.Scale != 0) W.Int("Scale", C.Scale);
  if (C.Size != 0) W.Int("Size", C.Size);
  W.Bool("Searchable", true);
  if (C.AllowNull) W.Bool("AllowNull", true);
  if (C.FixedLen) W.Bool("FixedLen", true);
  if (ORBIsLateType(C.DataType)) W.Bool("BlobData", true);
  W.Bool("Base", true);
  if (C.AllowNull) W.Bool("OAllowNull", true);
  W.Bool("OInUpdate", true);
  W.Bool("OInWhere", true);
  W.Str("OriginColName", C.Name);
  // The source's own sizes, as the platform writes them beside the column's.
  if (C.Precision != 0) W.Int("SourcePrecision", C.Precision);
  if (C.Scale != 0) W.Int("SourceScale", C.Scale);
  if (C.Size != 0) W.Int("SourceSize", C.Size);
  W.End();
}

void WriteVersion(TWriter &W, const char *AName, const TORBTableData &T,
                  const QList<QVariant> &AValues) {
  W.Begin(AName);
  for (int Pass = 0; Pass < 2; ++Pass)  // late columns (blobs, memos) after the others
    for (int I = 0; I < T.Columns.size(); ++I) {
      const TORBDataType Type = T.Columns[I].DataType;
      // A value that is an invalid QVariant counts as null and writes nothing. This includes every
      // position past the end of AValues, because value() returns an invalid QVariant there.
      if (ORBIsLateType(Type) != (Pass == 1) || !AValues.value(I).isValid())
        continue;
      // The column index takes the property's 16-bit slot; Save's 254-column limit keeps its low
      // byte below 0xFE.
      W.FBody.U16(quint16(I));
      TORBBinValues::Write(W.FBody, Type, AValues[I]);
    }
  W.End();
}

void WriteRow(TWriter &W, const TORBTableData &T, const TORBRow &R) {
  W.Begin("Row");
  W.Int("RowID", R.RowID);
  if (R.RowState != TORBRowState::Unchanged) W.Enum("RowState", RowStateId(R.RowState));
  if (R.PriorState != TORBRowState::Detached)
    W.Enum("RowPriorState", RowStateId(R.PriorState));
  switch (R.RowState) {
  case TORBRowState::Modified:
    WriteVersion(W, "Original", T, R.Original);
    WriteVersion(W, "Current", T, R.Current);
    break;
  case TORBRowState::Inserted:
    WriteVersion(W, "Current", T, R.Current);
    break;
  case TORBRowState::Deleted:
    WriteVersion(W, "Original", T, R.Original);
    break;
  // Unchanged and any other state write Current under the name Original; the reader moves an
  // Original-only row of such a state back into Current.
  default:
    WriteVersion(W, "Original", T, R.Current);
  }
  W.End();
}

} // namespace

QByteArray TORBBinStorage::Save(const TORBTableData &T) {
  // Column indexes share the property slot, so they must avoid the marker bytes too.
  if (T.Columns.size() > 254)
    Fail(QStringLiteral("more than 254 columns"));
  ORBCheckTableSize(T.Columns.size(), T.Rows.size());  // never write what we would refuse to read
  TWriter W;
  W.FBody.FData.reserve(1024 + T.Rows.size() * (24 + 16 * T.Columns.size()));
  W.Begin("Manager");
  W.Bool("UpdatesRegistry", true);
  W.Begin("TableList");
  W.Begin("Table");
  W.Str("Name", T.Name);
  W.Str("SourceName", T.Name);
  W.Int("SourceID", 1);
  W.Int("TabID", 0);
  W.Bool("EnforceConstraints", false);
  W.Int("MinimumCapacity", 50);
  W.Begin("ColumnList");
  for (int I = 0; I < T.Columns.size(); ++I)
    WriteColumn(W, T.Columns[I], I);
  W.End();
  W.Begin("ConstraintList");
  W.End();
  W.Begin("ViewList");
  W.End();
  W.Begin("RowList");
  for (const TORBRow &R : T.Rows)
    WriteRow(W, T, R);
  W.End();
  W.End();  // Table
  W.End();  // TableList
  W.Begin("RelationList");
  W.End();
  W.Begin("UpdatesJournal");
  W.Begin("Changes");
  for (const TORBRow &R : T.Rows) {
    if (R.RowState == TORBRowState::Unchanged)
      continue;
    W.Begin("Change");
    W.Int("TabID", 0);
    W.Int("RowID", R.RowID);
    W.End();
  }
  W.End();
  W.End();
  W.End();  // Manager
  return W.Finish();
}
