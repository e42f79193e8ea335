#pragma once
// TChartLive: the values arriving for one key, shown for a sliding window of time as a line,
// vertical bars, horizontal bars or an area. Points expire by a monotonic clock (a change of
// the wall clock neither wipes nor freezes the window), when a value arrives and on a one-
// second tick, so an idle chart never shows points older than its window. The time axis
// ends at "now" and is labelled "hh:mm:ss" in wall time. Memory holds only the window's
// points (window x rate); painting draws at most a few points per pixel column.
#include "ORBChart.h"
#include "RControle.h" // TChartType, the series style a layout item names

#include <QString>
#include <deque>
#include <functional>

class QTimer;

// One point of a live chart: its value, its label (wall time "hh:mm:ss" when it arrived) and
// the monotonic time it arrived, which alone decides when it expires.
struct TLineValue {
  qint64 Monotonico = 0; // ms
  qint64 Data = 0;       // wall time, ms since the epoch (UTC)
  double Value = 0;
  QString Title;
};

class TChartLive : public TChartBase {
  Q_OBJECT
public:
  explicit TChartLive(bool AEscuro = false, QWidget *AParent = nullptr);
  ~TChartLive() override;

  TChartType ChartType() const { return FChartType; }
  // A type outside the four styles keeps the current one (a new chart draws a line). The
  // points already collected stay.
  void SetChartType(TChartType AType);

  // Window length in whole seconds (default 60); below 0 counts as 0 (only the newest point).
  int DiscardInterval() const { return FDiscardInterval; }
  void SetDiscardInterval(int ASegundos);

  // Appends a point stamped now, expires old ones and schedules a paint.
  void ValueAdd(double AValue, const QString &ATitle);
  // Reads a value text (ORBValores::LerValor: same on every locale, 0 when unreadable) and
  // adds it titled with the wall time "hh:mm:ss".
  void FromString(const QString &AValue);
  // Removes the points older than the window; true when any went.
  bool Expirar();
  // Drops every point (a new dashboard starts empty).
  void Limpar();

  const std::deque<TLineValue> &Pontos() const { return FPontos; }

  // Light: "Last <seconds> s"; dark: "Last HH:mm:ss", in the current language.
  QString GetSubTitle() const;

  // Clocks, for tests: monotonic milliseconds and the wall time (ms since the epoch, UTC).
  // Default: QElapsedTimer and QDateTime::currentMSecsSinceEpoch.
  void SetRelogios(std::function<qint64()> AMonotonico, std::function<qint64()> AParede);

  void Pintar(QPainter &APainter, const QRectF &ARect) const override;

private:
  void FTimerTimer();

  std::deque<TLineValue> FPontos;
  TChartType FChartType = TChartType::tgLinha;
  int FDiscardInterval = 60;
  QTimer *FTimer;
  std::function<qint64()> FMonotonico;
  std::function<qint64()> FParede;
};
