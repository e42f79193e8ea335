#pragma once
// TChartPizza: shares of a period as a pie, one slice per record in order, clockwise from
// twelve o'clock, with an optional legend on the right. Slices with a value that is not
// above 0 take no room; when nothing is above 0 no pie is drawn.
#include "ORBChart.h"
#include "ORBChartTexto.h"

#include <QList>
#include <QStringList>

class TChartPizza : public TChartBase {
  Q_OBJECT
public:
  explicit TChartPizza(bool AEscuro = false, QWidget *AParent = nullptr);

  // Replaces the slices (the records' own colours are used).
  void SetValues(const QList<TChartPizzaValue> &AValues);
  const QList<TChartPizzaValue> &Values() const { return FValues; }
  // The slices' names as the legend and the labels show them (state words in the current
  // language).
  QStringList Legendas() const;

  // Parses a pie text and shows it, slices coloured by state name. A text that does not
  // parse changes nothing and returns false (AErro tells why); a text without a period
  // empties the pie and keeps the period.
  bool FromString(const QString &AValue, QString *AErro = nullptr);

  QDateTime DataIni() const { return FDataIni; }
  QDateTime DataFim() const { return FDataFim; }
  void SetPeriodo(const QDateTime &ADataIni, const QDateTime &ADataFim);
  // "dd/MM/yy to dd/MM/yy" of the period (current language), dates as written in the text.
  QString GetSubTitle() const;

  // The colour of a state name (trimmed, upper-cased): ACTIVE / ACTIVE CUTTING green,
  // ACTIVE NOT CUTTING yellow-green, STOP / STOP STAND BY red, STOP ALARM orange,
  // STOP SETUP yellow, POWER OFF light grey, anything else the value colour.
  static QRgb CorEstado(const QString &ANome, bool AEscuro = false);

  // Labels "NAME 60%" beside the slices (the history's pie); off by default.
  bool Rotulos() const { return FRotulos; }
  void SetRotulos(bool AValue);

  void Pintar(QPainter &APainter, const QRectF &ARect) const override;

private:
  bool FRotulos = false;
  QList<TChartPizzaValue> FValues;
  QDateTime FDataIni;
  QDateTime FDataFim;
};
