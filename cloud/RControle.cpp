/*
 * Parses dashboard layout text: splitting it into non-blank items, reading strict 32-bit integers,
 * and filling one RControle per item. Ler reads the ";" fields in order and only touches the
 * optional fields an item is long enough to hold, so a reused record keeps earlier values for the
 * rest. Create wraps Ler and raises with its cause.
 */
#include "RControle.h"

#include "ORBErrors.h"

#include <limits>

namespace ORBLayout {

QStringList Itens(const QString &ALayout, int *AVazios) {
  QStringList itens = ALayout.isEmpty() ? QStringList() : ALayout.split(QLatin1Char('|'), Qt::KeepEmptyParts);
  const qsizetype antes = itens.size();
  // Blank items are counted before they are removed so AVazios can report them: "a||b| " splits
  // into four parts and gives two items and 2 empties.
  itens.removeIf([](const QString &AItem) { return AItem.trimmed().isEmpty(); });
  if (AVazios)
    *AVazios = int(antes - itens.size());
  return itens;
}

bool LerInteiro(const QString &ATexto, qint32 &AValor) {
  qsizetype i = 0;
  bool negativo = false;
  if (i < ATexto.size() && (ATexto[i] == QLatin1Char('-') || ATexto[i] == QLatin1Char('+'))) {
    negativo = ATexto[i] == QLatin1Char('-');
    ++i;
  }
  if (i == ATexto.size())
    return false;
  qint64 v = 0;
  for (; i < ATexto.size(); ++i) {
    const QChar c = ATexto[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
    v = v * 10 + (c.unicode() - '0');
    // The cap allows 2147483648 so that "-2147483648" still parses; the positive value is rejected
    // by the range check below, and the cap stops v from overflowing on a long digit string.
    if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
      return false;
  }
  if (negativo)
    v = -v;
  if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
    return false;
  AValor = qint32(v);
  return true;
}

} // namespace ORBLayout

namespace {
qint32 InteiroOu(const QString &ATexto, qint32 APadrao) {
  qint32 v = 0;
  return ORBLayout::LerInteiro(ATexto, v) ? v : APadrao;
}
} // namespace

bool RControle::Ler(const QString &AValue, QString *ACausa) {
  const QStringList f = AValue.split(QLatin1Char(';'), Qt::KeepEmptyParts);
  // Checked before any field is read: an empty item (doubled or trailing "|") has none.
  if (f.size() < 4) {
    if (ACausa)
      *ACausa = QStringLiteral("item '%1' has fewer than 4 fields").arg(AValue);
    return false;
  }
  Grupo = f[0];
  Fila = f[1].startsWith(QLatin1Char('_')) ? f[1].mid(1) : f[1];
  Titulo = f[2];
  qint32 n = 0;
  if (!ORBLayout::LerInteiro(f[3], n)) {
    if (ACausa)
      *ACausa = QStringLiteral("'%1' is not a valid integer value").arg(f[3]);
    return false;
  }
  // Kind 1 maps to tcPot1 (ordinal 0) and 12 to tcPotTexto; 0, 13 or a negative number give
  // tcNenhum without failing the item.
  Tipo = (n >= 1 && n <= 12) ? TTipoControle(n - 1) : TTipoControle::tcNenhum;
  Sufixo = f.size() >= 5 ? f[4] : QString();
  if (f.size() >= 6)
    ExibirLegenda = f[5] == QLatin1String("1");
  if (f.size() >= 9) {
    ValorMinimo = InteiroOu(f[6], 0);
    ValorMaximo = InteiroOu(f[7], 0);
    // An unreadable interval falls back to 10 s, while unreadable minimum and maximum fall back to
    // 0.
    Intervalo = InteiroOu(f[8], 10);
  }
  // A missing or unreadable tenth field reads as 0, which is tgLinha.
  const qint32 tipo = f.size() >= 10 ? InteiroOu(f[9], 0) : 0;
  TipoGrafico = (tipo >= 0 && tipo <= 3) ? TChartType(tipo) : TChartType::tgLinha;
  // Checked last because Intervalo may be carried over from an earlier item when this one has
  // fewer than nine fields.
  if (Tipo == TTipoControle::tcGrafLinhaLive && (Intervalo < 0 || Intervalo > IntervaloMaximoLive)) {
    if (ACausa)
      *ACausa = QStringLiteral("live chart interval %1 s is outside 0..%2 s")
                    .arg(Intervalo)
                    .arg(IntervaloMaximoLive);
    return false;
  }
  return true;
}

void RControle::Create(const QString &AValue) {
  QString causa;
  if (!Ler(AValue, &causa))
    throw EORBError(causa);
}
