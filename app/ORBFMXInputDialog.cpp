/*
 * Builds a full-window overlay that is a child of the owner: it paints a dim layer and holds a
 * centred card with a caption, a prompt, a line edit and OK / Cancel buttons. InputBox creates the
 * overlay, fills it, positions it, shows it and gives the edit the focus. The owner's resize
 * events, caught by the filter installed in the constructor, re-run Reposition so that the overlay
 * keeps covering the owner. OK, Return, Cancel, Escape and Back all go to Finish. Finish hides the
 * card at once and, on a zero timer, runs the close procedure with the edited text and schedules
 * the overlay's deletion.
 */
#include "ORBFMXInputDialog.h"

#include "ORBPalette.h"
#include "UFormBase.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TORBFMXInputDialog::TORBFMXInputDialog(QWidget *AOwner)
    : QWidget(AOwner), FCard(new QWidget(this)), FCaption(new QLabel(FCard)), FPrompt(new QLabel(FCard)),
      FEdit(new QLineEdit(FCard)), FBtnOk(new QPushButton(FCard)), FBtnCancel(new QPushButton(FCard)) {
  setObjectName(QStringLiteral("ORBFMXInputDialog"));
  FCard->setObjectName(QStringLiteral("RectMsg"));
  FCard->setAttribute(Qt::WA_StyledBackground);
  const QString botao =
      QStringLiteral("QPushButton{border:none;background:transparent;color:%1;padding:8px 14px;}")
          .arg(ORBColor(TORBCor::DialogoBotao).name());
  FCard->setStyleSheet(
      QStringLiteral("#RectMsg{background:%1;border-radius:5px;}").arg(ORBColor(TORBCor::Branco).name()) +
      botao);
  FCaption->setTextFormat(Qt::PlainText);
  FPrompt->setTextFormat(Qt::PlainText);
  FCaption->setFont(ORBFonte(18, true));
  FCaption->setStyleSheet(QStringLiteral("color:%1;").arg(ORBColor(TORBCor::Preto).name()));
  FPrompt->setFont(ORBFonte(14));
  FPrompt->setWordWrap(true);
  FPrompt->setStyleSheet(QStringLiteral("color:%1;").arg(ORBColor(TORBCor::DialogoTexto).name()));
  FEdit->setFont(ORBFonte(16));
  FEdit->setMinimumHeight(36);
  FBtnOk->setFont(ORBFonte(14, true));
  FBtnCancel->setFont(ORBFonte(14, true));
  auto *lay = new QVBoxLayout(FCard);
  lay->setContentsMargins(20, 15, 20, 10);
  lay->setSpacing(10);
  lay->addWidget(FCaption);
  lay->addWidget(FPrompt);
  lay->addWidget(FEdit);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(FBtnCancel);
  botoes->addWidget(FBtnOk);
  lay->addLayout(botoes);
  auto *sombra = new QGraphicsDropShadowEffect(FCard);
  sombra->setBlurRadius(12);
  sombra->setOffset(1, 1);
  FCard->setGraphicsEffect(sombra);
  connect(FBtnOk, &QPushButton::clicked, this, [this] { Finish(TORBDialogModalResult::mrOk); });
  connect(FBtnCancel, &QPushButton::clicked, this, [this] { Finish(TORBDialogModalResult::mrCancel); });
  connect(FEdit, &QLineEdit::returnPressed, this, [this] { Finish(TORBDialogModalResult::mrOk); });
  // The overlay follows the owner's size through this filter; AOwner is dereferenced here, so it
  // must not be null.
  AOwner->installEventFilter(this);
  retranslateUi();
}

TORBFMXInputDialog *TORBFMXInputDialog::InputBox(QWidget *AOwner, const QString &ACaption,
                                                 const QString &APrompt, const QString &ADefault,
                                                 TORBInputCloseProc ACloseProc) {
  auto *d = new TORBFMXInputDialog(AOwner);
  d->FCaption->setText(ACaption);
  d->FPrompt->setText(APrompt);
  d->FEdit->setText(ADefault);
  d->FCloseProc = std::move(ACloseProc);
  // Positioned before show, so the first frame already covers the owner at the right size.
  d->Reposition();
  d->show();
  d->raise();
  d->FEdit->setFocus();
  return d;
}

void TORBFMXInputDialog::retranslateUi() {
  FBtnOk->setText(tr("OK"));
  FBtnCancel->setText(tr("Cancel"));
}

void TORBFMXInputDialog::changeEvent(QEvent *AEvent) {
  if (AEvent->type() == QEvent::LanguageChange)
    retranslateUi();
  QWidget::changeEvent(AEvent);
}

void TORBFMXInputDialog::Reposition() {
  QWidget *owner = parentWidget();
  setGeometry(owner->rect());
  // Example: an owner 400 wide gives 350, one 1000 wide gives 560, and one 220 wide still gives
  // 200.
  const int w = qBound(200, width() - 50, 560); // readable, and centred on a wide window
  FCard->setFixedWidth(w);
  // Run after the width is fixed, so the wrapped prompt's height is measured at the final width.
  FCard->adjustSize();
  // A third of the free height from the top, never closer than 10 px. Example: height 600 and a
  // card of 240 give y = 120.
  FCard->move((width() - w) / 2, qMax(10, (height() - FCard->height()) / 3));
}

bool TORBFMXInputDialog::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == parentWidget() && AEvent->type() == QEvent::Resize)
    Reposition();
  return QWidget::eventFilter(AWatched, AEvent);
}

// The hardware back key (and Escape) cancels the card instead of reaching the window.
void TORBFMXInputDialog::keyPressEvent(QKeyEvent *AEvent) {
  if (AEvent->key() == Qt::Key_Back || AEvent->key() == Qt::Key_Escape) {
    AEvent->accept();
    Finish(TORBDialogModalResult::mrCancel);
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

// The dimmed area swallows taps so that nothing below reacts while the card is open.
void TORBFMXInputDialog::mousePressEvent(QMouseEvent *AEvent) {
  AEvent->accept();
}

void TORBFMXInputDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QColor escuro = ORBColor(TORBCor::Preto);
  escuro.setAlphaF(0.4); // the message dialogs' dimming
  p.fillRect(rect(), escuro);
}

void TORBFMXInputDialog::Finish(TORBDialogModalResult AResult) {
  // A second click, Return or Back after the first finds FClosing set, so the close procedure runs
  // at most once.
  if (FClosing)
    return;
  FClosing = true;
  hide();
  const QString text = FEdit->text();
  // Hand the result over after the click has returned: the procedure may navigate away.
  QTimer::singleShot(0, this, [this, AResult, text] {
    // The procedure is moved out before deleteLater. The deletion only happens once control is
    // back in the event loop, so the call below still runs on a live object. The text was captured
    // by value before hiding.
    TORBInputCloseProc proc = std::move(FCloseProc);
    deleteLater();
    if (proc)
      proc(AResult, text);
  });
}
