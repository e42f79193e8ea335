/*
 * Provides the shared widget basics: a form base whose one child fills it and which re-translates
 * on a language switch, and a painted rectangle or circle that acts as a tappable area. That area
 * emits clicked on a left click released inside it, or on Space or Enter while focused. A
 * pixel-sized font helper and a runner that logs exceptions instead of letting them escape
 * complete it.
 */
#include "UFormBase.h"

#include "ORBPalette.h"
#include "UDM.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TFormBase::TFormBase(QWidget *AParent) : QWidget(AParent), layPrincipal(new QWidget(this)) {
  layPrincipal->setObjectName(QStringLiteral("layPrincipal"));
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(layPrincipal);
}

// retranslateUi runs before the base handler, so on each QEvent::LanguageChange the texts follow
// the translator just installed or removed.
void TFormBase::changeEvent(QEvent *AEvent) {
  if (AEvent->type() == QEvent::LanguageChange)
    retranslateUi();
  QWidget::changeEvent(AEvent);
}

TORBRect::TORBRect(QWidget *AParent) : QWidget(AParent) {}

void TORBRect::SetCor(QRgb AFill) {
  if (FFill == AFill)
    return;
  FFill = AFill;
  update();
}

void TORBRect::SetBorda(QRgb AStroke, int AWidth) {
  FStroke = AStroke;
  FStrokeWidth = AWidth;
  update();
}

void TORBRect::SetRaio(qreal ARadius) {
  FRadius = ARadius;
  update();
}

void TORBRect::SetCirculo(bool ACircle) {
  FCircle = ACircle;
  update();
}

void TORBRect::paintEvent(QPaintEvent *) {
  // While focused, this frame replaces the normal border and circle shape: a 3 px cyan rounded
  // outline inset by 1.5 px, with a radius of at least 3.
  if (hasFocus() && focusPolicy() != Qt::NoFocus) { // a visible frame where the keyboard is
    QPainter f(this);
    f.setRenderHint(QPainter::Antialiasing);
    f.setPen(QPen(QColor::fromRgba(ORBCor(TORBCor::Ciano, false)), 3));
    f.setBrush(QColor::fromRgba(FFill));
    f.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), qMax<qreal>(FRadius, 3), qMax<qreal>(FRadius, 3));
    return;
  }
  if (qAlpha(FFill) == 0 && FStrokeWidth == 0)
    return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromRgba(FFill));
  if (FStrokeWidth > 0)
    p.setPen(QPen(QColor::fromRgba(FStroke), FStrokeWidth));
  else
    p.setPen(Qt::NoPen);
  const qreal half = FStrokeWidth / 2.0;
  const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
  if (FCircle) {
    // The circle uses the shorter side and is centred, so a 40x30 widget gets a 30 px circle.
    const qreal d = qMin(r.width(), r.height());
    p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
  } else {
    p.drawRoundedRect(r, FRadius, FRadius);
  }
}

// A focused tappable area is pressed with Space or Enter, as a button is.
void TORBRect::keyPressEvent(QKeyEvent *AEvent) {
  const int k = AEvent->key();
  if (focusPolicy() != Qt::NoFocus && AEvent->modifiers() == Qt::NoModifier &&
      (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)) {
    AEvent->accept();
    emit clicked();
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

void TORBRect::focusInEvent(QFocusEvent *AEvent) {
  update();
  QWidget::focusInEvent(AEvent);
}

void TORBRect::focusOutEvent(QFocusEvent *AEvent) {
  update();
  QWidget::focusOutEvent(AEvent);
}

void TORBRect::mousePressEvent(QMouseEvent *AEvent) {
  // Only a left press arms the tap; a press with any other button disarms it.
  FPressed = AEvent->button() == Qt::LeftButton;
  AEvent->accept();
}

void TORBRect::mouseReleaseEvent(QMouseEvent *AEvent) {
  const bool inside = rect().contains(AEvent->position().toPoint());
  // A tap needs a left press and a left release still inside, so dragging out before releasing
  // cancels it.
  const bool tap = FPressed && AEvent->button() == Qt::LeftButton && inside;
  FPressed = false;
  AEvent->accept();
  if (tap)
    emit clicked();
}

QFont ORBFonte(int APixelSize, bool ABold) {
  QFont f(QStringLiteral("Roboto"));
  f.setPixelSize(APixelSize);
  f.setBold(ABold);
  return f;
}

void ORBProtegido(const char *AOnde, const std::function<void()> &AFazer) {
  QString causa;
  try {
    AFazer();
    return;
  } catch (const std::exception &e) {
    causa = QString::fromUtf8(e.what());
  } catch (...) {
    causa = QStringLiteral("unknown error");
  }
  // The failure is logged, prefixed with AOnde, only when the data module exists; otherwise
  // nothing is recorded.
  if (DataModulePrincipal)
    DataModulePrincipal->LogInsert(QLatin1String(AOnde) + QStringLiteral(": ") + causa);
}
