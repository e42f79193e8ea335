/*
 * Draws a message card as child widgets laid over an owner widget, with a dimming layer under it.
 * The card is never a separate window. Settings are public fields that are set before Show, which
 * creates the parts on first use and then styles, lays out and focuses them. A button click queues
 * Concluir, which emits OnCloseDialog, runs CloseProc and calls Close. Close fades the card and
 * resets every setting through SetDefaults, and FimFade hides and empties the parts when the fade
 * ends. The parts hang from FLayoutMsg, a guarded pointer that turns null when the owner destroys
 * them. ORBRegistrarPopup and ORBOpenPopups tag pop-ups with a rising number so that the open ones
 * can be listed oldest first.
 */
#include "ORBFMXDialog.h"

#include "ORBLanguage.h"
#include "ORBPalette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>

namespace {

// Fixed geometry of the card, in device-independent pixels.
constexpr int KMargemCard = 25;       // card width = owner width - 2 x 25
// With an owner 800 wide the card is min(800 - 50, 560) = 560; with an owner 400 wide it is 350.
constexpr int KLarguraMaximaCard = 560; // ... at most
constexpr int KMargemAlturaCard = 35; // card height never exceeds owner height - 35
// Added to the card height sum in Posicionar, beyond the text and the button strip.
constexpr int KAlturaExtraCard = 50;
constexpr int KBarraMargemTopo = 10, KBarraMargemLado = 15;
// The bar's bottom margin: 5 for dtNone, 35 for any typed dialog.
constexpr int KBarraMargemInferiorNone = 5, KBarraMargemInferiorTipo = 35;
constexpr int KBarraAlturaExtra = 25; // title bar height = title height + 25
constexpr int KTituloMargemEsq = 7, KTituloMargemVert = 2;
constexpr int KTextoMargemLado = 20, KTextoMargemVert = 5;
// Height of the button strip at the card's foot, and of each button in it.
constexpr int KFaixaAltura = 65;
// Cancel sits 75 to the left of OK's left edge and takes OK's width.
constexpr int KBtnOkLargura = 75, KBtnOkMargem = 10, KBtnCancelDistancia = 75;
constexpr int KBtnCustomLargura = 120, KBtnCustomMargem = 10;
constexpr int KBtnFonte = 14;
constexpr qreal KRaioCard = 5, KRaioBarra = 2;
// The dimmer starts at (-100, -100) and is 200 wider and taller than the owner.
constexpr int KOverhang = 100;                   // the dimming layer overhangs the window
constexpr int KFadeCard = 200, KFadeFundo = 100; // ms
constexpr double KBtnFatorLargura = 2.5;         // extra OK width per caption character
// Captions of up to 5 characters keep the 75 width; "Continue" (8) gives 75 + 2.5 x 8 = 95.
constexpr int KBtnCaptionCurta = 5;

// Dynamic property holding the registration number read by ORBOpenPopups.
const char *const KPropriedadePopup = "orbPopupSeq";
const char *const KFonteReserva = "Roboto";

// The family list falls back to Roboto when AFamilia is not installed; a zero or negative size
// becomes 1 pixel.
QFont Fonte(const QString &AFamilia, int APixels, bool ANegrito) {
  QFont LFonte;
  LFonte.setFamilies({AFamilia, QString::fromLatin1(KFonteReserva)});
  LFonte.setPixelSize(std::max(1, APixels));
  LFonte.setBold(ANegrito);
  return LFonte;
}

// Only WindowText changes, and the colour keeps its alpha through fromRgba.
void PintarTexto(QLabel *ALabel, QRgb ACor) {
  QPalette LPal = ALabel->palette();
  LPal.setColor(QPalette::WindowText, QColor::fromRgba(ACor));
  ALabel->setPalette(LPal);
}

// A hidden or empty label adds 0 height, so a message without a title gets a bar of just 25.
// sizeHint is used when heightForWidth has no answer.
int AlturaTexto(const QLabel *ALabel, int ALargura) {
  if (ALabel->isHidden() || ALabel->text().isEmpty())
    return 0;
  const int LAltura = ALabel->heightForWidth(ALargura);
  return LAltura > 0 ? LAltura : ALabel->sizeHint().height();
}

} // namespace

