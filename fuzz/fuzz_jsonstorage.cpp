// Any bytes into the JSON storage reader: EORBError or a table that saves and reads back.
#include "ORBErrors.h"
#include "ORBMemTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  TORBMemTable T;
  try {
    T.LoadFromJson(QByteArray(reinterpret_cast<const char *>(AData), qsizetype(ASize)));
  } catch (const EORBError &) {
    return 0;
  }
  TORBMemTable Again;
  try {
    Again.LoadFromJson(T.SaveToJson());
  } catch (const EORBError &) {
    abort();  // our own output must read back
  }
  if (Again.RecordCount() != T.RecordCount() || Again.FieldCount() != T.FieldCount())
    abort();
  return 0;
}
