// Any text into the program-list reader: it never crashes and never returns values a chart could not draw.
#include "ORBHistoricoResposta.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QString Text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  for (const TProgramaValue &P : ORBHistoricoResposta::LerProgramas(Text))
    if (P.TemParticipacao &&
        !(std::isfinite(P.Ativo) && std::isfinite(P.Parado) && std::isfinite(P.Desligado)))
      abort(); // shares are drawn only when they are numbers
  return 0;
}
