#pragma once
// The dashboard's alarm-history tab (tabAlarmes): the header recAlarmes with its title and
// the three filters (all, alarms, messages) over the list lbAlarme. The rows are a model
// painted by a delegate; the screen hands it each history answer.
#include "ORBHistoricoListas.h"

#include <QWidget>

class QLabel;
class QListView;
class QRadioButton;
class QToolButton;
class TORBRect;

class TORBPainelAlarmes : public QWidget {
  Q_OBJECT
public:
  static constexpr int AlturaCabecalho = 81;
  explicit TORBPainelAlarmes(bool AEscuro, QWidget *AParent = nullptr);

  // Replaces the list with an answer's entries and applies the filter in force.
  void Listar(QList<TAlarmeValue> AAlarmes);
  // Shows the rows of the checked filter's kind (all of them with "ALL").
  void FiltrarAlarmes();
  // Checks "ALL" (the alarm section was opened).
  void MarcarTodos();
  void SetEscuro(bool AEscuro);
  // The rows the filter shows, as CSV.
  QByteArray Csv() const;

  TORBRect *recAlarmes;
  QLabel *lblHistoricoAlarme;
  QRadioButton *rball;
  QRadioButton *rblarm;
  QRadioButton *rbMessage;
  QToolButton *btnExportar;
  TORBRect *recLista; // the rectangle under the list
  QListView *lbAlarme;
  TORBAlarmesModel *Alarmes;

protected:
  void changeEvent(QEvent *AEvent) override;

private:
  void Traduzir();
  void AplicarCores();
  bool FEscuro;
  TORBAlarmeDelegate *FDelegate;
};
