/*
 * Places items in equal columns, one per LarguraMinimaColuna of width and at most MaximoColunas.
 * Each item goes into the column with the least height used so far. Distribuir both measures for
 * heightForWidth and places for setGeometry, so the reported height and the applied layout come
 * from the same walk. The layout owns its items and deletes them in the destructor.
 */
#include "ORBLayoutColunas.h"

#include <QWidget>
#include <algorithm>
#include <vector>

TORBLayoutColunas::TORBLayoutColunas(QWidget *AParent) : QLayout(AParent) {}

TORBLayoutColunas::~TORBLayoutColunas() {
  while (QLayoutItem *i = takeAt(0))
    delete i;
}

int TORBLayoutColunas::Colunas(int ALargura) {
  // Integer division, so 2.5 columns' worth of width gives 2. A width below one column, zero or
  // negative gives 1.
  return std::clamp(ALargura / LarguraMinimaColuna, 1, MaximoColunas);
}

void TORBLayoutColunas::addItem(QLayoutItem *AItem) {
  FItens.append(AItem);
}

int TORBLayoutColunas::count() const {
  return int(FItens.size());
}

QLayoutItem *TORBLayoutColunas::itemAt(int AIndex) const {
  // Out-of-range indexes return nullptr, which ends QLayout's iteration.
  return AIndex >= 0 && AIndex < FItens.size() ? FItens.at(AIndex) : nullptr;
}

QLayoutItem *TORBLayoutColunas::takeAt(int AIndex) {
  return AIndex >= 0 && AIndex < FItens.size() ? FItens.takeAt(AIndex) : nullptr;
}

QSize TORBLayoutColunas::sizeHint() const {
  const QMargins m = contentsMargins();
  int w = 0;
  for (const QLayoutItem *i : FItens)
    w = std::max(w, i->sizeHint().width());
  w += m.left() + m.right();
  return {w, heightForWidth(w)};
}

QSize TORBLayoutColunas::minimumSize() const {
  const QMargins m = contentsMargins();
  int w = 0;
  for (const QLayoutItem *i : FItens)
    w = std::max(w, i->minimumSize().width());
  // Width is the widest item minimum plus the margins, and no minimum height is reported.
  return {w + m.left() + m.right(), 0};
}

int TORBLayoutColunas::heightForWidth(int ALargura) const {
  return Distribuir(QRect(0, 0, ALargura, 0), false);
}

void TORBLayoutColunas::setGeometry(const QRect &ARect) {
  QLayout::setGeometry(ARect);
  Distribuir(ARect, true);
}

int TORBLayoutColunas::Distribuir(const QRect &ARect, bool AAplicar) const {
  const QRect r = ARect.marginsRemoved(contentsMargins());
  // A negative spacing counts as 0.
  const int espaco = std::max(0, spacing());
  const int n = Colunas(r.width());
  // For example, a width of 1000 with spacing 10 and 3 columns gives (1000 - 20) / 3 = 326.
  const int largura = std::max(0, (r.width() - (n - 1) * espaco) / n);
  std::vector<int> alturas(size_t(n), 0); // used height of each column
  for (QLayoutItem *i : FItens) {
    if (i->isEmpty())
      continue;
    // min_element returns the first lowest column, so ties go to the leftmost. The first n items
    // therefore fill the columns left to right.
    const auto coluna = size_t(std::min_element(alturas.begin(), alturas.end()) - alturas.begin());
    int h = i->hasHeightForWidth() ? i->heightForWidth(largura) : i->sizeHint().height();
    // The upper bound is at least the minimum, which keeps std::clamp's low-not-above-high
    // precondition when the maximum is smaller than the minimum.
    h = std::clamp(h, i->minimumSize().height(), std::max(i->minimumSize().height(), i->maximumSize().height()));
    if (AAplicar)
      i->setGeometry(QRect(r.x() + int(coluna) * (largura + espaco), r.y() + alturas[coluna], largura, h));
    // Spacing follows every item, and the last one is taken off in the result.
    alturas[coluna] += h + espaco;
  }
  const int usado = *std::max_element(alturas.begin(), alturas.end());
  const QMargins m = contentsMargins();
  // With no visible items, usado is 0 and the result is just the margins.
  return m.top() + m.bottom() + std::max(0, usado - espaco);
}
