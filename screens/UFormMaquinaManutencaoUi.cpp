// Building the maintenance screen's widgets and their colours (behaviour is in
// UFormMaquinaManutencao.cpp).
#include "ORBPalette.h"
#include "ORBPassos.h"
#include "UFormMaquinaManutencao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// Each photo frame is 180 x 180. The picture label sits 6 pixels inside it, so a picture gets 168
// x 168 logical pixels.
constexpr int KLadoFoto = 180;   // a photo frame
// Used as the minimum height of every entry on the general page, both combo boxes and the date and
// time edits.
constexpr int KAlturaCampo = 44; // touch-friendly entries

QString Nome(QColor ACor) {
  // HexArgb keeps the alpha in the name ("#AARRGGBB"), so translucent palette colours survive into
  // the style sheets.
  return ACor.name(QColor::HexArgb);
}

// Plain text: the job's texts carry the cloud's and the storage's messages, never markup.
QLabel *Texto(QWidget *AParent, const char *ANome, int APixelSize, bool ABold = false) {
  // Labels made here ignore the mouse, so a tap on the header texts or on lblAviso reaches the
  // widget under them, such as imgAviso for the result picture.
  auto *l = new QLabel(AParent);
  l->setTextFormat(Qt::PlainText);
  l->setObjectName(QLatin1String(ANome));
  l->setFont(ORBFonte(APixelSize, ABold));
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

// Each call appends a page to the stack, so the call order sets the page indices. The page's
// layout has no margins or spacing, so its content and its step bar fill it edge to edge.
QWidget *Pagina(QStackedWidget *ATabs, const char *ANome) {
  auto *p = new QWidget(ATabs);
  p->setObjectName(QLatin1String(ANome));
  auto *v = new QVBoxLayout(p);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  ATabs->addWidget(p);
  return p;
}
} // namespace

// ---- TORBFotoSlot

TORBFotoSlot::TORBFotoSlot(QWidget *AParent) : TORBRect(AParent) {
  // The size must be fixed before the picture label's geometry is taken from rect() below.
  // Otherwise the inset would be computed from the default size.
  setFixedSize(KLadoFoto, KLadoFoto);
  SetRaio(4);
  auto sp = sizePolicy();
  // SetFoto hides an empty slot. Keeping its size when hidden stops the other slots from moving
  // into its grid cell.
  sp.setRetainSizeWhenHidden(true); // an empty slot keeps its place in the grid
  setSizePolicy(sp);
  FImagem = new QLabel(this);
  FImagem->setAlignment(Qt::AlignCenter);
  FImagem->setGeometry(rect().adjusted(6, 6, -6, -6));
  FImagem->setAttribute(Qt::WA_TransparentForMouseEvents);
  FExcluir = new TORBRect(this);
  FExcluir->SetCirculo(true);
  // The delete circle sits in the top right corner: 180 - 38 = 142, so its 34-pixel width ends 4
  // pixels from the edge, the same as its top gap.
  FExcluir->setGeometry(width() - 38, 4, 34, 34);
  FExcluir->setCursor(Qt::PointingHandCursor);
  auto *v = new QVBoxLayout(FExcluir);
  v->setContentsMargins(0, 0, 0, 0);
  auto *x = new QLabel(QStringLiteral("\u2715"), FExcluir);
  x->setFont(ORBFonte(16, true));
  x->setAlignment(Qt::AlignCenter);
  x->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
  x->setAttribute(Qt::WA_TransparentForMouseEvents);
  v->addWidget(x);
  // Colours come first, then an empty photo, so a new slot starts hidden with Tag() 0.
  SetEscuro(false);
  SetFoto(QImage());
}

// The QImage itself is kept unchanged in FFoto for Foto(). Only the displayed pixmap is reduced.
void TORBFotoSlot::SetFoto(const QImage &AFoto) {
  FFoto = AFoto;
  if (FFoto.isNull()) {
    FImagem->clear();
    hide();
    return;
  }
  // The area is measured in device pixels. At ratio 2 a 200 x 200 photo fits 336 x 336 and is not
  // scaled; at ratio 1 it is reduced to 168 x 168.
  const QSize area = FImagem->size() * devicePixelRatioF();
  QPixmap p = QPixmap::fromImage(FFoto);
  // The photo is only ever shrunk, keeping its aspect ratio, never enlarged. For example, 200 x
  // 150 in a 168 x 168 area becomes 168 x 126.
  if (p.width() > area.width() || p.height() > area.height())
    p = p.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // Tagging the pixmap with the screen ratio makes the label draw it at logical size rather than
  // doubled.
  p.setDevicePixelRatio(devicePixelRatioF());
  FImagem->setPixmap(p);
  show();
}