// A filled rounded rectangle with its own opacity; a click on it can be handled.
class TORBDialogRect : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal Opacity READ Opacity WRITE SetOpacity)
public:
  // ARaio is the corner radius; 0 draws square corners.
  explicit TORBDialogRect(QWidget *AParent, QRgb AFill, qreal ARaio = 0)
      : QWidget(AParent), Fill(AFill), FRaio(ARaio) {}
  qreal Opacity() const { return FOpacidade; }
  void SetOpacity(qreal AValue) {
    FOpacidade = AValue;
    update();
  }
  // An alpha of 0 paints nothing, yet the widget still takes clicks: the full-window catcher and
  // the button strip are built this way.
  QRgb Fill;
  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent *) override {
    if (qAlpha(Fill) == 0 || FOpacidade <= 0)
      return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(FOpacidade);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(Fill));
    p.drawRoundedRect(QRectF(rect()), FRaio, FRaio);
  }
  // Presses never fall through to the window below: the dialog is modal-looking.
  void mousePressEvent(QMouseEvent *AEvent) override {
    FPressionado = true;
    AEvent->accept();
  }
  void mouseReleaseEvent(QMouseEvent *AEvent) override {
    AEvent->accept();
    // A click needs both the press and the release on this widget; a press dragged outside and
    // released there does nothing.
    const bool LClique = FPressionado && rect().contains(AEvent->position().toPoint());
    FPressionado = false;
    if (LClique && OnClick)
      OnClick();
  }

private:
  qreal FRaio;
  qreal FOpacidade = 1;
  bool FPressionado = false;
};

// The card's shadow; it also carries the card's opacity so that the fade covers the card,
// its children and the shadow together (a widget holds one graphics effect only).
class TORBFadeShadow : public QGraphicsDropShadowEffect {
public:
  using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;
  // Multiplies whatever opacity the painter already has; at 0 nothing is drawn, so the card and
  // its children vanish together.
  qreal Opacidade = 1;

protected:
  void draw(QPainter *APainter) override {
    if (Opacidade <= 0)
      return;
    APainter->save();
    APainter->setOpacity(APainter->opacity() * Opacidade);
    QGraphicsDropShadowEffect::draw(APainter);
    APainter->restore();
  }
};

// Redeclares the "Opacity" property to route it to the shadow effect. The close animation on
// "Opacity" therefore fades the whole card, while the base class's Opacity would only fade its
// fill.
class TORBDialogCard : public TORBDialogRect {
  Q_OBJECT
  Q_PROPERTY(qreal Opacity READ CardOpacity WRITE SetCardOpacity)
public:
  explicit TORBDialogCard(QWidget *AParent)
      : TORBDialogRect(AParent, ORBCor(TORBCor::Branco), KRaioCard), FSombra(new TORBFadeShadow(this)) {
    FSombra->setColor(QColor::fromRgba(ORBCor(TORBCor::Preto)));
    FSombra->setOffset(1, 1); // direction 45, distance 1
    FSombra->setBlurRadius(6);
    setGraphicsEffect(FSombra);
  }
  qreal CardOpacity() const { return FSombra->Opacidade; }
  // update on the effect repaints the card with its children at the new opacity.
  void SetCardOpacity(qreal AValue) {
    FSombra->Opacidade = AValue;
    FSombra->update();
  }

private:
  TORBFadeShadow *FSombra;
};

// A flat touch button: a coloured caption over a large hit area.
class TORBDialogBtn : public QAbstractButton {
public:
  explicit TORBDialogBtn(QWidget *AParent) : QAbstractButton(AParent) { setCursor(Qt::PointingHandCursor); }
  // The caption colour, also used for the pressed highlight and the focus frame.
  QRgb Cor = ORBCor(TORBCor::DialogoBotao);

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor LCor = QColor::fromRgba(Cor);
    // The pressed highlight is the caption colour at 15% alpha, inset 8 from the top and bottom of
    // the 65-high strip.
    if (isDown()) {
      QColor LRealce = LCor;
      LRealce.setAlphaF(0.15f);
      p.setPen(Qt::NoPen);
      p.setBrush(LRealce);
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 8, -2, -8), 4, 4);
    }
    if (hasFocus()) { // reached with Tab: framed, pressed with Space or Enter
      p.setPen(QPen(LCor, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(3, 9, -3, -9), 4, 4);
    }
    p.setPen(LCor);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  }
  // Return and Enter click the focused button; Space is left to QAbstractButton.
  void keyPressEvent(QKeyEvent *AEvent) override {
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
      AEvent->accept();
      click();
      return;
    }
    QAbstractButton::keyPressEvent(AEvent);
  }
};

// Registration happens at construction, so the dialog counts among its parent's pop-ups from then
// on.
TORBFMXDialog::TORBFMXDialog(QObject *AOwner) : QObject(AOwner) {
  SetDefaults();
  ORBRegistrarPopup(this);
}

