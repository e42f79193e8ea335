#pragma once
// TChartBar: stacked horizontal bars (100 % by default), one bar per key (a day, an hour, a shift) in the
// order the keys first appear, top to bottom, each split into its states' shares of the
// bar's sum. One series per state name (first appearance order) with its colour; the keys
// label the left axis; an optional legend lists the series. A bar whose sum is not above 0
// draws nothing (its label stays); values below 0 take no room.
#include "ORBChart.h"
#include "ORBChartTexto.h"

#include <QList>
#include <QStringList>

class TChartBar : public TChartBase {
  Q_OBJECT
public:
  explicit TChartBar(bool AEscuro = false, QWidget *AParent = nullptr);

  // Replaces every bar and series. Each record adds its value to the bar of Key in the
  // series of Name; a segment is drawn in its record's Color.
  void SetValues(const QList<TChartBarValue> &AValues);
  const QList<TChartBarValue> &Values() const { return FValues; }
  // Keys (bars) and names (series) in first-appearance order.
  const QStringList &Chaves() const { return FChaves; }
  const QStringList &Series() const { return FSeries; }

  // Parses a bar text and shows it, coloured by state name. A text that does not parse
  // changes nothing and returns false; a text without a period empties the chart and keeps
  // the period.
  bool FromString(const QString &AValue, QString *AErro = nullptr);

  QDateTime DataIni() const { return FDataIni; }
  QDateTime DataFim() const { return FDataFim; }
  void SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim);
  // "dd/MM/yy to dd/MM/yy" of the period (current language), dates as written in the text.
  // The series' names as the legend shows them (state words in the current language).
  QStringList Legendas() const;
  QString GetSubTitle() const;

  // The colour of a series name (upper-cased): ACTIVE green, STOP red, POWER OFF light grey,
  // anything else light blue.
  static QRgb CorEstado(const QString &ANome, bool AEscuro = false);

  // One 100 %-stacked bar of segments (value, colour) into ARect, left to right; with
  // ARotulos each segment wide enough carries its share ("55%") in white. For rows of a list
  // (a program's share of time) drawn without a chart widget.
  static void PintarBarra(QPainter &APainter, const QRectF &ARect, const QList<TChartBarValue> &ASegmentos,
                          bool ARotulos = false);

  // Each bar as shares of its own sum (true, the default), or stacked as they are (the
  // history's state bars per slot): the sum Escala spans the width, or with Escala 0 the
  // largest bar's sum does.
  bool CemPorCento() const { return FCemPorCento; }
  void SetCemPorCento(bool AValue);
  // The sum a full bar stands for when stacked as they are (the slot's whole length in the
  // values' unit); a bar never runs past it. Each bar then lies on a faint track of that
  // length, so a slot with part of its time recorded reads as part of a bar.
  double Escala() const { return FEscala; }
  void SetEscala(double AValue);

  void Pintar(QPainter &APainter, const QRectF &ARect) const override;

private:
  bool FCemPorCento = true;
  double FEscala = 0;
  QList<TChartBarValue> FValues;
  QStringList FChaves;
  QStringList FSeries;
  QList<QRgb> FCoresSeries;
  QDateTime FDataIni;
  QDateTime FDataFim;
};
