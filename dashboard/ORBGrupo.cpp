/*
 * Implements the group panels. TGrupo fills its whole rect with a rounded rectangle of its colour.
 * TBaseDesenho adds a bold 18-pixel title inside a 5-pixel padding and defines the content area
 * below it. TGrupoDesenho stacks rows of 35 pixels in that area, raising its own fixed height as
 * rows are added. TGrupoValoresDesenho creates value rows that paint their own background,
 * caption, value and suffix. Every paintEvent catches all exceptions, so a failed paint waits for
 * the next repaint.
 */
#include "ORBGrupo.h"

#include "ORBDesenho.h"
#include "ORBPalette.h"

#include <QPainter>

namespace {
constexpr int KPadding = 5; // inside every panel
constexpr int KAlturaTitulo = 18;
constexpr qreal KRaioPainel = 3;
} // namespace

// ---- TGrupo

TGrupo::TGrupo(QWidget *AParent, bool AEscuro)
    : QWidget(AParent), FEscuro(AEscuro), FCor(ORBCor(TORBCor::GrupoFundo, AEscuro)) {}

void TGrupo::SetCor(QRgb ACor) {
  // An unchanged colour causes no repaint.
  if (FCor == ACor)
    return;
  FCor = ACor;
  update();
}

void TGrupo::PintarPainel(QPainter &APainter) const {
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setPen(Qt::NoPen);
  // FCor is a QRgb with alpha, and fromRgba keeps that alpha.
  APainter.setBrush(QColor::fromRgba(FCor));
  APainter.drawRoundedRect(QRectF(rect()), KRaioPainel, KRaioPainel);
}

void TGrupo::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    PintarPainel(p);
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}

// ---- TBaseDesenho

TBaseDesenho::TBaseDesenho(QWidget *AParent, bool AEscuro) : TGrupo(AParent, AEscuro) {
  // The default title is not blank, so the title line shows until a blank title is set.
  SetTitulo(QStringLiteral("Grupo"));
}

void TBaseDesenho::SetTitulo(const QString &AValue) {
  FTitulo = AValue;
  // A blank title hides the title line; the group keeps its height.
  FTituloVisivel = !AValue.trimmed().isEmpty();
  update();
}

QRect TBaseDesenho::Containner() const {
  // The title band is reserved even when the title is hidden, so content does not move when the
  // title is cleared. A 300x200 group gives QRect(5, 23, 290, 172).
  return QRect(KPadding, KPadding + KAlturaTitulo, width() - 2 * KPadding,
               height() - 2 * KPadding - KAlturaTitulo);
}

void TBaseDesenho::SetAltura(int AAltura) {
  // Calls setFixedHeight only when the height or the minimum would actually change.
  if (height() != AAltura || minimumHeight() != AAltura)
    setFixedHeight(AAltura);
}

void TBaseDesenho::PintarTitulo(QPainter &APainter) const {
  if (!FTituloVisivel)
    return;
  APainter.setFont(ORBFonteDesenho(KAlturaTitulo, true));
  APainter.setPen(QColor::fromRgba(ORBCor(TORBCor::TextoTitulo, FEscuro)));
  ORBDesenharTexto(APainter, QRect(KPadding, KPadding, width() - 2 * KPadding, KAlturaTitulo),
                   Qt::AlignLeft | Qt::AlignVCenter, FTitulo);
}

void TBaseDesenho::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    PintarPainel(p);
    PintarTitulo(p);
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}

// ---- TGrupoDesenho

TGrupoDesenho::TGrupoDesenho(QWidget *AParent, bool AEscuro) : TBaseDesenho(AParent, AEscuro) {
  SetAltura(AlturaLinhaGrupo);
}

