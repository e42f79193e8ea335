// Any text into the parameter records' readers (clean and Base64 forms). Bad documents give
// an empty bag or EORBError; a bag that was read writes and reads back the same.
#include "ORBBase64.h"
#include "ORBErrors.h"
#include "ORBServerMethodLib.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QString Text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  TJSonIni Ini(Text);
  TJSonIni Again(Ini.ToCleanJsonString());
  if (Again.ToCleanJsonString() != Ini.ToCleanJsonString())
    abort();
  TSQLCommand Cmd(TORBBase64::EncodeText(Text));
  try {
    TSQLServerMethodCmd Smc(TORBBase64::EncodeText(Text));
    TSQLServerMethodCmd Back(Smc.ToJSonString());
    if (Back.Params().size() != Smc.Params().size())
      abort();
  } catch (const EORBError &) {
  }
  return 0;
}
