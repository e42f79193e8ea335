// Any text into TORBFDTransport::ConvertFromString; the input is also wrapped as a data-set
// list member so that the inner layers (zlib, binary storage) are reached.
#include "ORBBase64.h"
#include "ORBErrors.h"
#include "ORBFunctions.h"
#include "ORBMemTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QByteArray Bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  TORBMemTable T;
  T.AddField(QStringLiteral("K"), TORBDataType::Int32);
  T.Open();
  T.Append();
  T.SetValue(0, 1);
  T.Post();
  const QString Wrapped = TORBBase64::EncodeText(
      QStringLiteral("{\"t\":\"%1\"}").arg(TORBBase64::Encode(Bytes)));
  for (const QString &Text : {QString::fromUtf8(Bytes), Wrapped}) {
    try {
      TORBFDTransport::ConvertFromString(T, Text);
    } catch (const EORBError &) {
      if (T.FieldCount() < 1)
        abort();  // a failed read must leave the table as it was
    }
  }
  return 0;
}
