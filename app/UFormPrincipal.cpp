/*
 * The main window: it holds the toolbar, the drawer, the message and alert bars and the screen
 * container tbcPrincipal, and every navigation goes through an IrPara method that sets the toolbar
 * for its screen, opens the form, sets the title and closes the drawer. A 500 ms status timer
 * polls the broker, shows or hides the "connecting" bar, the veil over screens with values and the
 * store-update alert, while the data module's connection signal records since when the values are
 * stale. Window geometry, the last view (list or board) and full screen go to the INI file and
 * come back at start and first show. On a wide window the list's content moves into a left pane
 * and stays there while other screens open on the right. Quitting passes a confirmation, and only
 * a confirmed quit lets the close event through.
 */
#include "UFormPrincipal.h"

#include "ORBAplicativo.h"
#include "ORBAvisos.h"
#include "ORBFMXDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "ORBSettings.h"
#include "ORBTopicos.h"
#include "UClasseMaquina.h"
#include "UDM.h"
#include "UFormBase.h"
#include "UFormInstrucoes.h"
#include "UFormMaquinaAdicionar.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormMaquinaManutencao.h"
#include "UFormQuadro.h"
#include "UFormSobre.h"
#include "UQrCode.h"
#include "ufrmConfiguracao.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The one main window; the constructor sets it and the destructor clears it only while it still
// points at that window.
TFormPrincipal *FormPrincipal = nullptr;

// A bar starts collapsed; MensagemMostrar or AlertaMostrar grows it when there is text to show.
TORBBarra::TORBBarra(QWidget *AParent) : QWidget(AParent) {
  setFixedHeight(0);
}

// Keeping the height in FAltura lets Altura() tell an open bar (25 or 50) from a closed one (0);
// the fixed height stops the layout from stretching the bar.
void TORBBarra::SetAltura(int AAltura) {
  FAltura = AAltura;
  setFixedHeight(AAltura);
}

// An empty INI path falls back to TORBIniFile::DefaultPath(). The order matters: CriarComponentes
// must run before any connect that uses its widgets, ConfigurarIni before CriarAvisos and
// RestaurarJanela, which read ArquivoINI, and the status timer starts last.
TFormPrincipal::TFormPrincipal(const QString &AArquivoINI, QWidget *AParent)
    : QWidget(AParent), FArquivoINIPath(AArquivoINI.isEmpty() ? TORBIniFile::DefaultPath() : AArquivoINI) {
  FormPrincipal = this;
  ORBDefinirNavegacao(this);
  setObjectName(QStringLiteral("FormPrincipal"));
  setWindowTitle(QStringLiteral("OrbIoT"));
  resize(420, 760);
  // The window keeps the size the user gives it: a longer text in another language or a wider
  // tab must not make it grow, nor forbid shrinking it back.
  setMinimumSize(320, 480);
  setFocusPolicy(Qt::StrongFocus);
  CriarComponentes();
  // Geometry saving is debounced: each resize of layMain restarts this 800 ms single shot, so
  // dragging the window edge writes the file once, 800 ms after the last resize.
  FGuardarJanela = new QTimer(this);
  FGuardarJanela->setSingleShot(true);
  FGuardarJanela->setInterval(800);
  connect(FGuardarJanela, &QTimer::timeout, this, [this] { ORBProtegido("GuardarJanela", [this] { GuardarJanela(); }); });
  // Polls the connection every 500 ms; StatusConnecting restarts it.
  tmrStatus = new QTimer(this);
  tmrStatus->setInterval(500);
  connect(tmrStatus, &QTimer::timeout, this, &TFormPrincipal::tmrStatusTimer);
  // Refreshes the log panel three times a second, but only while LogMostrar has it running;
  // LogFechar stops it.
  tmrLog = new QTimer(this);
  tmrLog->setInterval(333);
  connect(tmrLog, &QTimer::timeout, this, &TFormPrincipal::tmrLogTimer);
  // DrawerAberto reads the scrim, which hides as soon as a close starts, so a tap during the
  // closing slide opens the drawer again.
  connect(btnMenu, &QToolButton::clicked, this,
          [this] { DrawerAberto() ? DrawerFechar() : DrawerMostrar(); });
  connect(btnVoltar, &QToolButton::clicked, this, &TFormPrincipal::btnVoltarClick);
  connect(btnAdicionar, &QToolButton::clicked, this, &TFormPrincipal::IrParaMaquinaAdicionar);
  connect(btnQuadro, &QToolButton::clicked, this, [this] { ORBProtegido("IrParaQuadro", [this] { IrParaQuadro(); }); });
  // The board takes the whole width: the list's pane steps aside while it shows.
  connect(tbcPrincipal, &QStackedWidget::currentChanged, this, &TFormPrincipal::MostrarPainelLista);
  // The arrows only forward to the current form; a form that does not override DoOnBackMachine or
  // DoOnNextMachine leaves handled false and nothing happens.
  connect(btnAnteriorMaquina, &QToolButton::clicked, this, [this] {
    bool handled = false;
    if (TFormBase *f = tbcPrincipal->ActualForm())
      f->DoOnBackMachine(handled);
  });
  connect(btnProximaMaquina, &QToolButton::clicked, this, [this] {
    bool handled = false;
    if (TFormBase *f = tbcPrincipal->ActualForm())
      f->DoOnNextMachine(handled);
  });
  // The strip acts only on a dashboard; on any other screen the tap is dropped.
  connect(rtgInfo, &TORBRect::clicked, this, [this] {
    if (TFormMaquinaCustom *d = DashboardAtual())
      d->IrParaInfo();
  });
  connect(rtgProgramacao, &TORBRect::clicked, this, [this] {
    if (TFormMaquinaCustom *d = DashboardAtual())
      d->IrParaProgramacao();
  });
  connect(rtgHistorico, &TORBRect::clicked, this, [this] {
    if (TFormMaquinaCustom *d = DashboardAtual())
      d->IrParaHistorico();
  });
  connect(layTitulo, &TORBRect::clicked, this, &TFormPrincipal::TituloTocado);
  connect(rtgMaquinas, &TORBRect::clicked, this, [this] {
    IrParaMaquinaLista();
    AplicarLayout();
  });
  connect(rtgconfig, &TORBRect::clicked, this, &TFormPrincipal::IrParaConfiguracao);
  connect(rtgInstrucoes, &TORBRect::clicked, this, &TFormPrincipal::IrParaInstrucao);
  connect(rtgMenuSobre, &TORBRect::clicked, this, &TFormPrincipal::IrParaSobre);
  connect(stMAQTT, &TORBRect::clicked, this, &TFormPrincipal::LogMostrar);
  // The cast fails in an application without a GUI, which has no application state signal; then
  // neither hook is made.
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { HandleAppEvent(s); });
    // The broker session ends when the application quits, whatever screen is open.
    connect(app, &QCoreApplication::aboutToQuit, this, [] {
      if (DataModulePrincipal)
        DataModulePrincipal->Desconectar();
    });
  }
  retranslateUi();
  AplicarCores(false);
  if (DataModulePrincipal) {
    DataModulePrincipal->PushNotification();
    DataModulePrincipal->SetScreenHost(this);
    // The values on the screens are as old as the moment the connection went.
    connect(DataModulePrincipal->MQTTClient, &TORBMQTTClient::OnConnectedStatusChanged, this,
            [this](QObject *, bool AConectado, int) {
              // A connection makes the values fresh again and clears the clock. The clock starts
              // only on the first drop after having been connected: a drop before any connection
              // leaves it invalid, so TextoConectando shows no age, and a second drop report keeps
              // the first start. Example: up at 10 s, down at 70 s, down reported again at 75 s:
              // the age counts from 70 s.
              if (AConectado)
                FDesconectadoDesde.invalidate();
              else if (!FDesconectadoDesde.isValid() && FConectouAlgumaVez)
                FDesconectadoDesde.start();
              // Updated after the test above, so the first connection event itself cannot start
              // the clock.
              FConectouAlgumaVez = FConectouAlgumaVez || AConectado;
            });
  }
  // Notices keep clear of the screens' bottom bars (the list's filters, the dashboard's tabs).
  TORBFMXMensagem::SetMargemInferior(60);
  // FEscuro goes in as the default scheme and, with a data module, comes back as the scheme the
  // INI settings hold.
  ConfigurarIni(FEscuro);
  CriarAvisos();
  CriarAtalhos();
  RestaurarJanela();
  tmrStatus->start();
}

