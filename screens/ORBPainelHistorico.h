#pragma once
// The history charts of the dashboard's charts tab, inside its chart area (recGraficos):
// a scroll box (VertScrollBox1) with the spindle-override line or the state bars (Chart1),
// the state pie (Chart2) and the programs of the last hour (lbPrograms). Each drawing reads
// the whole reply first and draws only when it reads: a reply that does not parse leaves
// the previous picture as it was. The screen decides which replies reach it.
#include "ORBHistoricoResposta.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListView;
class QScrollArea;
class QToolButton;
class TChartBar;
class TChartLine;
class TChartPizza;
class TORBProgramaDelegate;
class TORBProgramasModel;

class TORBPainelHistorico : public QWidget {
  Q_OBJECT
public:
  enum class TPeriodo { Hora, Horas24, Dias7, Dias30 };
  static constexpr int AlturaChart1 = 178;
  static constexpr int AlturaChart2 = 328;
  static constexpr int AlturaTitulos = 2 * 37; // recGraficoTitle1 and 2: hidden, their heights count

  explicit TORBPainelHistorico(bool AEscuro, QWidget *AParent = nullptr);

  // A period was chosen: every chart emptied, the heights, shown charts and titles of the
  // period in the scheme and language in force; AAlturaArea is the chart area's height.
  void AplicarPeriodo(TPeriodo APeriodo, bool AEscuro, int ALanguageId, int AAlturaArea);
  TPeriodo Periodo() const { return FPeriodo; }
  // The two titles of the period in force for the language id (another id leaves them).
  void Titulos(bool AEscuro, int ALanguageId);
  void SetEscuro(bool AEscuro);
  // Every chart and the program list emptied, the "no data" pictures hidden.
  void Limpar();
  // A second went by since the request set. ATudo (the loading overlay was still up): every
  // chart emptied and every "no data" picture shown; otherwise the pictures only on the
  // charts (and the last hour's program list) that got nothing to draw.
  void SemResposta(bool ATudo);

  // Drawing operations; false when the reply did not read (nothing changed). An answer that
  // reads but holds nothing shows that chart's (or list's) "no data" picture at once.
  bool DesenhaPizza(const QString &ADados);
  // AHoje: the day the answer is for (its year is left out of the slot labels).
  bool DesenhaBarras(const QString &ADados, const QDate &AHoje);
  void DesenhaPotenciometro(const QString &ADados);
  void DesenhaProgramas(const QString &ADados);

  // The shown period's state shares, state slots (with their whole dates), override samples
  // and program list as CSV.
  QByteArray Csv(const QString &APeriodo) const;
  // Replies drawn since the last Limpar, per chart.
  struct TRecebidos {
    int Pizza = 0, Chart1 = 0, Programas = 0;
  };
  const TRecebidos &Recebidos() const { return FRecebidos; }
  // The reply each chart shows now (empty after Limpar): what was drawn, as it came.
  QString TextoPizza() const { return FTextoPizza; }
  QString TextoChart1() const { return FTextoChart1; }
  QString TextoProgramas() const { return FTextoProgramas; }

  // Named parts
  QScrollArea *VertScrollBox1;
  QLabel *lblTitleGrafico1;
  QWidget *Chart1;
  TChartLine *SerieLinha;
  TChartBar *SerieBarras; // the state bars (SerieActive, SerieStop, SeriePowerOff)
  QWidget *Image1;        // "Data not found" of Chart1
  QWidget *Chart2;
  QLabel *lblTitleGrafico2;
  TChartPizza *SeriePizza;
  QWidget *Image2; // "Data not found" of Chart2
  QListView *lbPrograms;
  QLabel *lblSemProgramas; // "Data not found" in place of the last hour's program list
  TORBProgramasModel *Programas;
  QToolButton *btnExportar; // placed by the screen next to the period buttons

protected:
  void changeEvent(QEvent *AEvent) override;

private:
  void Traduzir();
  void AplicarCores();
  void AjustarLista();
  bool FEscuro;
  TPeriodo FPeriodo = TPeriodo::Hora;
  TORBProgramaDelegate *FDelegate;
  // An answer with something to draw came (since the last Limpar).
  bool FRespostaChart1 = false;
  bool FRespostaChart2 = false;
  bool FRespostaProgramas = false;
  QStringList FFaixas; // each state bar value's slot as a whole date
  TRecebidos FRecebidos;
  QString FTextoPizza, FTextoChart1, FTextoProgramas;
};
