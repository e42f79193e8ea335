#pragma once
// The dashboard layout text: items separated by "|", fields by ";", no quoting and no
// trimming. RControle is one parsed item; the same parser serves the dashboard container
// (which builds the items) and the dispatch (which refuses a layout that would not build).
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Kind of a layout item; the text carries the ordinal plus one (1..12). Any other number
// parses as tcNenhum and builds nothing.
enum class TTipoControle : qint8 {
  tcNenhum = -1,
  tcPot1 = 0,
  tcPot2,
  tcPot3,
  tcProgBar,
  tcValor,
  tcAlarme,
  tcGrafPizza,
  tcGrafBarra,
  tcGrafLinha,
  tcGrafGauge,
  tcGrafLinhaLive,
  tcPotTexto,
};

// Series style of a live chart. A number outside 0..3 in the text reads as a line.
enum class TChartType : quint8 { tgLinha = 0, tgBarra, tgBarraHorizontal, tgArea };

// Longest live-chart window: the window is a time of day, so a whole day does not fit.
inline constexpr qint32 IntervaloMaximoLive = 86399;

struct RControle {
  QString Grupo;
  QString Fila; // value key, without its one leading "_"
  QString Titulo;
  QString Sufixo;
  TTipoControle Tipo = TTipoControle::tcNenhum;
  // Carried over from the item before when an item is too short to hold them.
  bool ExibirLegenda = false;
  qint32 ValorMinimo = 0;
  qint32 ValorMaximo = 0;
  qint32 Intervalo = 0; // live chart window, seconds
  TChartType TipoGrafico = TChartType::tgLinha;

  // Parses one item into this record (reuse one record for all items of a text, so the
  // carried-over fields work). Raises EORBError with the cause when the item cannot be built:
  // fewer than four fields, a kind that is not a decimal integer, a live chart whose window
  // is outside 0..86399 s. The record is left half-filled then; the build stops anyway.
  void Create(const QString &AValue);
  // The same without raising: false and the cause in ACausa.
  bool Ler(const QString &AValue, QString *ACausa = nullptr);
};

namespace ORBLayout {
// The items of a layout text that carry something. An empty item (a trailing or doubled "|",
// an easy slip in the cloud's editor) or one of blanks only has no field to build from: it
// is left out, and counted in AVazios when given. The empty text has no items.
QStringList Itens(const QString &ALayout, int *AVazios = nullptr);
// A whole decimal number that fits 32 bits: optional sign, ASCII digits, nothing else.
bool LerInteiro(const QString &ATexto, qint32 &AValor);
} // namespace ORBLayout
