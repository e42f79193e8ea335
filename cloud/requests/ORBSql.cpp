/*
 * Small text helpers for the statement builders: quoting, the fixed date form, joining lines and
 * making line breaks uniform. Each result depends only on its input.
 */
#include "ORBSql.h"

namespace ORBSql {

QString Literal(const QString &AText) {
  QString Out;
  Out.reserve(AText.size() + 8);
  Out += QLatin1Char('\'');
  // Example: it's becomes 'it''s', a\b becomes 'a\\b', and an empty text gives ''.
  for (const QChar C : AText) {
    if (C == QLatin1Char('\''))
      Out += QLatin1String("''");
    else if (C == QLatin1Char('\\'))
      Out += QLatin1String("\\\\");
    else if (C.unicode() == 0)
      Out += QLatin1String("\\0");
    else
      Out += C;
  }
  Out += QLatin1Char('\'');
  return Out;
}

QString Data(const QDateTime &ADateTime) {
  // toString with a format uses fixed ASCII digits; the user's locale plays no part.
  return ADateTime.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

QString Linhas(const QStringList &ALines) {
  QString Out;
  for (const QString &L : ALines)
    Out += L + QLatin1String("\r\n");
  return Out;
}

QString QuebrasCRLF(const QString &AText) {
  QString Out;
  Out.reserve(AText.size() + 16);
  for (qsizetype I = 0; I < AText.size(); ++I) {
    const QChar C = AText[I];
    if (C == QLatin1Char('\r')) {
      Out += QLatin1String("\r\n");
      // A CR followed by an LF is one break, so the LF is skipped: a CR LF b stays a CR LF b
      // instead of turning into two breaks.
      if (I + 1 < AText.size() && AText[I + 1] == QLatin1Char('\n'))
        ++I;
    } else if (C == QLatin1Char('\n')) {
      Out += QLatin1String("\r\n");
    } else {
      Out += C;
    }
  }
  return Out;
}

} // namespace ORBSql
