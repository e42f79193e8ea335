#pragma once
// zlib streams (RFC 1950) at the default level, as the table transport carries them.
#include <QByteArray>

class TORBZlib {
public:
  static QByteArray Compress(const QByteArray &AData);
  // Raises EORBError for a damaged stream, or when the output would pass AMaxSize bytes
  // (a small hostile stream must not make us allocate without bound).
  static QByteArray Decompress(const QByteArray &AData, qint64 AMaxSize = 512LL * 1024 * 1024);
};
