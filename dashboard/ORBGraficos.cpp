/*
 * Implements the chart groups. The base class paints the rounded panel and the title, and draws a
 * 14-pixel right-aligned subtitle band at the top of the content area. It keeps the chart child
 * filling the rest of that area. Each subclass creates its chart in its initializer list and hands
 * it to SetChart. Its DoSetValue passes the text to the chart, then copies the chart's subtitle
 * into the group. The pie, bar and line texts are checked through Ler. The gauge and live texts
 * are not checked here.
 */
#include "ORBGraficos.h"

#include "ORBChartBar.h"
#include "ORBChartGauge.h"
#include "ORBChartLine.h"
#include "ORBChartLive.h"
#include "ORBChartPizza.h"
#include "ORBDesenho.h"
#include "ORBErrors.h"
#include "ORBPalette.h"
#include "ORBValores.h"

#include <QPainter>

namespace {
constexpr int KAlturaSubTitulo = 14;

// A chart text that does not parse is the value's error: the container swallows it and the
// chart keeps its picture.
void Ler(bool AOk, const QString &AErro) {
  // Throws only on failure, carrying whatever message the chart's FromString wrote into its error
  // string.
  if (!AOk)
    throw EORBError(AErro);
}
} // namespace

// ---- TGraficoBaseDesenho

TGraficoBaseDesenho::TGraficoBaseDesenho(QWidget *AParent, bool AEscuro) : TBaseDesenho(AParent, AEscuro) {
  // Fixes the height at 200. The content area is then 200 - 10 - 18 = 172 high, and the chart gets
  // 172 - 14 = 158 of it.
  SetAltura(Altura);
  FSubTitulo = QStringLiteral("...");
}

void TGraficoBaseDesenho::SetChart(TChartBase *AChart) {
  FChart = AChart;
  // Qt's parent ownership deletes the chart together with the group.
  FChart->setParent(this);
  // Places the chart at once, because setting a child sends no resize event to this group. The
  // override ignores its argument, so null is accepted.
  resizeEvent(nullptr);
}

void TGraficoBaseDesenho::SetSubTitulo(const QString &AValue) {
  if (AValue == FSubTitulo)
    return;
  FSubTitulo = AValue;
  update();
}

bool TGraficoBaseDesenho::ShowLegend() const {
  // False until SetChart has run.
  return FChart && FChart->ShowLegend();
}

void TGraficoBaseDesenho::SetShowLegend(bool AValue) {
  // Expects a chart already set, which every subclass constructor does.
  FChart->SetShowLegend(AValue);
}

void TGraficoBaseDesenho::resizeEvent(QResizeEvent *) {
  const QRect area = Containner();
  // The height is clamped at 0, so a group shorter than the title and subtitle bands gives the
  // chart no negative size.
  if (FChart)
    FChart->setGeometry(area.left(), area.top() + KAlturaSubTitulo, area.width(),
                        qMax(0, area.height() - KAlturaSubTitulo));
}

void TGraficoBaseDesenho::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    PintarPainel(p);
    PintarTitulo(p);
    const QRect area = Containner();
    p.setFont(ORBFonteDesenho(12));
    p.setPen(QColor::fromRgba(ORBCor(TORBCor::TextoRotulo, Escuro())));
    // The same 14-pixel band that resizeEvent leaves free above the chart.
    ORBDesenharTexto(p, QRect(area.left(), area.top(), area.width(), KAlturaSubTitulo),
                     Qt::AlignRight | Qt::AlignVCenter, FSubTitulo);
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}

// ---- the five charts

TGraficoPizzaDesenho::TGraficoPizzaDesenho(QWidget *AParent, bool AEscuro)
    : TGraficoBaseDesenho(AParent, AEscuro), FPizza(new TChartPizza(AEscuro)) {
  SetChart(FPizza);
}

void TGraficoPizzaDesenho::DoSetValue(const QString &AValue) {
  QString erro;
  // Ler throws before SetSubTitulo, so a text that fails to parse also leaves the old subtitle.
  Ler(FPizza->FromString(AValue, &erro), erro);
  SetSubTitulo(FPizza->GetSubTitle());
}

TGraficoBarraHorizontalDesenho::TGraficoBarraHorizontalDesenho(QWidget *AParent, bool AEscuro)
    : TGraficoBaseDesenho(AParent, AEscuro), FBarras(new TChartBar(AEscuro)) {
  SetChart(FBarras);
}

void TGraficoBarraHorizontalDesenho::DoSetValue(const QString &AValue) {
  QString erro;
  Ler(FBarras->FromString(AValue, &erro), erro);
  SetSubTitulo(FBarras->GetSubTitle());
}

TGraficoLinhaDesenho::TGraficoLinhaDesenho(QWidget *AParent, bool AEscuro)
    : TGraficoBaseDesenho(AParent, AEscuro), FLinha(new TChartLine(AEscuro)) {
  SetChart(FLinha);
}

void TGraficoLinhaDesenho::DoSetValue(const QString &AValue) {
  QString erro;
  Ler(FLinha->FromString(AValue, &erro), erro);
  SetSubTitulo(FLinha->GetSubTitle());
}

TGraficoGaugeDesenho::TGraficoGaugeDesenho(QWidget *AParent, bool AEscuro)
    : TGraficoBaseDesenho(AParent, AEscuro), FGauge(new TChartGauge(AEscuro)) {
  SetChart(FGauge);
}

void TGraficoGaugeDesenho::DoSetValue(const QString &AValue) {
  FGauge->SetValue(ORBValores::LerValor(AValue));
  SetSubTitulo(FGauge->GetSubTitle());
}

TGraficoLiveDesenho::TGraficoLiveDesenho(QWidget *AParent, bool AEscuro)
    : TGraficoBaseDesenho(AParent, AEscuro), FChart(new TChartLive(AEscuro)) {
  SetChart(FChart);
}

void TGraficoLiveDesenho::SetChartType(TChartType AValue) {
  FChart->SetChartType(AValue);
}

void TGraficoLiveDesenho::DoSetValue(const QString &AValue) {
  // The result of FromString is not checked, so the subtitle is copied whatever the text held.
  FChart->FromString(AValue);
  SetSubTitulo(FChart->GetSubTitle());
}