// The parts are children of FormMsg, not of this object, so they are deleted here; if the owner
// already destroyed them, the guarded pointer is null.
TORBFMXDialog::~TORBFMXDialog() {
  delete FLayoutMsg.data();
}

// Runs at construction and on every Close. A dialog shown again needs all its fields set anew,
// FormMsg included, and listeners of one showing never hear the next.
void TORBFMXDialog::SetDefaults() {
  FormMsg = nullptr;
  DialogType = TORBDialogType::dtNone;
  DialogButtons = btOk;
  Title.clear();
  Text.clear();
  CaptionBtnOk.clear();
  CaptionBtnCancel.clear();
  CaptionBtnCustom.clear();
  ColorBtnOk = ColorBtnCancel = ColorBtnCustom = 0;
  ColorTitle = 0;
  ColorText = 0;
  ColorBackgroundTitle = ORBCor(TORBCor::Branco);
  BackgroundMsg = true;
  BackgroundMsgOpacity = 0.4;
  HeightMaxMsg = 0;
  FontName = QStringLiteral("Roboto Th");
  FontSizeTitle = 18;
  FontSizeText = 14;
  CloseProc = nullptr;
  disconnect(this, &TORBFMXDialog::OnCloseDialog, nullptr, nullptr);
}

// Once FLayoutMsg is null every other part pointer is stale; nulling them makes the later checks
// of FRectMsgBlack and the buttons see them as absent.
bool TORBFMXDialog::PartesVivas() {
  if (FLayoutMsg)
    return true;
  // The window the card was drawn in is gone, and with it every part.
  FRectMsgTransp = FRectMsgBlack = FRectInformation = FRectMsgBottom = nullptr;
  FRectMsg = nullptr;
  FLabelMsgTitle = FLabelText = nullptr;
  FBtnOk = FBtnCancel = FBtnCustom = nullptr;
  FMsgAnimateClose = FBlackAnimateClose = nullptr;
  return false;
}

// The click catcher is created before the card, so the card stacks above it; a click anywhere
// outside the card dismisses.
void TORBFMXDialog::CriarPartes() {
  FLayoutMsg = new QWidget(FormMsg);
  // The card takes the keyboard while it shows: Escape dismisses it, Enter answers a
  // message that has only OK, and no key reaches the screen below.
  FLayoutMsg->setFocusPolicy(Qt::StrongFocus);
  // The filter on the layer handles Escape and Enter and swallows every other key while the card
  // shows.
  FLayoutMsg->installEventFilter(this);
  FRectMsgTransp = new TORBDialogRect(FLayoutMsg, ORBCor(TORBCor::Transparente));
  FRectMsgTransp->OnClick = [this] { Dismiss(); };

  FRectMsg = new TORBDialogCard(FLayoutMsg);
  FRectInformation = new TORBDialogRect(FRectMsg, ORBCor(TORBCor::Branco), KRaioBarra);
  // Warnings quote outside texts (the cloud's and the storage's errors, file names, layout
  // causes): plain text, never markup.
  FLabelMsgTitle = new QLabel(FRectInformation);
  FLabelMsgTitle->setTextFormat(Qt::PlainText);
  FLabelMsgTitle->setWordWrap(true);
  FLabelMsgTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLabelText = new QLabel(FRectMsg);
  FLabelText->setTextFormat(Qt::PlainText);
  FLabelText->setWordWrap(true);
  FLabelText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FLabelText->setAttribute(Qt::WA_TransparentForMouseEvents);

  FRectMsgBottom = new TORBDialogRect(FRectMsg, ORBCor(TORBCor::Transparente));
  FBtnCustom = new TORBDialogBtn(FRectMsgBottom);
  FBtnOk = new TORBDialogBtn(FRectMsgBottom);
  FBtnCancel = new TORBDialogBtn(FRectMsgBottom);
  for (QWidget *b : {static_cast<QWidget *>(FBtnCustom), static_cast<QWidget *>(FBtnOk),
                     static_cast<QWidget *>(FBtnCancel)})
    b->installEventFilter(this); // Tab and the arrows stay among the buttons
  connect(FBtnOk, &QAbstractButton::clicked, this, [this] { ButtonClick(TORBDialogModalResult::mrOk); });
  connect(FBtnCancel, &QAbstractButton::clicked, this,
          [this] { ButtonClick(TORBDialogModalResult::mrCancel); });
  connect(FBtnCustom, &QAbstractButton::clicked, this,
          [this] { ButtonClick(TORBDialogModalResult::mrCustom); });

  // Animates the card's redeclared Opacity, so it drives CardOpacity; being parented to the card,
  // it dies with it.
  FMsgAnimateClose = new QPropertyAnimation(FRectMsg, "Opacity", FRectMsg);
  FMsgAnimateClose->setDuration(KFadeCard);
  FMsgAnimateClose->setStartValue(1.0);
  FMsgAnimateClose->setEndValue(0.0);
  FMsgAnimateClose->setEasingCurve(QEasingCurve::Linear);
  connect(FMsgAnimateClose, &QPropertyAnimation::finished, this, &TORBFMXDialog::FimFade);
}

