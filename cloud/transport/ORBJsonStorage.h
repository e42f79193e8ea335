#pragma once
// TORBJsonStorage: reads and writes a table in the JSON storage ("FDBS"). Uses the ordered
// JSON text of ORBJsonText.h, so 64-bit integers and property order survive.
#include "ORBMemTable.h"

#include <QByteArray>

class TORBJsonStorage {
public:
  static QByteArray Save(const TORBTableData &ATable);  // compact, Version 15
  static TORBTableData Load(const QByteArray &AData);   // raises EORBError on bad input
};
