/*
 * Holds the alarm messages newest first, capped at MaximoMensagens, and paints the part that fits
 * the panel's content area. FRolagem is a pixel offset shared by wheel, drag and paint, and every
 * change to it is kept between 0 and RolagemMaxima.
 */
#include "ORBAlarme.h"

#include "ORBDesenho.h"
#include "ORBPalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr int KAltura = 150;
} // namespace

TAlarmeDesenho::TAlarmeDesenho(QWidget *AParent, bool AEscuro) : TBaseDesenho(AParent, AEscuro) {
  SetAltura(KAltura);
}

void TAlarmeDesenho::DoSetValue(const QString &AValue) {
  const QString t = AValue.trimmed();
  if (t.isEmpty())
    return;
  if (t == QLatin1String("[vazio]")) {
    FMensagens.clear();
  } else {
    FMensagens.prepend(AValue);
    if (FMensagens.size() > MaximoMensagens)
      FMensagens.removeLast();
  }
  // Clearing can leave the old offset past the end, so it is pulled back.
  FRolagem = qMin(FRolagem, RolagemMaxima());
  update();
}

// This is how far the list overflows the area. For example, 10 messages take 320 pixels, so in a
// 200 pixel area the offset runs from 0 to 120.
int TAlarmeDesenho::RolagemMaxima() const {
  return qMax(0, int(FMensagens.size()) * AlturaMensagem - Containner().height());
}

void TAlarmeDesenho::Rolar(int ADelta) {
  const int r = qBound(0, FRolagem + ADelta, RolagemMaxima());
  if (r == FRolagem)
    return;
  FRolagem = r;
  update();
}

void TAlarmeDesenho::wheelEvent(QWheelEvent *AEvent) {
  const int antes = FRolagem;
  // A wheel notch of 120 moves one 32 pixel message, and a notch away from the user scrolls back
  // toward the newest.
  Rolar(-AEvent->angleDelta().y() * AlturaMensagem / 120);
  // At either end the dashboard scrolls instead.
  AEvent->setAccepted(FRolagem != antes);
}

void TAlarmeDesenho::mousePressEvent(QMouseEvent *AEvent) {
  FArrasto = int(AEvent->position().y());
  // An ignored press goes on to the parent, so a list that fits leaves the drag to the dashboard.
  AEvent->setAccepted(RolagemMaxima() > 0);
}

void TAlarmeDesenho::mouseMoveEvent(QMouseEvent *AEvent) {
  const int y = int(AEvent->position().y());
  Rolar(FArrasto - y);
  FArrasto = y;
}

void TAlarmeDesenho::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    PintarPainel(p);
    PintarTitulo(p);
    const QRect area = Containner();
    p.setClipRect(area);
    p.setFont(ORBFonteDesenho(20, true));
    p.setPen(QColor::fromRgba(ORBCor(TORBCor::AlarmeTexto, Escuro())));
    // Drawing starts at the first message still in view. An offset of 70 gives index 2, drawn 6
    // pixels above the area and clipped.
    const int primeira = FRolagem / AlturaMensagem;
    for (int i = primeira; i < FMensagens.size(); ++i) {
      const int y = area.top() + i * AlturaMensagem - FRolagem;
      if (y >= area.bottom())
        break;
      ORBDesenharTexto(p, QRect(area.left() + 4, y, area.width() - 8, AlturaMensagem),
                       Qt::AlignLeft | Qt::AlignVCenter, FMensagens[i]);
    }
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}
