// Any bytes into the binary storage reader: EORBError or a table that saves and reads back.
#include "ORBErrors.h"
#include "ORBMemTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  TORBMemTable T;
  try {
    T.LoadFromBinary(QByteArray(reinterpret_cast<const char *>(AData), qsizetype(ASize)));
  } catch (const EORBError &) {
    return 0;
  }
  TORBMemTable Again;
  Again.LoadFromBinary(T.SaveToBinary());  // what we read, we must be able to write
  if (Again.RecordCount() != T.RecordCount() || Again.FieldCount() != T.FieldCount())
    abort();
  return 0;
}
