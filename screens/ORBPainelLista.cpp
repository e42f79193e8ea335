/*
 * Builds the frame the maintenance panels share: a 37-pixel title bar over a background that holds
 * a list view whose rows a delegate paints as panels. The list view turns a press and a release on
 * the same row into LinhaTocada. The delegate's Painel and Conteudo give each subclass the same
 * row geometry: a row is FAltura + 5 high, its panel starts 5 below the row's top, and the content
 * sits 5 inside the panel. SetEscuro recolours the frame and passes the scheme to the list's
 * delegate, so a subclass installs its delegate before calling SetEscuro.
 */
#include "ORBPainelLista.h"

#include "ORBGrupo.h"
#include "ORBPalette.h"
#include "UFormBase.h"

#include <QEvent>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int KEspaco = 5; // between rows, and the panel's padding
} // namespace

// ---- TORBListaPainel

TORBListaPainel::TORBListaPainel(QWidget *AParent) : QListView(AParent) {
  // Rows are a whole panel tall, so scrolling moves by pixels rather than by items.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  // The delegate's sizeHint ignores the index, so one row's size can stand for all of them.
  setUniformItemSizes(true);
  setMouseTracking(false);
  // The transparent viewport and style sheet let the background rectangle (FFundo) show behind and
  // between the panels.
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView{background:transparent;border:none;}"));
}

// Returns an empty rect when there is no model or the row is out of range; otherwise the row's
// visualRect, in viewport coordinates, which moves as the list scrolls.
QRect TORBListaPainel::RetanguloLinha(int ALinha) const {
  if (!model() || ALinha < 0 || ALinha >= model()->rowCount())
    return {};
  return visualRect(model()->index(ALinha, 0));
}

void TORBListaPainel::mousePressEvent(QMouseEvent *AEvent) {
  // Records the pressed row for the left button only; a press between rows gives -1, because the
  // invalid index has row -1. The event is accepted without the base handler, so the view does no
  // selection of its own.
  FPressionada = AEvent->button() == Qt::LeftButton ? indexAt(AEvent->position().toPoint()).row() : -1;
  AEvent->accept();
}

void TORBListaPainel::mouseReleaseEvent(QMouseEvent *AEvent) {
  const int linha = indexAt(AEvent->position().toPoint()).row();
  // A tap needs the left button and a release on the pressed row: press on row 2, drag and release
  // on row 3, and nothing is emitted.
  const bool toque = AEvent->button() == Qt::LeftButton && linha >= 0 && linha == FPressionada;
  // Cleared on every release, so the next tap has to start with a fresh press.
  FPressionada = -1;
  AEvent->accept();
  if (toque)
    emit LinhaTocada(linha);
}

void TORBListaPainel::mouseDoubleClickEvent(QMouseEvent *AEvent) {
  // The first release already cleared FPressionada, so without this the second press of a double
  // click would leave -1 and its release would emit nothing.
  mousePressEvent(AEvent); // a quick second tap is a tap too
}

// ---- TORBDelegatePainel

TORBDelegatePainel::TORBDelegatePainel(int AAltura, QObject *AParent)
    : QStyledItemDelegate(AParent), FAltura(AAltura) {}

QSize TORBDelegatePainel::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &) const {
  // The row height is the panel height plus the 5-pixel gap above it, and the width follows the
  // view: with AAltura 100 a row is 105 high.
  return {AOption.rect.width(), FAltura + KEspaco};
}

QRect TORBDelegatePainel::Painel(const QRect &ALinha) {
  // The gap is at the top, so the first row's panel also starts 5 below the top of the list.
  return ALinha.adjusted(0, KEspaco, 0, 0);
}

QRect TORBDelegatePainel::Conteudo(const QRect &ALinha) {
  // For a 300x105 row at (0,0), the panel is (0,5) 300x100 and the content is (5,10) 290x90.
  return Painel(ALinha).adjusted(KEspaco, KEspaco, -KEspaco, -KEspaco);
}

// Each row is a group's panel, as the dashboard draws its groups.
void TORBDelegatePainel::PintarPainel(QPainter *APainter, const QRect &ALinha) const {
  TGrupo::Pintar(*APainter, QRectF(Painel(ALinha)), ORBCor(TORBCor::GrupoFundo, FEscuro));
}

QPixmap TORBDelegatePainel::Icone(const QString &ARecurso, int ATamanho, qreal ADpr) const {
  // This is a function-level static, shared by every delegate, and entries are never removed from
  // it.
  static QHash<QString, QPixmap> cache; // a handful of icons at one or two sizes
  // The key holds the resource, the logical size and the pixel ratio, so the same icon at ratio 2
  // is cached apart from ratio 1.
  const QString chave = QStringLiteral("%1@%2x%3").arg(ARecurso).arg(ATamanho).arg(ADpr);
  auto it = cache.constFind(chave);
  if (it != cache.constEnd())
    return *it;
  // The icon is scaled to device pixels and then tagged with the ratio: 25 logical pixels at ratio
  // 2 gives a 50x50 pixmap that is drawn in a 25x25 area.
  const int px = qRound(ATamanho * ADpr);
  QPixmap p = QPixmap(ARecurso).scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  p.setDevicePixelRatio(ADpr);
  cache.insert(chave, p);
  return p;
}

// ---- TORBPainelLista

TORBPainelLista::TORBPainelLista(QWidget *AParent) : QWidget(AParent) {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  FCabecalho = new TORBRect(this);
  FCabecalho->setFixedHeight(37);
  auto *h = new QHBoxLayout(FCabecalho);
  h->setContentsMargins(48, 0, 8, 0);
  FTitulo = new QLabel(FCabecalho);
  FTitulo->setTextFormat(Qt::PlainText);
  FTitulo->setFont(ORBFonte(13));
  // The title lets mouse events pass through to the header beneath it.
  FTitulo->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(FTitulo);
  v->addWidget(FCabecalho);
  FFundo = new TORBRect(this);
  auto *f = new QVBoxLayout(FFundo);
  // There is no top margin because the delegate's 5-pixel gap above each row already gives the top
  // padding.
  f->setContentsMargins(KEspaco, 0, KEspaco, KEspaco);
  FLista = new TORBListaPainel(FFundo);
  f->addWidget(FLista);
  v->addWidget(FFundo, 1);
  // No TORBDelegatePainel is installed yet, so only the frame is coloured here; subclasses call
  // SetEscuro again once their delegate is in place.
  SetEscuro(false);
}

void TORBPainelLista::SetEscuro(bool AEscuro) {
  FEscuro = AEscuro;
  FCabecalho->SetCor(ORBCor(TORBCor::PainelCabecalho, AEscuro));
  FFundo->SetCor(ORBCor(TORBCor::PainelFundo, AEscuro));
  FTitulo->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                             .arg(ORBColor(TORBCor::PainelCabecalhoTexto, AEscuro).name()));
  // Only a TORBDelegatePainel delegate receives the scheme; any other delegate is left as it is.
  if (auto *d = qobject_cast<TORBDelegatePainel *>(FLista->itemDelegate()))
    d->SetEscuro(AEscuro);
  // The rows are repainted because the delegate reads the scheme only while painting.
  FLista->viewport()->update();
}

void TORBPainelLista::changeEvent(QEvent *AEvent) {
  // This calls the subclass's retranslateUi, which redoes the texts; the base handler still runs
  // after it.
  if (AEvent->type() == QEvent::LanguageChange)
    retranslateUi();
  QWidget::changeEvent(AEvent);
}
