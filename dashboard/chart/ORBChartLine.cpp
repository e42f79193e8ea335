#include "ORBChartLine.h"

#include "ORBPalette.h"

#include <QPainter>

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
  FValues.clear();
  FModoTempo = true;
  update();
}

void TChartLine::Limpar() {
  FValues.clear();
  FTempos.clear();
  update();
}

bool TChartLine::FromString(const QString &, QString *) {
  return false;
}

void TChartLine::SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim) {
  FDataIni = ADataIni;
  FDataFim = ADataFim;
}

QString TChartLine::GetSubTitle() const {
  return {};
}

void TChartLine::SetCorLinha(QRgb AValue) {
  FCorLinha = AValue;
  update();
}

void TChartLine::SetMarcadores(bool AValue) {
  FMarcadores = AValue;
  update();
}

void TChartLine::Pintar(QPainter &, const QRectF &) const {}
