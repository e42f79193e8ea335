#pragma once
// The history the user sees, saved as CSV: UTF-8 with a byte order mark (spreadsheets then
// read the accents right), a header row, comma separated, CR LF line ends, fields quoted when
// they hold a comma, a quote or a line break. A text field that a spreadsheet would run as a
// formula (starting with "=", "+", "-", "@", tab or CR) gets a leading apostrophe: alarm texts
// and program names come from the machines.
#include "ORBHistoricoResposta.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ORBHistoricoCsv {

// One field, quoted when needed; ATexto marks a text that must not become a formula.
QString Campo(const QString &AValor, bool ATexto = true);

// Header "Period,Record,Name,Time,Percent,Active %,Stop %,Power off %": one row per pie
// slice ("State share": its percent of the period), per bar segment ("State by slot": the
// slot's whole date from AFaixas, same order as ABarras, and its percent of the slot), per
// override sample ("Spindle override": its time and percent) and per program ("Program":
// its end and, when known, its shares).
QByteArray Graficos(const QString &APeriodo, const QList<TChartPizzaValue> &APizza,
                    const QList<TChartBarValue> &ABarras, const QStringList &AFaixas,
                    const QList<TChartTimeValue> &AOverride, const QList<TProgramaValue> &AProgramas);

// Header "Filter,Kind,Text,Time": the rows the filter shows, in list order; the kind as the
// words the screen shows for it (AAlarme, AMensagem), the time as the cloud wrote it.
QByteArray Alarmes(const QString &AFiltro, const QList<TAlarmeValue> &AAlarmes, const QString &AAlarme,
                   const QString &AMensagem);

// Writes the whole file or nothing (a failed save leaves no half-written file).
bool Salvar(const QString &ACaminho, const QByteArray &ADados, QString *AErro);

// A save dialog suggesting ANome in the user's documents folder; once a path is chosen the
// text from AGerar is saved there, and AFeito gets the path and the error text (empty when
// saved). Non-blocking: the dialog is a child of AParent, deleted when closed.
void Exportar(QWidget *AParent, const QString &ANome, std::function<QByteArray()> AGerar,
              std::function<void(const QString &, const QString &)> AFeito);

} // namespace ORBHistoricoCsv
