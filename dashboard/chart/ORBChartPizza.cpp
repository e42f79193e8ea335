/*
 * Draws a pie of named values, optionally with a legend on the right and percentage labels around
 * the disc. FromString parses the text, colours each entry through CorEstado from its name, then
 * stores the period and the values. Pintar first cuts the legend's strip off the area, then sums
 * the positive finite values and sizes the disc to leave room for labels. It then draws the slices
 * clockwise from twelve o'clock, the labels at each slice's middle angle, and finally a gradient
 * ring.
 */
#include "ORBChartPizza.h"

#include "ORBChartDesenho.h"
#include "ORBPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal KMargem = 6;
constexpr qreal KMoldura = 4;         // the ring around the pie
constexpr qreal KDistanciaRotulo = 8; // between the ring and a slice's label
constexpr double KMenorRotulo = 0.02; // slices under 2 % get no label (they would pile up)
} // namespace

TChartPizza::TChartPizza(bool AEscuro, QWidget *AParent) : TChartBase(AEscuro, AParent) {}

void TChartPizza::SetValues(const QList<TChartPizzaValue> &AValues) {
  FValues = AValues;
  update();
}

bool TChartPizza::FromString(const QString &AValue, QString *AErro) {
  auto lido = ORBChartTexto::LerPizza(AValue, AErro);
  if (!lido)
    return false;
  // Each entry's colour comes from its state name and replaces whatever the parsed entry held.
  for (TChartPizzaValue &v : lido->Valores)
    v.Color = CorEstado(v.Name, Escuro());
  if (lido->Periodo)
    SetPeriodo(lido->Periodo->DataIni, lido->Periodo->DataFim);
  SetValues(lido->Valores);
  return true;
}

void TChartPizza::SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim) {
  FDataIni = ADataIni;
  FDataFim = ADataFim;
}

void TChartPizza::SetRotulos(bool AValue) {
  FRotulos = AValue;
  update();
}

QString TChartPizza::GetSubTitle() const {
  return ORBChartDesenho::SubTituloPeriodo(FDataIni, FDataFim);
}

// Matches the trimmed, upper-cased name, so " stop alarm " gets EstadoParadoAlarme; any other name
// gets the TextoValor colour.
QRgb TChartPizza::CorEstado(const QString &ANome, bool AEscuro) {
  const QString n = ANome.trimmed().toUpper();
  TORBCor c = TORBCor::TextoValor;
  if (n == QLatin1String("ACTIVE") || n == QLatin1String("ACTIVE CUTTING"))
    c = TORBCor::EstadoAtivo;
  else if (n == QLatin1String("ACTIVE NOT CUTTING"))
    c = TORBCor::EstadoAtivoSemCorte;
  else if (n == QLatin1String("STOP") || n == QLatin1String("STOP STAND BY"))
    c = TORBCor::EstadoParado;
  else if (n == QLatin1String("STOP ALARM"))
    c = TORBCor::EstadoParadoAlarme;
  else if (n == QLatin1String("STOP SETUP"))
    c = TORBCor::EstadoParadoSetup;
  else if (n == QLatin1String("POWER OFF"))
    c = TORBCor::EstadoDesligado;
  return ORBCor(c, AEscuro);
}

QStringList TChartPizza::Legendas() const {
  QStringList r;
  for (const TChartPizzaValue &v : FValues)
    r << ORBChartDesenho::NomeEstado(v.Name);
  return r;
}

