#pragma once
// The readers of the cloud's history answers: pure functions from the reply text to value
// records, so that a screen only draws. Lines end with CR LF, LF or CR; fields are separated
// by "|"; lines with fewer fields than a reader needs are skipped. A reader that can fail
// reads the whole reply before it answers: on failure nothing is returned and the screen
// keeps what it drew before.
#include "ORBChartTexto.h"
#include "ORBValores.h"

#include <QDate>
#include <QList>
#include <QRgb>
#include <QString>
#include <optional>

// One program that ended, newest first as the cloud lists them.
struct TProgramaValue {
  QString Nome;
  QString Fim;     // end date-time as the cloud wrote it
  QString FimHora; // Fim from its 12th character on: the time of day of "yyyy-MM-dd hh:mm:ss"
  // Shares of the program's run in percent (running, stopped, off), when the line has them.
  bool TemParticipacao = false;
  double Ativo = 0;
  double Parado = 0;
  double Desligado = 0;
};

enum class TAlarmeTipo { Alarme, Mensagem };

// One entry of the alarm history.
struct TAlarmeValue {
  QString Texto;
  QString Detalhe;
  TAlarmeTipo Tipo = TAlarmeTipo::Alarme;
};

namespace ORBHistoricoResposta {

// Colours of the machine states ("ACTIVE", "STOP", "POWER_OFF" or "POWER OFF"); 0 for
// another word.
QRgb CorEstado(QStringView APalavra);

// State pie, "word|value" per line, values with "." decimals (NormalizarDecimal). Slice
// label: the word with "_" as blanks; a word without a colour takes the previous slice's.
// Fails when a value is not a number. An empty reply is an empty pie.
std::optional<QList<TChartPizzaValue>> LerPizza(const QString &ADados);

// State bars, "word|value|slot" per line, "," read as ".". Name: the state word with "_" as
// blanks, as the chart kit names its series; Key: the slot label (an hour slot "dd-MM hh:mm" gives "dd/MM
// hhh"; a day slot "dd/MM/yyyy" drops
// "/<AAnoAtual>"). Lines of other words are left out. Fails when a value is not a number.
std::optional<QList<TChartBarValue>> LerBarras(const QString &ADados, int AAnoAtual);
// The same, dropping AHoje's year from the labels; AFaixas (when given) gets each value's slot
// as a whole date (FaixaCompleta), in the order of the values.
std::optional<QList<TChartBarValue>> LerBarras(const QString &ADados, const QDate &AHoje, QStringList *AFaixas);

// A state bar's slot as a whole date, for files read elsewhere: a day slot "dd/MM/yyyy" gives
// "yyyy-MM-dd"; an hour slot "dd-MM hh:mm", written without a year, gives "yyyy-MM-dd hh:mm"
// in the latest year that does not put it after AHoje. A slot of another form comes back as
// written.
QString FaixaCompleta(QStringView AFaixa, const QDate &AHoje);

// Spindle-override line: a leading field, then value and ISO 8601 time pairs. Key: the
// time's "hh:mm"; a value that is empty or not a number counts as 0; a value without its
// time is left out. Never fails.
QList<TChartLineValue> LerPotenciometro(const QString &ADados);
// The same line for a time axis: each point at its time as written (no offset: as UTC, the
// chart kit's reading, so the axis shows the machine's clock); a point whose time does not
// read is left out.
QList<TChartTimeValue> LerPotenciometroTempo(const QString &ADados);

// Program list, "name|end[|running|stopped|off]" per line. Shares are taken only when all
// three read as numbers. Never fails.
QList<TProgramaValue> LerProgramas(const QString &ADados);

// Alarm history, "text|detail|kind" per line; kinds other than "ALARME" and "MENSAGEM" are
// left out. Never fails.
QList<TAlarmeValue> LerAlarmes(const QString &ADados);

} // namespace ORBHistoricoResposta
