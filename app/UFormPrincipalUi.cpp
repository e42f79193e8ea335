// Building the main window's widgets (behaviour is in UFormPrincipal.cpp).
#include "ORBFMXMainLayout.h"
#include "ORBPalette.h"
#include "UFormBase.h"
#include "UFormPrincipal.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Builds one toolbar button: a 48×48 frame with a 28×28 icon. It also registers a faded copy of
// the icon for QIcon::Disabled, which Qt shows whenever the button is disabled.
QToolButton *BotaoToolBar(QWidget *AParent, const QString &AName, const QString &AIcon) {
  auto *b = new QToolButton(AParent);
  b->setObjectName(AName);
  // A disabled button (an arrow at the end of the list) shows its icon faded.
  QIcon icone(AIcon);
  const QPixmap normal = icone.pixmap(56, 56);
  // A new QPixmap's contents are undefined, so the copy is cleared to transparent first. Without
  // that, stray pixels would show wherever the icon itself is transparent.
  QPixmap apagado(normal.size());
  apagado.fill(Qt::transparent);
  {
    QPainter p(&apagado);
    // At 0.3 opacity, a fully opaque icon pixel ends up 30% opaque in the faded copy.
    p.setOpacity(0.3);
    p.drawPixmap(0, 0, normal);
  }
  icone.addPixmap(apagado, QIcon::Disabled);
  b->setIcon(icone);
  b->setIconSize(QSize(28, 28));
  b->setFixedSize(48, 48);
  b->setAutoRaise(true);
  // TabFocus lets the keyboard reach the button but keeps a mouse click from giving it focus, so
  // clicks never draw the focus frame from the style sheet below.
  b->setFocusPolicy(Qt::TabFocus);
  b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"
                                  "QToolButton:pressed{background:rgba(255,255,255,40);}"
                                  "QToolButton:focus{border:3px solid %1;border-radius:4px;}")
                       // white: the light toolbar is itself cyan, and a cyan frame vanished on it
                       .arg(ORBColor(TORBCor::Branco).name()));
  return b;
}

// A line of text that gives way to its neighbours: too long, it ends in "…" instead of
// widening the window (a machine's name beside the dashboard's strip and arrows).
class TRotuloElidido : public QLabel {
public:
  using QLabel::QLabel;
  // A zero minimum width lets the layout squeeze the label down to nothing instead of keeping its
  // full text width. The height is kept so the line never collapses vertically.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
  // Paints the text itself, elided to the contents width, instead of relying on QLabel's own
  // painting. A 300-pixel name in a 120-pixel label is drawn as its longest prefix that fits,
  // followed by "…".
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), int(alignment()),
               fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
  }
};

// Makes the window's labels in one way. AColor is ARGB and is written as #AARRGGBB, so a
// translucent colour keeps its alpha in the style sheet.
QLabel *Texto(QWidget *AParent, int APixelSize, bool ABold, QRgb AColor, bool AElidido = false) {
  auto *l = AElidido ? new TRotuloElidido(AParent) : new QLabel(AParent);
  // Machine names, serials and notices built from outside texts: shown as written, never as
  // markup.
  l->setTextFormat(Qt::PlainText);
  l->setFont(ORBFonte(APixelSize, ABold));
  l->setStyleSheet(
      QStringLiteral("color:%1;background:transparent;").arg(QColor::fromRgba(AColor).name(QColor::HexArgb)));
  // Clicks fall through to the label's parent, so tapping the title area or a menu item reaches
  // that widget rather than the label.
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}
} // namespace

