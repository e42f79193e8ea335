#pragma once
// TFormPrincipal: the single main window. Frames the screen container with the toolbar,
// the drawer menu, the message bar, the alert bar and the loading overlay; watches the
// broker connection every 500 ms; reacts to the application's life cycle and to the
// hardware back key; offers the navigation operations (IrPara...) to the screens.
#include "IORBNavegacao.h"
#include "IORBScreens.h"
#include "ORBVersao.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPropertyAnimation;
class QTimer;
class QToolButton;
class TFormBase;
class TFormConfiguracao;
class TFormMaquinaCustom;
class TFormMaquinaLista;
class TFormQuadro;
class TMaquina;
class TORBAvisos;
class TORBFMXMainLayout;
class TORBIniFile;
class TORBRect;

// A bar whose height is animated (message bar 0..25, alert bar 0..50).
class TORBBarra : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Altura READ Altura WRITE SetAltura)
public:
  explicit TORBBarra(QWidget *AParent = nullptr);
  int Altura() const { return FAltura; }
  void SetAltura(int AAltura);

private:
  int FAltura = 0;
};

class TFormPrincipal : public QWidget, public IORBScreenHost, public IORBNavegacao {
  Q_OBJECT
public:
  // AArquivoINI: the settings file; empty = TORBIniFile::DefaultPath().
  explicit TFormPrincipal(const QString &AArquivoINI = {}, QWidget *AParent = nullptr);
  ~TFormPrincipal() override;

  bool FEscuro = false;
  std::unique_ptr<TORBIniFile> ArquivoINI;

  // Message bar and overlay, alert bar.
  void MensagemMostrar(const QString &AMsg);
  void MensagemOcultar();
  void AlertaMostrar(const QString &AMsg);
  void AlertaOcultar();
  // Window frame colours (and the machine list's, which must be the current screen).
  void LayoutClaro();
  void LayoutEscuro();
  void AplicarLayout() { FEscuro ? LayoutEscuro() : LayoutClaro(); }
  // Switches the colour scheme of the whole window at once: FEscuro, the frame and every
  // screen made so far.
  void AplicarEsquema(bool AEscuro) override;
  void ConfigurarIni(bool AEscuro);
  // Application life cycle (the platform's state changes).
  bool HandleAppEvent(Qt::ApplicationState AState);
  bool ShowBackButton() const { return FShowBackButton; }
  void SetShowBackButton(bool AValue);
  void ExitApplication();
  // True when the store publishes a newer version than this one (numbers compared).
  static bool VersaoDesatualizada(const TVersao &AAplicativo, const TVersao &ALoja);

  // Navigation
  void IrParaMaquinaLista() override;
  void IrParaMaquinaAdicionar();
  // The shop-floor board: every machine (or the list's filter) as tiles filling the window.
  void IrParaQuadro();
  // F11: the board on the whole screen, and back.
  void AlternarTelaCheia();
  // Opens the machine's dashboard. Without a machine (back from a screen opened from the
  // dashboard) the dashboard keeps its machine, header and subscriptions.
  void IrParaMaquina(TMaquina *AMaquina) override;
  // Opens the maintenance screen on the machine's scheduled item AManutIndex.
  void IrParaMaquinaManutencao(TMaquina *AMaquina, int AManutIndex) override;
  void IrParaConfiguracao();
  void IrParaInstrucao();
  void IrParaSobre();
  // The QR code screen for a serial (the toolbar is left as it is).
  void AbrirQrCode(const QString &ASerial);
  // Opens the screen of the machine with that serial (desktop notices, back from the QR
  // code screen). False when no machine has it.
  bool AbrirMaquina(const QString &ASerial) override;
  // A tap on the toolbar title or subtitle: while the dashboard is the current screen, the
  // QR code screen of its machine ("  " + the subtitle, which holds the serial).
  void TituloTocado();

  // Toolbar title of a screen: English, Portuguese and Spanish title and subtitle.
  struct TTitulo {
    const char *Titulo[3];
    const char *Detalhe[3];
  };

  // Drawer and log panel
  void DrawerMostrar();
  void DrawerFechar(bool AAnimado = true);
  bool DrawerAberto() const;
  void LogMostrar();
  void LogFechar();

  // IORBNavegacao (the rest is above)
  bool Escuro() const override { return FEscuro; }
  QWidget *DonoPopups() override { return layMain; }
  void SetasMaquina(bool AAnterior, bool AProxima) override;
  TORBIniFile *ArquivoIni() override { return ArquivoINI.get(); }
  void AvisosAtivar(bool AAtivo) override;
  void ConexaoVerificando() override;
  void ConexaoVerificada(bool AConectado) override;

  // From this width of the window's content, the list stays on the left and the other screens
  // open beside it.
  static constexpr int LarguraMestreDetalhe = 900;
  static constexpr int LarguraPainelLista = 400;
  bool MestreDetalhe() const { return FMestreDetalhe; }
  // The list's content while it sits in the left pane (null in one column).
  QWidget *PainelLista() const { return FPainelLista; }
  // Values on the screens are marked stale (veiled, with their age) while the broker is away.
  bool Desatualizado() const;
  // The exit question for Ctrl+Q and the window's close button: stray pop-ups (a notice, a
  // dismissed card) go without a word and the question comes at once; a question already
  // showing stays the only one.
  void PedirSaida();

