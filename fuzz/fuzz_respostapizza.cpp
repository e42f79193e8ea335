// Any text into the state-pie reader: it never crashes and never returns values a chart could not draw.
#include "ORBHistoricoResposta.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QString Text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  const auto R = ORBHistoricoResposta::LerPizza(Text);
  if (R)
    for (const TChartPizzaValue &V : *R)
      if (!std::isfinite(V.Value))
        abort(); // a pie is drawn only from finite shares
  return 0;
}
