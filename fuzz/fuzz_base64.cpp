// Base64 decoding never fails and re-encoding what it decodes gives the same bytes back.
#include "ORBBase64.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QByteArray Bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  const QByteArray Decoded = TORBBase64::Decode(Bytes);
  if (TORBBase64::Decode(QString::fromUtf8(Bytes)).size() > Bytes.size())
    abort();
  const QString Encoded = TORBBase64::Encode(Bytes);
  if (TORBBase64::Decode(Encoded) != Bytes)
    abort();
  for (qsizetype I = 76; I < Encoded.size(); I += 78)
    if (Encoded.mid(I, 2) != QLatin1String("\r\n"))
      abort();
  if (TORBBase64::Decode(TORBBase64::Encode(Decoded)) != Decoded)
    abort();
  return 0;
}
