/*
 * Provides the MQTT topic templates for machines and requests, with <serial> and <modelo>
 * placeholders that Preencher fills in. It also checks and quotes topic levels for error messages,
 * splits payloads into fields, validates layouts item by item through RControle, and parses
 * decimals in the C locale.
 */
#include "ORBTopicos.h"

#include "ORBErrors.h"
#include "RControle.h"

#include <QLocale>
#include <cmath>

const char *const LayoutPadraoEmbutido = "Dados;C1;C1;5;|Dados;HORIMETRO;Horimetro;5;|Pe\xC3\xA7"
                                         "a;PPH;PPH;5;|Pe\xC3\xA7"
                                         "a;PPD;PPD;5;|"
                                         "Pe\xC3\xA7"
                                         "a;IEP;IEP;5;|Pe\xC3\xA7"
                                         "a;MPPH;Velocidade;5;/hr";

namespace ORBTopicos {

// Returns the template for an index from 0 to tmCount-1, or an empty string for any other index.
QString TemplateMaquina(int AIndex) {
  static const char *const t[tmCount] = {
      "/IoT/<serial>/INFO",      "/IoT/<serial>/MODELO",  "/IoT/PREFIXO/<serial>",  "/IoT/<serial>/DADOS",
      "/MODELO/<modelo>/LAYOUT", "/MODELO/<modelo>/FOTO", "/IoT/<serial>/LAYOUT",   "/IoT/<serial>/FOTO",
      "/IoT/<serial>/C1",        "/IoT/<serial>/D1",      "/IoT/<serial>/HORIMETRO"};
  return (AIndex >= 0 && AIndex < tmCount) ? QString::fromLatin1(t[AIndex]) : QString();
}

QString TemplateRequisicao(int AIndex) {
  static const char *const t[trCount] = {"/IoT/<serial>/GET",       "/IoT/<serial>/GETCONSOLIDADO",
                                         "/IoT/<serial>/GETRESUMO", "/IoT/<serial>/GETPROGRAMA",
                                         "/IoT/<serial>/GETALARME", "/ORBDB/ORBIOT/",
                                         "/IoT/<serial>/SUBSCRIBE"};
  return (AIndex >= 0 && AIndex < trCount) ? QString::fromLatin1(t[AIndex]) : QString();
}

// Replaces every occurrence of each placeholder, so "/IoT/<serial>/DADOS" with serial "A1" gives
// "/IoT/A1/DADOS"; a template without placeholders comes back unchanged.
QString Preencher(const QString &ATemplate, const QString &ASerial, const QString &AModelo) {
  QString s = ATemplate;
  s.replace(QLatin1String("<serial>"), ASerial);
  s.replace(QLatin1String("<modelo>"), AModelo);
  return s;
}

// Returns why the text cannot be one topic level, or an empty string when it can. The checks run
// in this order: blank after trimming, then length over AMaximo in UTF-16 units, then each
// character in turn.
QString MotivoNivel(QStringView ATexto, qsizetype AMaximo) {
  if (ATexto.trimmed().isEmpty())
    return QStringLiteral("empty");
  if (ATexto.size() > AMaximo)
    return QStringLiteral("longer than %1 characters").arg(AMaximo);
  for (qsizetype i = 0; i < ATexto.size(); ++i) {
    const QChar c = ATexto[i];
    switch (c.unicode()) {
    case '+':
    case '#':
    case '/':
    case '|': return QStringLiteral("contains '%1'").arg(c);
    default: break;
    }
    if (c.category() == QChar::Other_Control)
      return QStringLiteral("contains a control character");
    // A proper surrogate pair is checked as one code point and both units are skipped; any other
    // surrogate is reported as unpaired below.
    if (c.isHighSurrogate() && i + 1 < ATexto.size() && ATexto[i + 1].isLowSurrogate()) {
      if (QChar::isNonCharacter(QChar::surrogateToUcs4(c, ATexto[i + 1])))
        return QStringLiteral("contains a non-character");
      ++i;
      continue;
    }
    if (c.isSurrogate())
      return QStringLiteral("contains an unpaired surrogate");
    if (c.isNonCharacter())
      return QStringLiteral("contains a non-character");
  }
  return {};
}

bool NivelValido(QStringView ATexto) {
  return MotivoNivel(ATexto).isEmpty();
}

// Keeps at most AMaximo UTF-16 units and shows control characters and lone surrogates as '?'. A
// pair cut by the limit also becomes '?'. For example, "abcdef" with a limit of 3 gives 'abc...'.
QString Citar(QStringView ATexto, qsizetype AMaximo) {
  QString s;
  s.reserve(qMin(ATexto.size(), AMaximo) + 5);
  s += QLatin1Char('\'');
  for (qsizetype i = 0; i < ATexto.size() && i < AMaximo; ++i) {
    const QChar c = ATexto[i];
    const bool par = c.isHighSurrogate() && i + 1 < ATexto.size() && ATexto[i + 1].isLowSurrogate();
    if (par && i + 1 < AMaximo) {
      s += c;
      s += ATexto[++i];
    } else if (c.category() == QChar::Other_Control || c.isSurrogate()) {
      s += QLatin1Char('?');
    } else {
      s += c;
    }
  }
  if (ATexto.size() > AMaximo)
    s += QStringLiteral("...");
  s += QLatin1Char('\'');
  return s;
}

// An empty payload gives no fields rather than one empty field; otherwise empty fields are kept so
// positions stay aligned, and "a;;b" split on ';' gives "a", "", "b".
QStringList Dividir(const QString &APayload, QChar ASeparador) {
  if (APayload.isEmpty())
    return {};
  return APayload.split(ASeparador, Qt::KeepEmptyParts);
}

// Returns false at the first item that RControle::Ler rejects; ACausa and AVazios are passed
// through to the called code.
bool LayoutValido(const QString &ALayout, QString *ACausa, int *AVazios) {
  RControle item; // one record for the whole text: short items carry fields over
  for (const QString &texto : ORBLayout::Itens(ALayout, AVazios))
    if (!item.Ler(texto, ACausa))
      return false;
  return true;
}

// Throws EORBError with the text where the overload below returns false.
double NormalizarDecimal(const QString &ADados) {
  double v = 0;
  if (!NormalizarDecimal(QStringView(ADados), v))
    throw EORBError(QStringLiteral("'%1' is not a valid floating point value").arg(ADados));
  return v;
}

// Commas are removed rather than read as a decimal point, so "1,234.5" gives 1234.5 and "1,5"
// gives 15. NaN and infinity are rejected, and AValor is left untouched on failure.
bool NormalizarDecimal(QStringView ADados, double &AValor) {
  ADados = ADados.trimmed();
  bool ok = false;
  double v = 0;
  if (ADados.contains(QLatin1Char(','))) {
    QString s = ADados.toString();
    s.remove(QLatin1Char(','));
    v = QLocale::c().toDouble(s, &ok);
  } else {
    v = QLocale::c().toDouble(ADados, &ok); // the common case allocates nothing
  }
  if (!ok || !std::isfinite(v))
    return false;
  AValor = v;
  return true;
}

} // namespace ORBTopicos
