/*
 * Lays out the charts tab: a fixed-height row of four period buttons that share the width equally,
 * each capped at twice the design width (206 px), above an empty chart area whose layout is filled
 * elsewhere through Area(). Traduzir gives the buttons their captions; the constructor calls it
 * once.
 */
#include "ORBPainelGraficos.h"

#include "ORBPainelNavegacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TORBPainelGraficos::TORBPainelGraficos(QWidget *AParent) : QWidget(AParent) {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  layFiltro = new QWidget(this);
  layFiltro->setObjectName(QStringLiteral("layFiltro"));
  layFiltro->setFixedHeight(AlturaFiltro);
  auto *h = new QHBoxLayout(layFiltro);
  h->setContentsMargins(4, 8, 4, 8);
  h->setSpacing(3);
  recHours = new TORBBotaoNavegacao(layFiltro, QStringLiteral("recHours"), {});
  rec24Hours = new TORBBotaoNavegacao(layFiltro, QStringLiteral("rec24Hours"), {});
  rec7Days = new TORBBotaoNavegacao(layFiltro, QStringLiteral("rec7Days"), {});
  rec30Days = new TORBBotaoNavegacao(layFiltro, QStringLiteral("rec30Days"), {});
  // Object names for each button's caption, in the order of the loop below.
  const char *legendas[] = {"Label4", "Label5", "Label7", "Label6"};
  int i = 0;
  // Equal widths around the design width, however wide the window.
  for (TORBBotaoNavegacao *b : {recHours, rec24Hours, rec7Days, rec30Days}) {
    b->setMaximumWidth(LarguraPeriodo * 2);
    b->SetRaio(4);
    b->Legenda()->setObjectName(QLatin1String(legendas[i++]));
    // Stretch 1 for all four keeps them equal; the maximum width stops them growing past 206 px on
    // a wide window.
    h->addWidget(b, 1);
  }
  v->addWidget(layFiltro);
  recGraficos = new TORBRect(this);
  recGraficos->setObjectName(QStringLiteral("recGraficos"));
  FArea = new QVBoxLayout(recGraficos);
  FArea->setContentsMargins(0, 0, 0, 0);
  FArea->setSpacing(0);
  v->addWidget(recGraficos, 1);
  Traduzir();
}

void TORBPainelGraficos::Traduzir() {
  recHours->Legenda()->setText(tr("Last hour"));
  rec24Hours->Legenda()->setText(tr("Last 24 Hours"));
  rec7Days->Legenda()->setText(tr("Last 7 days"));
  rec30Days->Legenda()->setText(tr("Last 30 days"));
}
