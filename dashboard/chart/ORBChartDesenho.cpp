/*
 * Drawing pieces that the charts put together. Escala and TextoNumero produce round numeric ticks
 * and their text. TEixos uses them to reserve margins, map values to pixels and place labels,
 * while TicksTempo does the same job for time axes. The legend helpers measure and paint
 * colour-square entries. TReducao must be fed points in x order and then finished with Concluir;
 * PintarTraco and Envoltoria draw the columns it returns.
 */
#include "ORBChartDesenho.h"
#include "ORBDesenho.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <cmath>

namespace ORBChartDesenho {

QFont Fonte(qreal APixels, bool ANegrito) {
  // The pixel size is rounded to whole pixels: 10.6 becomes 11.
  return ORBFonteDesenho(qRound(APixels), ANegrito);
}

QString SubTituloPeriodo(const QDateTime &AIni, const QDateTime &AFim) {
  if (!AIni.isValid() || !AFim.isValid())
    return {};
  const QString f = QStringLiteral("dd/MM/yy");
  // Each date is written in its own stored time spec; the joining words come from the "ORBChart"
  // translation context.
  return QCoreApplication::translate("ORBChart", "%1 to %2").arg(AIni.toString(f), AFim.toString(f));
}

QString NomeEstado(const QString &AEstado) {
  static const char *const KEstados[] = {
      QT_TRANSLATE_NOOP("ORBEstado", "ACTIVE"),        QT_TRANSLATE_NOOP("ORBEstado", "STOPPED"),
      QT_TRANSLATE_NOOP("ORBEstado", "OFFLINE"),       QT_TRANSLATE_NOOP("ORBEstado", "ALARM"),
      QT_TRANSLATE_NOOP("ORBEstado", "STOP"),          QT_TRANSLATE_NOOP("ORBEstado", "POWER OFF"),
      QT_TRANSLATE_NOOP("ORBEstado", "ACTIVE CUTTING"), QT_TRANSLATE_NOOP("ORBEstado", "ACTIVE NOT CUTTING"),
      QT_TRANSLATE_NOOP("ORBEstado", "STOP STAND BY"), QT_TRANSLATE_NOOP("ORBEstado", "STOP ALARM"),
      QT_TRANSLATE_NOOP("ORBEstado", "STOP SETUP"),    QT_TRANSLATE_NOOP("ORBEstado", "ONLINE")};
  // Only the known words: a text from outside is never looked up as a source text.
  for (const char *e : KEstados)
    if (AEstado == QLatin1String(e))
      return QCoreApplication::translate("ORBEstado", e);
  return AEstado;
}

TEscala Escala(double AMin, double AMax, int AMaxTicks) {
  TEscala e;
  if (!std::isfinite(AMin) || !std::isfinite(AMax))
    return e;
  // Reversed bounds are swapped, so Escala(10, 0, n) equals Escala(0, 10, n).
  if (AMin > AMax)
    std::swap(AMin, AMax);
  // Beyond this the width of the range is not a number any more.
  AMin = qBound(-1e300, AMin, 1e300);
  AMax = qBound(-1e300, AMax, 1e300);
  // A flat range is widened by 10 % of its value, or by 1 around zero: 5..5 becomes 4.5..5.5, and
  // 0..0 becomes -1..1.
  if (AMax - AMin < 1e-12 * qMax(1.0, std::abs(AMax))) {
    const double folga = AMin == 0 ? 1 : std::abs(AMin) * 0.1;
    AMin -= folga;
    AMax += folga;
  }
  AMaxTicks = qMax(1, AMaxTicks);
  const double bruto = (AMax - AMin) / AMaxTicks;
  // Example: 0..87 with 5 ticks gives a raw step of 17.4 and a magnitude of 10. The first multiple
  // at or above it is 2, so the step is 20 and the axis runs 0..100.
  const double mag = std::pow(10.0, std::floor(std::log10(bruto)));
  double passo = 10 * mag;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * mag >= bruto) {
      passo = m * mag;
      break;
    }
  e.Passo = passo;
  e.Min = std::floor(AMin / passo) * passo;
  e.Max = std::ceil(AMax / passo) * passo;
  // Decimals come from the step's magnitude: a step of 20 gives 0 and a step of 0.5 gives 1. A
  // step of 0.25 gives 1 here, and the check below raises it to 2 because 2.5 is not whole.
  e.Casas = qBound(0, static_cast<int>(std::ceil(-std::log10(passo) - 1e-9)), 6);
  if (passo * std::pow(10.0, e.Casas) != std::round(passo * std::pow(10.0, e.Casas)))
    e.Casas = qMin(6, e.Casas + 1); // steps like 2.5 need one more decimal
  return e;
}

