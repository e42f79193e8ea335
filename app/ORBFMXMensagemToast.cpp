#include "ORBFMXMensagemToast.h"

#include "ORBFMXDialog.h"
#include "ORBPalette.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int KAltura = 30;     // one line
constexpr int KPaddingH = 16;   // text to the pill's ends
constexpr int KPaddingV = 7;    // text to the pill's top and bottom
constexpr int KFonte = 12;
constexpr int KFade = 250; // ms, in and out
constexpr qreal KOpacidadeVisivel = 0.9;
constexpr int KEsperaProxima = 510; // ms from the start of the fade-out to the next message
// While others wait, the one showing keeps at least this long (or its own time if shorter),
// so that the next gets its turn before it is stale.
constexpr int KMinimoComFila = 2000;
constexpr int KMaxCaracteres = 600; // a message may quote outside texts: keep it a notice

qint64 RelogioPadrao() {
  static QElapsedTimer LRelogio = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return LRelogio.elapsed();
}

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
int GMargemInferior = 0;

} // namespace


TORBFMXMensagemToast::TORBFMXMensagemToast(QWidget *AOwner)
    : QFrame(AOwner), FTextMensagem(new QLabel(this)), FRelogio(RelogioPadrao),
      FEfeito(new QGraphicsOpacityEffect(this)), FAnimacao(new QPropertyAnimation(this, "Opacity", this)),
      FTimerExibicao(new QTimer(this)), FTimerProxima(new QTimer(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFrameShape(QFrame::NoFrame);

  QFont LFonte(QStringLiteral("Roboto"));
  LFonte.setPixelSize(KFonte);
  FTextMensagem->setFont(LFonte);
  FTextMensagem->setTextFormat(Qt::PlainText); // messages may quote outside texts
  QPalette LPal = FTextMensagem->palette();
  LPal.setColor(QPalette::WindowText, QColor::fromRgba(ORBCor(TORBCor::ToastTexto)));
  FTextMensagem->setPalette(LPal);
  FTextMensagem->setAlignment(Qt::AlignCenter);
  FTextMensagem->setWordWrap(true);
  FTextMensagem->setAttribute(Qt::WA_TransparentForMouseEvents);
  FTexto = QStringLiteral("Toast Message");
  FTextMensagem->setText(FTexto);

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

QStringList TORBFMXMensagemToast::TextosPendentes() const {
  QStringList LTextos;
  for (const RToastMsg &LMsg : FMensagens)
    LTextos.append(LMsg.Msg);
  return LTextos;
}

void TORBFMXMensagemToast::SetRelogio(std::function<qint64()> ARelogio) {
  FRelogio = ARelogio ? std::move(ARelogio) : std::function<qint64()>(RelogioPadrao);
}

void TORBFMXMensagemToast::SetMargemInferior(int APx) {
  FMargemInferior = std::max(0, APx);
  Posicionar();
}

// The text of AMsg in the current language; a maker that fails keeps the text it had.
QString TORBFMXMensagemToast::Avaliar(RToastMsg &AMsg) {
  if (AMsg.Texto) {
    try {
      AMsg.Msg = AMsg.Texto();
    } catch (...) {
    }
  }
  if (AMsg.Msg.size() > KMaxCaracteres)
    AMsg.Msg = AMsg.Msg.left(KMaxCaracteres - 1) + QChar(0x2026);
  return AMsg.Msg;
}

void TORBFMXMensagemToast::Show(const QString &pMensagem, int pIntervalo) {
  RToastMsg LMsg;
  LMsg.Msg = pMensagem;
  LMsg.Intervalo = pIntervalo;
  Enfileirar(std::move(LMsg));
}

void TORBFMXMensagemToast::Show(std::function<QString()> ATexto, int pIntervalo, const QString &AOrigem) {
  RToastMsg LMsg;
  LMsg.Intervalo = pIntervalo;
  LMsg.Texto = std::move(ATexto);
  LMsg.Origem = AOrigem;
  Enfileirar(std::move(LMsg));
}

void TORBFMXMensagemToast::Enfileirar(RToastMsg AMsg) {
  const QString LTexto = Avaliar(AMsg);
  if (LTexto.isEmpty())
    return; // nothing to read (a language without the text)
  // Once is enough: the same text showing or waiting is not queued again.
  if (!isHidden() && LTexto == FTexto)
    return;
  for (const RToastMsg &LEsperando : std::as_const(FMensagens))
    if (LEsperando.Msg == LTexto)
      return;
  AMsg.Entrada = FRelogio();
  while (FMensagens.size() >= MaxPendentes)
    FMensagens.dequeue(); // the oldest waiting one is the least news
  FMensagens.enqueue(std::move(AMsg));
  if (isHidden())
    Exibir();
  else
    Apressar();
}

// Someone waits: the message showing ends sooner, though not before it could be read.
void TORBFMXMensagemToast::Apressar() {
  if (FSaindo || !FTimerExibicao->isActive() || FMensagens.isEmpty())
    return;
  const qint64 LMostrado = FRelogio() - FInicio;
  const qint64 LResto = qMax<qint64>(0, qMin<qint64>(FTimerExibicao->interval(), KMinimoComFila) - LMostrado);
  if (LResto < FTimerExibicao->remainingTime())
    FTimerExibicao->start(int(LResto));
}

void TORBFMXMensagemToast::Remover(const QString &AOrigem) {
  if (AOrigem.isEmpty())
    return;
  FMensagens.removeIf([&](const RToastMsg &LMsg) { return LMsg.Origem == AOrigem; });
  if (isHidden() || FAtual.Origem != AOrigem)
    return;
  // Its source took it back: gone at once, no fade.
  FTimerExibicao->stop();
  FTimerProxima->stop();
  FAnimacao->stop();
  SetOpacity(0);
  hide();
  FAtual = {};
  FTexto.clear();
  FSaindo = false;
  Exibir();
}

void TORBFMXMensagemToast::Exibir() {
  const qint64 LAgora = FRelogio();
  // A message that waited too long for its turn is no longer news.
  while (!FMensagens.isEmpty() && LAgora - FMensagens.head().Entrada > FEsperaMaxima)
    FMensagens.dequeue();
  if (FMensagens.isEmpty())
    return;
  FAtual = FMensagens.dequeue();
  FAnimacao->stop();
  SetOpacity(0);
  FTexto = Avaliar(FAtual);
  FTextMensagem->setText(FTexto);
  FSaindo = false;
  FInicio = LAgora;
  Posicionar();
  if (parentWidget())
    parentWidget()->raise();
  raise();
  show();
  FAnimacao->setStartValue(0.0);
  FAnimacao->setEndValue(KOpacidadeVisivel);
  FAnimacao->start();
  FTimerExibicao->start(FAtual.Intervalo > 0 ? FAtual.Intervalo : IntervaloPadrao);
  Apressar();
}

void TORBFMXMensagemToast::Ocultar() {
  FSaindo = true;
  FAnimacao->stop();
  FAnimacao->setStartValue(Opacity());
  FAnimacao->setEndValue(0.0);
  FAnimacao->start();
  FTimerProxima->start();
}

void TORBFMXMensagemToast::Proxima() {
  hide();
  FSaindo = false;
  if (!FMensagens.isEmpty())
    Exibir();
}

// Sized to its text: wrapped at a readable width (never wider than the window), as many
// lines as it takes, centred above the owner's bottom margin.
void TORBFMXMensagemToast::Posicionar() {
  const QWidget *LPai = parentWidget();
  if (!LPai)
    return;
  const int LLarguraMax = std::max(0, std::min(LarguraMaxima, LPai->width() - 2 * Margem));
  const int LTextoMax = std::max(1, LLarguraMax - 2 * KPaddingH);
  const QRect LTexto = FTextMensagem->fontMetrics().boundingRect(
      QRect(0, 0, LTextoMax, 100000), int(Qt::AlignCenter | Qt::TextWordWrap), FTextMensagem->text());
  const int LLargura = std::min(LLarguraMax, LTexto.width() + 2 * KPaddingH + 2);
  // The label's own measure at that width, so that no line it wraps to is cut off.
  const int LAlturaTexto =
      std::max(LTexto.height(), FTextMensagem->heightForWidth(std::max(1, LLargura - 2 * KPaddingH)));
  const int LAlturaMax = std::max(KAltura, LPai->height() - 2 * Margem - FMargemInferior);
  const int LAltura = std::clamp(LAlturaTexto + 2 * KPaddingV, KAltura, LAlturaMax);
  const int LY = std::max(0, LPai->height() - Margem - FMargemInferior - LAltura);
  setGeometry((LPai->width() - LLargura) / 2, LY, LLargura, LAltura);
  FTextMensagem->setGeometry(rect().adjusted(KPaddingH, KPaddingV, -KPaddingH, -KPaddingV));
}

void TORBFMXMensagemToast::changeEvent(QEvent *AEvent) {
  // The language changed: the message showing and the waiting ones are told in the new one.
  if (AEvent->type() == QEvent::LanguageChange) {
    for (RToastMsg &LMsg : FMensagens)
      Avaliar(LMsg);
    if (!isHidden() && FAtual.Texto) {
      FTexto = Avaliar(FAtual);
      FTextMensagem->setText(FTexto);
      Posicionar();
    }
  }
  QFrame::changeEvent(AEvent);
}

bool TORBFMXMensagemToast::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == parent() && AEvent->type() == QEvent::Resize)
    Posicionar();
  return QFrame::eventFilter(AWatched, AEvent);
}

