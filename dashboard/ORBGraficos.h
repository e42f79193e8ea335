#pragma once
// The dashboard's chart widgets: a titled group 200 high with a right-aligned subtitle (the
// period, the scale or the window) and one chart of the kit below it. Each value goes to the
// chart; the subtitle follows.
#include "ORBGrupo.h"
#include "RControle.h"

class TChartBase;
class TChartBar;
class TChartGauge;
class TChartLine;
class TChartLive;
class TChartPizza;

class TGraficoBaseDesenho : public TBaseDesenho, public IDashBoardListener {
  Q_OBJECT
public:
  static constexpr int Altura = 200;

  const QString &SubTitulo() const { return FSubTitulo; }
  void SetSubTitulo(const QString &AValue);
  bool ShowLegend() const;
  void SetShowLegend(bool AValue);
  TChartBase *Chart() const { return FChart; }

protected:
  TGraficoBaseDesenho(QWidget *AParent, bool AEscuro);
  // Takes the chart as the widget's content (called once by each constructor).
  void SetChart(TChartBase *AChart);
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  TChartBase *FChart = nullptr;
  QString FSubTitulo;
};

class TGraficoPizzaDesenho : public TGraficoBaseDesenho {
  Q_OBJECT
public:
  TGraficoPizzaDesenho(QWidget *AParent, bool AEscuro);
  TChartPizza *Pizza() const { return FPizza; }
  // A pie text; one that does not parse raises EORBError and the pie keeps its picture.
  void DoSetValue(const QString &AValue) override;

private:
  TChartPizza *FPizza;
};

class TGraficoBarraHorizontalDesenho : public TGraficoBaseDesenho {
  Q_OBJECT
public:
  TGraficoBarraHorizontalDesenho(QWidget *AParent, bool AEscuro);
  TChartBar *Barras() const { return FBarras; }
  void DoSetValue(const QString &AValue) override;

private:
  TChartBar *FBarras;
};

class TGraficoLinhaDesenho : public TGraficoBaseDesenho {
  Q_OBJECT
public:
  TGraficoLinhaDesenho(QWidget *AParent, bool AEscuro);
  TChartLine *Linha() const { return FLinha; }
  void DoSetValue(const QString &AValue) override;

private:
  TChartLine *FLinha;
};

class TGraficoGaugeDesenho : public TGraficoBaseDesenho {
  Q_OBJECT
public:
  TGraficoGaugeDesenho(QWidget *AParent, bool AEscuro);
  TChartGauge *Gauge() const { return FGauge; }
  // The value text read the same on every locale (0 when unreadable).
  void DoSetValue(const QString &AValue) override;

private:
  TChartGauge *FGauge;
};

class TGraficoLiveDesenho : public TGraficoBaseDesenho {
  Q_OBJECT
public:
  TGraficoLiveDesenho(QWidget *AParent, bool AEscuro);
  TChartLive *Linha() const { return FChart; }
  void SetChartType(TChartType AValue);
  void DoSetValue(const QString &AValue) override;

private:
  TChartLive *FChart;
};
