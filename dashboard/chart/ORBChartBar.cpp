/*
 * TChartBar keeps the raw records, and SetValues derives from them the keys (bars) and series
 * (states) in first-appearance order. Pintar rebuilds a key-by-series grid from the records on
 * every paint. It reserves a legend on the right and a label column on the left, then draws each
 * bar through the static PintarBarra, which splits a rectangle by running sums. FromString parses
 * a text, recolours its records by state name and then replaces the values.
 */
#include "ORBChartBar.h"

#include "ORBChartDesenho.h"
#include "ORBPalette.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal KMargem = 6;
constexpr qreal KFonteEixo = 11;
constexpr qreal KEspessura = 0.7; // share of a key's slot its bar fills

// Only positive finite values take room; zero, negatives, NaN and infinities are ignored.
bool Conta(double AValor) {
  return AValor > 0 && std::isfinite(AValor);
}
} // namespace

TChartBar::TChartBar(bool AEscuro, QWidget *AParent) : TChartBase(AEscuro, AParent) {}

void TChartBar::SetValues(const QList<TChartBarValue> &AValues) {
  FValues = AValues;
  FChaves.clear();
  FSeries.clear();
  FCoresSeries.clear();
  // A set makes each key check constant time; series are fewer and are found with indexOf.
  QSet<QString> chaves;
  for (const TChartBarValue &v : FValues) {
    if (!chaves.contains(v.Key)) {
      chaves.insert(v.Key);
      FChaves.append(v.Key);
    }
    const qsizetype s = FSeries.indexOf(v.Name);
    if (s < 0) {
      FSeries.append(v.Name);
      FCoresSeries.append(v.Color);
    } else {
      FCoresSeries[s] = v.Color; // a series takes the colour of its latest value
    }
  }
  update();
}

bool TChartBar::FromString(const QString &AValue, QString *AErro) {
  auto lido = ORBChartTexto::LerBarras(AValue, AErro);
  if (!lido)
    return false;
  // Colours from the text are replaced by the state colours of the current scheme.
  for (TChartBarValue &v : lido->Valores)
    v.Color = CorEstado(v.Name, Escuro());
  // The period changes only when the text carries one; otherwise the previous dates stay.
  if (lido->Periodo)
    SetPeriodo(lido->Periodo->DataIni, lido->Periodo->DataFim);
  SetValues(lido->Valores);
  return true;
}

void TChartBar::SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim) {
  FDataIni = ADataIni;
  // Stores the dates without calling update: Pintar draws no subtitle, and the text is read
  // through GetSubTitle.
  FDataFim = ADataFim;
}

void TChartBar::SetCemPorCento(bool AValue) {
  FCemPorCento = AValue;
  update();
}

void TChartBar::SetEscala(double AValue) {
  // Zero, negative, NaN or infinite scales become 0, which makes the largest bar's sum span the
  // width.
  FEscala = AValue > 0 && std::isfinite(AValue) ? AValue : 0;
  update();
}

QString TChartBar::GetSubTitle() const {
  return ORBChartDesenho::SubTituloPeriodo(FDataIni, FDataFim);
}

QRgb TChartBar::CorEstado(const QString &ANome, bool AEscuro) {
  // Upper-casing makes the match case-insensitive: "Active" and "active" both take the ACTIVE
  // colour.
  const QString n = ANome.toUpper();
  TORBCor c = TORBCor::EstadoOutroBarra;
  if (n == QLatin1String("ACTIVE"))
    c = TORBCor::EstadoAtivo;
  else if (n == QLatin1String("STOP"))
    c = TORBCor::EstadoParado;
  else if (n == QLatin1String("POWER OFF"))
    c = TORBCor::EstadoDesligado;
  return ORBCor(c, AEscuro);
}

void TChartBar::PintarBarra(QPainter &APainter, const QRectF &ARect, const QList<TChartBarValue> &ASegmentos,
                            bool ARotulos) {
  double soma = 0;
  for (const TChartBarValue &v : ASegmentos)
    if (Conta(v.Value))
      soma += v.Value;
  // !(soma > 0) also rejects NaN, and the isfinite check rejects a sum that overflowed to
  // infinity.
  if (!(soma > 0) || !std::isfinite(soma) || ARect.width() <= 0)
    return; // nothing to share out
  APainter.save();
  APainter.setPen(Qt::NoPen);
  // The label font is 60 % of the bar height, kept between 8 and 12 px: a 15 px bar gives 9 px and
  // a 30 px bar gives 12 px.
  const QFont f = ORBChartDesenho::Fonte(qBound<qreal>(8, ARect.height() * 0.6, 12), true);
  const QFontMetricsF fm(f);
  APainter.setFont(f);
  // Edges from the running sum, so the segments always meet and end at the right edge.
  double acumulado = 0;
  qreal x0 = ARect.left();
  for (const TChartBarValue &v : ASegmentos) {
    if (!Conta(v.Value))
      continue;
    acumulado += v.Value;
    // Example: values 1, 1 and 2 in a 100 px bar put the edges at 25, 50 and 100. The last edge is
    // computed from the full sum, so rounding never leaves a gap at the right.
    const qreal x1 = ARect.left() + ARect.width() * (acumulado / soma);
    const QRectF seg(x0, ARect.top(), x1 - x0, ARect.height());
    APainter.fillRect(seg, QColor::fromRgba(v.Color));
    if (ARotulos) {
      // Each share is rounded on its own: three equal parts each read "33%", so the labels need
      // not add up to 100.
      const QString t = QString::number(std::lround(v.Value / soma * 100)) + QLatin1Char('%');
      // A label is drawn only if it fits with 2 px to spare on each side and is at most 2 px
      // taller than the segment.
      if (fm.horizontalAdvance(t) + 4 <= seg.width() && fm.height() <= seg.height() + 2) {
        APainter.setPen(Qt::white);
        APainter.drawText(seg, Qt::AlignCenter, t);
        APainter.setPen(Qt::NoPen);
      }
    }
    x0 = x1;
  }
  APainter.restore();
}