void TORBFMXMensagemToast::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(ORBCor(TORBCor::ToastFundo)));
  const qreal LRaio = KAltura / 2.0; // round ends on one line, rounded corners on several
  p.drawRoundedRect(QRectF(rect()), LRaio, LRaio);
}

namespace {
TORBFMXMensagemToast *Garantir(QWidget *pOwner) {
  if (!GToast) {
    if (!pOwner)
      return nullptr;
    delete GLayout.data();
    GLayout = new TORBToastLayout(pOwner);
    ORBRegistrarPopup(GLayout);
    GLayout->show();
    GToast = new TORBFMXMensagemToast(GLayout);
    GToast->SetMargemInferior(GMargemInferior);
  }
  return GToast;
}
} // namespace

void TORBFMXMensagem::ShowToast(QWidget *pOwner, const QString &pMensagem, int pIntervalo) {
  if (TORBFMXMensagemToast *LToast = Garantir(pOwner))
    LToast->Show(pMensagem, pIntervalo);
}

void TORBFMXMensagem::ShowToast(QWidget *pOwner, std::function<QString()> ATexto, int pIntervalo,
                                const QString &AOrigem) {
  if (TORBFMXMensagemToast *LToast = Garantir(pOwner))
    LToast->Show(std::move(ATexto), pIntervalo, AOrigem);
}

void TORBFMXMensagem::Remover(const QString &AOrigem) {
  if (GToast)
    GToast->Remover(AOrigem);
}

void TORBFMXMensagem::SetMargemInferior(int APx) {
  GMargemInferior = std::max(0, APx);
  if (GToast)
    GToast->SetMargemInferior(GMargemInferior);
}

TORBFMXMensagemToast *TORBFMXMensagem::Toast() {
  return GToast;
}