// Made on the first Show with BackgroundMsg set. As a child of the catcher it stays under the
// card, and a click on it dismisses.
void TORBFMXDialog::CriarFundo() {
  FRectMsgBlack = new TORBDialogRect(FRectMsgTransp, ORBCor(TORBCor::Preto));
  FRectMsgBlack->OnClick = [this] { Dismiss(); };
  FBlackAnimateClose = new QPropertyAnimation(FRectMsgBlack, "Opacity", FRectMsgBlack);
  FBlackAnimateClose->setDuration(KFadeFundo);
  // Its start value is set by Close from the current opacity: 0.4 fades to 0 in 100 ms.
  FBlackAnimateClose->setEndValue(0.0);
}

void TORBFMXDialog::Show() {
  if (!FormMsg) {
    qWarning("TORBFMXDialog::Show without FormMsg");
    return;
  }
  if (!PartesVivas())
    CriarPartes();
  else if (FLayoutMsg->parentWidget() != FormMsg)
    FLayoutMsg->setParent(FormMsg);
  // Moves the resize watch to the new owner, so only the current host re-lays the card.
  if (FHost != FormMsg) {
    if (FHost)
      FHost->removeEventFilter(this);
    FHost = FormMsg;
    FHost->installEventFilter(this);
  }
  // A show during the fade of the previous close takes the parts back.
  FMsgAnimateClose->stop();
  if (FBlackAnimateClose)
    FBlackAnimateClose->stop();
  // Reopens the one-answer guard that ButtonClick closed.
  FResultadoPendente = false;
  // Undoes Close's input block, in case this Show comes during the fade.
  FLayoutMsg->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  FLayoutMsg->show();
  FRectMsgTransp->show();
  if (BackgroundMsg) {
    if (!FRectMsgBlack)
      CriarFundo();
    FRectMsgBlack->SetOpacity(BackgroundMsgOpacity);
    FRectMsgBlack->show();
  } else if (FRectMsgBlack) {
    FRectMsgBlack->hide();
  }
  // Kept at 0 while texts and geometry change, then set to 1 in one step: the card appears with no
  // fade-in.
  FRectMsg->SetCardOpacity(0);
  FRectMsg->show();
  PrepararTextos();
  PrepararBotoes();
  // Copied because Close resets HeightMaxMsg while a resize during the fade still needs the limit.
  FAlturaMax = HeightMaxMsg;
  Posicionar();
  FLayoutMsg->raise();
  FRectMsg->raise();
  FRectMsg->SetCardOpacity(1);
  // The window's focus widget, also while the window is not the active one.
  QWidget *LFoco = FLayoutMsg->window()->focusWidget();
  // Remembered only when focus lies outside the card; Close restores it.
  if (LFoco && LFoco != FLayoutMsg && !FLayoutMsg->isAncestorOf(LFoco))
    FFocoAnterior = LFoco;
  FLayoutMsg->setFocus(Qt::OtherFocusReason);
}

