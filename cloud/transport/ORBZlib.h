#pragma once
// zlib streams (RFC 1950) at the default level, as the table transport carries them.
#include <QByteArray>

class TORBZlib {
public:
  static QByteArray Compress(const QByteArray &AData);
  // Raises EORBError for a damaged stream, or when the output would pass AMaxSize bytes
  // (a small hostile stream must not make us allocate without bound); the output never
  // holds more than AMaxSize bytes, whatever the stream claims.
  static QByteArray Decompress(const QByteArray &AData, qint64 AMaxSize = CMaxDefault);
  static constexpr qint64 CMaxDefault = 64LL * 1024 * 1024;
};