// Notices are on unless the Notices key holds the false value, so a missing key means on. Machine
// state changes go to Avisos, and its requests open a machine or the list.
void TFormPrincipal::CriarAvisos() {
  Avisos = new TORBAvisos(this);
  Avisos->SetAtivo(ArquivoINI->Read(ORBSettingsKeys::Notices) != QLatin1String(ORBSettingsKeys::ValorFalso));
  Avisos->UsarSaidaPadrao(layMain);
  if (DataModulePrincipal)
    connect(DataModulePrincipal, &TDataModulePrincipal::MaquinaEstadoMudou, Avisos, &TORBAvisos::EstadoMudou);
  connect(Avisos, &TORBAvisos::AbrirMaquina, this, &TFormPrincipal::AbrirMaquina);
  connect(Avisos, &TORBAvisos::AbrirLista, this, [this] {
    IrParaMaquinaLista();
    AplicarLayout();
  });
}

// Each global registration is cleared only when it still names this window, so one made by another
// window survives.
TFormPrincipal::~TFormPrincipal() {
  if (DataModulePrincipal && DataModulePrincipal->ScreenHost() == this)
    DataModulePrincipal->SetScreenHost(nullptr);
  if (FormPrincipal == this)
    FormPrincipal = nullptr;
  if (ORBNavegacao() == this)
    ORBDefinirNavegacao(nullptr);
}

// Makes a fresh INI object on each call, so the file at FArquivoINIPath is read again; the global
// ::ConfigurarIni applies it to the data module.
void TFormPrincipal::ConfigurarIni(bool AEscuro) {
  ArquivoINI = std::make_unique<TORBIniFile>(FArquivoINIPath);
  if (DataModulePrincipal)
    FEscuro = ::ConfigurarIni(*ArquivoINI, *DataModulePrincipal, AEscuro);
}

void TFormPrincipal::retranslateUi() {
  // The four pairs follow the drawer items in the order of FMenuTitulo and FMenuDetalhe.
  const QString titulos[4] = {tr("Machines"), tr("Configuration"), tr("Instructions"), tr("About")};
  const QString detalhes[4] = {tr("Machinery list"), tr("Adjust your app"), tr("App descriptions"),
                               tr("Contact informations")};
  for (int i = 0; i < 4; ++i) {
    FMenuTitulo[i]->setText(titulos[i]);
    FMenuDetalhe[i]->setText(detalhes[i]);
  }
  AplicarTitulo(); // titles chosen by the language id follow the switch
  // The log panel's title and button exist only once LogMostrar has built them; LogMostrar calls
  // this again to fill them.
  if (FLogTitulo)
    FLogTitulo->setText(tr("Log MQTT"));
  FDicaDetalhe->setText(PorIdioma("Choose a machine in the list to see its dashboard.",
                                  "Escolha uma máquina na lista para ver o seu painel.",
                                  "Elija una máquina de la lista para ver su panel."));
  if (auto *b = qobject_cast<QPushButton *>(FLogCancelar))
    b->setText(tr("Cancel"));
}

// Every language switch and every time the window becomes active (IniciarNotification) reach here;
// the event always goes on to QWidget.
void TFormPrincipal::changeEvent(QEvent *AEvent) {
  if (AEvent->type() == QEvent::LanguageChange)
    retranslateUi();
  if (AEvent->type() == QEvent::ActivationChange && isActiveWindow() && DataModulePrincipal)
    DataModulePrincipal->IniciarNotification();
  QWidget::changeEvent(AEvent);
}

void TFormPrincipal::showEvent(QShowEvent *AEvent) {
  QWidget::showEvent(AEvent);
  // showEvent also runs on later shows, such as after a minimize; only the first opens the list
  // and restores the saved view.
  if (!FPrimeiraExibicao)
    return;
  FPrimeiraExibicao = false;
  IrParaMaquinaLista();
  AplicarLayout();
  // The view the user left: the board (on the whole screen when it was).
  if (ArquivoINI && ArquivoINI->Read(ORBSettingsKeys::WindowView) == QLatin1String("board")) {
    ORBProtegido("IrParaQuadro", [this] { IrParaQuadro(); });
    // Deferred with a zero timer so full screen is asked after the show now in progress has
    // finished.
    if (ArquivoINI->Read(ORBSettingsKeys::WindowFullScreen) == QLatin1String(ORBSettingsKeys::ValorVerdadeiro))
      QTimer::singleShot(0, this, [this] { showFullScreen(); });
  }
}