// Information and error get a white title on a coloured bar, warning and confirmation keep a black
// title, and only confirmation leaves it left-aligned. With dtNone the bar stays white unless
// ColorBackgroundTitle is set. A colour field of 0 means not set.
void TORBFMXDialog::PrepararTextos() {
  QRgb LBarra = ORBCor(TORBCor::Branco);
  QRgb LCorTitulo = ORBCor(TORBCor::Preto);
  bool LCentrado = false;
  switch (DialogType) {
  case TORBDialogType::dtInformation:
    LBarra = ORBCor(TORBCor::DialogoInformacao);
    LCorTitulo = ORBCor(TORBCor::Branco);
    LCentrado = true;
    break;
  case TORBDialogType::dtConfirmation: LBarra = ORBCor(TORBCor::DialogoInformacao); break;
  case TORBDialogType::dtWarning:
    LBarra = ORBCor(TORBCor::DialogoAviso);
    LCentrado = true;
    break;
  case TORBDialogType::dtError:
    LBarra = ORBCor(TORBCor::DialogoErro);
    LCorTitulo = ORBCor(TORBCor::Branco);
    LCentrado = true;
    break;
  case TORBDialogType::dtNone:
    if (ColorBackgroundTitle != 0)
      LBarra = ColorBackgroundTitle;
    break;
  }
  // An explicit title colour also turns centring off for every type.
  if (ColorTitle != 0) {
    LCorTitulo = ColorTitle;
    LCentrado = false;
  }
  FRectInformation->Fill = LBarra;
  FRectInformation->update();
  FBarraMargemInferior =
      DialogType == TORBDialogType::dtNone ? KBarraMargemInferiorNone : KBarraMargemInferiorTipo;

  FLabelMsgTitle->setFont(Fonte(FontName, FontSizeTitle, true));
  FLabelMsgTitle->setAlignment((LCentrado ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  PintarTexto(FLabelMsgTitle, LCorTitulo);
  FLabelMsgTitle->setText(Title);
  // With an empty title the label hides, and AlturaTexto then gives it height 0.
  FLabelMsgTitle->setVisible(!Title.isEmpty());

  FLabelText->setFont(Fonte(FontName, FontSizeText, false));
  PintarTexto(FLabelText, ColorText != 0 ? ColorText : ORBCor(TORBCor::DialogoTexto));
  FLabelText->setText(Text);
}

// Each button shows only when its bit is in DialogButtons. An empty caption takes the default, and
// a 0 colour takes the dialog button colour.
void TORBFMXDialog::PrepararBotoes() {
  const QFont LFonte = Fonte(FontName, KBtnFonte, false);
  const auto Preparar = [&](TORBDialogBtn *ABtn, const QString &ACaption, const char *APadrao, QRgb ACor,
                            int ABit) {
    ABtn->setFont(LFonte);
    ABtn->setText(ACaption.isEmpty() ? QString::fromUtf8(APadrao) : ACaption);
    ABtn->Cor = ACor != 0 ? ACor : ORBCor(TORBCor::DialogoBotao);
    ABtn->setVisible((DialogButtons & ABit) != 0);
    // Clears any pressed look left from an earlier showing.
    ABtn->setDown(false);
  };
  Preparar(FBtnOk, CaptionBtnOk, "OK", ColorBtnOk, btOk);
  Preparar(FBtnCancel, CaptionBtnCancel, "Cancelar", ColorBtnCancel, btCancel);
  Preparar(FBtnCustom, CaptionBtnCustom, "Custom", ColorBtnCustom, btCustom);
  // Long OK captions widen the button (Cancel takes the same width).
  const auto LComprimento = static_cast<double>(CaptionBtnOk.length());
  FLarguraOk = LComprimento > KBtnCaptionCurta ? qRound(KBtnOkLargura + KBtnFatorLargura * LComprimento)
                                               : KBtnOkLargura;
}

// With an 800 x 600 host, a 22-high title and 40 of text: the card is 560 wide, the bar 530 x 47,
// LSoma = 2 + 22 + 2 + 5 + 40 + 5 + 65 + 50 = 191, and the card sits at (120, 204).
void TORBFMXDialog::Posicionar() {
  if (!PartesVivas() || !FHost)
    return;
  const int W = FHost->width(), H = FHost->height();
  FLayoutMsg->setGeometry(0, 0, W, H);
  FRectMsgTransp->setGeometry(0, 0, W, H);
  if (FRectMsgBlack)
    FRectMsgBlack->setGeometry(-KOverhang, -KOverhang, W + 2 * KOverhang, H + 2 * KOverhang);

  // A readable width on a wide window: a question is not as wide as the monitor.
  const int LCardW = std::clamp(W - 2 * KMargemCard, 0, KLarguraMaximaCard);
  const int LBarraW = std::max(0, LCardW - 2 * KBarraMargemLado);
  const int LTituloH = AlturaTexto(FLabelMsgTitle, LBarraW - KTituloMargemEsq);
  const int LBarraH = LTituloH + KBarraAlturaExtra;
  FRectInformation->setGeometry(KBarraMargemLado, KBarraMargemTopo, LBarraW, LBarraH);
  FLabelMsgTitle->setGeometry(KTituloMargemEsq, KTituloMargemVert, LBarraW - KTituloMargemEsq,
                              LBarraH - 2 * KTituloMargemVert);

  const int LTextoW = std::max(0, LCardW - 2 * KTextoMargemLado);
  const int LTextoH = AlturaTexto(FLabelText, LTextoW);
  const int LTextoY = KBarraMargemTopo + LBarraH + FBarraMargemInferior + KTextoMargemVert;

  const int LSoma = KTituloMargemVert + LTituloH + KTituloMargemVert + KTextoMargemVert + LTextoH +
                    KTextoMargemVert + KFaixaAltura + KAlturaExtraCard;
  // Capped at H - 35 (565 here), then at FAlturaMax when one is set.
  int LCardH = std::min(LSoma, H - KMargemAlturaCard);
  if (FAlturaMax > 0 && LCardH > FAlturaMax)
    LCardH = qFloor(FAlturaMax);
  LCardH = std::max(LCardH, 0);
  FRectMsg->setGeometry((W - LCardW) / 2, (H - LCardH) / 2, LCardW, LCardH);

  // A card cut to its maximum height shows the whole lines that fit above the buttons
  // instead of running the message under them.
  int LTextoVisivel = LTextoH;
  // With LCardH 300 and the text at y = 10 + 47 + 35 + 5 = 97, 300 - 65 - 97 = 138 pixels are
  // left; with a 17-pixel line spacing 8 lines (136) show.
  if (LCardH < LSoma) {
    const int LLinha = std::max(1, QFontMetrics(FLabelText->font()).lineSpacing());
    const int LDisponivel = std::max(0, LCardH - KFaixaAltura - LTextoY);
    LTextoVisivel = std::min(LTextoH, LDisponivel / LLinha * LLinha);
  }
  // A cut text aligns to the top, so its first lines are the ones shown.
  FLabelText->setAlignment(Qt::AlignLeft | (LTextoVisivel < LTextoH ? Qt::AlignTop : Qt::AlignVCenter));
  FLabelText->setGeometry(KTextoMargemLado, LTextoY, LTextoW, LTextoVisivel);

  FRectMsgBottom->setGeometry(0, LCardH - KFaixaAltura, LCardW, KFaixaAltura);
  const int LOkX = LCardW - KBtnOkMargem - FLarguraOk;
  FBtnOk->setGeometry(LOkX, 0, FLarguraOk, KFaixaAltura);
  FBtnCancel->setGeometry(LOkX - KBtnCancelDistancia, 0, FLarguraOk, KFaixaAltura);
  // Custom sits at the strip's left edge, and OK is 10 from its right edge.
  FBtnCustom->setGeometry(KBtnCustomMargem, 0, KBtnCustomLargura, KFaixaAltura);
}

// On a button, navigation keys and Escape are handled and swallowed, while Enter and Space reach
// the button itself. On the layer, every key is swallowed until Close blocks input.
bool TORBFMXDialog::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AEvent->type() == QEvent::KeyPress && AWatched != FLayoutMsg &&
      (AWatched == FBtnOk || AWatched == FBtnCancel || AWatched == FBtnCustom)) {
    const int k = static_cast<QKeyEvent *>(AEvent)->key();
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Left || k == Qt::Key_Right ||
        k == Qt::Key_Escape || k == Qt::Key_Back) {
      TeclaPressionada(k);
      return true;
    }
  }
  // Re-lays the card when the host resizes, also during the fade, since IsShowMsg holds until
  // FimFade.
  if (AWatched == FHost && AEvent->type() == QEvent::Resize && IsShowMsg())
    Posicionar();
  if (AWatched == FLayoutMsg && AEvent->type() == QEvent::KeyPress && FLayoutMsg &&
      !FLayoutMsg->testAttribute(Qt::WA_TransparentForMouseEvents)) {
    TeclaPressionada(static_cast<QKeyEvent *>(AEvent)->key());
    AEvent->accept();
    return true;
  }
  return QObject::eventFilter(AWatched, AEvent);
}

