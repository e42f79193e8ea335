#pragma once
// TORBPainelLista: the frame the maintenance panels share: a 37-pixel title bar above a
// background that holds a list of rows. The rows are values in a model and a delegate paints
// only those inside the viewport, so a long schedule costs no widget per row. A panel is a
// plain widget: any screen places it in a layout of its own.
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class TORBRect;

// The list box of a panel: taps on a row (press and release on the same row) are reported
// by row; a drag scrolls without tapping.
class TORBListaPainel : public QListView {
  Q_OBJECT
public:
  explicit TORBListaPainel(QWidget *AParent = nullptr);
  // Where a row is in the viewport; empty when there is no such row.
  QRect RetanguloLinha(int ALinha) const;

signals:
  void LinhaTocada(int ALinha);

protected:
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
  int FPressionada = -1;
};

// Paints a row's panel (a dashboard group's panel) and offers the icons, scaled once
// per size and pixel ratio.
class TORBDelegatePainel : public QStyledItemDelegate {
  Q_OBJECT
public:
  TORBDelegatePainel(int AAltura, QObject *AParent);
  void SetEscuro(bool AEscuro) { FEscuro = AEscuro; }
  bool Escuro() const { return FEscuro; }
  int Altura() const { return FAltura; }
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // The row's panel inside the row rectangle (rows are 5 apart), and its content (padding 5).
  static QRect Painel(const QRect &ALinha);
  static QRect Conteudo(const QRect &ALinha);

protected:
  void PintarPainel(QPainter *APainter, const QRect &ALinha) const;
  // The picture of a resource at ATamanho logical pixels on a device of ADpr.
  QPixmap Icone(const QString &ARecurso, int ATamanho, qreal ADpr) const;

private:
  const int FAltura;
  bool FEscuro = false;
};

class TORBPainelLista : public QWidget {
  Q_OBJECT
public:
  explicit TORBPainelLista(QWidget *AParent = nullptr);

  // Colours of the light or the dark scheme.
  virtual void SetEscuro(bool AEscuro);
  bool Escuro() const { return FEscuro; }

  TORBRect *Cabecalho() const { return FCabecalho; }
  QLabel *Titulo() const { return FTitulo; }
  TORBRect *Fundo() const { return FFundo; }
  TORBListaPainel *Lista() const { return FLista; }

protected:
  void changeEvent(QEvent *AEvent) override;
  // Texts; called once built and on every language switch.
  virtual void retranslateUi() = 0;

private:
  bool FEscuro = false;
  TORBRect *FCabecalho;
  QLabel *FTitulo;
  TORBRect *FFundo;
  TORBListaPainel *FLista;
};
