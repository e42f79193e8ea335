#include "ORBRecLight.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int KIntervalo = 500; // ms until a lamp that was switched on lights up
constexpr qreal KRaio = 3;
} // namespace

TRecLight::TRecLight(QWidget *AParent) : QWidget(AParent), FTimer(new QTimer(this)) {
  // The lamp never takes input: taps go to the control it sits in (the list's lamp column).
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  FTimer->setInterval(KIntervalo);
  connect(FTimer, &QTimer::timeout, this, &TRecLight::FTimerTimer);
}

void TRecLight::SetActive(bool AValue) {
  if (AValue == FActive)
    return;
  FActive = AValue;
  if (FTimer->isActive() == AValue)
    return;
  if (AValue) {
    FTimer->start();
  } else {
    FTimer->stop();
    SetFillColor(ColorOff);
  }
}

void TRecLight::SetFillColor(QRgb AColor) {
  if (FFill == AColor)
    return;
  FFill = AColor;
  update();
}

bool TRecLight::TimerActive() const {
  return FTimer->isActive();
}

void TRecLight::FTimerTimer() {
  if (FActive) {
    if (FFill != ColorOn)
      SetFillColor(ColorOn);
  } else {
    SetFillColor(ColorOff);
  }
}

void TRecLight::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(FFill));
  p.drawRoundedRect(QRectF(rect()), KRaio, KRaio);
}
