#pragma once
// TORBBinStorage: reads and writes a table in the binary storage ("ADBS", little-endian,
// name dictionary at the end). See docs/table-formats.md.
#include "ORBMemTable.h"

#include <QByteArray>
#include <QString>

class TORBBinStorage {
public:
  // Writes stream version 15. Raises EORBError for a value the format cannot hold.
  static QByteArray Save(const TORBTableData &ATable);
  // Reads versions 11..15; any inconsistency raises EORBError (nothing is read past the end).
  static TORBTableData Load(const QByteArray &AData);

  // The 8-bit code page of ANSI columns (Windows-1252); unmappable characters become "?".
  static QByteArray ToAnsi(const QString &AText);
  static QString FromAnsi(const QByteArray &ABytes);

  // Day numbers of the storages: 0001-01-01 is day 1.
  static qint64 DayNumber(const QDate &ADate);
  static QDate DateFromDayNumber(qint64 ADay);
};