// Called at construction and from AplicarCores, so a theme change recolours the frame, its border
// and the delete circle together.
void TORBFotoSlot::SetEscuro(bool AEscuro) {
  SetCor(ORBCor(TORBCor::ManutMoldura, AEscuro));
  SetBorda(ORBCor(TORBCor::ManutPasso, AEscuro), 2);
  FExcluir->SetCor(ORBCor(TORBCor::ManutPasso, AEscuro));
}

// ---- TFormMaquinaManutencao

QLabel *TFormMaquinaManutencao::Rotulo(QWidget *AParent) {
  // These labels get no object name. They are kept in FRotulos, where AplicarCores finds them to
  // colour them.
  auto *l = new QLabel(AParent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(ORBFonte(16));
  return l;
}

// Everything is built inside layPrincipal, which comes from the base form. AplicarCores reads
// widgets made here, so it can run only after this.
void TFormMaquinaManutencao::CriarComponentes() {
  auto *v = new QVBoxLayout(layPrincipal);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // Without WA_StyledBackground a plain QWidget does not paint the "#layPrincipal" background set
  // in AplicarCores.
  layPrincipal->setAttribute(Qt::WA_StyledBackground);
  rtgCabecalho = new TORBRect(layPrincipal);
  rtgCabecalho->setObjectName(QStringLiteral("rtgCabecalho"));
  rtgCabecalho->setFixedHeight(50);
  auto *h = new QHBoxLayout(rtgCabecalho);
  h->setContentsMargins(12, 2, 8, 2);
  auto *textos = new QVBoxLayout;
  textos->setSpacing(0);
  lblTitulo = Texto(rtgCabecalho, "lblTitulo", 18);
  lblSubTitulo = Texto(rtgCabecalho, "lblSubTitulo", 15);
  textos->addWidget(lblTitulo);
  textos->addWidget(lblSubTitulo);
  h->addLayout(textos, 1);
  btnTirarFoto = new TORBRect(rtgCabecalho);
  btnTirarFoto->setObjectName(QStringLiteral("btnTirarFoto"));
  // The header is 50 high with 2-pixel top and bottom margins, which leaves exactly the 46 pixels
  // of this button.
  btnTirarFoto->setFixedSize(46, 46);
  btnTirarFoto->setCursor(Qt::PointingHandCursor);
  auto *hc = new QVBoxLayout(btnTirarFoto);
  hc->setContentsMargins(0, 0, 0, 0);
  auto *camera = new QLabel(btnTirarFoto);
  camera->setPixmap(QIcon(QStringLiteral(":/icons/camera.png")).pixmap(32, 32));
  camera->setAlignment(Qt::AlignCenter);
  camera->setAttribute(Qt::WA_TransparentForMouseEvents);
  hc->addWidget(camera);
  h->addWidget(btnTirarFoto);
  v->addWidget(rtgCabecalho);

  TabControlManutencao = new QStackedWidget(layPrincipal);
  TabControlManutencao->setObjectName(QStringLiteral("TabControlManutencao"));
  v->addWidget(TabControlManutencao, 1);
  // This order gives the pages indices 0 to 3, the values of TTab, since each Create call appends
  // its page.
  TabItemManutencaoGeral = CriarGeral();
  TabItemManutencaoObs = CriarObs();
  TabItemManutencaoFotos = CriarFotos();
  tabItemManutencaoConclusao = CriarConclusao();
  // This must follow CriarFotos, because that is where Passos[Fotos] is created. The photo page's
  // forward control doubles as the submit button.
  btnManutencaoConcluir = Passos[int(TTab::Fotos)]->Alvo(TORBPassos::Avancar);
  btnManutencaoConcluir->setObjectName(QStringLiteral("btnManutencaoConcluir"));
}

QWidget *TFormMaquinaManutencao::CriarGeral() {
  QWidget *pagina = Pagina(TabControlManutencao, "TabItemManutencaoGeral");
  auto *rolagem = new QScrollArea(pagina);
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *campos = new QWidget(rolagem);
  campos->setObjectName(QStringLiteral("layCampos"));
  auto *v = new QVBoxLayout(campos);
  v->setContentsMargins(16, 14, 16, 8);
  v->setSpacing(6);
  // Adds a numbered label (kept in FRotulos[ARotulo]) above one row. A takes 3 parts of the width
  // and the optional B takes 2, so a date edit is 1.5 times its time edit.
  const auto linha = [&](int ARotulo, QWidget *A, QWidget *B) {
    FRotulos[ARotulo] = Rotulo(campos);
    v->addWidget(FRotulos[ARotulo]);
    auto *h = new QHBoxLayout;
    h->setSpacing(10);
    h->addWidget(A, 3);
    if (B)
      h->addWidget(B, 2);
    v->addLayout(h);
    v->addSpacing(8);
  };
  cbbTipoManutencao = new QComboBox(campos);
  cbbTipoManutencao->setObjectName(QStringLiteral("cbbTipoManutencao"));
  DateEditInicio = new QDateEdit(campos);
  DateEditInicio->setObjectName(QStringLiteral("DateEditInicio"));
  TimeEditInicio = new QTimeEdit(campos);
  TimeEditInicio->setObjectName(QStringLiteral("TimeEditInicio"));
  DateEditTermino = new QDateEdit(campos);
  DateEditTermino->setObjectName(QStringLiteral("DateEditTermino"));
  TimeEditTermino = new QTimeEdit(campos);
  TimeEditTermino->setObjectName(QStringLiteral("TimeEditTermino"));
  cbbManutentor = new QComboBox(campos);
  cbbManutentor->setObjectName(QStringLiteral("cbbManutentor"));
  for (QDateEdit *d : {DateEditInicio, DateEditTermino})
    d->setCalendarPopup(true);
  for (QTimeEdit *t : {TimeEditInicio, TimeEditTermino})
    t->setDisplayFormat(QStringLiteral("HH:mm"));
  // An explicit initializer_list of QWidget* is needed because the six widgets are of different
  // types.
  for (QWidget *w : std::initializer_list<QWidget *>{cbbTipoManutencao, DateEditInicio, TimeEditInicio,
                                                     DateEditTermino, TimeEditTermino, cbbManutentor}) {
    w->setFont(ORBFonte(16));
    w->setMinimumHeight(KAlturaCampo);
  }
  linha(0, cbbTipoManutencao, nullptr);
  linha(1, DateEditInicio, TimeEditInicio);
  linha(2, DateEditTermino, TimeEditTermino);
  linha(3, cbbManutentor, nullptr);
  v->addStretch();
  rolagem->setWidget(campos);
  pagina->layout()->addWidget(rolagem);
  // Each page adds its own step bar at its bottom, stored by the page's TTab index for
  // AplicarCores and the header's Passo handler.
  Passos[int(TTab::Geral)] = new TORBPassos(pagina, TORBPassos::Info, true);
  pagina->layout()->addWidget(Passos[int(TTab::Geral)]);
  return pagina;
}

QWidget *TFormMaquinaManutencao::CriarObs() {
  QWidget *pagina = Pagina(TabControlManutencao, "TabItemManutencaoObs");
  auto *area = new QWidget(pagina);
  auto *v = new QVBoxLayout(area);
  v->setContentsMargins(16, 14, 16, 8);
  MemoManutencaoObs = new QPlainTextEdit(area);
  MemoManutencaoObs->setObjectName(QStringLiteral("MemoManutencaoObs"));
  MemoManutencaoObs->setFont(ORBFonte(16));
  v->addWidget(MemoManutencaoObs);
  // The cast is needed because QLayout::addWidget takes no stretch. Pagina always makes a
  // QVBoxLayout, and stretch 1 lets the note area take all height above the step bar.
  static_cast<QVBoxLayout *>(pagina->layout())->addWidget(area, 1);
  Passos[int(TTab::Obs)] = new TORBPassos(pagina, TORBPassos::Obs, true);
  pagina->layout()->addWidget(Passos[int(TTab::Obs)]);
  return pagina;
}

QWidget *TFormMaquinaManutencao::CriarFotos() {
  QWidget *pagina = Pagina(TabControlManutencao, "TabItemManutencaoFotos");
  // Drops are accepted on the whole photo page. Their drag and drop events reach this form's
  // eventFilter, which the header pairs with AceitaArrasto and Soltar.
  pagina->setAcceptDrops(true);
  pagina->installEventFilter(this);
  auto *area = new QWidget(pagina);
  auto *v = new QVBoxLayout(area);
  v->setContentsMargins(12, 16, 12, 8);
  gridFotos = new QWidget(area);
  gridFotos->setObjectName(QStringLiteral("gridFotos"));
  auto *g = new QGridLayout(gridFotos);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(14);
  // Object names per slot: the frame, its picture label (imgFoto1..3) and its delete circle, the
  // latter with names used as they stand.
  const char *nomes[3] = {"Foto1", "Foto2", "Foto3"};
  const char *circulos[3] = {"Circle1", "Circle5", "Circle7"};
  for (int i = 0; i < 3; ++i) {
    Fotos[size_t(i)] = new TORBFotoSlot(gridFotos);
    Fotos[size_t(i)]->setObjectName(QLatin1String(nomes[i]));
    Fotos[size_t(i)]->Imagem()->setObjectName(QStringLiteral("imgFoto%1").arg(i + 1));
    Fotos[size_t(i)]->Excluir()->setObjectName(QLatin1String(circulos[i]));
    // Slots fill two columns, row i / 2 and column i % 2: slot 0 at (0,0), slot 1 at (0,1) and
    // slot 2 at (1,0).
    g->addWidget(Fotos[size_t(i)], i / 2, i % 2, Qt::AlignCenter);
    // The index i is captured by value, so each delete circle removes only its own slot.
    connect(Fotos[size_t(i)]->Excluir(), &TORBRect::clicked, this, [this, i] { ExcluirFoto(i); });
  }
  v->addWidget(gridFotos, 0, Qt::AlignHCenter);
  lblFotosDica = new QLabel(area);
  lblFotosDica->setObjectName(QStringLiteral("lblFotosDica"));
  lblFotosDica->setFont(ORBFonte(16));
  lblFotosDica->setAlignment(Qt::AlignCenter);
  lblFotosDica->setWordWrap(true);
  // The 60-pixel top margin drops the hint well below the grid, which is empty while the hint is
  // shown.
  lblFotosDica->setContentsMargins(16, 60, 16, 0);
  v->addWidget(lblFotosDica);
  v->addStretch();
  static_cast<QVBoxLayout *>(pagina->layout())->addWidget(area, 1);
  Passos[int(TTab::Fotos)] = new TORBPassos(pagina, TORBPassos::Foto, true);
  pagina->layout()->addWidget(Passos[int(TTab::Fotos)]);
  return pagina;
}

QWidget *TFormMaquinaManutencao::CriarConclusao() {
  QWidget *pagina = Pagina(TabControlManutencao, "tabItemManutencaoConclusao");
  auto *area = new QWidget(pagina);
  auto *v = new QVBoxLayout(area);
  v->setContentsMargins(16, 16, 16, 12);
  txtIndicador = Texto(area, "txtIndicador", 18);
  txtIndicador->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  txtIndicador->setWordWrap(true);
  // A minimum height keeps the status text's space when it is short or empty, so the result
  // picture below does not jump as texts change.
  txtIndicador->setMinimumHeight(60);
  v->addWidget(txtIndicador);
  v->addStretch();
  imgAviso = new TORBRect(area);
  imgAviso->setObjectName(QStringLiteral("imgAviso"));
  imgAviso->setCursor(Qt::PointingHandCursor);
  auto *va = new QVBoxLayout(imgAviso);
  va->setSpacing(10);
  lblAvisoImagem = new QLabel(imgAviso);
  lblAvisoImagem->setObjectName(QStringLiteral("lblAvisoImagem"));
  // The result picture gets a fixed 160 x 160 box, so switching between the success and error
  // images keeps the layout still.
  lblAvisoImagem->setFixedSize(160, 160);
  lblAvisoImagem->setAlignment(Qt::AlignCenter);
  lblAvisoImagem->setAttribute(Qt::WA_TransparentForMouseEvents);
  va->addWidget(lblAvisoImagem, 0, Qt::AlignHCenter);
  lblAviso = Texto(imgAviso, "lblAviso", 16);
  lblAviso->setAlignment(Qt::AlignCenter);
  lblAviso->setWordWrap(true);
  lblAviso->setMinimumWidth(300);
  va->addWidget(lblAviso);
  v->addWidget(imgAviso, 0, Qt::AlignHCenter);
  v->addStretch();
  static_cast<QVBoxLayout *>(pagina->layout())->addWidget(area, 1);
  pbEnvio = new QProgressBar(pagina);
  pbEnvio->setObjectName(QStringLiteral("pbEnvio"));
  pbEnvio->setFixedHeight(10);
  pbEnvio->setTextVisible(false);
  // The bar's maximum matches the job's own scale, so job progress values can be shown on it
  // directly.
  pbEnvio->setRange(0, TManutencaoEnvio::ProgressoMaximo);
  pbEnvio->setValue(0);
  pagina->layout()->addWidget(pbEnvio);
  Passos[int(TTab::Conclusao)] = new TORBPassos(pagina, TORBPassos::TAlvo(-1), false);
  pagina->layout()->addWidget(Passos[int(TTab::Conclusao)]);
  // Both result images are loaded once from resources here, for the conclusion page to show when
  // the job ends.
  imgConcluido = QImage(QStringLiteral(":/icons/concluido.png"));
  imgErro = QImage(QStringLiteral(":/icons/erro.png"));
  return pagina;
}

// FEscuro records the current theme. One style sheet on layPrincipal cascades to all entries,
// pages and the progress bar; labels with their own sheets override it.
void TFormMaquinaManutencao::AplicarCores(bool AEscuro) {
  FEscuro = AEscuro;
  const QString fundo = Nome(ORBColor(TORBCor::ManutFundo, AEscuro));
  const QString campo = Nome(ORBColor(TORBCor::ManutCampoFundo, AEscuro));
  const QString texto = Nome(ORBColor(TORBCor::ManutCampoTexto, AEscuro));
  const QString borda = Nome(ORBColor(TORBCor::ManutCampoBorda, AEscuro));
  const QString passo = Nome(ORBColor(TORBCor::ManutPasso, AEscuro));
  // Multi-argument arg() replaces every occurrence of each marker, so %2 to %5 may appear many
  // times. For example, %5, the step colour, is used for the focus border, the list selection and
  // the progress chunk.
  layPrincipal->setStyleSheet(
      QStringLiteral("#layPrincipal, #layCampos, QScrollArea, QStackedWidget > QWidget {background:%1;}"
                     "QComboBox, QDateEdit, QTimeEdit, QPlainTextEdit {background:%2; color:%3;"
                     " border:1px solid %4; border-radius:4px; padding:2px 8px;}"
                     "QComboBox:focus, QDateEdit:focus, QTimeEdit:focus, QPlainTextEdit:focus"
                     " {border:2px solid %5;}"
                     "QComboBox QAbstractItemView {background:%2; color:%3; selection-background-color:%5;}"
                     "QComboBox::drop-down, QDateEdit::drop-down {subcontrol-origin:padding;"
                     " subcontrol-position:center right; width:30px; border:none;}"
                     "QComboBox::down-arrow, QDateEdit::down-arrow, QTimeEdit::down-arrow"
                     " {image:url(:/icons/chevron_down.png); width:16px; height:16px;}"
                     "QTimeEdit::up-arrow {image:url(:/icons/chevron_up.png); width:16px; height:16px;}"
                     "QTimeEdit::up-button {subcontrol-origin:border; subcontrol-position:top right;"
                     " width:30px; border:none;}"
                     "QTimeEdit::down-button {subcontrol-origin:border; subcontrol-position:bottom right;"
                     " width:30px; border:none;}"
                     "QProgressBar {background:%4; border:none;} QProgressBar::chunk {background:%5;}")
          .arg(fundo, campo, texto, borda, passo));
  rtgCabecalho->SetCor(ORBCor(TORBCor::ManutCabecalho, AEscuro));
  lblTitulo->setStyleSheet(
      QStringLiteral("color:%1;background:transparent;").arg(Nome(ORBColor(TORBCor::ManutTitulo, AEscuro))));
  lblSubTitulo->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                                  .arg(Nome(ORBColor(TORBCor::ManutSubTitulo, AEscuro))));
  const QString rotulo =
      QStringLiteral("color:%1;background:transparent;").arg(Nome(ORBColor(TORBCor::ManutRotulo, AEscuro)));
  // All four labels exist only after CriarGeral has run linha four times. Before that, these
  // entries are null.
  for (QLabel *l : FRotulos)
    l->setStyleSheet(rotulo);
  lblFotosDica->setStyleSheet(rotulo);
  lblAviso->setStyleSheet(rotulo);
  txtIndicador->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                                  .arg(Nome(ORBColor(TORBCor::ManutIndicador, AEscuro))));
  // Only the conclusion page's step bar takes the header colour as its background; the other three
  // are transparent over the page.
  for (int i = 0; i < 4; ++i)
    Passos[size_t(i)]->SetCores(i == int(TTab::Conclusao) ? ORBCor(TORBCor::ManutCabecalho, AEscuro)
                                                          : ORBCor(TORBCor::Transparente, AEscuro),
                                ORBCor(TORBCor::ManutPasso, AEscuro),
                                ORBCor(TORBCor::ManutPassoAtual, AEscuro));
  // Empty slots are recoloured as well, so a photo added later already shows in the current theme.
  for (TORBFotoSlot *f : Fotos)
    f->SetEscuro(AEscuro);
}