  // IORBScreenHost
  IORBDashboardScreen *CurrentDashboard() override;
  IORBMachineListScreen *CurrentMachineList() override;
  IORBSettingsScreen *CurrentSettings() override;
  void StatusConnecting() override;
  void ExclusaoNaoGravada(const QString &ASerial, const QString &AErro) override;

  // Named parts (tests and the screens reach them by these names)
  QWidget *layMain = nullptr;
  TORBFMXMainLayout *tbcPrincipal = nullptr;
  TORBRect *rtgToolBarFundo = nullptr;
  QToolButton *btnMenu = nullptr;
  QToolButton *btnVoltar = nullptr;
  QToolButton *btnAdicionar = nullptr;
  QToolButton *btnQuadro = nullptr;
  QToolButton *btnAnteriorMaquina = nullptr;
  QToolButton *btnProximaMaquina = nullptr;
  QWidget *layBotoes = nullptr; // the dashboard's strip: information, schedule, history
  TORBRect *rtgInfo = nullptr;
  TORBRect *rtgProgramacao = nullptr;
  TORBRect *rtgHistorico = nullptr;
  QWidget *layQRCode = nullptr;
  TORBRect *layTitulo = nullptr; // holds the title and subtitle; tapped, see TituloTocado
  QLabel *txtCabecalho = nullptr;
  QLabel *txtCabecalhoDetalhe = nullptr;
  TORBBarra *layMensagem = nullptr;
  QLabel *txtMensagem = nullptr;
  TORBBarra *recAlerta = nullptr;
  QLabel *txtAlerta = nullptr;
  QWidget *modalCarregando = nullptr;
  QLabel *lblCarregando = nullptr;
  QWidget *mtwPrincipal = nullptr;
  TORBRect *rtgFundo = nullptr;
  TORBRect *rtgMaquinas = nullptr;
  TORBRect *rtgconfig = nullptr;
  TORBRect *rtgInstrucoes = nullptr;
  TORBRect *rtgMenuSobre = nullptr;
  TORBRect *rtgRodape = nullptr;
  QLabel *txtVersao = nullptr;
  QLabel *txtVersaoData = nullptr;
  TORBRect *stMAQTT = nullptr;
  QTimer *tmrStatus = nullptr;
  QTimer *tmrLog = nullptr;
  TORBRect *xRecLog = nullptr;
  QPlainTextEdit *xMemo = nullptr;
  QPropertyAnimation *aniMensagem = nullptr;
  QPropertyAnimation *aniAlerta = nullptr;
  TORBAvisos *Avisos = nullptr; // desktop notices of alarms and machines going offline

protected:
  void showEvent(QShowEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void CriarComponentes(); // UFormPrincipalUi.cpp
  void CriarToolBar();
  void CriarDrawer();
  void CriarSobreposicoes();
  TORBRect *CriarItemMenu(QWidget *AParent, QLabel *&ATitulo, QLabel *&ADetalhe);
  void retranslateUi();
  void AplicarCores(bool AEscuro);
  void PosicionarSobreposicoes();
  void tmrStatusTimer();
  void tmrLogTimer();
  void btnVoltarClick();
  void DefinirTitulo(const QString &ATitulo, const QString &ADetalhe);
  void MostrarTitulo(const QString &ATitulo, const QString &ADetalhe);
  void AnimarBarra(TORBBarra *ABarra, QPropertyAnimation *AAni, int ADe, int APara);
  TFormMaquinaLista *ListaAtual() const;
  TFormMaquinaLista *ListaFeita() const; // the list screen once made, current or not
  TFormMaquinaCustom *DashboardAtual() const;
  // Leaving the maintenance screen: ASerial empty = the dashboard with the machine it shows.
  void VoltarDaManutencao(const QString &ASerial);
  TFormConfiguracao *ConfiguracaoAtual() const;
  // Sets the toolbar title by the language id, now and on every language switch; null:
  // the caller sets a title that does not depend on the language.
  void UsarTitulo(const TTitulo *ATitulo);
  void AplicarTitulo();
  void PrepararToolbarSimples();
  void CriarAvisos();
  void CriarAtalhos();
  void AtualizarPaineis();
  void SelecionarNaLista(const QString &ASerial);
  void MostrarPainelLista();
  void GuardarVista();
  TFormQuadro *QuadroAtual() const;
  QString TextoConectando() const;
  void RestaurarJanela();
  void GuardarJanela();

  QString FArquivoINIPath;
  bool FShowBackButton = false;
  bool FPrimeiraExibicao = true;
  bool FEmSegundoPlano = false;
  QWidget *FScrim = nullptr;
  QPropertyAnimation *FAniDrawer = nullptr;
  QLabel *FMenuTitulo[4] = {};
  QLabel *FMenuDetalhe[4] = {};
  const TTitulo *FTitulo = nullptr;
  QLabel *FLogTitulo = nullptr;
  QWidget *FLogCancelar = nullptr;
  QWidget *FCorpo = nullptr;       // the left pane and the screen container, side by side
  QWidget *FPainelLista = nullptr; // the left pane (master–detail only)
  QLabel *FDicaDetalhe = nullptr;  // the right side while the list is the current screen
  bool FMestreDetalhe = false;
  bool FSaindo = false;           // the exit was confirmed: the close event passes
  QElapsedTimer FDesconectadoDesde; // since the connection went (invalid while connected)
  bool FConectouAlgumaVez = false;
  QTimer *FGuardarJanela = nullptr; // the window's geometry, written once it settles
};

// The single main window (set by the constructor, cleared by the destructor).
extern TFormPrincipal *FormPrincipal;
