#pragma once
// TORBLayoutColunas: the dashboard's groups in as many columns as the width holds (one on a
// phone-wide window, up to four on a wide monitor), each group going to the shortest column
// so the columns end near the same height. Groups keep their height for the column's width;
// the layout's own height follows its width, so a scroll box around it scrolls only what
// really does not fit.
#include <QLayout>
#include <QList>

class TORBLayoutColunas : public QLayout {
public:
  explicit TORBLayoutColunas(QWidget *AParent = nullptr);
  ~TORBLayoutColunas() override;

  // Narrowest column; the width is split into as many columns of at least this as fit.
  static constexpr int LarguraMinimaColuna = 400;
  static constexpr int MaximoColunas = 4;
  static int Colunas(int ALargura);

  void addItem(QLayoutItem *AItem) override;
  int count() const override;
  QLayoutItem *itemAt(int AIndex) const override;
  QLayoutItem *takeAt(int AIndex) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int ALargura) const override;
  void setGeometry(const QRect &ARect) override;
  Qt::Orientations expandingDirections() const override { return {}; }

private:
  // Places the items in ARect (when AAplicar) and returns the height used.
  int Distribuir(const QRect &ARect, bool AAplicar) const;

  QList<QLayoutItem *> FItens;
};
