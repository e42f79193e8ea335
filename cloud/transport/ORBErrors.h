#pragma once
// The ordinary error class of the system: parsers, storages and handlers raise it for bad
// input; the inbound dispatch and the reply handler swallow it per message.
#include <QString>
#include <stdexcept>

class EORBError : public std::runtime_error {
public:
  explicit EORBError(const QString &AMsg) : std::runtime_error(AMsg.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};
