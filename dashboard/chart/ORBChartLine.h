#pragma once
// TChartLine: one quantity as a line, with value labels on the left and a bottom axis in one
// of two modes: categories (points evenly spaced, labelled by their keys, only as many labels
// as fit) or time (points placed by their time, a few ticks at round times). However many
// points there are, at most a few are drawn per pixel column.
#include "ORBChart.h"
#include "ORBChartTexto.h"

#include <QList>
#include <QRgb>

class TChartLine : public TChartBase {
  Q_OBJECT
public:
  explicit TChartLine(bool AEscuro = false, QWidget *AParent = nullptr);

  // Category mode: one point per record in order, labelled by its key.
  void SetValues(const QList<TChartLineValue> &AValues);
  const QList<TChartLineValue> &Values() const { return FValues; }

  // Time mode: points placed by their time (they need not be sorted or evenly spaced); tick
  // labels are written in the zone of the first point ("hh:mm", "dd/MM hh:mm" or "dd/MM" by
  // the span shown).
  void SetTimeValues(const QList<TChartTimeValue> &AValues);
  const QList<TChartTimeValue> &TimeValues() const { return FTempos; }
  bool ModoTempo() const { return FModoTempo; }

  // Empties the chart (either mode).
  void Limpar();

  // Parses a line text and shows it (category mode). A text that does not parse changes
  // nothing and returns false; a text without a period empties the chart and keeps the
  // period.
  bool FromString(const QString &AValue, QString *AErro = nullptr);

  QDateTime DataIni() const { return FDataIni; }
  QDateTime DataFim() const { return FDataFim; }
  void SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim);
  // "dd/MM/yy to dd/MM/yy" of the period (current language), dates as written in the text.
  QString GetSubTitle() const;

  // Line colour (the palette's line colour until set) and small square markers on the points
  // (drawn only while the points are far enough apart to tell them).
  QRgb CorLinha() const { return FCorLinha; }
  void SetCorLinha(QRgb AValue);
  void SetMarcadores(bool AValue);

  void Pintar(QPainter &APainter, const QRectF &ARect) const override;

private:
  QList<TChartLineValue> FValues;
  QList<TChartTimeValue> FTempos;
  bool FModoTempo = false;
  QDateTime FDataIni;
  QDateTime FDataFim;
  QRgb FCorLinha;
  bool FMarcadores = false;
};