// Stacks toolbar, message bar, body and alert bar in one column inside layMain. layMain must be
// assigned before CriarToolBar runs, because the toolbar is parented to it.
void TFormPrincipal::CriarComponentes() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSizeConstraint(QLayout::SetNoConstraint); // the window never grows by itself
  auto *fundo = new TORBRect(this); // BackgroundRectangle
  fundo->setObjectName(QStringLiteral("BackgroundRectangle"));
  layMain = fundo;
  root->addWidget(layMain);
  auto *lay = new QVBoxLayout(layMain);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // CriarToolBar fills rtgToolBarFundo, which is added to the column on the next line.
  CriarToolBar();
  lay->addWidget(rtgToolBarFundo);
  layMensagem = new TORBBarra(layMain);
  layMensagem->setObjectName(QStringLiteral("layMensagem"));
  txtMensagem = Texto(layMensagem, 14, false, ORBCor(TORBCor::Branco, false));
  txtMensagem->setAlignment(Qt::AlignCenter);
  auto *lm = new QVBoxLayout(layMensagem);
  lm->setContentsMargins(0, 0, 0, 0);
  lm->addWidget(txtMensagem);
  // The animation drives the "Altura" property declared by TORBBarra's Q_PROPERTY, so the two
  // names must match exactly.
  aniMensagem = new QPropertyAnimation(layMensagem, "Altura", this);
  aniMensagem->setDuration(200);
  lay->addWidget(layMensagem);
  // The body: the list's pane (wide windows only) and the screen container beside it.
  FCorpo = new QWidget(layMain);
  FCorpo->setObjectName(QStringLiteral("layCorpo"));
  auto *corpo = new QHBoxLayout(FCorpo);
  corpo->setContentsMargins(0, 0, 0, 0);
  corpo->setSpacing(0);
  FPainelLista = new QWidget(FCorpo);
  FPainelLista->setObjectName(QStringLiteral("layPainelLista"));
  // The pane keeps exactly LarguraPainelLista pixels and starts hidden, leaving the whole body to
  // the screen container.
  FPainelLista->setFixedWidth(LarguraPainelLista);
  auto *painel = new QVBoxLayout(FPainelLista);
  painel->setContentsMargins(0, 0, 1, 0); // a hairline between the panes
  FPainelLista->hide();
  corpo->addWidget(FPainelLista);
  tbcPrincipal = new TORBFMXMainLayout(FCorpo);
  tbcPrincipal->setObjectName(QStringLiteral("tbcPrincipal"));
  tbcPrincipal->SetMainLayoutName(QStringLiteral("layPrincipal"));
  // Stretch 1 gives the screen container all the width the list pane does not take.
  corpo->addWidget(tbcPrincipal, 1);
  lay->addWidget(FCorpo, 1);
  // Events sent to the body go to this window's eventFilter before the body handles them.
  FCorpo->installEventFilter(this);
  // Created without a parent and hidden, so it belongs to no widget or layout here.
  FDicaDetalhe = Texto(nullptr, 18, false, ORBCor(TORBCor::CardTexto, false));
  FDicaDetalhe->setObjectName(QStringLiteral("txtDicaDetalhe"));
  FDicaDetalhe->setAlignment(Qt::AlignCenter);
  FDicaDetalhe->setWordWrap(true);
  FDicaDetalhe->hide();
  recAlerta = new TORBBarra(layMain);
  recAlerta->setObjectName(QStringLiteral("recAlerta"));
  // A plain QWidget subclass paints a style-sheet background only with WA_StyledBackground set.
  // Without it the alert bar would stay transparent.
  recAlerta->setAttribute(Qt::WA_StyledBackground);
  recAlerta->setStyleSheet(QStringLiteral("#recAlerta{background:%1;}")
                               .arg(QColor::fromRgba(ORBCor(TORBCor::AlertaFundo, false)).name()));
  txtAlerta = Texto(recAlerta, 20, false, ORBCor(TORBCor::AlertaTexto, false));
  txtAlerta->setAlignment(Qt::AlignCenter);
  auto *la = new QVBoxLayout(recAlerta);
  la->setContentsMargins(0, 0, 0, 0);
  la->addWidget(txtAlerta);
  recAlerta->hide();
  aniAlerta = new QPropertyAnimation(recAlerta, "Altura", this);
  aniAlerta->setDuration(200);
  lay->addWidget(recAlerta);
  // Sibling widgets are stacked in creation order. Making the veil and the drawer after the
  // toolbar and body puts them above both, and making the drawer last puts it above the veil.
  // These overlays are not added to the column, so they float instead of taking space.
  CriarSobreposicoes();
  CriarDrawer();
  layMain->installEventFilter(this);
}