QString TextoNumero(double AValor, int ACasas, const QLocale &ALocale) {
  QLocale l = ALocale;
  // With no group separator, 12345 prints as "12345" in every locale.
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  // Example: with 2 decimals, anything below 0.005 in size, such as -0.004, becomes exactly 0 and
  // prints "0.00".
  if (std::abs(AValor) < 0.5 * std::pow(10.0, -ACasas))
    AValor = 0; // no "-0"
  return l.toString(AValor, 'f', ACasas);
}

QList<TTick> TicksTempo(qint64 AIni, qint64 AFim, int AMaxTicks, int AOffsetSeg, const QString &AFormato) {
  constexpr qint64 s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
  static const qint64 passos[] = {s,      2 * s,  5 * s,  10 * s, 15 * s, 30 * s, m,     2 * m,
                                  5 * m,  10 * m, 15 * m, 30 * m, h,      2 * h,  3 * h, 6 * h,
                                  12 * h, d,      2 * d,  7 * d,  14 * d, 30 * d};
  QList<TTick> r;
  constexpr qint64 KLimite = 1'000'000'000'000'000LL; // ms, about 31 700 years from 1970
  if (AFim < AIni || AMaxTicks < 1 || AIni < -KLimite || AFim > KLimite)
    return r;
  qint64 passo = passos[std::size(passos) - 1];
  for (qint64 p : passos)
    if ((AFim - AIni) / p + 1 <= AMaxTicks) {
      passo = p;
      break;
    }
  if ((AFim - AIni) / passo + 1 > AMaxTicks)
    passo = (AFim - AIni) / AMaxTicks + 1; // longer than the table: plain equal parts
  const QString formato = !AFormato.isEmpty()
                              ? AFormato
                              : (passo < m ? QStringLiteral("hh:mm:ss")
                                           : (passo < d ? QStringLiteral("hh:mm") : QStringLiteral("dd/MM")));
  // Ticks are aligned in local time: shift by the offset, round up to a multiple of the step, then
  // shift back. With a 1-day step, ticks land on local midnights. Integer division truncates
  // toward zero, so for negative times the product already lies at or above the value.
  const qint64 deslocado = AIni + qint64(AOffsetSeg) * s;
  qint64 t = (deslocado / passo) * passo;
  if (t < deslocado)
    t += passo;
  t -= qint64(AOffsetSeg) * s;
  for (; t <= AFim && r.size() <= AMaxTicks; t += passo)
    r.append({t, QDateTime::fromMSecsSinceEpoch(t, Qt::OffsetFromUTC, AOffsetSeg).toString(formato)});
  return r;
}

namespace {
constexpr qreal KQuadrado = 10;
constexpr qreal KEspaco = 5;
constexpr qreal KFonteLegenda = 11;
} // namespace

qreal LarguraLegenda(const QList<TItemLegenda> &AItens) {
  const QFontMetricsF fm(Fonte(KFonteLegenda));
  qreal w = 0;
  for (const TItemLegenda &i : AItens)
    w = qMax(w, fm.horizontalAdvance(i.Nome));
  // The width is 5 + 10 px square + 5 + the widest name + 5; no entries give 0.
  return AItens.isEmpty() ? 0 : KEspaco + KQuadrado + KEspaco + w + KEspaco;
}

void PintarLegenda(QPainter &APainter, const QRectF &ARect, const QList<TItemLegenda> &AItens,
                   QRgb ACorTexto) {
  const QFont f = Fonte(KFonteLegenda);
  const QFontMetricsF fm(f);
  // A row is the taller of the text and the square, plus 3 px between rows.
  const qreal linha = qMax(fm.height(), KQuadrado) + 3;
  // Only whole rows are drawn: 60 px with 17 px rows shows the first 3 entries and drops the rest.
  const int cabem = qMax(0, qMin(static_cast<int>(AItens.size()), static_cast<int>(ARect.height() / linha)));
  if (cabem == 0)
    return;
  APainter.save();
  APainter.setFont(f);
  // The block of rows is centred vertically in ARect.
  qreal y = ARect.center().y() - cabem * linha / 2;
  const qreal xTexto = ARect.left() + KEspaco + KQuadrado + KEspaco;
  for (int i = 0; i < cabem; ++i, y += linha) {
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(QColor::fromRgba(AItens[i].Cor));
    APainter.drawRect(QRectF(ARect.left() + KEspaco, y + (linha - KQuadrado) / 2, KQuadrado, KQuadrado));
    APainter.setPen(QColor::fromRgba(ACorTexto));
    const QRectF caixa(xTexto, y, qMax<qreal>(0, ARect.right() - xTexto), linha);
    APainter.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(AItens[i].Nome, Qt::ElideRight, caixa.width()));
  }
  APainter.restore();
}

namespace {
constexpr qreal KFonteEixo = 11;
constexpr qreal KMargemDireita = 7;
} // namespace

