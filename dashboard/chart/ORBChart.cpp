/*
 * TChartBase holds what every chart shares: the colour scheme, the legend flag and an optional
 * axis colour. It sends both widget painting and off-screen rendering through the subclass's
 * Pintar with the same antialiasing hints. The setters store the value and call update, so the
 * next paint picks it up.
 */
#include "ORBChart.h"

#include <QImage>
#include <QPainter>

TChartBase::TChartBase(bool AEscuro, QWidget *AParent) : QWidget(AParent), FEscuro(AEscuro) {
  setAttribute(Qt::WA_TransparentForMouseEvents); // charts take no input
}

void TChartBase::SetEscuro(bool AValue) {
  if (FEscuro == AValue)
    return;
  FEscuro = AValue;
  update();
}

void TChartBase::SetShowLegend(bool AValue) {
  if (FShowLegend == AValue)
    return;
  FShowLegend = AValue;
  update();
}

void TChartBase::SetCorEixo(TORBCor ACor) {
  FCorEixo = ACor;
  update();
}

QRgb TChartBase::CorEixo(TORBCor APadrao) const {
  return ORBCor(FCorEixo.value_or(APadrao), FEscuro);
}

QLocale TChartBase::Idioma() const {
  // WA_SetLocale is set only after setLocale was called on this widget; otherwise the application
  // default is used.
  return testAttribute(Qt::WA_SetLocale) ? locale() : QLocale();
}

QImage TChartBase::Renderizar(const QSize &ASize) const {
  QImage img(ASize, QImage::Format_ARGB32_Premultiplied);
  // A transparent fill lets the picture be placed over any background.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  Pintar(p, QRectF(QPointF(0, 0), QSizeF(ASize)));
  return img;
}

void TChartBase::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Pintar(p, QRectF(rect()));
    // The count rises only after Pintar returns, so a paint that throws is not counted.
    ++FPinturas;
  } catch (...) { // a paint that fails leaves the widget blank until the next one
  }
}
