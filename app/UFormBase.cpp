#include "UFormBase.h"

#include "UDM.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TFormBase::TFormBase(QWidget *AParent) : QWidget(AParent), layPrincipal(new QWidget(this)) {
  layPrincipal->setObjectName(QStringLiteral("layPrincipal"));
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(layPrincipal);
}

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
    const qreal d = qMin(r.width(), r.height());
    p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
  } else {
    p.drawRoundedRect(r, FRadius, FRadius);
  }
}

void TORBRect::mousePressEvent(QMouseEvent *AEvent) {
  FPressed = AEvent->button() == Qt::LeftButton;
  AEvent->accept();
}

void TORBRect::mouseReleaseEvent(QMouseEvent *AEvent) {
  const bool inside = rect().contains(AEvent->position().toPoint());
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
  if (DataModulePrincipal)
    DataModulePrincipal->LogInsert(QLatin1String(AOnde) + QStringLiteral(": ") + causa);
}