void TORBFMXDialog::TeclaPressionada(int AKey) {
  switch (AKey) {
  case Qt::Key_Escape:
  case Qt::Key_Back: Dismiss(); break;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Left:
  case Qt::Key_Right: {
    // The keyboard reaches the buttons: each press moves to the next one shown.
    QList<QWidget *> botoes;
    // Listed left to right as they sit on screen, hidden ones left out.
    for (QWidget *b : {static_cast<QWidget *>(FBtnCustom), static_cast<QWidget *>(FBtnCancel),
                       static_cast<QWidget *>(FBtnOk)})
      if (b && b->isVisible())
        botoes.append(b);
    if (botoes.isEmpty())
      break;
    const bool volta = AKey == Qt::Key_Backtab || AKey == Qt::Key_Left;
    const auto i = botoes.indexOf(QApplication::focusWidget());
    const auto n = botoes.size();
    // With three buttons and Cancel focused (i = 1), Tab goes to 2 (OK) and Left to (1 + 2) % 3 =
    // 0 (Custom). With none focused, Tab picks 0 and Backtab picks 2.
    const auto j = i < 0 ? (volta ? n - 1 : 0) : (i + (volta ? n - 1 : 1)) % n;
    botoes.at(j)->setFocus(Qt::TabFocusReason);
    break;
  }
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Only a message with OK alone: a confirmation is never answered by a stray Enter.
    if (FBtnOk && FBtnOk->isVisible() && !(FBtnCancel && FBtnCancel->isVisible()) &&
        !(FBtnCustom && FBtnCustom->isVisible()))
      ButtonClick(TORBDialogModalResult::mrOk);
    break;
  default: break;
  }
}

