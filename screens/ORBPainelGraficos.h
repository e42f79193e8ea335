#pragma once
// The frame of the dashboard's charts tab (tabGrafico): the four period buttons (layFiltro)
// above the chart area (recGraficos). The history charts and the program list are drawn
// inside recGraficos (its layout, Area(), is empty until they are).
#include <QWidget>

class QVBoxLayout;
class TORBBotaoNavegacao;
class TORBRect;

class TORBPainelGraficos : public QWidget {
  Q_OBJECT
public:
  static constexpr int AlturaFiltro = 81;
  static constexpr int LarguraPeriodo = 103;
  explicit TORBPainelGraficos(QWidget *AParent);

  // The design texts of the period buttons (called again on every language switch).
  void Traduzir();
  // Where the charts go, top to bottom.
  QVBoxLayout *Area() const { return FArea; }

  QWidget *layFiltro;
  TORBBotaoNavegacao *recHours;
  TORBBotaoNavegacao *rec24Hours;
  TORBBotaoNavegacao *rec7Days;
  TORBBotaoNavegacao *rec30Days;
  TORBRect *recGraficos;

private:
  QVBoxLayout *FArea;
};
