/*
 * Parses a widget value with the C locale after trimming and turning each comma into a point, so "
 * 1,5 " reads 1.5.
 */
#include "ORBValores.h"

#include <QLocale>
#include <cmath>

namespace ORBValores {

double LerValor(const QString &ATexto, bool *AOk) {
  QString s = ATexto.trimmed();
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  double v = QLocale::c().toDouble(s, &ok);
  if (!ok || !std::isfinite(v)) {
    ok = false;
    v = 0;
  }
  if (AOk)
    *AOk = ok;
  return v;
}

} // namespace ORBValores
