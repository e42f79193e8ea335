#include "ORBChartBar.h"

#include "ORBPalette.h"

#include <QPainter>

TChartBar::TChartBar(bool AEscuro, QWidget *AParent) : TChartBase(AEscuro, AParent) {}

void TChartBar::SetValues(const QList<TChartBarValue> &AValues) {
  FValues = AValues;
  update();
}

bool TChartBar::FromString(const QString &, QString *) {
  return false;
}

void TChartBar::SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim) {
  FDataIni = ADataIni;
  FDataFim = ADataFim;
}

QString TChartBar::GetSubTitle() const {
  return {};
}

QRgb TChartBar::CorEstado(const QString &, bool AEscuro) {
  return ORBCor(TORBCor::EstadoOutroBarra, AEscuro);
}

void TChartBar::PintarBarra(QPainter &, const QRectF &, const QList<TChartBarValue> &, bool) {}

void TChartBar::Pintar(QPainter &, const QRectF &) const {}
