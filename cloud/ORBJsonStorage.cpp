#include "ORBJsonStorage.h"

// Temporary: the JSON storage lands in the next commit.
QByteArray TORBJsonStorage::Save(const TORBTableData &) {
  throw EORBError(QStringLiteral("JSON storage: not available yet"));
}
TORBTableData TORBJsonStorage::Load(const QByteArray &) {
  throw EORBError(QStringLiteral("JSON storage: not available yet"));
}
