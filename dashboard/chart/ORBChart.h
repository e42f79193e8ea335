#pragma once
// The chart kit: gauge, pie, 100 %-stacked bars, line and live charts drawn with QPainter,
// shared by the dashboard widgets and the history charts. Every chart is one class for both
// colour schemes (the scheme is a parameter), takes its colours by name from ORBPalette,
// keeps its state and calls update(): Qt merges the requests, so a burst of values costs at
// most one paint per frame. Pintar draws the same picture into any painter (a QImage in
// tests, a delegate's cell), so nothing here needs a visible window.
#include "ORBPalette.h"

#include <QLocale>
#include <QWidget>
#include <optional>

class QPainter;

class TChartBase : public QWidget {
  Q_OBJECT
public:
  explicit TChartBase(bool AEscuro = false, QWidget *AParent = nullptr);

  bool Escuro() const { return FEscuro; }
  void SetEscuro(bool AValue);

  bool ShowLegend() const { return FShowLegend; }
  // Stores the flag; the pie and the bars draw a legend when it is on, the other charts never.
  void SetShowLegend(bool AValue);

  // Draws the chart into ARect of APainter (what paintEvent shows in the widget's rect).
  virtual void Pintar(QPainter &APainter, const QRectF &ARect) const = 0;
  // The picture at ASize on a transparent image, as the widget would paint it.
  QImage Renderizar(const QSize &ASize) const;

  // Paints actually done by the widget (Pintar calls from paintEvent): lets benchmarks and
  // tests see that bursts of values are merged.
  quint64 Pinturas() const { return FPinturas; }

  QSize sizeHint() const override { return {400, 250}; }

  // Axis labels (and the bars' key labels) in this palette colour instead of the chart's own:
  // the history charts write their axes in the colours of the screen around them.
  void SetCorEixo(TORBCor ACor);
  // The axis colour in force: the one set, otherwise APadrao, in the chart's scheme.
  QRgb CorEixo(TORBCor APadrao) const;

  // The locale of the figures shown: the widget's own when one was set, otherwise the
  // current default (which follows the language when the program sets it).
  QLocale Idioma() const;

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  bool FEscuro;
  bool FShowLegend = false;
  std::optional<TORBCor> FCorEixo;
  quint64 FPinturas = 0;
};