// A double click or a click plus Enter gives one result; only the next Show reopens the guard.
void TORBFMXDialog::ButtonClick(TORBDialogModalResult AResult) {
  if (FResultadoPendente)
    return;
  FResultadoPendente = true;
  // Report after the click has returned, on the GUI thread.
  QMetaObject::invokeMethod(
      this, [this, AResult] { Concluir(AResult); }, Qt::QueuedConnection);
}

// A listener or CloseProc may delete this dialog, so the guarded pointer is checked after each.
// CloseProc is copied so that it stays alive while it runs.
void TORBFMXDialog::Concluir(TORBDialogModalResult AResult) {
  const QPointer<TORBFMXDialog> LSelf(this);
  emit OnCloseDialog(AResult);
  if (!LSelf)
    return;
  if (CloseProc) {
    const TORBCloseDialogProc LProc = CloseProc;
    LProc(AResult);
    if (!LSelf)
      return;
  }
  Close();
}

// Gives no result: neither OnCloseDialog nor CloseProc runs.
void TORBFMXDialog::Dismiss() {
  // Input is not taken while the fade runs, so the dismissal needs no waiting here.
  Close();
}

void TORBFMXDialog::Close() {
  if (PartesVivas()) {
    // Stop taking input at once; the parts fade and are hidden when the fade ends.
    FLayoutMsg->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // A card that never showed skips the fade, and the layer hides at once.
    const bool LCardVisivel = !FRectMsg->isHidden();
    // The keyboard goes back where it was before the card showed.
    QWidget *LFoco = FLayoutMsg->window()->focusWidget();
    if (LFoco && (LFoco == FLayoutMsg || FLayoutMsg->isAncestorOf(LFoco))) {
      if (FFocoAnterior && FFocoAnterior->isVisible())
        FFocoAnterior->setFocus(Qt::OtherFocusReason);
      else
        FLayoutMsg->clearFocus();
    }
    FFocoAnterior = nullptr;
    // A second Close during the fade does not restart it. The dimmer fades in 100 ms and the card
    // in 200 ms, and the card's end runs FimFade.
    if (LCardVisivel && FMsgAnimateClose->state() != QAbstractAnimation::Running) {
      if (FRectMsgBlack && !FRectMsgBlack->isHidden()) {
        FBlackAnimateClose->setStartValue(FRectMsgBlack->Opacity());
        FBlackAnimateClose->start();
      }
      FMsgAnimateClose->start();
    } else if (!LCardVisivel) {
      FLayoutMsg->hide();
    }
  }
  // Runs even when the parts are gone, so the settings and the signal's listeners are always
  // reset.
  SetDefaults();
}

// Ends the fade by hiding every part and emptying its texts.
void TORBFMXDialog::FimFade() {
  if (!PartesVivas())
    return;
  if (FRectMsgBlack)
    FRectMsgBlack->hide();
  FRectMsg->hide();
  FLabelMsgTitle->clear();
  FLabelText->clear();
  FBtnOk->setText({});
  FBtnCancel->setText({});
  FBtnCustom->setText({});
  FLayoutMsg->hide();
}

// Stays true during the fade, until FimFade hides the card and the dimmer.
bool TORBFMXDialog::IsShowMsg() const {
  if (!FLayoutMsg)
    return false;
  return (FRectMsg && !FRectMsg->isHidden()) || (FRectMsgBlack && !FRectMsgBlack->isHidden());
}