// Watches layMain and FCorpo. A resize of layMain checks the list's pane, moves the overlays and
// restarts the geometry debounce, only while visible so resizes during construction write nothing.
// FCorpo moving or resizing only moves the overlays. The base result is returned, so no event is
// eaten.
bool TFormPrincipal::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == layMain && AEvent->type() == QEvent::Resize) {
    ORBProtegido("Paineis", [this] { AtualizarPaineis(); });
    PosicionarSobreposicoes();
    if (isVisible())
      FGuardarJanela->start();
  } else if (AWatched == FCorpo && (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Move)) {
    PosicionarSobreposicoes();
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

// The overlays are placed by hand, not by a layout: the veil matches FCorpo, the scrim covers
// layMain, the drawer sits at x 0 when open or a full width left of the edge when closed, and the
// log panel is inset 20 px. Example: layMain 420 x 760 puts the log panel at (20, 20), 380 x 720.
void TFormPrincipal::PosicionarSobreposicoes() {
  const QRect r = layMain->rect();
  // The stale veil covers the screens only: the toolbar, the bars and the drawer stay clear.
  modalCarregando->setGeometry(FCorpo->geometry());
  FScrim->setGeometry(r);
  mtwPrincipal->setGeometry(DrawerAberto() ? 0 : -mtwPrincipal->width(), 0, mtwPrincipal->width(),
                            r.height());
  if (xRecLog)
    xRecLog->setGeometry(r.adjusted(20, 20, -20, -20));
}

// ---- colours ---------------------------------------------------------------------------

void TFormPrincipal::AplicarCores(bool AEscuro) {
  rtgToolBarFundo->SetCor(ORBCor(TORBCor::ToolBar, AEscuro));
  // layMain must be a TORBRect; static_cast does not check it.
  static_cast<TORBRect *>(layMain)->SetCor(ORBCor(TORBCor::Fundo, AEscuro));
  rtgFundo->SetCor(ORBCor(TORBCor::DrawerFundo, AEscuro));
  // The drawer items and the dashboard strip share the menu item colour.
  for (TORBRect *r : {rtgInstrucoes, rtgconfig, rtgMaquinas, rtgMenuSobre, rtgRodape, rtgInfo, rtgProgramacao,
                      rtgHistorico})
    r->SetCor(ORBCor(TORBCor::MenuItem, AEscuro));
  // HexArgb keeps the colour's alpha in the text style, while the bar's background uses name(),
  // which has no alpha.
  FDicaDetalhe->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                                  .arg(QColor::fromRgba(ORBCor(TORBCor::CardTexto, AEscuro)).name(QColor::HexArgb)));
  // Without WA_StyledBackground a plain QWidget subclass does not paint its style sheet
  // background.
  layMensagem->setAttribute(Qt::WA_StyledBackground);
  layMensagem->setStyleSheet(QStringLiteral("TORBBarra{background:%1;}")
                                 .arg(QColor::fromRgba(ORBCor(TORBCor::MenuItem, AEscuro)).name()));
}

// Unlike AplicarEsquema, this leaves FEscuro and every screen but the current list as they are.
void TFormPrincipal::LayoutClaro() {
  if (TFormMaquinaLista *l = ListaAtual()) {
    l->SetEscuro(false);
    l->DoPaintPirulito();
    l->DoRefresh();
  }
  AplicarCores(false);
}

void TFormPrincipal::LayoutEscuro() {
  if (TFormMaquinaLista *l = ListaAtual()) {
    l->SetEscuro(true);
    l->DoPaintPirulito();
    l->DoRefresh();
  }
  AplicarCores(true);
}

// The list is redrawn through SetEscuro and DoPaintPirulito rather than its own AplicarEsquema;
// every other screen made so far gets AplicarEsquema.
void TFormPrincipal::AplicarEsquema(bool AEscuro) {
  FEscuro = AEscuro;
  AplicarCores(AEscuro);
  for (TFormBase *f : tbcPrincipal->Forms()) {
    if (auto *lista = qobject_cast<TFormMaquinaLista *>(f)) {
      lista->SetEscuro(AEscuro);
      lista->DoPaintPirulito();
    } else {
      f->AplicarEsquema(AEscuro);
    }
  }
}

// The list whenever it has been made, current or not; ListaAtual below returns it only while it is
// the current screen.
TFormMaquinaLista *TFormPrincipal::ListaFeita() const {
  return qobject_cast<TFormMaquinaLista *>(tbcPrincipal->GetFormInMemory(TFormMaquinaLista::staticMetaObject));
}

TFormMaquinaLista *TFormPrincipal::ListaAtual() const {
  return qobject_cast<TFormMaquinaLista *>(tbcPrincipal->ActualForm());
}

TFormConfiguracao *TFormPrincipal::ConfiguracaoAtual() const {
  return qobject_cast<TFormConfiguracao *>(tbcPrincipal->ActualForm());
}

IORBSettingsScreen *TFormPrincipal::CurrentSettings() {
  return ConfiguracaoAtual();
}

// The board counts first while it is current; in the two-pane layout the list answers from its
// pane even under another screen; otherwise only a current list, else null.
IORBMachineListScreen *TFormPrincipal::CurrentMachineList() {
  if (TFormQuadro *q = QuadroAtual())
    return q;
  if (FMestreDetalhe) // the list shows beside whatever screen is current
    return ListaFeita();
  return ListaAtual();
}

TFormQuadro *TFormPrincipal::QuadroAtual() const {
  return qobject_cast<TFormQuadro *>(tbcPrincipal->ActualForm());
}

TFormMaquinaCustom *TFormPrincipal::DashboardAtual() const {
  return qobject_cast<TFormMaquinaCustom *>(tbcPrincipal->ActualForm());
}

IORBDashboardScreen *TFormPrincipal::CurrentDashboard() {
  return DashboardAtual();
}

void TFormPrincipal::StatusConnecting() {
  // QTimer::start on a running timer restarts its countdown, so the next poll comes 500 ms from
  // now.
  tmrStatus->start();
}

void TFormPrincipal::ExclusaoNaoGravada(const QString &ASerial, const QString &AErro) {
  QString msg;
  // Portuguese text for id 1046, Spanish for 22538, English for any other id; %1 takes the serial
  // and %2 the error.
  switch (LanguageId()) {
  case 1046:
    msg = QStringLiteral("A máquina %1 foi removida, mas o arquivo de máquinas não pôde ser gravado (%2). "
                         "Se nenhuma gravação posterior der certo, ela voltará na próxima abertura.");
    break;
  case 22538:
    msg = QStringLiteral("La máquina %1 fue eliminada, pero no se pudo guardar el archivo de máquinas (%2). "
                         "Si ningún guardado posterior lo logra, volverá a aparecer al abrir la aplicación.");
    break;
  default:
    msg = QStringLiteral("The machine %1 was removed, but the machine file could not be written (%2). "
                         "Unless a later save succeeds, it will be back at the next start.");
    break;
  }
  ShowWarning(layMain, msg.arg(ASerial, AErro));
}

void TFormPrincipal::SetasMaquina(bool AAnterior, bool AProxima) {
  btnAnteriorMaquina->setEnabled(AAnterior);
  btnProximaMaquina->setEnabled(AProxima);
}

void TFormPrincipal::AvisosAtivar(bool AAtivo) {
  if (Avisos)
    Avisos->SetAtivo(AAtivo);
}

void TFormPrincipal::ConexaoVerificando() {
  MensagemMostrar(TextoConectando());
}

// A failed check hides the veil and the message bar at once; a good one only recolours the status
// dot, and the next tick hides the bar.
void TFormPrincipal::ConexaoVerificada(bool AConectado) {
  stMAQTT->SetCor(ORBCor(AConectado ? TORBCor::Conectado : TORBCor::Desconectado, FEscuro));
  if (!AConectado) {
    modalCarregando->hide();
    MensagemOcultar();
  }
}

// ---- panes -------------------------------------------------------------------------------

