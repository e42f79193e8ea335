// Any input into TORBFDTransport::ConvertFromString, in three forms so that every layer is
// reached: the input as the reply text itself; a data-set list whose table member is the
// input (a zlib stream); and one whose member is the input compressed (a binary storage).
#include "ORBBase64.h"
#include "ORBErrors.h"
#include "ORBFunctions.h"
#include "ORBJsonText.h"
#include "ORBMemTable.h"
#include "ORBZlib.h"

#include <cstdlib>

namespace {
QString ListWith(const QByteArray &AMember) {
  TORBJsonValue List = TORBJsonValue::MakeObject();
  List.Add(QStringLiteral("qry"), TORBJsonValue::MakeString(TORBBase64::Encode(AMember)));
  return TORBBase64::Encode(List.ToJson());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QByteArray Bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  TORBMemTable T;
  T.AddField(QStringLiteral("K"), TORBDataType::Int32);
  T.Open();
  T.Append();
  T.SetValue(0, 1);
  T.Post();
  for (const QString &Text :
       {QString::fromUtf8(Bytes), ListWith(Bytes), ListWith(TORBZlib::Compress(Bytes))}) {
    const int Fields = T.FieldCount(), Records = T.RecordCount();
    try {
      TORBFDTransport::ConvertFromString(T, Text);
    } catch (const EORBError &) {
      if (T.FieldCount() != Fields || T.RecordCount() != Records)
        abort(); // a failed read must leave the table as it was
    }
  }
  return 0;
}
