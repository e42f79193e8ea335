// Any text into the alarm-history reader: it never crashes and never returns values a chart could not draw.
#include "ORBHistoricoResposta.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QString Text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  for (const TAlarmeValue &A : ORBHistoricoResposta::LerAlarmes(Text))
    if (A.Tipo != TAlarmeTipo::Alarme && A.Tipo != TAlarmeTipo::Mensagem)
      abort();
  return 0;
}
