#pragma once
// The maintenance history panel: one row per history entry of the machine, in the machine's
// order (newest start first, then entries recorded here), with the history icon, the item's
// title, the maintainer and the end of the work.
#include "ORBPainelLista.h"
#include "UClasseManutencao.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <vector>

class TMaquina;

// One row: a copy of the history entry and its three texts.
class TFMXHistorico {
  Q_DECLARE_TR_FUNCTIONS(TFMXHistorico)
public:
  TFMXHistorico(); // the texts start as "..."
  // Sets the entry and the texts: title, maintainer, end date and time ("MM/dd/yy HH:mm:ss";
  // empty while the work has no end).
  void SetHistorico(const TManutencaoHistorico &AHistorico);
  const TManutencaoHistorico &Historico() const { return FHistorico; }
  const QString &TxtTitulo() const { return FTxtTitulo; }
  const QString &TxtFuncionario() const { return FTxtFuncionario; }
  const QString &TxtData() const { return FTxtData; }

private:
  TManutencaoHistorico FHistorico;
  QString FTxtTitulo;
  QString FTxtFuncionario;
  QString FTxtData;
};

class TORBModeloHistorico : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;
  void Definir(std::vector<TFMXHistorico> ALinhas);
  const std::vector<TFMXHistorico> &Linhas() const { return FLinhas; }
  int rowCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;

private:
  std::vector<TFMXHistorico> FLinhas;
};

class TORBDelegateHistorico : public TORBDelegatePainel {
  Q_OBJECT
public:
  static constexpr int AlturaLinha = 100;
  TORBDelegateHistorico(TORBModeloHistorico *AModelo, QObject *AParent);
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
             const QModelIndex &AIndex) const override;

private:
  TORBModeloHistorico *FModelo;
};

class TORBPainelManutencaoHistorico : public TORBPainelLista {
  Q_OBJECT
public:
  explicit TORBPainelManutencaoHistorico(QWidget *AParent = nullptr);

  // Draws the rows of the machine's history as it is now (no machine: no rows). Redrawing
  // the same machine keeps the scroll position.
  void DesenhaHistoricoManutencao(const TMaquina *AMaquina);
  void DesenhaHistoricoManutencao(const QString &ASerial, const QList<TManutencaoHistorico> &AItens);

  int Linhas() const { return int(FModelo->Linhas().size()); }
  const TFMXHistorico &Linha(int ALinha) const { return FModelo->Linhas()[size_t(ALinha)]; }
  QString Serial() const { return FSerial; }

protected:
  void retranslateUi() override;

private:
  TORBModeloHistorico *FModelo;
  QString FSerial;
};
