/*
 * Builds the step bar as five targets indexed by TAlvo: a round back button, three callouts and an
 * optional round forward button. Each target's click is re-emitted as Tocado with its TAlvo.
 * Target colours are set only by Pintar, which SetCores and SetTravado run, so the step colours
 * show once SetCores has been called.
 */
#include "ORBPassos.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int KCauda = 7; // the callout's tail

TORBRect *BotaoRedondo(QWidget *AParent, const QString &AIcone, const QString &ANome) {
  auto *b = new TORBRect(AParent);
  b->setObjectName(ANome);
  b->SetCirculo(true);
  b->setFixedSize(44, 44);
  b->setCursor(Qt::PointingHandCursor);
  auto *v = new QVBoxLayout(b);
  v->setContentsMargins(0, 0, 0, 0);
  auto *icone = new QLabel(b);
  icone->setPixmap(QIcon(AIcone).pixmap(22, 22));
  icone->setAlignment(Qt::AlignCenter);
  // The icon passes mouse events to the round button under it, so clicks on the icon still reach
  // the button.
  icone->setAttribute(Qt::WA_TransparentForMouseEvents);
  v->addWidget(icone);
  return b;
}
} // namespace

TORBBalao::TORBBalao(QWidget *AParent) : TORBRect(AParent) {
  // The height adds the tail under a 34-pixel box; the bottom margin of KCauda centres the text in
  // the box rather than over the tail.
  setFixedSize(64, 34 + KCauda);
  setCursor(Qt::PointingHandCursor);
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(2, 0, 2, KCauda);
  FTexto = new QLabel(this);
  FTexto->setFont(ORBFonte(14, true));
  FTexto->setAlignment(Qt::AlignCenter);
  FTexto->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
  FTexto->setAttribute(Qt::WA_TransparentForMouseEvents);
  v->addWidget(FTexto);
}

void TORBBalao::SetTexto(const QString &ATexto) {
  FTexto->setText(ATexto);
}

QString TORBBalao::Texto() const {
  return FTexto->text();
}

void TORBBalao::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(Cor()));
  const QRectF caixa(0, 0, width(), height() - KCauda);
  QPainterPath forma;
  forma.addRoundedRect(caixa, 6, 6);
  QPainterPath cauda;
  const qreal meio = width() / 2.0;
  // The tail begins one pixel inside the box so the united outline has no seam; its base is 2 *
  // KCauda wide.
  cauda.moveTo(meio - KCauda, caixa.bottom() - 1);
  cauda.lineTo(meio, height());
  cauda.lineTo(meio + KCauda, caixa.bottom() - 1);
  cauda.closeSubpath();
  p.drawPath(forma.united(cauda));
}

TORBPassos::TORBPassos(QWidget *AParent, TAlvo AAtual, bool AAvancar) : TORBRect(AParent), FAtual(AAtual) {
  setFixedHeight(Altura);
  auto *h = new QHBoxLayout(this);
  h->setContentsMargins(10, 6, 10, 6);
  h->setSpacing(8);
  FAlvos[Voltar] = BotaoRedondo(this, QStringLiteral(":/icons/prev.png"), QStringLiteral("btnVoltarPasso"));
  h->addWidget(FAlvos[Voltar], 0, Qt::AlignVCenter);
  h->addStretch();
  // These are object names; i - Info maps Info, Obs, Foto to 0, 1, 2.
  const char *nomes[3] = {"INFO", "OBS", "FOTO"};
  for (int i = Info; i <= Foto; ++i) {
    auto *b = new TORBBalao(this);
    b->setObjectName(QLatin1String(nomes[i - Info]));
    FAlvos[size_t(i)] = b;
    h->addWidget(b, 0, Qt::AlignVCenter);
  }
  h->addStretch();
  if (AAvancar) {
    FAlvos[Avancar] =
        BotaoRedondo(this, QStringLiteral(":/icons/next.png"), QStringLiteral("btnAvancarPasso"));
    h->addWidget(FAlvos[Avancar], 0, Qt::AlignVCenter);
  } else {
    h->addSpacing(44); // the callouts stay centred
  }
  // A missing forward button leaves its slot null, and it is skipped here; i is captured by value,
  // so each lambda emits its own target.
  for (int i = Voltar; i <= Avancar; ++i)
    if (TORBRect *r = FAlvos[size_t(i)])
      connect(r, &TORBRect::clicked, this, [this, i] { emit Tocado(TAlvo(i)); });
  SetTextos(QStringLiteral("INFO"), QStringLiteral("OBS"), QStringLiteral("FOTO"));
}

void TORBPassos::SetTextos(const QString &AInfo, const QString &AObs, const QString &AFoto) {
  static_cast<TORBBalao *>(FAlvos[Info])->SetTexto(AInfo);
  static_cast<TORBBalao *>(FAlvos[Obs])->SetTexto(AObs);
  static_cast<TORBBalao *>(FAlvos[Foto])->SetTexto(AFoto);
}

void TORBPassos::SetCores(QRgb AFundo, QRgb APasso, QRgb APassoAtual) {
  SetCor(AFundo);
  FPasso = APasso;
  FPassoAtual = APassoAtual;
  Pintar();
}

void TORBPassos::SetTravado(bool ATravado) {
  FTravado = ATravado;
  for (TORBRect *r : FAlvos)
    if (r)
      r->setEnabled(!ATravado);
  Pintar();
}

void TORBPassos::Pintar() {
  for (int i = Voltar; i <= Avancar; ++i)
    if (TORBRect *r = FAlvos[size_t(i)]) {
      // Only the slot equal to FAtual takes FPassoAtual; the round buttons take FPasso like the
      // other callouts.
      QColor c = QColor::fromRgba(i == FAtual ? FPassoAtual : FPasso);
      if (FTravado)
        c.setAlphaF(c.alphaF() * 0.45);
      r->SetCor(c.rgba());
    }
}
