/*
 * Compresses with zlib's one-shot compress2 and decompresses with a streaming inflate loop that
 * caps the output size. Every zlib failure becomes an EORBError.
 */
#include "ORBZlib.h"
#include "ORBErrors.h"

#include <zlib.h>

QByteArray TORBZlib::Compress(const QByteArray &AData) {
  // compressBound gives the worst-case output size, so one compress2 call always has room.
  // compress2 writes the actual length back into Len, which the truncate then applies.
  uLongf Len = compressBound(uLong(AData.size()));
  QByteArray R(qsizetype(Len), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef *>(R.data()), &Len,
                reinterpret_cast<const Bytef *>(AData.constData()), uLong(AData.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EORBError(QStringLiteral("zlib: compression failed"));
  R.truncate(qsizetype(Len));
  return R;
}

QByteArray TORBZlib::Decompress(const QByteArray &AData, qint64 AMaxSize) {
  z_stream S{};
  if (inflateInit(&S) != Z_OK)
    throw EORBError(QStringLiteral("zlib: cannot start"));
  S.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData.constData()));
  S.avail_in = uInt(AData.size());
  QByteArray R;
  // Output is produced in 64 KiB chunks, so each inflate call writes at most this much.
  char Buf[64 * 1024];
  int Rc = Z_OK;
  while (Rc != Z_STREAM_END) {
    S.next_out = reinterpret_cast<Bytef *>(Buf);
    S.avail_out = sizeof(Buf);
    Rc = inflate(&S, Z_NO_FLUSH);
    if (Rc != Z_OK && Rc != Z_STREAM_END) {
      inflateEnd(&S);
      throw EORBError(QStringLiteral("zlib: damaged or truncated stream"));
    }
    const qsizetype Got = qsizetype(sizeof(Buf) - S.avail_out);
    // The check runs before the append, so R never holds more than AMaxSize bytes.
    if (R.size() + Got > AMaxSize) {
      inflateEnd(&S);
      throw EORBError(QStringLiteral("zlib: stream expands past the limit of %1 bytes").arg(AMaxSize));
    }
    R.append(Buf, Got);
    // Z_OK with no output and no input left means further calls cannot progress. Without this
    // check a truncated stream would loop forever.
    if (Rc == Z_OK && Got == 0 && S.avail_in == 0) {  // input ended before the stream did
      inflateEnd(&S);
      throw EORBError(QStringLiteral("zlib: truncated stream"));
    }
  }
  inflateEnd(&S);
  return R;
}