// Wide enough, the list's content moves into the left pane and stays there while the other
// screens open on the right; narrower, it goes back to its own page. The list screen object
// is the same: its filter, search and scroll position survive the move.
void TFormPrincipal::AtualizarPaineis() {
  // No list made yet means narrow. An unchanged state returns at once, so the many resize events
  // of a drag cost nothing.
  auto *lista = ListaFeita();
  const bool largo = lista && layMain->width() >= LarguraMestreDetalhe;
  if (largo == FMestreDetalhe)
    return;
  FMestreDetalhe = largo;
  // Reached only on a change between narrow and wide; the same content widget changes layouts,
  // never a copy.
  QWidget *conteudo = lista->layPrincipal;
  QWidget *pagina = tbcPrincipal->Pagina(TFormMaquinaLista::staticMetaObject);
  if (!pagina)
    return;
  // Wide: the content goes to the left pane and the hint takes its place in the list's page, so
  // the right side shows the hint while the list is current. Narrow: the reverse.
  if (largo) {
    pagina->layout()->removeWidget(conteudo);
    FPainelLista->layout()->addWidget(conteudo);
    pagina->layout()->addWidget(FDicaDetalhe);
    FDicaDetalhe->show();
  } else {
    FPainelLista->layout()->removeWidget(conteudo);
    pagina->layout()->removeWidget(FDicaDetalhe);
    FDicaDetalhe->hide();
    pagina->layout()->addWidget(conteudo);
  }
  MostrarPainelLista();
  // Changing a widget's parent hides it in Qt, so the moved content must be shown again.
  conteudo->show();
  // On turning wide with a dashboard open, its machine is marked in the list beside it.
  if (TFormMaquinaCustom *d = DashboardAtual(); d && largo)
    SelecionarNaLista(d->Serial());
}

// The board takes the whole width: the list's pane steps aside while it shows.
void TFormPrincipal::MostrarPainelLista() {
  // Connected to currentChanged, so the pane follows every page change: shown only in the two-pane
  // layout and never with the board.
  FPainelLista->setVisible(FMestreDetalhe && !QuadroAtual());
}

void TFormPrincipal::SelecionarNaLista(const QString &ASerial) {
  // The mark is set only when the list stands beside the dashboard.
  if (!FMestreDetalhe)
    return;
  auto *lista = ListaFeita();
  if (lista)
    lista->Selecionar(ASerial);
}

// ---- window ------------------------------------------------------------------------------

void TFormPrincipal::RestaurarJanela() {
  if (!ArquivoINI)
    return;
  // The geometry is stored as base64 Latin-1 text; a missing key decodes to empty and is skipped,
  // and a value of 4096 bytes or more is refused before restoreGeometry sees it.
  const QByteArray geometria =
      QByteArray::fromBase64(ArquivoINI->Read(ORBSettingsKeys::WindowGeometry).toLatin1());
  if (!geometria.isEmpty() && geometria.size() < 4096)
    restoreGeometry(geometria); // checks the bytes, and keeps the window on a screen there is
}

void TFormPrincipal::GuardarJanela() {
  // In full screen nothing is saved, so the normal window's geometry is not replaced by the full
  // screen rectangle.
  if (!ArquivoINI || isFullScreen())
    return;
  const QString geometria = QString::fromLatin1(saveGeometry().toBase64());
  // Writes only on a change, so a debounce after an unchanged geometry touches no file.
  if (ArquivoINI->Read(ORBSettingsKeys::WindowGeometry) == geometria)
    return;
  ArquivoINI->Write(ORBSettingsKeys::WindowGeometry, geometria);
  ArquivoINI->UpdateFile();
}

void TFormPrincipal::closeEvent(QCloseEvent *AEvent) {
  // FSaindo is set only by a confirmed quit; that close saves the geometry and passes.
  if (FSaindo) {
    ORBProtegido("GuardarJanela", [this] { GuardarJanela(); });
    AEvent->accept();
    return;
  }
  // The window's close button asks, as Escape on the first screen and Ctrl+Q do.
  AEvent->ignore();
  ORBProtegido("closeEvent", [this] { PedirSaida(); });
}