void TFormPrincipal::CriarToolBar() {
  rtgToolBarFundo = new TORBRect(layMain);
  rtgToolBarFundo->setObjectName(QStringLiteral("rtgToolBarFundo"));
  // The 48-pixel height matches the 48×48 buttons, so they fill the bar exactly.
  rtgToolBarFundo->setFixedHeight(48);
  auto *h = new QHBoxLayout(rtgToolBarFundo);
  h->setContentsMargins(0, 0, 4, 0);
  h->setSpacing(0);
  btnMenu = BotaoToolBar(rtgToolBarFundo, QStringLiteral("btnMenu"), QStringLiteral(":/icons/menu.png"));
  btnVoltar = BotaoToolBar(rtgToolBarFundo, QStringLiteral("btnVoltar"), QStringLiteral(":/icons/back.png"));
  btnVoltar->hide();
  h->addWidget(btnMenu);
  h->addWidget(btnVoltar);
  // The title's labels let taps through to this area: a tap on it while a dashboard shows
  // opens the QR code screen of that machine.
  layTitulo = new TORBRect(rtgToolBarFundo);
  layTitulo->setObjectName(QStringLiteral("layTitulo"));
  QWidget *titulo = layTitulo;
  auto *v = new QVBoxLayout(titulo);
  v->setContentsMargins(4, 2, 0, 2);
  v->setSpacing(0);
  txtCabecalho = Texto(titulo, 20, false, ORBCor(TORBCor::Branco, false), true);
  txtCabecalho->setObjectName(QStringLiteral("txtCabecalho"));
  txtCabecalhoDetalhe = Texto(titulo, 12, false, ORBCor(TORBCor::Branco, false), true);
  txtCabecalhoDetalhe->setObjectName(QStringLiteral("txtCabecalhoDetalhe"));
  v->addWidget(txtCabecalho);
  v->addWidget(txtCabecalhoDetalhe);
  // Stretch 1 gives the title all the free width, and its elided labels are what shrink when the
  // window narrows.
  h->addWidget(titulo, 1);
  layBotoes = new QWidget(rtgToolBarFundo);
  layBotoes->setObjectName(QStringLiteral("layBotoes"));
  auto *hb = new QHBoxLayout(layBotoes);
  hb->setContentsMargins(0, 6, 4, 6);
  hb->setSpacing(2);
  // Pointers to the member fields let one loop build the three cells and store each one. The names
  // and icons arrays must stay in this same order.
  TORBRect **celulas[3] = {&rtgInfo, &rtgProgramacao, &rtgHistorico};
  const char *nomes[3] = {"rtgInfo", "rtgProgramacao", "rtgHistorico"};
  const char *icones[3] = {":/icons/info.png", ":/icons/schedule.png", ":/icons/history.png"};
  for (int i = 0; i < 3; ++i) {
    auto *r = new TORBRect(layBotoes);
    r->setObjectName(QLatin1String(nomes[i]));
    r->setFixedSize(36, 36);
    r->SetRaio(4);
    r->setCursor(Qt::PointingHandCursor);
    r->setFocusPolicy(Qt::TabFocus);
    auto *icone = new QLabel(r);
    // A 24-pixel icon, centred in a 36-pixel cell, leaves a 6-pixel margin on every side.
    icone->setPixmap(QIcon(QLatin1String(icones[i])).pixmap(24, 24));
    icone->setAlignment(Qt::AlignCenter);
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *l = new QVBoxLayout(r);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(icone);
    hb->addWidget(r);
    *celulas[i] = r;
  }
  layBotoes->hide();
  h->addWidget(layBotoes);
  layQRCode = new QWidget(rtgToolBarFundo);
  layQRCode->setObjectName(QStringLiteral("layQRCode"));
  layQRCode->hide();
  h->addWidget(layQRCode);
  btnAnteriorMaquina =
      BotaoToolBar(rtgToolBarFundo, QStringLiteral("btnAnteriorMaquina"), QStringLiteral(":/icons/prev.png"));
  btnProximaMaquina =
      BotaoToolBar(rtgToolBarFundo, QStringLiteral("btnProximaMaquina"), QStringLiteral(":/icons/next.png"));
  btnAnteriorMaquina->hide();
  btnProximaMaquina->hide();
  h->addWidget(btnAnteriorMaquina);
  h->addWidget(btnProximaMaquina);
  btnQuadro = BotaoToolBar(rtgToolBarFundo, QStringLiteral("btnQuadro"), QStringLiteral(":/icons/nav_state.png"));
  h->addWidget(btnQuadro);
  btnAdicionar =
      BotaoToolBar(rtgToolBarFundo, QStringLiteral("btnAdicionar"), QStringLiteral(":/icons/add.png"));
  h->addWidget(btnAdicionar);
}

void TFormPrincipal::CriarSobreposicoes() {
  // The stale veil: drawn over the screens while the broker is away, but every click passes
  // through it (a user must reach the drawer, back, the list and the settings to mend things).
  auto *modal = new TORBRect(layMain);
  modal->setObjectName(QStringLiteral("modalCarregando"));
  modal->SetCor(ORBCor(TORBCor::Overlay, false));
  modal->setAttribute(Qt::WA_TransparentForMouseEvents);
  modalCarregando = modal;
  // The bar above says what is going on and how old the values are; the veil only dims.
  lblCarregando = Texto(modal, 16, true, ORBCor(TORBCor::Branco, false));
  lblCarregando->setObjectName(QStringLiteral("lblCarregando"));
  lblCarregando->hide();
  modal->hide();
}

