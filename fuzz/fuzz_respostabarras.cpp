// Any text into the state-bar reader: it never crashes and never returns values a chart could not draw.
#include "ORBHistoricoResposta.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QString Text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  const auto R = ORBHistoricoResposta::LerBarras(Text, 2023);
  if (R)
    for (const TChartBarValue &V : *R)
      if (!std::isfinite(V.Value) || V.Color == 0 || V.Key.size() > 11)
        abort(); // state bars only, with finite values and short labels
  return 0;
}
