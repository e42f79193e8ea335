/*
 * Draws a line chart in one of two modes, chosen by the last setter called. SetValues fills the
 * category list and clears the time list. SetTimeValues filters and sorts the time list and clears
 * the category list. FModoTempo tells Pintar which list to read. Pintar finds the finite value
 * range, builds TEixos around the widest bottom label it expects, maps each point to an x by index
 * or by time, labels the bottom axis, then passes the finite points through TReducao, strokes the
 * resulting columns and adds markers when there is room.
 */
#include "ORBChartLine.h"

#include "ORBChartDesenho.h"
#include "ORBPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal KMargem = 4;
constexpr qreal KMarcador = 4;          // side of a point's square
constexpr qreal KDistanciaMarcador = 8; // points closer than this are drawn without squares
} // namespace

TChartLine::TChartLine(bool AEscuro, QWidget *AParent)
    : TChartBase(AEscuro, AParent), FCorLinha(ORBCor(TORBCor::ChartLinha, AEscuro)) {}

void TChartLine::SetValues(const QList<TChartLineValue> &AValues) {
  FValues = AValues;
  FTempos.clear();
  FModoTempo = false;
  update();
}

void TChartLine::SetTimeValues(const QList<TChartTimeValue> &AValues) {
  FTempos = AValues;
  // Points without a time, or tens of thousands of years away, have no place on the axis.
  FTempos.removeIf([](const TChartTimeValue &v) {
    // Each kept time is within 1e15 ms of the epoch, so every span t1 - t0 stays below 2^53 ms and
    // its conversion to double in Pintar is exact.
    return !v.Data.isValid() || std::abs(v.Data.toMSecsSinceEpoch()) > 1'000'000'000'000'000LL;
  });
  // The sort is stable, so points with equal times keep their given order; Pintar reads the span
  // from the first and the last point.
  std::stable_sort(FTempos.begin(), FTempos.end(),
                   [](const TChartTimeValue &a, const TChartTimeValue &b) { return a.Data < b.Data; });
  FValues.clear();
  FModoTempo = true;
  update();
}

void TChartLine::Limpar() {
  FValues.clear();
  FTempos.clear();
  update();
}

bool TChartLine::FromString(const QString &AValue, QString *AErro) {
  auto lido = ORBChartTexto::LerLinha(AValue, AErro);
  if (!lido)
    return false;
  if (lido->Periodo)
    SetPeriodo(lido->Periodo->DataIni, lido->Periodo->DataFim);
  SetValues(lido->Valores);
  return true;
}

void TChartLine::SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim) {
  FDataIni = ADataIni;
  FDataFim = ADataFim;
}

QString TChartLine::GetSubTitle() const {
  return ORBChartDesenho::SubTituloPeriodo(FDataIni, FDataFim);
}

void TChartLine::SetCorLinha(QRgb AValue) {
  FCorLinha = AValue;
  update();
}

void TChartLine::SetMarcadores(bool AValue) {
  FMarcadores = AValue;
  update();
}

void TChartLine::Pintar(QPainter &APainter, const QRectF &ARect) const {
  using namespace ORBChartDesenho;
  const qsizetype n = FModoTempo ? FTempos.size() : FValues.size();
  const auto valor = [&](qsizetype i) { return FModoTempo ? FTempos[i].Value : FValues[i].Value; };
  double menor = qInf(), maior = -qInf();
  for (qsizetype i = 0; i < n; ++i)
    if (std::isfinite(valor(i))) {
      menor = qMin(menor, valor(i));
      maior = qMax(maior, valor(i));
    }
  // With no points, or no finite value, menor stays at +inf and maior at -inf, so this test fails.
  if (!(menor <= maior))
    return; // nothing to draw

  // Widest label of the bottom axis.
  QString exemplo = QStringLiteral("00:00");
  qint64 t0 = 0, t1 = 0;
  if (FModoTempo) {
    t0 = FTempos.first().Data.toMSecsSinceEpoch();
    t1 = FTempos.last().Data.toMSecsSinceEpoch();
    // A span under one second is widened to 60 s, so x never divides by zero: a single point at t
    // gets the span t-30000..t+30000 and sits in the middle.
    if (t1 - t0 < 1000) { // one instant: give it a minute around
      t0 -= 30000;
      t1 += 30000;
    }
    // A span of two days or more (172,800,000 ms) is measured with the date-shaped label.
    exemplo = (t1 - t0) >= 2LL * 24 * 3600 * 1000 ? QStringLiteral("00/00") : QStringLiteral("00:00");
  } else {
    const QFontMetricsF fm(Fonte(11));
    for (const TChartLineValue &v : FValues)
      if (fm.horizontalAdvance(v.Key) > fm.horizontalAdvance(exemplo))
        exemplo = v.Key;
  }
  const TEixos eixos(ARect.adjusted(KMargem, KMargem, -KMargem, -KMargem), menor, maior, false, exemplo,
                     Idioma());
  const QRectF &area = eixos.Area();
  const auto x = [&](qsizetype i) -> qreal {
    if (FModoTempo)
      return area.left() + area.width() * double(FTempos[i].Data.toMSecsSinceEpoch() - t0) / double(t1 - t0);
    return n == 1 ? area.center().x() : area.left() + area.width() * double(i) / double(n - 1);
  };

  QList<TRotulo> rotulos;
  if (FModoTempo) {
    const int offset = FTempos.first().Data.offsetFromUtc();
    for (const TTick &t : TicksTempo(t0, t1, eixos.CabemRotulos(), offset))
      rotulos.append({area.left() + area.width() * double(t.Ms - t0) / double(t1 - t0), t.Texto});
  } else {
    // This is a ceiling division: 100 points with room for 8 labels give one label every 13
    // points, at indexes 0, 13, ..., 91.
    const qsizetype cada = qMax<qsizetype>(1, (n + eixos.CabemRotulos() - 1) / eixos.CabemRotulos());
    for (qsizetype i = 0; i < n; i += cada)
      rotulos.append({x(i), FValues[i].Key});
  }
  eixos.Pintar(APainter, rotulos, CorEixo(TORBCor::ChartEixo),
               ORBCor(TORBCor::ChartGrade, Escuro()));

  TReducao reducao;
  for (qsizetype i = 0; i < n; ++i)
    if (std::isfinite(valor(i)))
      reducao.Adicionar(QPointF(x(i), eixos.Posicao(valor(i))));
  const QList<TColuna> colunas = reducao.Concluir();
  const QColor cor = QColor::fromRgba(FCorLinha);
  PintarTraco(APainter, colunas, cor, 2);
  // Markers need at least 8 px per point: 400 px holds 50 points (8 px each) but not 51.
  if (FMarcadores && (n == 1 || area.width() / double(n) >= KDistanciaMarcador)) {
    APainter.save();
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(cor);
    for (const TColuna &c : colunas)
      APainter.drawRect(
          QRectF(c.Primeiro.x() - KMarcador / 2, c.Primeiro.y() - KMarcador / 2, KMarcador, KMarcador));
    APainter.restore();
  }
}