void TFormPrincipal::CriarAtalhos() {
  // Each shortcut is a QAction owned by the window with window context, so it fires wherever the
  // focus is inside it; its body runs under ORBProtegido with AOnde as the log label, a string
  // literal that lives as long as the program.
  const auto atalho = [this](const QList<QKeySequence> &ATeclas, const char *AOnde, std::function<void()> AFazer) {
    auto *a = new QAction(this);
    a->setShortcuts(ATeclas);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [AOnde, AFazer = std::move(AFazer)] { ORBProtegido(AOnde, AFazer); });
    addAction(a);
    return a;
  };
  atalho({QKeySequence::Find}, "Ctrl+F", [this] {
    // Opens the list only when it is not visible at all, neither in the pane nor as the current
    // screen; the search text is then selected so typing replaces it.
    if (!FMestreDetalhe && !ListaAtual())
      IrParaMaquinaLista();
    if (auto *lista = ListaFeita()) {
      lista->edtPesquisar->setFocus(Qt::ShortcutFocusReason);
      lista->edtPesquisar->selectAll();
    }
  });
  atalho({QKeySequence::New}, "Ctrl+N", [this] { IrParaMaquinaAdicionar(); });
  // F11 toggles full screen; AlternarTelaCheia switches to the board on the way in.
  atalho({QKeySequence(Qt::Key_F11)}, "F11", [this] { AlternarTelaCheia(); });
  atalho({QKeySequence(Qt::CTRL | Qt::Key_Q)}, "Ctrl+Q", [this] { PedirSaida(); });
  // The toolbar's arrows, pressed: only where they show, and not past either end.
  atalho({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, "NextMachine", [this] {
    if (btnProximaMaquina->isVisible())
      btnProximaMaquina->click();
  });
  atalho({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, "BackMachine", [this] {
    if (btnAnteriorMaquina->isVisible())
      btnAnteriorMaquina->click();
  });
  // The dashboard's strip: information, schedule, history.
  TORBRect *faixa[3] = {rtgInfo, rtgProgramacao, rtgHistorico};
  for (int i = 0; i < 3; ++i) {
    TORBRect *r = faixa[i];
    // Qt::Key_1 + i gives Ctrl+1, Ctrl+2 and Ctrl+3 for information, schedule and history; they
    // work only while the strip shows, that is on a dashboard with the standard layout.
    atalho({QKeySequence(Qt::CTRL | (Qt::Key_1 + i))}, "Strip", [this, r] {
      if (layBotoes->isVisible())
        emit r->clicked();
    });
  }
}

// ---- message bar, alert bar, status tick -------------------------------------------------

void TFormPrincipal::AnimarBarra(TORBBarra *ABarra, QPropertyAnimation *AAni, int ADe, int APara) {
  // Stopping first lets a reversed request start from ADe rather than from wherever the running
  // animation was, and setting the height at once avoids a frame at the old height.
  AAni->stop();
  AAni->setStartValue(ADe);
  AAni->setEndValue(APara);
  ABarra->SetAltura(ADe);
  AAni->start();
}

void TFormPrincipal::MensagemMostrar(const QString &AMsg) {
  // The veil is shown and raised on every call, even for blank text, which only collapses the bar.
  modalCarregando->show();
  modalCarregando->raise();
  // Raising the veil put it over the drawer; the scrim and the drawer go back on top.
  if (DrawerAberto()) { // the drawer stays above the veil
    FScrim->raise();
    mtwPrincipal->raise();
  }
  txtMensagem->setText(AMsg);
  if (AMsg.trimmed().isEmpty()) {
    aniMensagem->stop();
    layMensagem->hide();
    layMensagem->SetAltura(0);
    return;
  }
  // Animates only when not already open, so the 500 ms status tick does not restart the opening
  // each time; a hidden bar starts from 0.
  if (layMensagem->Altura() != 25) {
    if (layMensagem->isHidden())
      layMensagem->SetAltura(0);
    layMensagem->show();
    AnimarBarra(layMensagem, aniMensagem, 0, 25);
  }
}

void TFormPrincipal::MensagemOcultar() {
  // The veil is hidden only by a call that finds the bar already at 0; a call that starts the
  // closing animation leaves it.
  if (layMensagem->Altura() != 0)
    AnimarBarra(layMensagem, aniMensagem, 25, 0);
  else
    modalCarregando->hide();
}

void TFormPrincipal::AlertaMostrar(const QString &AMsg) {
  txtAlerta->setText(AMsg);
  if (AMsg.trimmed().isEmpty()) {
    aniAlerta->stop();
    recAlerta->hide();
    recAlerta->SetAltura(0);
    return;
  }
  // As in MensagemMostrar, but 50 px high and without a veil; AlertaOcultar only animates it
  // closed.
  if (recAlerta->Altura() != 50) {
    if (recAlerta->isHidden())
      recAlerta->SetAltura(0);
    recAlerta->show();
    AnimarBarra(recAlerta, aniAlerta, 0, 50);
  }
}

void TFormPrincipal::AlertaOcultar() {
  if (recAlerta->Altura() != 0)
    AnimarBarra(recAlerta, aniAlerta, 50, 0);
}

bool TFormPrincipal::VersaoDesatualizada(const TVersao &AAplicativo, const TVersao &ALoja) {
  // Equal numbers mean up to date; only an installed version below the store's counts as outdated.
  return AAplicativo.ToNumber() < ALoja.ToNumber();
}

bool TFormPrincipal::Desatualizado() const {
  // The values count as stale exactly while the veil shows.
  return modalCarregando->isVisible();
}

// "Connecting ..." in the user's language, with the age of the values on the screens once the
// connection has been up.
QString TFormPrincipal::TextoConectando() const {
  QString texto = ORBTextoConectando();
  if (!FDesconectadoDesde.isValid())
    return texto;
  // Example: 90 s after the drop the text gets two spaces and "(values from <age> ago)", the age
  // written by TFormQuadro::TextoDuracao.
  const QString idade = TFormQuadro::TextoDuracao(FDesconectadoDesde.elapsed());
  return texto + QStringLiteral("  ") +
         PorIdioma("(values from %1 ago)", "(valores de %1 atrás)", "(valores de hace %1)").arg(idade);
}

// The veil over the screens while the broker is away marks their values stale; it lets every
// click and key through, so the drawer, back, the list and the settings stay in reach.
void TFormPrincipal::tmrStatusTimer() {
  const bool conectado = DataModulePrincipal && DataModulePrincipal->MQTTClient->IsConnected();
  // The status dot is recoloured on every tick, so it follows the broker within 500 ms.
  stMAQTT->SetCor(ORBCor(conectado ? TORBCor::Conectado : TORBCor::Desconectado, FEscuro));
  if (conectado) {
    MensagemOcultar();
  } else {
    MensagemMostrar(TextoConectando());
    // Screens without values (settings, add, about, instructions) are not veiled; the
    // settings screen shows its check's veil while that check runs.
    TFormBase *atual = tbcPrincipal->ActualForm();
    // In the two-pane layout every screen counts as showing values, because the list is visible
    // beside it.
    const bool valores = qobject_cast<TFormMaquinaLista *>(atual) || qobject_cast<TFormMaquinaCustom *>(atual) ||
                         qobject_cast<TFormQuadro *>(atual) || FMestreDetalhe;
    TFormConfiguracao *cfg = ConfiguracaoAtual();
    // Traces: on settings with its check running the veil stays; on settings otherwise, or on add,
    // about or instructions, it goes; on the list, a dashboard or the board it stays.
    if (cfg ? !cfg->Verificando() : !valores)
      modalCarregando->hide();
  }
  // Compared on every tick, so an update found later in the store shows the alert within 500 ms.
  if (DataModulePrincipal && VersaoDesatualizada(VersaoAplicativo, DataModulePrincipal->VersaoLoja()))
    AlertaMostrar(QStringLiteral("Check in store update"));
  else
    AlertaOcultar();
}

// ---- life cycle, back key, exit ----------------------------------------------------------

// Only a real trip to the background counts: on a desktop "inactive" merely means that
// another window took the focus, and must not drop the broker session.
bool TFormPrincipal::HandleAppEvent(Qt::ApplicationState AState) {
  // Going to the background marks it and drops the session; coming back active reconnects only
  // after such a trip; any other state leaves both.
  switch (AState) {
  case Qt::ApplicationSuspended:
  case Qt::ApplicationHidden:
    FEmSegundoPlano = true;
    if (DataModulePrincipal)
      DataModulePrincipal->Desconectar();
    break;
  case Qt::ApplicationActive:
    if (FEmSegundoPlano && DataModulePrincipal) {
      DataModulePrincipal->TimerConexao->start();
      DataModulePrincipal->Conectar();
    }
    FEmSegundoPlano = false;
    break;
  default: break;
  }
  // Every state, handled or not, returns true.
  return true;
}

void TFormPrincipal::keyPressEvent(QKeyEvent *AEvent) {
  // Any key but Back and Escape goes on to QWidget.
  if (AEvent->key() != Qt::Key_Back && AEvent->key() != Qt::Key_Escape) {
    QWidget::keyPressEvent(AEvent);
    return;
  }
  AEvent->accept();
  // Escape or Back closes an open drawer first, then acts as the back button when it shows, and
  // only on the first screens asks to quit.
  if (DrawerAberto())
    DrawerFechar();
  else if (FShowBackButton)
    btnVoltarClick();
  else
    ExitApplication();
}

void TFormPrincipal::btnVoltarClick() {
  // Back from the board leaves full screen and returns to the list; only other screens ask their
  // form, and a form that does not handle back leads to the quit question.
  if (QuadroAtual()) { // back from the board: the list, in the window it had
    if (isFullScreen())
      showNormal();
    IrParaMaquinaLista();
    AplicarLayout();
    return;
  }
  bool handled = false;
  if (TFormBase *f = tbcPrincipal->ActualForm())
    f->DoOnBackButton(handled);
  if (!handled)
    ExitApplication();
}

// The back and menu buttons are never shown together.
void TFormPrincipal::SetShowBackButton(bool AValue) {
  FShowBackButton = AValue;
  btnVoltar->setVisible(AValue);
  btnMenu->setVisible(!AValue);
}

void TFormPrincipal::PedirSaida() {
  // A dialog still showing its message blocks the quit; otherwise every pop-up is deleted before
  // the question is asked.
  for (QObject *o : ORBOpenPopups(layMain)) {
    auto *d = qobject_cast<TORBFMXDialog *>(o);
    if (d && d->IsShowMsg())
      return;
  }
  for (QObject *o : ORBOpenPopups(layMain))
    delete o;
  ExitApplication();
}

void TFormPrincipal::ExitApplication() {
  QList<QObject *> popups = ORBOpenPopups(layMain);
  if (!popups.isEmpty()) {
    // Back first clears stray pop-ups, oldest first, but never one still showing its message.
    for (int guard = 0; !popups.isEmpty() && guard < 1000; ++guard) {
      auto *d = qobject_cast<TORBFMXDialog *>(popups.first());
      if (d && d->IsShowMsg())
        return;
      delete popups.first();
      popups = ORBOpenPopups(layMain);
    }
    return;
  }
  QString msg, titulo, sim, nao;
  switch (LanguageId()) {
  case 1046:
    msg = QStringLiteral("Você quer sair do aplicativo agora");
    titulo = QStringLiteral("Sair do app");
    sim = QStringLiteral("Sim");
    nao = QStringLiteral("Não");
    break;
  case 22538:
    msg = QStringLiteral("¿Quieres salir de la aplicación ahora?");
    titulo = QStringLiteral("salir de la aplicación");
    sim = QStringLiteral("Si");
    nao = QStringLiteral("No");
    break;
  default:
    msg = QStringLiteral("Do you want to exit the app now");
    titulo = QStringLiteral("exit app");
    sim = QStringLiteral("Yes");
    nao = QStringLiteral("No");
    break;
  }
  // The callback quits only on mrOk; the "No" text goes before "Yes" in ShowConfirmation's
  // arguments.
  ShowConfirmation(
      layMain, msg,
      [this](TORBDialogModalResult r) {
        if (r != TORBDialogModalResult::mrOk)
          return;
        FSaindo = true; // the close event that quitting sends passes
        GuardarJanela();
        QCoreApplication::quit();
      },
      titulo, nao, sim);
}

// ---- navigation --------------------------------------------------------------------------

namespace {
// clang-format off
const TFormPrincipal::TTitulo KTituloLista{{"Machines", "Máquinas", "Máquinas"},
                                           {"Machinery list", "Lista de máquinas", "Lista de máquinas"}};
// Each title holds three UTF-8 texts per field in the order AplicarTitulo reads them: 0 for id
// 1033, 1 for 1046, 2 for 22538.
const TFormPrincipal::TTitulo KTituloAdicionar{{"New", "Novo", "Nuevo"},
                                               {"Register an equipment", "Registre o equipamento", "Registrar un equipo"}};
const TFormPrincipal::TTitulo KTituloConfiguracao{{"Configuration", "Configuração", "Configuración"},
                                                  {"Adjust your app", "Ajuste seu app", "Ajusta tu aplicación"}};
const TFormPrincipal::TTitulo KTituloInstrucao{{"Instructions", "Instruções", "Instrucciones"},
                                               {"App Details", "Detalhes do app", "Detalles de la aplicación"}};
const TFormPrincipal::TTitulo KTituloSobre{{"About", "Sobre", "Acerca de"},
                                           {"Contact information", "Informações de contato", "Información del contacto"}};
// clang-format on
} // namespace

// A title that does not depend on the language (a machine's name): a language switch leaves it.
void TFormPrincipal::DefinirTitulo(const QString &ATitulo, const QString &ADetalhe) {
  // With FTitulo cleared, AplicarTitulo on a language switch leaves this title alone.
  FTitulo = nullptr;
  MostrarTitulo(ATitulo, ADetalhe);
}

void TFormPrincipal::MostrarTitulo(const QString &ATitulo, const QString &ADetalhe) {
  txtCabecalho->setText(ATitulo);
  txtCabecalhoDetalhe->setText(ADetalhe);
  txtCabecalho->show();
}

void TFormPrincipal::UsarTitulo(const TTitulo *ATitulo) {
  // The pointer is kept and read again at each language switch, so it must outlive the screen;
  // every title passed here is a constant with static lifetime.
  FTitulo = ATitulo;
  AplicarTitulo();
}

// For another language id the title is left as it was.
void TFormPrincipal::AplicarTitulo() {
  if (!FTitulo)
    return;
  // Example: id 1046 gives index 1, so the list shows "Máquinas" over "Lista de máquinas".
  int i = -1;
  switch (LanguageId()) {
  case 1033: i = 0; break;
  case 1046: i = 1; break;
  case 22538: i = 2; break;
  default: break;
  }
  if (i >= 0)
    MostrarTitulo(QString::fromUtf8(FTitulo->Titulo[i]), QString::fromUtf8(FTitulo->Detalhe[i]));
  else
    txtCabecalho->show();
}

// The toolbar of every screen but the list and the dashboard: back button, no strip, no
// arrows, no add button.
void TFormPrincipal::PrepararToolbarSimples() {
  SetShowBackButton(true);
  layBotoes->hide();
  layQRCode->hide();
  btnAnteriorMaquina->hide();
  btnProximaMaquina->hide();
  btnAdicionar->hide();
  btnQuadro->hide();
}

void TFormPrincipal::IrParaMaquinaLista() {
  // Both bars are hidden on the way to the list; the next status tick shows the message bar again
  // while the broker is away.
  AlertaOcultar();
  MensagemOcultar();
  SetShowBackButton(false);
  // Leaving a dashboard by any way (the drawer too) stops it: its timers and live topics
  // must not outlive the screen, nor point at a machine the list may delete.
  if (auto *d = qobject_cast<TFormMaquinaCustom *>(
          tbcPrincipal->GetFormInMemory(TFormMaquinaCustom::staticMetaObject)))
    if (!d->Serial().isEmpty())
      d->Parar();
  auto *lista = tbcPrincipal->OpenForm<TFormMaquinaLista>();
  // UniqueConnection because this runs on every return to the list; without it each tap would open
  // the dashboard once per earlier visit.
  connect(lista, &TFormMaquinaLista::CardTocado, this, &TFormPrincipal::IrParaMaquina, Qt::UniqueConnection);
  AtualizarPaineis(); // the list's first opening, in a window already wide
  layBotoes->hide();
  layQRCode->hide();
  btnAnteriorMaquina->hide();
  btnProximaMaquina->hide();
  btnAdicionar->show();
  btnQuadro->show();
  UsarTitulo(&KTituloLista);
  // Redrawn on each visit, so changes made on other screens show.
  lista->DoRefresh();
  DrawerFechar();
  // Stores "list" as the view for the next start.
  GuardarVista();
}

void TFormPrincipal::IrParaQuadro() {
  // The board shows what the list shows: its filter and its search.
  auto *lista = ListaFeita();
  if (auto *d = qobject_cast<TFormMaquinaCustom *>(tbcPrincipal->GetFormInMemory(TFormMaquinaCustom::staticMetaObject)))
    if (!d->Serial().isEmpty())
      d->Parar();
  PrepararToolbarSimples();
  // Checked before OpenForm, so the choice signal is connected once, only when the board is first
  // made.
  const bool nova = !tbcPrincipal->FormIsInMemory(TFormQuadro::staticMetaObject);
  auto *quadro = tbcPrincipal->OpenForm<TFormQuadro>();
  if (nova)
    connect(quadro, &TFormQuadro::MaquinaEscolhida, this, &TFormPrincipal::IrParaMaquina);
  quadro->AplicarEsquema(FEscuro);
  // The board takes the list's search text and filter name when the list exists.
  if (lista)
    quadro->SetFiltro(lista->edtPesquisar->text(), lista->FNomeFiltro);
  quadro->DoRefresh();
  // A local static, so the pointer kept by UsarTitulo stays valid after this call.
  static const TTitulo KTituloQuadro{{"Board", "Quadro", "Tablero"},
                                     {"Every machine at a glance", "Todas as máquinas de relance",
                                      "Todas las máquinas de un vistazo"}};
  UsarTitulo(&KTituloQuadro);
  DrawerFechar();
  // Focus goes to the board so the keyboard acts on it at once.
  quadro->setFocus(Qt::OtherFocusReason);
  GuardarVista();
}

void TFormPrincipal::AlternarTelaCheia() {
  // Entering full screen always switches to the board first; leaving it keeps the current screen.
  if (isFullScreen()) {
    showNormal();
  } else {
    if (!QuadroAtual())
      IrParaQuadro();
    showFullScreen();
  }
  GuardarVista();
}

// The view and full screen, for the next start.
void TFormPrincipal::GuardarVista() {
  if (!ArquivoINI)
    return;
  const QString vista = QuadroAtual() ? QStringLiteral("board") : QStringLiteral("list");
  // Full screen counts when either the window reports it or its state flag holds it.
  const QString cheia = QString::fromLatin1(isFullScreen() || (windowState() & Qt::WindowFullScreen)
                                                ? ORBSettingsKeys::ValorVerdadeiro
                                                : ORBSettingsKeys::ValorFalso);
  // Writes only when either value changed.
  if (ArquivoINI->Read(ORBSettingsKeys::WindowView) == vista && ArquivoINI->Read(ORBSettingsKeys::WindowFullScreen) == cheia)
    return;
  ArquivoINI->Write(ORBSettingsKeys::WindowView, vista);
  ArquivoINI->Write(ORBSettingsKeys::WindowFullScreen, cheia);
  ArquivoINI->UpdateFile();
}

void TFormPrincipal::IrParaMaquinaAdicionar() {
  PrepararToolbarSimples();
  auto *tela = tbcPrincipal->OpenForm<TFormMaquinaAdicionar>();
  UsarTitulo(&KTituloAdicionar);
  DrawerFechar();
  // Called after OpenForm, so each visit to the add screen starts it again.
  tela->Inicializar();
}

void TFormPrincipal::IrParaMaquina(TMaquina *AMaquina) {
  try {
    SetShowBackButton(true);
    auto *tela = tbcPrincipal->OpenForm<TFormMaquinaCustom>();
    btnAdicionar->hide();
    btnQuadro->hide();
    layQRCode->hide();
    btnAnteriorMaquina->show();
    btnProximaMaquina->show();
    // Without a machine the strip follows the machine the dashboard still shows.
    TMaquina *m = AMaquina ? AMaquina : tela->Maquina();
    // The strip shows only for machines with the standard IoT layout, and stays hidden when there
    // is no machine at all.
    layBotoes->setVisible(m && m->GetLayout() == TMaquinaLayout::mlPadraoIoT);
    if (AMaquina) {
      DefinirTitulo(AMaquina->Nome(), AMaquina->Serial());
      SelecionarNaLista(AMaquina->Serial());
      if (DataModulePrincipal)
        DataModulePrincipal->Subscribe(TDataModulePrincipal::TopicoMaquina(ORBTopicos::tmInfo, AMaquina));
      tela->Iniciar(AMaquina);
    } else if (m) {
      DefinirTitulo(m->Nome(), m->Serial());
    }
    DrawerFechar();
  } catch (const std::exception &e) {
    if (DataModulePrincipal) // a tap or a timer called this: nothing may escape
      DataModulePrincipal->LogInsert(QStringLiteral("IrParaMaquina: ") + QString::fromUtf8(e.what()));
  }
}

void TFormPrincipal::IrParaConfiguracao() {
  UsarTitulo(&KTituloConfiguracao);
  PrepararToolbarSimples();
  auto *tela = tbcPrincipal->OpenForm<TFormConfiguracao>();
  tela->Preparar();
  DrawerFechar();
}

void TFormPrincipal::IrParaInstrucao() {
  UsarTitulo(&KTituloInstrucao);
  PrepararToolbarSimples();
  tbcPrincipal->OpenForm<TFormInstrucao>();
  DrawerFechar();
}

void TFormPrincipal::IrParaSobre() {
  UsarTitulo(&KTituloSobre);
  PrepararToolbarSimples();
  auto *tela = tbcPrincipal->OpenForm<TFormSobre>();
  tela->LayoutColor();
  DrawerFechar();
}

void TFormPrincipal::AbrirQrCode(const QString &ASerial) {
  auto *tela = tbcPrincipal->OpenForm<TFormQrCode>();
  tela->GerarQrCode(ASerial);
  DrawerFechar();
}

void TFormPrincipal::IrParaMaquinaManutencao(TMaquina *AMaquina, int AManutIndex) {
  try {
    // Checked before OpenForm, so both signals are connected once, when the screen is first made.
    const bool nova = !tbcPrincipal->FormIsInMemory(TFormMaquinaManutencao::staticMetaObject);
    auto *tela = tbcPrincipal->OpenForm<TFormMaquinaManutencao>();
    if (nova) {
      connect(tela, &TFormMaquinaManutencao::VoltarParaDashboard, this, [this] { VoltarDaManutencao({}); });
      connect(tela, &TFormMaquinaManutencao::AbrirMaquina, this, &TFormPrincipal::VoltarDaManutencao);
    }
    PrepararToolbarSimples();
    // The title is the machine's name, as its dashboard showed it.
    QString detalhe = txtCabecalhoDetalhe->text();
    switch (LanguageId()) {
    case 1033: detalhe = QStringLiteral("Record Maintenance"); break;
    case 1046: detalhe = QStringLiteral("Manutenção de Registros"); break;
    case 22538: detalhe = QStringLiteral("Mantenimiento de registros"); break;
    default: break;
    }
    // Without a machine the header keeps the dashboard's title.
    DefinirTitulo(AMaquina ? AMaquina->Nome() : txtCabecalho->text(), detalhe);
    DrawerFechar();
    tela->PrepararTela(AMaquina, AManutIndex);
  } catch (const std::exception &e) {
    if (DataModulePrincipal) // a tap called this: nothing may escape
      DataModulePrincipal->LogInsert(QStringLiteral("IrParaMaquinaManutencao: ") +
                                     QString::fromUtf8(e.what()));
  }
}

void TFormPrincipal::VoltarDaManutencao(const QString &ASerial) {
  // Empty: back to the dashboard as it was left. A serial: that machine's dashboard, looked
  // up now because it may have been deleted while the screen was open. Without either, the
  // list.
  TMaquina *m = nullptr;
  // The serial is trimmed before the lookup; a serial not found leads to the list.
  if (!ASerial.isEmpty())
    m = DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(ASerial.trimmed()) : nullptr;
  else if (auto *d = qobject_cast<TFormMaquinaCustom *>(
               tbcPrincipal->GetFormInMemory(TFormMaquinaCustom::staticMetaObject));
           d && d->Maquina()) {
    // Reopens the dashboard on its machine without starting it again, then refreshes it.
    IrParaMaquina(nullptr);
    d->DoRefresh(); // its lists may have changed meanwhile
    return;
  }
  if (m)
    IrParaMaquina(m);
  else
    IrParaMaquinaLista();
}

void TFormPrincipal::TituloTocado() {
  // Only a dashboard's title opens the QR screen; its detail line holds the machine's serial, set
  // by DefinirTitulo in IrParaMaquina.
  if (!DashboardAtual())
    return;
  try {
    AbrirQrCode(QStringLiteral("  ") + txtCabecalhoDetalhe->text());
  } catch (const std::exception &e) {
    if (DataModulePrincipal) // a tap: nothing may escape
      DataModulePrincipal->LogInsert(QStringLiteral("TituloTocado: ") + QString::fromUtf8(e.what()));
  }
}

bool TFormPrincipal::AbrirMaquina(const QString &ASerial) {
  // False, and no navigation, when there is no data module or the trimmed serial matches no
  // machine.
  TMaquina *m = DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(ASerial.trimmed()) : nullptr;
  if (!m)
    return false;
  IrParaMaquina(m);
  return true;
}

// ---- drawer ------------------------------------------------------------------------------

bool TFormPrincipal::DrawerAberto() const {
  // The scrim hides as soon as a close starts, while the drawer may still be sliding out.
  return FScrim->isVisible();
}

void TFormPrincipal::DrawerMostrar() {
  // The version texts are refreshed at every opening.
  txtVersao->setText(ORBAplicativo::VersaoExibida());
  txtVersaoData->setText(QString::fromLatin1(VersaoAplicativoData));
  PosicionarSobreposicoes();
  FScrim->show();
  FScrim->raise();
  mtwPrincipal->show();
  mtwPrincipal->raise();
  FAniDrawer->stop();
  // Drops the finished handler an interrupted close may have left, so handlers do not pile up on
  // the animation.
  FAniDrawer->disconnect(this);
  FAniDrawer->setStartValue(QPoint(-mtwPrincipal->width(), 0));
  FAniDrawer->setEndValue(QPoint(0, 0));
  FAniDrawer->start();
}

void TFormPrincipal::DrawerFechar(bool AAnimado) {
  if (!DrawerAberto())
    return;
  // Hiding the scrim first makes DrawerAberto false at once, so a repeated close returns at the
  // test above.
  FScrim->hide();
  FAniDrawer->stop();
  if (!AAnimado) {
    mtwPrincipal->hide();
    return;
  }
  // Slides from the current position, so closing during the opening goes back from where the
  // drawer is.
  FAniDrawer->setStartValue(mtwPrincipal->pos());
  FAniDrawer->setEndValue(QPoint(-mtwPrincipal->width(), 0));
  connect(FAniDrawer, &QPropertyAnimation::finished, this, [this] {
    // The handler removes itself, and the drawer is hidden only if it was not opened again
    // meanwhile.
    FAniDrawer->disconnect(this);
    if (!DrawerAberto())
      mtwPrincipal->hide();
  });
  FAniDrawer->start();
}

// ---- broker log panel --------------------------------------------------------------------

void TFormPrincipal::LogMostrar() {
  try {
    // The panel is built on its first opening and kept for later ones; it always uses the light
    // colours, whatever the scheme.
    if (!xRecLog) {
      xRecLog = new TORBRect(layMain);
      xRecLog->setObjectName(QStringLiteral("xRecLog"));
      xRecLog->SetCor(ORBCor(TORBCor::LogFundo, false));
      xRecLog->SetBorda(ORBCor(TORBCor::LogBorda, false), 1);
      xRecLog->SetRaio(5);
      auto *sombra = new QGraphicsDropShadowEffect(xRecLog);
      sombra->setBlurRadius(10);
      sombra->setOffset(1, 1);
      xRecLog->setGraphicsEffect(sombra);
      auto *v = new QVBoxLayout(xRecLog);
      v->setContentsMargins(3, 8, 3, 3);
      FLogTitulo = new QLabel(xRecLog);
      FLogTitulo->setFont(ORBFonte(20, true));
      FLogTitulo->setAlignment(Qt::AlignCenter);
      FLogTitulo->setStyleSheet(
          QStringLiteral("color:%1;background:transparent;").arg(ORBColor(TORBCor::Preto).name()));
      v->addWidget(FLogTitulo);
      xMemo = new QPlainTextEdit(xRecLog);
      xMemo->setObjectName(QStringLiteral("xMemo"));
      xMemo->setReadOnly(true);
      xMemo->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;}")
                               .arg(ORBColor(TORBCor::Branco).name(), ORBColor(TORBCor::Preto).name(),
                                    ORBColor(TORBCor::LogBorda).name()));
      v->addWidget(xMemo, 1);
      auto *h = new QHBoxLayout;
      h->addStretch();
      auto *cancelar = new QPushButton(xRecLog);
      cancelar->setObjectName(QStringLiteral("btnLogCancelar"));
      cancelar->setFont(ORBFonte(16, true));
      cancelar->setMinimumSize(100, 40);
      cancelar->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}")
                                  .arg(ORBColor(TORBCor::DialogoBotao).name()));
      connect(cancelar, &QPushButton::clicked, this, &TFormPrincipal::LogFechar);
      FLogCancelar = cancelar;
      h->addWidget(cancelar);
      v->addLayout(h);
      // Fills the title and button texts that were just built.
      retranslateUi();
    }
    xRecLog->setGeometry(layMain->rect().adjusted(20, 20, -20, -20));
    xRecLog->show();
    xRecLog->raise();
    tmrLog->start();
    // One update now, so the panel shows the log without waiting 333 ms for the timer.
    tmrLogTimer();
  } catch (...) {
    // The log panel is a diagnostic aid: it never disturbs the application.
  }
}

void TFormPrincipal::LogFechar() {
  try {
    tmrLog->stop();
    if (xRecLog)
      xRecLog->hide();
  } catch (...) {
  }
}

void TFormPrincipal::tmrLogTimer() {
  // xMemo exists only once the panel is built, so xRecLog is there too; a hidden panel does no
  // work.
  if (!xMemo || !xRecLog->isVisible() || !DataModulePrincipal)
    return;
  const QString texto = DataModulePrincipal->Log().join(QLatin1Char('\n'));
  // Sets the text only when the log changed, so the memo's scroll and selection are not reset
  // every 333 ms.
  if (xMemo->toPlainText() != texto)
    xMemo->setPlainText(texto);
}
