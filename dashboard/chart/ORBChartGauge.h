#pragma once
// TChartGauge: one value on a half-circle scale from a minimum (left) over the top to a
// maximum (right): a grey track, the value arc over it, a grey pointer across the band and
// the value in figures ("00.00", the language's decimal mark) with its suffix. Drawn on a
// 300 x 160 design surface scaled to fit the widget keeping proportions.
#include "ORBChart.h"

#include <QRgb>
#include <QString>

class TChartGauge : public TChartBase {
  Q_OBJECT
public:
  explicit TChartGauge(bool AEscuro = false, QWidget *AParent = nullptr);

  double Value() const { return FValue; }
  // Stores the value and shows it; the arc and the pointer follow it, clamped to the scale.
  void SetValue(double AValue);

  double MinValue() const { return FMinValue; }
  // x >= 0 becomes the minimum, anything else (negative, not a number) 0.
  void SetMinValue(double AValue);
  double MaxValue() const { return FMaxValue; }
  // x > 0 becomes the maximum, anything else 100. A scale whose maximum is not above its
  // minimum draws the pointer at the start.
  void SetMaxValue(double AValue);

  // Colour of the value arc; red until set.
  QRgb BarColor() const { return FBarColor; }
  void SetBarColor(QRgb AValue);

  QString Sufix() const { return FSufix; }
  void SetSufix(const QString &AValue);

  // "From <min> to <max> <suffix>" in the current language, numbers in the shortest form with
  // the language's mark.
  QString GetSubTitle() const;

  // The value's angle on the design surface, in degrees clockwise from pointing right:
  // 180 at the minimum (left), 270 straight up, 360 at the maximum (right).
  int Angulo() const;
  // The figures shown: the value rounded half away from zero, pattern "00.00".
  QString TextoValor() const;

  void Pintar(QPainter &APainter, const QRectF &ARect) const override;

private:
  double FValue = 0;
  double FMinValue = 0;
  double FMaxValue = 100;
  QRgb FBarColor;
  QString FSufix;
};