void TGrupoDesenho::AddItem(QWidget *ARow) {
  ARow->setParent(this);
  // Mouse events pass through the row to the group.
  ARow->setAttribute(Qt::WA_TransparentForMouseEvents);
  FItens.append(ARow);
  Posicionar(int(FItens.size()) - 1);
  // A widget reparented with setParent is hidden, so it has to be shown again.
  ARow->show();
  // The first 35 hold the title and the paddings.
  SetAltura(AlturaLinhaGrupo + AlturaLinhaGrupo * int(FItens.size()));
}

void TGrupoDesenho::Posicionar(int AIndice) {
  const QRect area = Containner();
  FItens[AIndice]->setGeometry(area.left(), area.top() + AIndice * AlturaLinhaGrupo, area.width(),
                               AlturaLinhaGrupo);
}

void TGrupoDesenho::resizeEvent(QResizeEvent *) {
  // Every row is re-placed on resize, since each row's width follows the group's width.
  for (int i = 0; i < FItens.size(); ++i)
    Posicionar(i);
}

// ---- TGrupoValoresDesenho

TGrupoValoresDesenho::TGrupoValoresDesenho(QWidget *AParent, bool AEscuro)
    : TGrupoDesenho(AParent, AEscuro) {}

// The second argument is not used here.
TGrupoValoresDesenho::TItem *TGrupoValoresDesenho::CreateItem(const QString &ANome, const QString &,
                                                              const QString &ASufixo) {
  auto *item = new TItem(this, Escuro());
  item->SetNome(ANome);
  item->SetSufixo(ASufixo);
  AddItem(item);
  return item;
}

TGrupoValoresDesenho::TItem::TItem(QWidget *AParent, bool AEscuro) : QWidget(AParent), FEscuro(AEscuro) {
  FNome = QStringLiteral("Nome");
}

void TGrupoValoresDesenho::TItem::SetNome(const QString &AValue) {
  FNome = AValue;
  update();
}

void TGrupoValoresDesenho::TItem::SetSufixo(const QString &AValue) {
  FSufixo = AValue;
  update();
}

void TGrupoValoresDesenho::TItem::DoSetValue(const QString &AValue) {
  QString v = AValue;
  // Line breaks are removed before the comparison, so "12\r\n" after "12" counts as the same value
  // and causes no repaint.
  v.remove(QLatin1Char('\r'));
  v.remove(QLatin1Char('\n'));
  if (v == FValor)
    return;
  FValor = std::move(v);
  update();
}

void TGrupoValoresDesenho::TItem::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The row: margin 1, padding 1; caption 14 high on top, value and suffix below it.
    const QRect fundo = rect().adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ORBCor(TORBCor::ValorFundo, FEscuro)));
    p.drawRoundedRect(QRectF(fundo), 1, 1);
    const QRect dentro = fundo.adjusted(1, 1, -1, -1);
    p.setFont(ORBFonteDesenho(12, true));
    p.setPen(QColor::fromRgba(ORBCor(TORBCor::ValorRotulo, FEscuro)));
    ORBDesenharTexto(p, QRect(dentro.left(), dentro.top(), dentro.width(), 14),
                     Qt::AlignLeft | Qt::AlignVCenter, FNome);
    const QRect baixo(dentro.left(), dentro.top() + 14, dentro.width(), dentro.height() - 14);
    // QRect::right() is left + width - 1, so starting at right() - 39 makes the 40-wide suffix end
    // exactly at the value line's right edge.
    const QRect sufixo(baixo.right() - 39, baixo.top(), 40, baixo.height());
    p.setPen(QColor::fromRgba(ORBCor(TORBCor::ValorTexto, FEscuro)));
    p.setFont(ORBFonteDesenho(14));
    ORBDesenharTexto(p, sufixo, Qt::AlignRight | Qt::AlignVCenter, FSufixo);
    p.setFont(ORBFonteDesenho(17, true));
    // The value takes the width left of the suffix and is right-aligned against it.
    ORBDesenharTexto(p, QRect(baixo.left(), baixo.top(), baixo.width() - sufixo.width(), baixo.height()),
                     Qt::AlignRight | Qt::AlignVCenter, FValor);
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}
