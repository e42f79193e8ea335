#include "ORBChartPizza.h"

#include "ORBPalette.h"

#include <QPainter>

TChartPizza::TChartPizza(bool AEscuro, QWidget *AParent) : TChartBase(AEscuro, AParent) {}

void TChartPizza::SetValues(const QList<TChartPizzaValue> &AValues) {
  FValues = AValues;
  update();
}

bool TChartPizza::FromString(const QString &, QString *) {
  return false;
}

void TChartPizza::SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim) {
  FDataIni = ADataIni;
  FDataFim = ADataFim;
}

QString TChartPizza::GetSubTitle() const {
  return {};
}

QRgb TChartPizza::CorEstado(const QString &, bool AEscuro) {
  return ORBCor(TORBCor::TextoValor, AEscuro);
}

void TChartPizza::Pintar(QPainter &, const QRectF &) const {}
