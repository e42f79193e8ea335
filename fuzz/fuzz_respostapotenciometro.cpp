// Any text into the spindle-override line reader: it never crashes and never returns values a chart could not
// draw.
#include "ORBHistoricoResposta.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QString Text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  const QList<TChartLineValue> R = ORBHistoricoResposta::LerPotenciometro(Text);
  if (R.size() > Text.count(QLatin1Char('|')) / 2 + 1)
    abort(); // one point per value and time pair at most
  for (const TChartLineValue &V : R)
    if (!std::isfinite(V.Value) || V.Key.size() > 16)
      abort();
  const QList<TChartTimeValue> T = ORBHistoricoResposta::LerPotenciometroTempo(Text);
  if (T.size() > R.size())
    abort(); // the time axis gets a subset of the same points
  for (const TChartTimeValue &V : T)
    if (!std::isfinite(V.Value) || !V.Data.isValid())
      abort();
  return 0;
}
