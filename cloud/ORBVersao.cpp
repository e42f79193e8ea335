/*
 * Defines the application's own version record and turns version texts into TVersao fields and one
 * comparison number. FromString keeps only digits and points, reads the first four point-separated
 * pieces as Major, Minor, Release and Build, and keeps any later pieces as Sufix. ToNumber adds
 * the weighted fields and the suffix's digits.
 */
#include "ORBVersao.h"

#include <QStringList>

const TVersao VersaoAplicativo{QString(), 2, 1, 17, 95, QString()};
const char *const VersaoAplicativoData = "12/12/2026";

namespace {
// Integer value of the leading digits of a piece; 0 when it has none.
int LeadingNumber(const QString &APiece) {
  qint64 v = 0;
  for (QChar c : APiece) {
    if (!c.isDigit())
      break;
    v = v * 10 + c.digitValue();
    if (v > 999999999)
      break; // an absurd piece must not overflow the 32-bit field
  }
  return int(v);
}
} // namespace

TVersao TVersao::FromString(const QString &AVersao) {
  TVersao v;
  if (AVersao.trimmed().isEmpty())
    return v;
  QString s;
  for (QChar c : AVersao)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
      s.append(c);
  // A text such as "v.2.1" filters to ".2.1"; dropping the leading point keeps 2 as Major instead
  // of an empty first piece.
  if (s.startsWith(QLatin1Char('.')))
    s = s.mid(1);
  const QStringList pieces = s.split(QLatin1Char('.'));
  int *const fields[] = {&v.Major, &v.Minor, &v.Release, &v.Build};
  for (int i = 0; i < 4 && i < pieces.size(); ++i)
    *fields[i] = LeadingNumber(pieces[i]);
  if (pieces.size() > 4) {
    const QString rest = pieces.mid(4).join(QLatin1Char('.'));
    if (!rest.trimmed().isEmpty())
      v.Sufix = rest;
  }
  return v;
}

qint64 TVersao::ToNumber() const {
  QString suf = Sufix;
  suf.remove(QLatin1Char('.'));
  bool ok = false;
  qint64 n = suf.toLongLong(&ok);
  if (!ok)
    n = 0;
  return qint64(Major) * 1000 + qint64(Minor) * 100 + qint64(Release) * 10 + Build + n;
}
