#pragma once
// The history lists of the dashboard screen as models and delegates: the programs that ended
// in the last hour (lbPrograms) and the alarm history (lbAlarme). A reply may hold thousands of
// lines, so a row is a model entry painted by its delegate, never a widget of its own.
#include "ORBHistoricoResposta.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

// The three row icons, drawn once per size and colour.
namespace ORBHistoricoIcones {
QPixmap Programa(int ALado, QRgb ACor); // a computer with a gear
QPixmap Alarme(int ALado, QRgb ACor);   // a filled bell
QPixmap Mensagem(int ALado, QRgb ACor); // a filled speech balloon
} // namespace ORBHistoricoIcones

class TORBProgramasModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;
  // Replaces the rows (one reset, whatever the count).
  void SetProgramas(QList<TProgramaValue> AProgramas);
  const QList<TProgramaValue> &Programas() const { return FProgramas; }

  int rowCount(const QModelIndex &AParent = {}) const override;
  // Display: the program's name; ToolTip: the detail line.
  QVariant data(const QModelIndex &AIndex, int ARole) const override;

private:
  QList<TProgramaValue> FProgramas;
};

// A program row, 90 px: the icon, the name over "At <time> Finished", and when the line
// carried them the shares of running, stopped and off as one bar on the row's right half.
class TORBProgramaDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr int Altura = 90;
  TORBProgramaDelegate(bool AEscuro, QObject *AParent);
  void SetEscuro(bool AValue) { FEscuro = AValue; }
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
             const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  // "At <time> Finished" in the language in force.
  static QString Detalhe(const TProgramaValue &AProg);

private:
  bool FEscuro;
};

class TORBAlarmesModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum class TFiltro { Todos, Alarmes, Mensagens };
  using QAbstractListModel::QAbstractListModel;

  // Replaces the rows and applies the filter in force.
  void SetAlarmes(QList<TAlarmeValue> AAlarmes);
  const QList<TAlarmeValue> &Alarmes() const { return FAlarmes; }
  // Rows of the other kind are left out of the view (kept in Alarmes()).
  void SetFiltro(TFiltro AFiltro);
  TFiltro Filtro() const { return FFiltro; }
  // The row shown at AIndex.
  const TAlarmeValue &Visivel(int ARow) const { return FAlarmes[FVisiveis[ARow]]; }

  int rowCount(const QModelIndex &AParent = {}) const override;
  // Display: the text; ToolTip: the detail; UserRole: "ALARME" or "MENSAGEM".
  QVariant data(const QModelIndex &AIndex, int ARole) const override;

private:
  void Filtrar();
  QList<TAlarmeValue> FAlarmes;
  QVector<int> FVisiveis;
  TFiltro FFiltro = TFiltro::Todos;
};

// An alarm row, 60 px: the bell or the message icon, the text over its detail.
class TORBAlarmeDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr int Altura = 60;
  TORBAlarmeDelegate(bool AEscuro, QObject *AParent);
  void SetEscuro(bool AValue) { FEscuro = AValue; }
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
             const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

private:
  bool FEscuro;
};