QStringList TChartBar::Legendas() const {
  QStringList r;
  for (const QString &s : FSeries)
    r << ORBChartDesenho::NomeEstado(s);
  return r;
}

void TChartBar::Pintar(QPainter &APainter, const QRectF &ARect) const {
  QRectF area = ARect.adjusted(KMargem, KMargem, -KMargem, -KMargem);
  // The legend takes at most 35 % of the width on the right. The bars then lose its width plus one
  // margin.
  if (ShowLegend() && !FSeries.isEmpty()) {
    QList<ORBChartDesenho::TItemLegenda> itens;
    const QStringList nomes = Legendas();
    for (qsizetype i = 0; i < FSeries.size(); ++i)
      itens.append({nomes[i], FCoresSeries[i]});
    const qreal w = qMin(ORBChartDesenho::LarguraLegenda(itens), area.width() * 0.35);
    ORBChartDesenho::PintarLegenda(APainter, QRectF(area.right() - w, area.top(), w, area.height()), itens,
                                   ORBCor(TORBCor::ChartLegenda, Escuro()));
    area.setRight(area.right() - w - KMargem);
  }
  const qsizetype n = FChaves.size();
  if (n == 0 || area.width() <= 0 || area.height() <= 0)
    return;

  // Key labels on the left, as many as fit one above the other.
  const QFont f = ORBChartDesenho::Fonte(KFonteEixo);
  const QFontMetricsF fm(f);
  qreal wRotulo = 0;
  for (const QString &k : FChaves)
    wRotulo = qMax(wRotulo, fm.horizontalAdvance(k));
  // The label column is capped at 30 % of the width; longer keys are elided when drawn.
  wRotulo = qMin(wRotulo, area.width() * 0.3);
  const qreal alturaFaixa = area.height() / n;
  // Keys per label: a 14 px text line on 5 px bands gives ceil(2.8) = 3, so every third key is
  // labelled.
  const qsizetype cadaRotulo =
      qMax<qsizetype>(1, static_cast<qsizetype>(std::ceil(fm.height() / alturaFaixa)));
  // The 5 px gap between labels and bars exists only when there is a label column.
  const QRectF barras(area.left() + wRotulo + (wRotulo > 0 ? 5 : 0), area.top(),
                      area.width() - wRotulo - (wRotulo > 0 ? 5 : 0), area.height());

  // Segments of each key in series order; values of one key and series add up.
  QHash<QString, qsizetype> indiceChave;
  for (qsizetype i = 0; i < n; ++i)
    indiceChave.insert(FChaves[i], i);
  // A grid of keys by series. SetValues built FChaves and FSeries from these same records, so each
  // lookup below finds its row and column.
  QList<QList<TChartBarValue>> segmentos(n, QList<TChartBarValue>(FSeries.size()));
  for (const TChartBarValue &v : FValues) {
    TChartBarValue &seg = segmentos[indiceChave.value(v.Key)][FSeries.indexOf(v.Name)];
    if (Conta(v.Value))
      seg.Value += v.Value;
    // A cell takes the colour of the last record that fell into it.
    seg.Color = v.Color;
  }

  // Stacked as they are: each bar's length is its sum against the largest one.
  QList<double> somas(n, 0);
  double maior = 0;
  for (qsizetype i = 0; i < n; ++i) {
    for (const TChartBarValue &v : segmentos[i])
      somas[i] += v.Value; // only values above 0 were added
    // A sum that overflowed to infinity is left out of the largest sum.
    if (std::isfinite(somas[i]))
      maior = qMax(maior, somas[i]);
  }

  APainter.save();
  APainter.setFont(f);
  // The bar fills 70 % of its band and is never thinner than 1 px.
  const qreal espessura = qMax<qreal>(1, alturaFaixa * KEspessura);
  const bool trilho = !FCemPorCento && FEscala > 0;
  // Example: with Escala 3600, a bar summing to 1800 spans half the width; a sum above 3600 is
  // held to the full width by qMin below.
  const double cheia = trilho ? FEscala : maior;
  for (qsizetype i = 0; i < n; ++i) {
    const qreal meio = area.top() + alturaFaixa * (i + 0.5);
    const qreal comprimento =
        FCemPorCento ? barras.width() : (cheia > 0 ? barras.width() * qMin(1.0, somas[i] / cheia) : 0);
    if (trilho)
      APainter.fillRect(QRectF(barras.left(), meio - espessura / 2, barras.width(), espessura),
                        QColor::fromRgba(ORBCor(TORBCor::ChartVazio, Escuro())));
    TChartBar::PintarBarra(APainter, QRectF(barras.left(), meio - espessura / 2, comprimento, espessura),
                           segmentos[i]);
    // Labels are placed on bars 0, cadaRotulo, 2*cadaRotulo and so on, so they never overlap.
    if (i % cadaRotulo == 0 && wRotulo > 0) {
      APainter.setPen(QColor::fromRgba(CorEixo(TORBCor::ChartEixoBarra)));
      const QRectF caixa(area.left(), meio - fm.height() / 2, wRotulo, fm.height());
      APainter.drawText(caixa, Qt::AlignRight | Qt::AlignVCenter,
                        fm.elidedText(FChaves[i], Qt::ElideRight, wRotulo));
    }
  }
  APainter.restore();
}