TEixos::TEixos(const QRectF &ARect, double AMin, double AMax, bool AValoresEmBaixo, const QString &AExemplo,
               const QLocale &ALocale)
    : FValoresEmBaixo(AValoresEmBaixo), FLocale(ALocale) {
  const QFontMetricsF fm(Fonte(KFonteEixo));
  FLarguraExemplo = fm.horizontalAdvance(AExemplo);
  const qreal alturaTexto = fm.height();
  // The bottom row sits under the half of the left column's lowest label that hangs below
  // the plot (a value, or a key when the values run along the bottom).
  const qreal rodape = alturaTexto * 1.5 + 4;
  if (!FValoresEmBaixo) {
    // Values up the left: about one tick per three text lines; the labels' width sets the
    // left margin.
    const qreal altura = ARect.height() - rodape;
    // About one tick per 2.5 text lines, from 1 to 8: 200 px of height with 14 px text gives 5.
    FEscala = Escala(AMin, AMax, qBound(1, static_cast<int>(altura / (alturaTexto * 2.5)), 8));
    qreal w = 0;
    for (int i = 0; i <= Ticks(); ++i)
      w = qMax(w, fm.horizontalAdvance(TextoNumero(FEscala.Min + i * FEscala.Passo, FEscala.Casas, FLocale)));
    // The right margin is at least 7 px, or half the widest bottom label, so a label centred on
    // the right edge stays inside.
    FArea = ARect.adjusted(w + 6, alturaTexto / 2, -qMax(KMargemDireita, FLarguraExemplo / 2), -rodape);
  } else {
    const qreal largura = ARect.width() - FLarguraExemplo - 6 - KMargemDireita;
    // The largest magnitude with one decimal is used as a sample; each tick slot is twice its
    // width plus 12 px.
    const QString amostra = TextoNumero(qMax(std::abs(AMin), std::abs(AMax)), 1, FLocale);
    FEscala = Escala(AMin, AMax,
                     qBound(1, static_cast<int>(largura / (fm.horizontalAdvance(amostra) * 2 + 12)), 8));
    const qreal ultimo = fm.horizontalAdvance(TextoNumero(FEscala.Max, FEscala.Casas, FLocale));
    FArea = ARect.adjusted(FLarguraExemplo + 6, alturaTexto / 2, -qMax(KMargemDireita, ultimo / 2), -rodape);
  }
  // The area never shrinks below 1x1 px, even when ARect is tiny.
  if (FArea.width() < 1)
    FArea.setWidth(1);
  if (FArea.height() < 1)
    FArea.setHeight(1);
}

int TEixos::Ticks() const {
  // The step was chosen for a handful of ticks; the bound only guards against a step lost in
  // the rounding of huge values.
  const double n = std::round((FEscala.Max - FEscala.Min) / FEscala.Passo);
  // A count of 0 makes the loops draw only the Min tick.
  return n >= 0 && n <= 20 ? static_cast<int>(n) : 0;
}

qreal TEixos::Posicao(double AValor) const {
  // Example: Min 0, Max 100, value 25, area bottom 200 and height 160 give y = 160.
  const double f = (AValor - FEscala.Min) / (FEscala.Max - FEscala.Min);
  return FValoresEmBaixo ? FArea.left() + f * FArea.width() : FArea.bottom() - f * FArea.height();
}

int TEixos::CabemRotulos() const {
  const qreal passo = FLarguraExemplo + 16;
  if (FValoresEmBaixo) {
    const QFontMetricsF fm(Fonte(KFonteEixo));
    // With values along the bottom, the other axis is the left column, with one label per two text
    // lines.
    return qMax(1, static_cast<int>(FArea.height() / (fm.height() * 2)));
  }
  return qMax(1, static_cast<int>(FArea.width() / passo));
}

QList<TEixos::TCaixa> TEixos::Caixas(const QList<TRotulo> &AOutros) const {
  const QFontMetricsF fm(Fonte(KFonteEixo));
  const qreal h = fm.height();
  // The bottom row starts half a line plus 2 px below the plot, under the lowest label of the left
  // column.
  const qreal linhaDeBaixo = FArea.bottom() + h / 2 + 2;
  // A label of the left column, right-aligned 6 px before the plot and centred on APos.
  const auto naColuna = [&](qreal APos, const QString &ATexto) {
    const qreal w = fm.horizontalAdvance(ATexto);
    return QRectF(FArea.left() - 6 - w, APos - h / 2, w, h);
  };
  // A label of the bottom row, centred on APos.
  const auto naLinha = [&](qreal APos, const QString &ATexto) {
    const qreal w = fm.horizontalAdvance(ATexto);
    return QRectF(APos - w / 2, linhaDeBaixo, w, h);
  };
  QList<TCaixa> r;
  r.reserve(Ticks() + 1 + AOutros.size());
  for (int i = 0, n = Ticks(); i <= n; ++i) {
    const double v = FEscala.Min + i * FEscala.Passo;
    const QString t = TextoNumero(v, FEscala.Casas, FLocale);
    const qreal p = Posicao(v);
    r.append({FValoresEmBaixo ? naLinha(p, t) : naColuna(p, t), t, true});
  }
  for (const TRotulo &o : AOutros)
    r.append({FValoresEmBaixo ? naColuna(o.Posicao, o.Texto) : naLinha(o.Posicao, o.Texto), o.Texto, false});
  return r;
}

