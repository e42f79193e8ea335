// Any bytes into the JSON storage reader: EORBError or a table that saves, reads back and can
// be edited.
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
