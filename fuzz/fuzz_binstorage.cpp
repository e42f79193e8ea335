// Any bytes into the binary storage reader: EORBError or a table that saves, reads back and
// can be edited.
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
  QByteArray Saved;
  try {
    Saved = T.SaveToBinary(); // what we read, we must be able to write ...
  } catch (const EORBError &) {
    if (T.FieldCount() <= 254)
      abort(); // ... unless it has more columns than the format can carry
    return 0;
  }
  TORBMemTable Again;
  Again.LoadFromBinary(Saved);
  if (Again.RecordCount() != T.RecordCount() || Again.FieldCount() != T.FieldCount())
    abort();
  // Every row read can be edited in every column: no row is shorter than the table.
  for (bool Ok = T.First(); Ok; Ok = T.Next()) {
    T.Edit();
    for (int I = 0; I < T.FieldCount(); ++I) {
      try {
        T.SetValue(I, T.Value(I));
      } catch (const EORBError &) {
      }
    }
    try {
      T.Post();
    } catch (const EORBError &) {
      T.Cancel();  // a stored value longer than its column
    }
  }
  return 0;
}