void TEixos::Pintar(QPainter &APainter, const QList<TRotulo> &AOutros, QRgb ATexto, QRgb AGrade) const {
  APainter.save();
  APainter.setFont(Fonte(KFonteEixo));
  APainter.setPen(QPen(QColor::fromRgba(AGrade), 1));
  for (int i = 0, n = Ticks(); i <= n; ++i) {
    const qreal p = Posicao(FEscala.Min + i * FEscala.Passo);
    if (FValoresEmBaixo)
      APainter.drawLine(QPointF(p, FArea.top()), QPointF(p, FArea.bottom()));
    else
      APainter.drawLine(QPointF(FArea.left(), p), QPointF(FArea.right(), p));
  }
  APainter.setPen(QColor::fromRgba(ATexto));
  // Boxes as wide as their texts: a little room either side so that no glyph is clipped.
  for (const TCaixa &c : Caixas(AOutros))
    APainter.drawText(c.Caixa.adjusted(-2, 0, 2, 0), Qt::AlignCenter | Qt::TextDontClip, c.Texto);
  APainter.restore();
}

void TReducao::Adicionar(const QPointF &APonto) {
  const int coluna =
      static_cast<int>(qBound(-1e6, std::floor(APonto.x()), 1e6)); // far off the plot: one column
  // Only consecutive points merge: a point that returns to an earlier column opens a new one.
  if (FAberta && coluna == FNumero) {
    FAtual.Topo = qMin(FAtual.Topo, APonto.y());
    FAtual.Fundo = qMax(FAtual.Fundo, APonto.y());
    FAtual.Ultimo = APonto;
    return;
  }
  // The open column is stored before a new one begins.
  Fechar();
  FAberta = true;
  FNumero = coluna;
  FAtual = {APonto, APonto, APonto.y(), APonto.y()};
}

void TReducao::Fechar() {
  if (FAberta)
    FColunas.append(FAtual);
  FAberta = false;
}

QList<TColuna> TReducao::Concluir() {
  Fechar();
  QList<TColuna> r;
  // Swapping hands back the columns and leaves the list empty; Fechar already cleared FAberta, so
  // the object is ready to reduce again.
  r.swap(FColunas);
  return r;
}

void PintarTraco(QPainter &APainter, const QList<TColuna> &AColunas, const QColor &ACor, qreal ALargura) {
  if (AColunas.isEmpty())
    return;
  APainter.save();
  QList<QLineF> juntas;
  juntas.reserve(AColunas.size());
  // Joins run from the last point of one column to the first point of the next.
  for (qsizetype i = 1; i < AColunas.size(); ++i)
    juntas.append(QLineF(AColunas[i - 1].Ultimo, AColunas[i].Primeiro));
  APainter.setPen(QPen(ACor, ALargura, Qt::SolidLine, Qt::RoundCap));
  // A single column has no joins and is drawn as a point; its vertical span is still filled below.
  if (juntas.isEmpty())
    APainter.drawPoint(AColunas.first().Primeiro);
  else
    APainter.drawLines(juntas);
  for (const TColuna &c : AColunas)
    if (c.Fundo > c.Topo)
      APainter.fillRect(
          QRectF(c.Primeiro.x() - ALargura / 2, c.Topo - ALargura / 2, ALargura, c.Fundo - c.Topo + ALargura),
          ACor);
  APainter.restore();
}

QPolygonF Envoltoria(const QList<TColuna> &AColunas, qreal ABase) {
  QPolygonF r;
  if (AColunas.isEmpty())
    return r;
  r.reserve(AColunas.size() + 2);
  // The outline starts and ends on the base line under the first and last columns, so the polygon
  // closes along the base.
  r.append(QPointF(AColunas.first().Primeiro.x(), ABase));
  for (const TColuna &c : AColunas)
    r.append(
        QPointF(c.Primeiro.x(), std::abs(c.Topo - ABase) >= std::abs(c.Fundo - ABase) ? c.Topo : c.Fundo));
  r.append(QPointF(AColunas.last().Primeiro.x(), ABase));
  return r;
}

} // namespace ORBChartDesenho