// Makes one 71-pixel drawer row. Its two labels are handed back through the reference parameters
// so the caller can keep them and set their text later.
TORBRect *TFormPrincipal::CriarItemMenu(QWidget *AParent, QLabel *&ATitulo, QLabel *&ADetalhe) {
  auto *r = new TORBRect(AParent);
  r->setFixedHeight(71);
  r->setCursor(Qt::PointingHandCursor);
  r->setFocusPolicy(Qt::TabFocus);
  auto *v = new QVBoxLayout(r);
  v->setContentsMargins(20, 10, 10, 10);
  v->setSpacing(2);
  ATitulo = Texto(r, 18, true, ORBCor(TORBCor::Branco, false));
  ADetalhe = Texto(r, 13, false, ORBCor(TORBCor::Branco, false));
  v->addWidget(ATitulo);
  v->addWidget(ADetalhe);
  return r;
}

void TFormPrincipal::CriarDrawer() {
  // The scrim is made before mtwPrincipal, so the drawer stacks above it and only taps outside the
  // drawer hit the scrim.
  auto *scrim = new TORBRect(layMain); // a tap outside the drawer closes it
  QColor escuro = ORBColor(TORBCor::Preto);
  // An alpha of 0.35 dims the screens while leaving them visible under the open drawer.
  escuro.setAlphaF(0.35);
  scrim->SetCor(escuro.rgba());
  connect(scrim, &TORBRect::clicked, this, [this] { DrawerFechar(); });
  scrim->hide();
  FScrim = scrim;
  mtwPrincipal = new QWidget(layMain);
  mtwPrincipal->setObjectName(QStringLiteral("mtwPrincipal"));
  mtwPrincipal->setFixedWidth(250);
  rtgFundo = new TORBRect(mtwPrincipal);
  rtgFundo->setObjectName(QStringLiteral("rtgFundo"));
  auto *m = new QVBoxLayout(mtwPrincipal);
  m->setContentsMargins(0, 0, 0, 0);
  m->addWidget(rtgFundo);
  auto *v = new QVBoxLayout(rtgFundo);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  auto *imgLogo = new QLabel(rtgFundo); // layCabecalho / imgLogo
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  imgLogo->setPixmap(QIcon(QStringLiteral(":/icons/logo.png")).pixmap(180, 90));
  imgLogo->setAlignment(Qt::AlignCenter);
  imgLogo->setFixedHeight(120);
  v->addWidget(imgLogo);
  // Index i ties each menu field to FMenuTitulo[i] and FMenuDetalhe[i], so the order of these
  // arrays sets which labels belong to which item.
  TORBRect **itens[4] = {&rtgMaquinas, &rtgconfig, &rtgInstrucoes, &rtgMenuSobre};
  const char *nomes[4] = {"rtgMaquinas", "rtgconfig", "rtgInstrucoes", "rtgMenuSobre"};
  for (int i = 0; i < 4; ++i) {
    *itens[i] = CriarItemMenu(rtgFundo, FMenuTitulo[i], FMenuDetalhe[i]);
    (*itens[i])->setObjectName(QLatin1String(nomes[i]));
    v->addWidget(*itens[i]);
  }
  // The stretch pushes the footer down to the bottom of the drawer, however tall the window is.
  v->addStretch();
  rtgRodape = new TORBRect(rtgFundo);
  rtgRodape->setObjectName(QStringLiteral("rtgRodape"));
  rtgRodape->setFixedHeight(71);
  auto *h = new QHBoxLayout(rtgRodape);
  h->setContentsMargins(12, 6, 15, 6);
  stMAQTT = new TORBRect(rtgRodape);
  stMAQTT->setObjectName(QStringLiteral("stMAQTT"));
  stMAQTT->setFixedSize(38, 30);
  stMAQTT->SetCirculo(true);
  stMAQTT->setCursor(Qt::PointingHandCursor);
  h->addWidget(stMAQTT, 0, Qt::AlignVCenter);
  h->addStretch();
  // Created without a parent; addLayout below takes ownership of it and places it in the footer.
  auto *vv = new QVBoxLayout;
  vv->setSpacing(0);
  txtVersao = Texto(rtgRodape, 18, false, ORBCor(TORBCor::Branco, false));
  txtVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtVersaoData = Texto(rtgRodape, 12, false, ORBCor(TORBCor::Branco, false));
  txtVersaoData->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  vv->addWidget(txtVersao);
  vv->addWidget(txtVersaoData);
  h->addLayout(vv);
  v->addWidget(rtgRodape);
  mtwPrincipal->hide();
  // Animating "pos" moves the whole panel. This works because mtwPrincipal sits in no layout that
  // would override its position. OutCubic starts fast and slows near the end.
  FAniDrawer = new QPropertyAnimation(mtwPrincipal, "pos", this);
  FAniDrawer->setDuration(200);
  FAniDrawer->setEasingCurve(QEasingCurve::OutCubic);
}