void TChartPizza::Pintar(QPainter &APainter, const QRectF &ARect) const {
  QRectF area = ARect.adjusted(KMargem, KMargem, -KMargem, -KMargem);
  if (ShowLegend() && !FValues.isEmpty()) {
    QList<ORBChartDesenho::TItemLegenda> itens;
    const QStringList nomes = Legendas();
    for (qsizetype i = 0; i < FValues.size(); ++i)
      itens.append({nomes[i], FValues[i].Color});
    // The legend takes its natural width, at most 45 % of the area, at the right edge; the pie
    // gets what is left.
    const qreal w = qMin(ORBChartDesenho::LarguraLegenda(itens), area.width() * 0.45);
    ORBChartDesenho::PintarLegenda(APainter, QRectF(area.right() - w, area.top(), w, area.height()), itens,
                                   ORBCor(TORBCor::ChartLegenda, Escuro()));
    area.setRight(area.right() - w);
  }

  // Only slices above 0 take room; nothing above 0, no pie (never a division by zero).
  double total = 0;
  for (const TChartPizzaValue &v : FValues)
    if (v.Value > 0 && std::isfinite(v.Value))
      total += v.Value;
  if (!(total > 0) || !std::isfinite(total))
    return;
  // Labels take room around the disc: their width on both sides, a line above and below.
  const QFont fonte = ORBChartDesenho::Fonte(11);
  const QFontMetricsF fm(fonte);
  const auto rotulo = [&](const TChartPizzaValue &v) {
    // The label shows the percent of the positive total, rounded: one of three equal slices reads
    // 33%.
    return ORBChartDesenho::NomeEstado(v.Name) + QLatin1Char(' ') + QString::number(std::lround(v.Value / total * 100)) + QLatin1Char('%');
  };
  qreal folgaX = 0, folgaY = 0;
  if (FRotulos) {
    for (const TChartPizzaValue &v : FValues)
      if (v.Value > 0 && std::isfinite(v.Value))
        folgaX = qMax(folgaX, fm.horizontalAdvance(rotulo(v)) + KDistanciaRotulo);
    folgaY = fm.height() + KDistanciaRotulo;
  }
  // Example: a 400 x 300 area with 80 px of label room on each side and 25 px above and below
  // gives min(240, 250) - 8 = 232.
  qreal lado = qMin(area.width() - 2 * folgaX, area.height() - 2 * folgaY) - 2 * KMoldura;
  if (FRotulos)
    lado = qMax(lado, qMin(area.width(), area.height()) * 0.4); // long names may be cut, the pie stays
  if (lado <= 0)
    return;
  const QRectF disco(area.center().x() - lado / 2, area.center().y() - lado / 2, lado, lado);

  APainter.save();
  APainter.setPen(Qt::NoPen);
  // Angles in 1/16 degree from twelve o'clock, clockwise; each slice starts where the sum of
  // the ones before ends, so rounding never leaves a gap.
  double acumulado = 0;
  // Qt counts angles counter-clockwise from three o'clock, so 90 * 16 is twelve o'clock and
  // negative spans run clockwise. Values 1 and 3 give a first span of -1440 (a quarter turn) and a
  // second of -4320.
  int inicio = 90 * 16;
  for (const TChartPizzaValue &v : FValues) {
    if (!(v.Value > 0) || !std::isfinite(v.Value))
      continue;
    acumulado += v.Value;
    const int fim = 90 * 16 - static_cast<int>(std::lround(acumulado / total * 360 * 16));
    APainter.setBrush(QColor::fromRgba(v.Color));
    // A slice that holds the whole total is drawn as a full disc; a slice that rounds to no angle
    // is not drawn.
    if (fim - inicio == -360 * 16)
      APainter.drawEllipse(disco);
    else if (fim != inicio)
      APainter.drawPie(disco, inicio, fim - inicio);
    inicio = fim;
  }
  if (FRotulos) {
    APainter.setFont(fonte);
    APainter.setPen(QColor::fromRgba(ORBCor(TORBCor::ChartLegenda, Escuro())));
    acumulado = 0;
    for (const TChartPizzaValue &v : FValues) {
      if (!(v.Value > 0) || !std::isfinite(v.Value))
        continue;
      // The middle is taken before the slice is added. Slices too small for a label still advance
      // acumulado, so later labels stay at their own slices.
      const double meio = (acumulado + v.Value / 2) / total; // share of the turn, from twelve
      acumulado += v.Value;
      if (v.Value / total < KMenorRotulo)
        continue;
      // Converts the share of the turn to screen radians: share 0 gives -90 degrees, straight up
      // because y grows downwards, and 0.25 points right, so labels follow the slices clockwise.
      const double a = (meio * 360 - 90) * M_PI / 180;
      const qreal r = lado / 2 + KMoldura + KDistanciaRotulo / 2;
      const QPointF p(disco.center().x() + r * std::cos(a), disco.center().y() + r * std::sin(a));
      const QString t = rotulo(v);
      const qreal w = fm.horizontalAdvance(t);
      // Labels on the right half start at the point, and those on the left half end at it.
      const qreal x = std::cos(a) >= 0 ? p.x() : p.x() - w;
      // Labels above the middle are raised by up to half a line and labels below it are lowered,
      // moving them away from the disc.
      const qreal y = p.y() - fm.height() / 2 + std::sin(a) * fm.height() / 2;
      APainter.drawText(QRectF(x, y, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, t);
    }
  }
  // The frame ring, lit from the top left.
  QLinearGradient g(disco.topLeft(), disco.bottomRight());
  g.setColorAt(0, QColor::fromRgba(ORBCor(TORBCor::ChartMoldura, Escuro())));
  g.setColorAt(1, QColor::fromRgba(ORBCor(TORBCor::ChartMolduraSombra, Escuro())));
  APainter.setBrush(Qt::NoBrush);
  APainter.setPen(QPen(QBrush(g), KMoldura));
  // A pen of width KMoldura on an ellipse grown by half that width puts the ring just outside the
  // slices.
  APainter.drawEllipse(disco.adjusted(-KMoldura / 2, -KMoldura / 2, KMoldura / 2, KMoldura / 2));
  APainter.restore();
}
