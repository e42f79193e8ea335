// Building the dashboard screen's widgets (behaviour is in UFormMaquinaCustom.cpp).
#include "ORBDashBoardContainner.h"
#include "ORBPainelGraficos.h"
#include "ORBPainelNavegacao.h"
#include "ORBPainelQRCode.h"
#include "ORBPalette.h"
#include "UFormMaquinaCustom.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The overlay's activity indicator: an arc turning while it is shown.
class TORBIndicador : public QWidget {
public:
  // A fixed 40 by 40 square that lets mouse events through to the overlay beneath it. Each 50 ms
  // tick turns the arc by 30 degrees, so a full turn takes 12 ticks, or 600 ms.
  explicit TORBIndicador(QWidget *AParent) : QWidget(AParent), FTimer(new QTimer(this)) {
    setFixedSize(40, 40);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FTimer->setInterval(50);
    connect(FTimer, &QTimer::timeout, this, [this] {
      // The modulo keeps the angle between 0 and 330, so the value never grows without bound
      // however long the overlay stays up.
      FAngulo = (FAngulo + 30) % 360;
      update();
    });
  }

protected:
  // The timer runs only while the indicator is visible, so a hidden overlay causes no repaints.
  void showEvent(QShowEvent *) override { FTimer->start(); }
  void hideEvent(QHideEvent *) override { FTimer->stop(); }
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ORBColor(TORBCor::Branco), 4, Qt::SolidLine, Qt::RoundCap));
    // The rectangle is inset by 4 px, so the 4 px pen and its round caps stay inside the widget.
    // Qt counts angles in sixteenths of a degree, counter-clockwise. A start of minus FAngulo
    // therefore moves clockwise as the angle grows. The 270 degree span leaves a 90 degree gap
    // that makes the turning visible.
    p.drawArc(QRectF(rect()).adjusted(4, 4, -4, -4), -FAngulo * 16, 270 * 16);
  }

private:
  QTimer *FTimer;
  int FAngulo = 0;
};

// A tab page: a filled rectangle with a vertical layout for its panel.
TORBRect *NovaTab(QStackedWidget *ATabs, const char *ANome) {
  // Each page is appended to the stack, so the order of the NovaTab calls sets each tab's index in
  // tbcMaquina.
  auto *t = new TORBRect(ATabs);
  t->setObjectName(QLatin1String(ANome));
  auto *v = new QVBoxLayout(t);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  ATabs->addWidget(t);
  return t;
}
} // namespace

// The stack takes stretch 1 and the navigation bar below it takes only its own height. The loading
// overlay is created last, outside both of them.
void TFormMaquinaCustom::CriarComponentes() {
  auto *principal = new QVBoxLayout(layPrincipal);
  principal->setContentsMargins(0, 0, 0, 0);
  principal->setSpacing(0);
  tbcMaquina = new QStackedWidget(layPrincipal);
  tbcMaquina->setObjectName(QStringLiteral("tbcMaquina"));
  principal->addWidget(tbcMaquina, 1);

  tabInfo = NovaTab(tbcMaquina, "tabInfo");
  rtgBackground = new TORBRect(tabInfo);
  rtgBackground->setObjectName(QStringLiteral("rtgBackground"));
  tabInfo->layout()->addWidget(rtgBackground);
  auto *info = new QVBoxLayout(rtgBackground);
  info->setContentsMargins(5, 0, 5, 5);
  info->setSpacing(0);
  ORBDashBoardContainnerClaro1 = new TORBDashBoardContainnerClaro(rtgBackground);
  ORBDashBoardContainnerClaro1->setObjectName(QStringLiteral("ORBDashBoardContainnerClaro1"));
  ORBDashBoardContainnerEscuro1 = new TORBDashBoardContainnerEscuro(rtgBackground);
  ORBDashBoardContainnerEscuro1->setObjectName(QStringLiteral("ORBDashBoardContainnerEscuro1"));
  // Both containers start hidden and get stretch 1 in the same layout. FContainerAtual starts at
  // the light one.
  for (TORBDashBoardContainner *c : {static_cast<TORBDashBoardContainner *>(ORBDashBoardContainnerClaro1),
                                     static_cast<TORBDashBoardContainner *>(ORBDashBoardContainnerEscuro1)}) {
    c->hide();
    info->addWidget(c, 1);
  }
  FContainerAtual = ORBDashBoardContainnerClaro1;

  tabProgramacao = NovaTab(tbcMaquina, "tabProgramacao");
  tabHistorico = NovaTab(tbcMaquina, "tabHistorico");
  tabQRCode = NovaTab(tbcMaquina, "tabQRCode");
  QRCode = new TORBPainelQRCode(tabQRCode);
  tabQRCode->layout()->addWidget(QRCode);
  tabGrafico = NovaTab(tbcMaquina, "tabGrafico");
  Graficos = new TORBPainelGraficos(tabGrafico);
  tabGrafico->layout()->addWidget(Graficos);
  tabAlarmes = NovaTab(tbcMaquina, "tabAlarmes");
  tbcMaquina->setCurrentWidget(tabInfo);

  LayNavegacao = new TORBPainelNavegacao(layPrincipal);
  principal->addWidget(LayNavegacao);
  // Navegar receives the tapped button's objectName. Each of these names is therefore the key that
  // selects the action.
  for (TORBBotaoNavegacao *b :
       {LayNavegacao->recMaquina, LayNavegacao->recGrafico, LayNavegacao->recAlarme, Graficos->recHours,
        Graficos->rec24Hours, Graficos->rec7Days, Graficos->rec30Days})
    connect(b, &TORBRect::clicked, this, [this, b] { Navegar(b->objectName()); });

  // The loading overlay covers the whole screen (placed by eventFilter).
  modalCarregando = new TORBRect(layPrincipal);
  modalCarregando->setObjectName(QStringLiteral("modalCarregando"));
  auto *v = new QVBoxLayout(modalCarregando);
  v->addStretch();
  v->addWidget(new TORBIndicador(modalCarregando), 0, Qt::AlignCenter);
  lblCarregando = new QLabel(QStringLiteral("Conectando..."), modalCarregando);
  lblCarregando->setObjectName(QStringLiteral("lblCarregando"));
  lblCarregando->setFont(ORBFonte(18, true));
  lblCarregando->setStyleSheet(
      QStringLiteral("color:%1;background:transparent;").arg(ORBColor(TORBCor::Branco).name()));
  v->addWidget(lblCarregando, 0, Qt::AlignCenter);
  v->addStretch();
  modalCarregando->hide();
  // The filter is installed only once the overlay exists, because eventFilter places it over
  // layPrincipal.
  layPrincipal->installEventFilter(this);
  // This call must come last: CriarHistorico uses Graficos and tabAlarmes, which are created
  // above.
  CriarHistorico();
}
