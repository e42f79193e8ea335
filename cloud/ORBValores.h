#pragma once
// Values as the machines and the cloud write them, read the same on every user's locale, and
// the chart value records shared by the dashboard widgets and the history panels.
#include <QList>
#include <QRgb>
#include <QString>

namespace ORBValores {
// A widget value: trimmed, "," read as ".", C locale; 0 when the text is not a number (ok,
// when given, tells which). Never depends on the user's locale: the cloud writes ".", some
// gateways ",".
double LerValor(const QString &ATexto, bool *AOk = nullptr);
} // namespace ORBValores

// One slice of a state pie: state name (slice label), share, colour.
struct TChartPizzaValue {
  QString Name;
  double Value = 0;
  QRgb Color = 0;
};

// One segment of a 100 %-stacked bar: state name (series), bar label, value, colour.
struct TChartBarValue {
  QString Name;
  QString Key;
  double Value = 0;
  QRgb Color = 0;
};

// One point of a line chart: label and value.
struct TChartLineValue {
  QString Key;
  double Value = 0;
};
