#include "ORBFMXMensagemToast.h"

#include "ORBFMXDialog.h"
#include "ORBPalette.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int KAltura = 30;
constexpr int KMargem = 10;
constexpr int KFonte = 12;
constexpr int KFade = 250; // ms, in and out
constexpr qreal KOpacidadeVisivel = 0.9;
constexpr int KEsperaProxima = 510; // ms from the start of the fade-out to the next message

// The shared toast's layout: fills its owner and lets every tap through.
class TORBToastLayout : public QWidget {
public:
  explicit TORBToastLayout(QWidget *AOwner) : QWidget(AOwner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(AOwner->rect());
    AOwner->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override {
    if (AWatched == parent() && AEvent->type() == QEvent::Resize)
      setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(AWatched, AEvent);
  }
};

QPointer<TORBToastLayout> GLayout;
QPointer<TORBFMXMensagemToast> GToast;

} // namespace

TORBFMXMensagemToast::TORBFMXMensagemToast(QWidget *AOwner)
    : QFrame(AOwner), FTextMensagem(new QLabel(this)), FEfeito(new QGraphicsOpacityEffect(this)),
      FAnimacao(new QPropertyAnimation(this, "Opacity", this)), FTimerExibicao(new QTimer(this)),
      FTimerProxima(new QTimer(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFrameShape(QFrame::NoFrame);
  setFixedHeight(KAltura);

  QFont LFonte(QStringLiteral("Roboto"));
  LFonte.setPixelSize(KFonte);
  FTextMensagem->setFont(LFonte);
  FTextMensagem->setTextFormat(Qt::PlainText); // messages may quote outside texts
  QPalette LPal = FTextMensagem->palette();
  LPal.setColor(QPalette::WindowText, QColor::fromRgba(ORBCor(TORBCor::ToastTexto)));
  FTextMensagem->setPalette(LPal);
  FTextMensagem->setAlignment(Qt::AlignCenter);
  FTextMensagem->setWordWrap(false);
  FTextMensagem->setAttribute(Qt::WA_TransparentForMouseEvents);
  FTexto = QStringLiteral("Toast Message");
  AtualizarTexto();

  setGraphicsEffect(FEfeito);
  SetOpacity(0);
  FAnimacao->setDuration(KFade);
  FAnimacao->setEasingCurve(QEasingCurve::InOutCirc);
  // The display times are what the user reads the message by: keep them precise.
  FTimerExibicao->setTimerType(Qt::PreciseTimer);
  FTimerProxima->setTimerType(Qt::PreciseTimer);
  FTimerExibicao->setSingleShot(true);
  FTimerProxima->setSingleShot(true);
  FTimerProxima->setInterval(KEsperaProxima);
  connect(FTimerExibicao, &QTimer::timeout, this, &TORBFMXMensagemToast::Ocultar);
  connect(FTimerProxima, &QTimer::timeout, this, &TORBFMXMensagemToast::Proxima);

  if (AOwner)
    AOwner->installEventFilter(this);
  Posicionar();
  hide();
}

int TORBFMXMensagemToast::IntervaloAtual() const {
  return FTimerExibicao->interval();
}

qreal TORBFMXMensagemToast::Opacity() const {
  return FEfeito->opacity();
}
void TORBFMXMensagemToast::SetOpacity(qreal AValue) {
  FEfeito->setOpacity(AValue);
}

void TORBFMXMensagemToast::Show(const QString &pMensagem, int pIntervalo) {
  FMensagens.enqueue({pMensagem, pIntervalo});
  if (isHidden())
    Exibir();
}

void TORBFMXMensagemToast::Exibir() {
  if (FMensagens.isEmpty())
    return;
  const RToastMsg LMsg = FMensagens.dequeue();
  FAnimacao->stop();
  SetOpacity(0);
  FTexto = LMsg.Msg;
  AtualizarTexto();
  Posicionar();
  if (parentWidget())
    parentWidget()->raise();
  raise();
  show();
  FAnimacao->setStartValue(0.0);
  FAnimacao->setEndValue(KOpacidadeVisivel);
  FAnimacao->start();
  FTimerExibicao->start(LMsg.Intervalo > 0 ? LMsg.Intervalo : IntervaloPadrao);
}

void TORBFMXMensagemToast::Ocultar() {
  FAnimacao->stop();
  FAnimacao->setStartValue(Opacity());
  FAnimacao->setEndValue(0.0);
  FAnimacao->start();
  FTimerProxima->start();
}

void TORBFMXMensagemToast::Proxima() {
  hide();
  if (!FMensagens.isEmpty())
    Exibir();
}

void TORBFMXMensagemToast::Posicionar() {
  const QWidget *LPai = parentWidget();
  if (!LPai)
    return;
  setGeometry(KMargem, LPai->height() - KMargem - KAltura, std::max(0, LPai->width() - 2 * KMargem), KAltura);
}

void TORBFMXMensagemToast::AtualizarTexto() {
  // One line, cut at a character when it does not fit.
  const QString LCortado =
      FTextMensagem->fontMetrics().elidedText(FTexto, Qt::ElideRight, std::max(0, width() - 2 * KMargem));
  FTextMensagem->setText(LCortado);
}

bool TORBFMXMensagemToast::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == parent() && AEvent->type() == QEvent::Resize)
    Posicionar();
  return QFrame::eventFilter(AWatched, AEvent);
}

void TORBFMXMensagemToast::resizeEvent(QResizeEvent *AEvent) {
  QFrame::resizeEvent(AEvent);
  FTextMensagem->setGeometry(rect());
  AtualizarTexto();
}

void TORBFMXMensagemToast::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(ORBCor(TORBCor::ToastFundo)));
  const qreal LRaio = std::min(width(), height()) / 2.0; // round ends
  p.drawRoundedRect(QRectF(rect()), LRaio, LRaio);
}

void TORBFMXMensagem::ShowToast(QWidget *pOwner, const QString &pMensagem, int pIntervalo) {
  if (!GToast) {
    if (!pOwner)
      return;
    delete GLayout.data();
    GLayout = new TORBToastLayout(pOwner);
    ORBRegistrarPopup(GLayout);
    GLayout->show();
    GToast = new TORBFMXMensagemToast(GLayout);
  }
  GToast->Show(pMensagem, pIntervalo);
}

TORBFMXMensagemToast *TORBFMXMensagem::Toast() {
  return GToast;
}