// Each accessor returns null once the owner has destroyed the parts.
QWidget *TORBFMXDialog::Card() const {
  return FLayoutMsg ? FRectMsg : nullptr;
}
QWidget *TORBFMXDialog::TitleBar() const {
  return FLayoutMsg ? FRectInformation : nullptr;
}
QLabel *TORBFMXDialog::TitleLabel() const {
  return FLayoutMsg ? FLabelMsgTitle : nullptr;
}
QLabel *TORBFMXDialog::TextLabel() const {
  return FLayoutMsg ? FLabelText : nullptr;
}
QWidget *TORBFMXDialog::Dimmer() const {
  return FLayoutMsg ? FRectMsgBlack : nullptr;
}

QAbstractButton *TORBFMXDialog::Button(TORBDialogButton AButton) const {
  if (!FLayoutMsg)
    return nullptr;
  switch (AButton) {
  case btOk: return FBtnOk;
  case btCancel: return FBtnCancel;
  case btCustom: return FBtnCustom;
  }
  return nullptr;
}

QRgb TORBFMXDialog::TitleBarColor() const {
  return FLayoutMsg && FRectInformation ? FRectInformation->Fill : 0;
}

// The cast holds because Button only hands out TORBDialogBtn objects, or null.
QRgb TORBFMXDialog::ButtonColor(TORBDialogButton AButton) const {
  auto *LBtn = static_cast<TORBDialogBtn *>(Button(AButton));
  return LBtn ? LBtn->Cor : 0;
}

qreal TORBFMXDialog::DimmerOpacity() const {
  return FLayoutMsg && FRectMsgBlack ? FRectMsgBlack->Opacity() : 0;
}

// The dialog is a child of AOwner, so it is deleted with it; the title follows the current
// language.
TORBFMXDialog *ShowWarning(QWidget *AOwner, const QString &AText, TORBCloseDialogProc ACloseProc) {
  auto *LDialog = new TORBFMXDialog(AOwner);
  LDialog->FormMsg = AOwner;
  LDialog->DialogType = TORBDialogType::dtWarning;
  LDialog->Title = PorIdioma("Warning", "Atenção", "Atención");
  LDialog->Text = AText;
  LDialog->DialogButtons = btOk;
  LDialog->CloseProc = std::move(ACloseProc);
  LDialog->Show();
  return LDialog;
}

// dtNone gives a white title bar; empty captions fall back to the defaults in PrepararBotoes.
TORBFMXDialog *ShowConfirmation(QWidget *AOwner, const QString &AText, TORBCloseDialogProc ACloseProc,
                                const QString &ATitle, const QString &ACaptionCancel,
                                const QString &ACaptionOk) {
  auto *LDialog = new TORBFMXDialog(AOwner);
  LDialog->FormMsg = AOwner;
  LDialog->DialogType = TORBDialogType::dtNone;
  LDialog->Title = ATitle;
  LDialog->Text = AText;
  LDialog->DialogButtons = btOk | btCancel;
  LDialog->CaptionBtnCancel = ACaptionCancel;
  LDialog->CaptionBtnOk = ACaptionOk;
  LDialog->CloseProc = std::move(ACloseProc);
  LDialog->Show();
  return LDialog;
}

namespace {
// The first registration gets 1, and numbers only grow while the program runs.
qint64 GPopupSeq = 0;
}

void ORBRegistrarPopup(QObject *AObject) {
  if (AObject)
    AObject->setProperty(KPropriedadePopup, ++GPopupSeq);
}

// Looks only at direct children of AOwner that carry the property. A widget counts while one of
// its direct child widgets is not hidden; a non-widget child such as a dialog object counts for as
// long as it exists.
QList<QObject *> ORBOpenPopups(QWidget *AOwner) {
  QList<QObject *> LLista;
  if (!AOwner)
    return LLista;
  for (QObject *LFilho : AOwner->children()) {
    if (!LFilho->property(KPropriedadePopup).isValid())
      continue;
    // A layout of pop-ups (the shared toast's) counts only while something in it shows.
    auto *LWidget = qobject_cast<QWidget *>(LFilho);
    if (LWidget) {
      const auto LFilhos = LWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
      if (std::none_of(LFilhos.begin(), LFilhos.end(), [](QWidget *W) { return !W->isHidden(); }))
        continue;
    }
    LLista.append(LFilho);
  }
  // Orders by registration number, oldest first.
  std::stable_sort(LLista.begin(), LLista.end(), [](QObject *A, QObject *B) {
    return A->property(KPropriedadePopup).toLongLong() < B->property(KPropriedadePopup).toLongLong();
  });
  return LLista;
}

#include "ORBFMXDialog.moc"
