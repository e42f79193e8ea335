#include "ORBChartGauge.h"

#include "ORBPalette.h"

#include <QPainter>

TChartGauge::TChartGauge(bool AEscuro, QWidget *AParent)
    : TChartBase(AEscuro, AParent), FBarColor(ORBCor(TORBCor::GaugeBarra, AEscuro)),
      FSufix(QStringLiteral("...")) {}

void TChartGauge::SetValue(double AValue) {
  FValue = AValue;
  update();
}

void TChartGauge::SetMinValue(double AValue) {
  FMinValue = AValue >= 0 ? AValue : 0;
  update();
}

void TChartGauge::SetMaxValue(double AValue) {
  FMaxValue = AValue > 0 ? AValue : 100;
  update();
}

void TChartGauge::SetBarColor(QRgb AValue) {
  FBarColor = AValue;
  update();
}

void TChartGauge::SetSufix(const QString &AValue) {
  FSufix = AValue;
  update();
}

QString TChartGauge::GetSubTitle() const {
  return {};
}

int TChartGauge::Angulo() const {
  return 180;
}

QString TChartGauge::TextoValor() const {
  return {};
}

void TChartGauge::Pintar(QPainter &, const QRectF &) const {}
