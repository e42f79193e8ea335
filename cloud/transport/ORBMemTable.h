#pragma once
// TORBMemTable: our in-memory table (typed columns with sizes, rows, nulls, a current row,
// edit/post, append, empty), with the two storages the cloud's tables travel in: the
// binary storage ("ADBS") and the JSON storage ("FDBS"). See docs/table-formats.md.
#include "ORBErrors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// Column data types; the identifiers are those of the storages without their "dt" prefix.
enum class TORBDataType {
  Unknown,
  Boolean,
  SByte, Int16, Int32, Int64,
  Byte, UInt16, UInt32, UInt64,
  Single, Double, Extended,
  Currency, BCD, FmtBCD,
  DateTime, Date, Time, DateTimeStamp,
  AnsiString, WideString, ByteString,
  Memo, WideMemo, Blob, HBlob, HMemo, HWideMemo,
  GUID,
};

enum class TORBRowState { Unchanged, Inserted, Modified, Deleted, Detached };

struct TORBColumn {
  QString Name;
  TORBDataType DataType = TORBDataType::Unknown;
  int Size = 0;       // characters of string columns, bytes of byte strings
  int Precision = 0;  // BCD digits
  int Scale = 0;
  bool AllowNull = true;
  bool FixedLen = false;
};

// One stored row: its identity, its state and its versions. An unchanged row keeps its
// values in Current (Original stays empty); a modified row has both; an inserted row has
// Current only; a deleted row has Original only.
struct TORBRow {
  qint64 RowID = 0;
  TORBRowState RowState = TORBRowState::Unchanged;
  TORBRowState PriorState = TORBRowState::Detached;
  QList<QVariant> Original;
  QList<QVariant> Current;
};

// What the storages read and write: structure plus every row, deleted ones included.
struct TORBTableData {
  QString Name;
  QList<TORBColumn> Columns;
  QList<TORBRow> Rows;
};

// Storage helpers shared by the table and its storages.
bool ORBIsLateType(TORBDataType AType);      // Blob/Memo/byte strings: written last
QString ORBDataTypeName(TORBDataType AType);  // "AnsiString"; "" for Unknown
TORBDataType ORBDataTypeFromName(const QString &AName);  // Unknown when not a type name
// Converts a value to the column type's canonical QVariant; raises EORBError when impossible.
QVariant ORBNormalizeValue(TORBDataType AType, const QVariant &AValue);

// Value kinds of the properties the platform writes in both storages (docs/table-formats.md
// lists them with their sources). Names compare ignoring case, as the platform's reader does.
enum class TORBPropKind { Unknown, Bool, Int, Int64, Float, Str, Enum };
TORBPropKind ORBPropertyKind(const QString &AName);  // Unknown for a name the platform never writes

// Bounds of a table read from outside (query replies, the machine file): far above anything
// the cloud sends or a user keeps, low enough that a small hostile input cannot make the
// client allocate gigabytes. A row costs value slots only up to its last non-null value.
constexpr int CORBMaxColumns = 1024;
constexpr qint64 CORBMaxCells = qint64(1) << 20;  // rows x columns
// Raises EORBError when a table of AColumns columns cannot take ARows rows.
void ORBCheckTableSize(qsizetype AColumns, qsizetype ARows);
// For the readers: makes room for a value in column ACol of a row being read, growing its
// slots geometrically (a few allocations per row) but never past twice what is present.
inline void ORBGrowRow(QList<QVariant> &ARow, qsizetype ACol, qsizetype AColumns) {
  if (ACol >= ARow.capacity())
    ARow.reserve(qMin(AColumns, qMax(ACol + 1, 2 * ARow.size() + 4)));
  ARow.resize(ACol + 1);
}

class TORBMemTable {
public:
  TORBMemTable();
  ~TORBMemTable();
  TORBMemTable(const TORBMemTable &) = delete;
  TORBMemTable &operator=(const TORBMemTable &) = delete;

  QString Name;  // component name (the data-set list member name); may be empty

  // Structure
  void AddField(const QString &AName, TORBDataType AType, int ASize = 0, int APrecision = 0,
                int AScale = 0);
  int FieldCount() const;
  const TORBColumn &Field(int AIndex) const;
  int FindField(const QString &AName) const;  // -1 when absent; names compare ignoring case
  void ClearFields();                          // drops columns and rows

  // Open state: a table with columns is opened by Open() or by loading a storage.
  void Open();
  void Close();
  bool Active() const;

  // Rows and the current row. Values: QString for strings and memos, QByteArray for blobs
  // and byte strings, bool, qint64/quint64 for integers, double for floats and Currency,
  // QString decimal text for BCD, QDate / QTime / QDateTime, QUuid. A null is an invalid
  // QVariant.
  int RecordCount() const;         // rows that are not deleted
  int RecNo() const;               // 0-based current row, -1 when none
  void SetRecNo(int ARow);
  bool First();
  bool Next();                     // false (and Eof) past the last row
  bool Eof() const;
  void Append();                   // new row in insert state
  void Edit();                     // current row into edit state
  void Post();                     // checks sizes; raises EORBError on overflow
  void Cancel();
  void Delete();                   // deletes the current row
  void EmptyDataSet();             // removes every row, keeps the columns
  bool IsEditing() const;

  QVariant Value(int AField) const;
  QVariant Value(const QString &AField) const;  // raises EORBError for an unknown name
  bool IsNull(int AField) const;
  void SetValue(int AField, const QVariant &AValue);
  void SetValue(const QString &AField, const QVariant &AValue);

  TORBRowState RowState(int ARow) const;

  // Storages. Loading replaces structure and rows; bad input raises EORBError and leaves
  // the table as it was.
  QByteArray SaveToBinary() const;             // stream version 15
  void LoadFromBinary(const QByteArray &AData); // versions 11..15
  QByteArray SaveToJson() const;
  void LoadFromJson(const QByteArray &AData);

  // Appends the structure (when this table has none) and the rows of ASource.
  void AppendFrom(const TORBMemTable &ASource);

  // Whole-table access for the storages and the transport.
  const TORBTableData &Data() const;
  void SetData(TORBTableData AData);  // replaces structure and rows, opens the table
  int DeletedCount() const;           // deleted rows kept for the change journal

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};
