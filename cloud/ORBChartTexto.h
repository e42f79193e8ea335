#pragma once
// The chart texts a machine sends for its pie, 100 %-stacked bar and line widgets:
//   "<start>|<end>|<entry>|<entry>|..."
// start and end are ISO 8601 date-times (the period); each entry's parts are split on ";".
// A text is parsed whole before anything is drawn: a period that is not a date-time makes
// the whole text fail, so the chart keeps its previous picture instead of half a new one.
// Numbers are read with ORBValores::LerValor (same value on every locale; 0 when unreadable).
// Colours are not chosen here: the records come back with Color 0 and the chart colours them
// by state name.
#include "ORBValores.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One point of a line over time (the history's spindle-override line): when and how much.
struct TChartTimeValue {
  QDateTime Data;
  double Value = 0;
};

namespace ORBChartTexto {

// The period of a chart text, as written: the offset of the text is kept, so a date shows
// the day the machine meant (no conversion to the user's zone); no offset is read as UTC.
struct TPeriodo {
  QDateTime DataIni;
  QDateTime DataFim;
};

// A parsed text. Periodo is empty when the text had fewer than two "|"-fields: the chart is
// then emptied and keeps the period it had.
template <typename T> struct TChartTexto {
  std::optional<TPeriodo> Periodo;
  QList<T> Valores;
};

// Pie: entries "name;value". Entries with fewer than two parts are skipped.
std::optional<TChartTexto<TChartPizzaValue>> LerPizza(const QString &ATexto, QString *AErro = nullptr);

// Bars: entries "key;active;stopped[;off]" (a missing fourth part is 0), each giving three
// records named "ACTIVE", "STOP" and "POWER OFF" in that order. Entries with fewer than three
// parts are skipped.
std::optional<TChartTexto<TChartBarValue>> LerBarras(const QString &ATexto, QString *AErro = nullptr);

// Line: entries "label;value". Entries with fewer than two parts are skipped.
std::optional<TChartTexto<TChartLineValue>> LerLinha(const QString &ATexto, QString *AErro = nullptr);

// One ISO 8601 date-time ("2024-03-05", "2024-03-05T14:05", "...:30.250", "...Z", "...-03:00",
// a space instead of "T"); an invalid QDateTime when the text is not one.
QDateTime LerDataIso(const QString &ATexto);

} // namespace ORBChartTexto
