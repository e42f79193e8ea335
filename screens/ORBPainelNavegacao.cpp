/*
 * Builds the dashboard's bottom bar: three buttons of equal width for the machine, charts and
 * alarm views. Each button is a TORBRect with an optional 22-pixel icon above a word-wrapped,
 * centred caption. The icon and caption ignore the mouse, so presses land on the button itself.
 * Without an icon, the same button serves as a caption-only period button.
 */
#include "ORBPainelNavegacao.h"

#include "ORBPalette.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

TORBBotaoNavegacao::TORBBotaoNavegacao(QWidget *AParent, const QString &ANome, const QString &AIcone)
    : TORBRect(AParent) {
  setObjectName(ANome);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus); // the dashboard's sections and the chart periods: Tab, then Space
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(2, 3, 2, 3);
  v->setSpacing(0);
  // Together with the stretch at the end, this keeps the icon and caption centred vertically in
  // the button.
  v->addStretch();
  if (!AIcone.isEmpty()) {
    auto *icone = new QLabel(this);
    icone->setPixmap(QIcon(AIcone).pixmap(22, 22));
    icone->setAlignment(Qt::AlignCenter);
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->addWidget(icone);
  }
  FLegenda = new QLabel(this);
  // The caption is bold only when there is an icon; the icon-less period buttons get plain
  // 13-point text.
  FLegenda->setFont(ORBFonte(13, !AIcone.isEmpty()));
  FLegenda->setAlignment(Qt::AlignCenter);
  FLegenda->setWordWrap(true);
  FLegenda->setStyleSheet(
      QStringLiteral("color:%1;background:transparent;").arg(ORBColor(TORBCor::Branco).name()));
  FLegenda->setAttribute(Qt::WA_TransparentForMouseEvents);
  v->addWidget(FLegenda);
  v->addStretch();
}

TORBPainelNavegacao::TORBPainelNavegacao(QWidget *AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("LayNavegacao"));
  // The bar has a fixed height of Altura (48); the buttons fill it, less their margins of 3 at the
  // top and 3 at the bottom.
  setFixedHeight(Altura);
  recMaquina =
      new TORBBotaoNavegacao(this, QStringLiteral("recMaquina"), QStringLiteral(":/icons/nav_state.png"));
  recGrafico =
      new TORBBotaoNavegacao(this, QStringLiteral("recGrafico"), QStringLiteral(":/icons/nav_charts.png"));
  recAlarme =
      new TORBBotaoNavegacao(this, QStringLiteral("recAlarme"), QStringLiteral(":/icons/nav_alarms.png"));
  // The captions get object names of their own; the button object names are set by the button
  // constructor.
  recMaquina->Legenda()->setObjectName(QStringLiteral("Machines"));
  recGrafico->Legenda()->setObjectName(QStringLiteral("Charts"));
  recAlarme->Legenda()->setObjectName(QStringLiteral("Alarms"));
  auto *h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  for (TORBBotaoNavegacao *b : {recMaquina, recGrafico, recAlarme})
    h->addWidget(b, 1);
}
