/*
 * Draws one progress row per TItem: the caption in a fixed left column, a rounded frame in the
 * middle whose fill covers a share of the frame's width and whose colour steps with the value, and
 * the percentage in a fixed right column. DoSetValue stores the parsed value and asks for a
 * repaint; paintEvent works out frame and fill from the current width, so a resize needs no extra
 * work.
 */
#include "ORBProgressBar.h"

#include "ORBDesenho.h"
#include "ORBPalette.h"
#include "ORBValores.h"

#include <QPainter>
#include <cmath>

namespace {
// Caption column width in pixels, from the row's left edge.
constexpr int KColunaNome = 90;
// Percentage column width in pixels, at the row's right edge.
constexpr int KColunaValor = 50;
constexpr int KMargemBarra = 5;
constexpr int KAlturaBarra = 15;
constexpr double KFracaoAcima = 0.985; // above 100 % the fill stops short of the frame's end
} // namespace

TProgressBarDesenho::TProgressBarDesenho(QWidget *AParent, bool AEscuro) : TGrupoDesenho(AParent, AEscuro) {}

// Static so a progress row can go into any list group; the row is parented to AGrupo and added to
// it, and the queue argument is not used.
TProgressBarDesenho::TItem *TProgressBarDesenho::CreateItem(TGrupoDesenho *AGrupo, const QString &ANome,
                                                            const QString &) {
  auto *item = new TItem(AGrupo, AGrupo->Escuro());
  item->SetNome(ANome);
  AGrupo->AddItem(item);
  return item;
}

// Every progress row has the same fixed height, so a group's height is the sum of its rows.
TProgressBarDesenho::TItem::TItem(QWidget *AParent, bool AEscuro) : QWidget(AParent), FEscuro(AEscuro) {
  setFixedHeight(AlturaLinhaGrupo);
}

void TProgressBarDesenho::TItem::SetNome(const QString &AValue) {
  FNome = AValue;
  update();
}

// An unchanged value returns early, so repeated identical updates cause no repaint.
void TProgressBarDesenho::TItem::DoSetValue(const QString &AValue) {
  const double v = ORBValores::LerValor(AValue);
  if (v == FValor)
    return;
  FValor = v;
  update();
}

QString TProgressBarDesenho::TItem::Texto() const {
  return ORBFormatarNumero(FValor, 2, 0) + QLatin1Char('%');
}

// Checked from the top down: 180 or more is very high, above 100 is high, anything else, negatives
// included, is cyan. Example: 150 gives ProgressoAlto, 180 gives ProgressoMuitoAlto.
QRgb TProgressBarDesenho::TItem::CorProgresso() const {
  if (FValor >= 180)
    return ORBCor(TORBCor::ProgressoMuitoAlto, FEscuro);
  if (FValor > 100)
    return ORBCor(TORBCor::ProgressoAlto, FEscuro);
  return ORBCor(TORBCor::Ciano, FEscuro); // exactly 100 is a full bar, not a high one
}

// Example: -50 gives 0.5; 120 gives 0.985, the same as any value above 100.
double TProgressBarDesenho::TItem::Fracao() const {
  const double magnitude = std::fabs(FValor); // a negative value draws its size
  return magnitude > 100 ? KFracaoAcima : magnitude / 100;
}

QRectF TProgressBarDesenho::TItem::Moldura() const {
  const qreal x = KColunaNome + KMargemBarra;
  // Example: a row 300 wide gives 300 - 90 - 50 - 10 = 150, starting at x = 95; a row narrower
  // than the two columns and margins gives 0 rather than a negative width.
  const qreal largura = qMax<qreal>(0, width() - KColunaNome - KColunaValor - 2 * KMargemBarra);
  return QRectF(x, (height() - KAlturaBarra) / 2.0, largura, KAlturaBarra);
}

QRectF TProgressBarDesenho::TItem::Progresso() const {
  const QRectF moldura = Moldura();
  const QRectF dentro = moldura.adjusted(1, 1, -1, -1);
  // Clamped to the inner width: with a 150 frame the inner width is 148, so 100 % (150) is cut to
  // 148 while above 100 % gives 147.75.
  return QRectF(dentro.left(), dentro.top(), qMin(dentro.width(), moldura.width() * Fracao()),
                dentro.height());
}

void TProgressBarDesenho::TItem::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(ORBFonteDesenho(15, true));
    p.setPen(QColor::fromRgba(ORBCor(TORBCor::ProgressoRotulo, FEscuro)));
    ORBDesenharTexto(p, QRect(0, 0, KColunaNome, height()), Qt::AlignLeft | Qt::AlignVCenter, FNome);

    const QRectF moldura = Moldura();
    // A frame 2 wide or less has no room inside its 1-pixel inset, so the bar is skipped while
    // caption and percentage still draw.
    if (moldura.width() > 2) {
      p.setPen(QPen(QColor::fromRgba(ORBCor(TORBCor::ProgressoBorda, FEscuro)), 2));
      p.setBrush(QColor::fromRgba(ORBCor(TORBCor::ProgressoMoldura, FEscuro)));
      p.drawRoundedRect(moldura.adjusted(1, 1, -1, -1), 3, 3);
      const QRectF fill = Progresso();
      if (fill.width() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(CorProgresso()));
        // The corner radius is capped at half the fill's width, so a very short fill still draws
        // as a valid rounded shape.
        p.drawRoundedRect(fill, qMin<qreal>(3, fill.width() / 2), 3);
      }
    }
    p.setFont(ORBFonteDesenho(16, true));
    p.setPen(QColor::fromRgba(ORBCor(TORBCor::ProgressoTexto, FEscuro)));
    ORBDesenharTexto(p, QRect(width() - KColunaValor, 0, KColunaValor, height()),
                     Qt::AlignRight | Qt::AlignVCenter, Texto());
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}
