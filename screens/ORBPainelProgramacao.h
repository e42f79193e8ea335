#pragma once
// The maintenance schedule panel: one row per scheduled item of the machine, in the
// machine's order (next date first), with a calendar icon (overdue: the red one), the
// title, the term and the edit pencil. A tap on a row asks for the maintenance screen on
// that item.
#include "ORBPainelLista.h"
#include "UClasseManutencao.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <functional>
#include <vector>

class TMaquina;

// One row: a copy of the scheduled item, its place in the machine's list, and what is shown
// of it. The icons are the panel's (FFoto: calendar or overdue calendar, FEditar: pencil).
class TFMXProgramado {
  Q_DECLARE_TR_FUNCTIONS(TFMXProgramado)
public:
  // The texts start as "..." until an item is set.
  TFMXProgramado();
  // Sets the item and the texts: the title, and "Term: " with the next date when there is
  // one. Overdue when the next date is earlier than AAgora (no next date counts as earlier).
  void SetAgenda(const TManutencaoProgramada &AAgenda, const QDateTime &AAgora);
  const TManutencaoProgramada &Agenda() const { return FAgenda; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int A) { FItemIndex = A; }
  const QString &TxtTitulo() const { return FTxtTitulo; }
  const QString &TxtPrazo() const { return FTxtPrazo; }
  bool Atrasado() const { return FAtrasado; }
  bool Editar() const { return FEditar; }
  void SetEditar(bool A) { FEditar = A; }

private:
  TManutencaoProgramada FAgenda;
  int FItemIndex = -1;
  QString FTxtTitulo;
  QString FTxtPrazo;
  bool FAtrasado = false;
  bool FEditar = true;
};

class TORBModeloProgramacao : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;
  void Definir(std::vector<TFMXProgramado> ALinhas);
  const std::vector<TFMXProgramado> &Linhas() const { return FLinhas; }
  int rowCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;

private:
  std::vector<TFMXProgramado> FLinhas;
};

class TORBDelegateProgramacao : public TORBDelegatePainel {
  Q_OBJECT
public:
  static constexpr int AlturaLinha = 65;
  TORBDelegateProgramacao(TORBModeloProgramacao *AModelo, QObject *AParent);
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
             const QModelIndex &AIndex) const override;

private:
  TORBModeloProgramacao *FModelo;
};

class TORBPainelProgramacao : public TORBPainelLista {
  Q_OBJECT
public:
  explicit TORBPainelProgramacao(QWidget *AParent = nullptr);

  // Draws the rows of the machine's scheduled items as they are now (no machine: no rows).
  // Redrawing the same machine keeps the scroll position.
  void DesenhaAgendaManutencao(const TMaquina *AMaquina);
  void DesenhaAgendaManutencao(const QString &ASerial, const QList<TManutencaoProgramada> &AItens);
  // The row tapped, as the maintenance screen is opened: DoManutencaoOnClick(row).
  void DoManutencaoOnClick(int ALinha);

  int Linhas() const { return int(FModelo->Linhas().size()); }
  const TFMXProgramado &Linha(int ALinha) const { return FModelo->Linhas()[size_t(ALinha)]; }
  QString Serial() const { return FSerial; }

  // The time that decides which items are overdue (tests set it; default: now).
  std::function<QDateTime()> Agora = [] { return QDateTime::currentDateTime(); };

signals:
  // A scheduled item was tapped: AItemIndex is its place in the machine's schedule.
  void ManutencaoClicada(int AItemIndex);

protected:
  void retranslateUi() override;

private:
  TORBModeloProgramacao *FModelo;
  QString FSerial;
};
