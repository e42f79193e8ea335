#pragma once
// TFormConfiguracao: the settings screen. Colour scheme, broker connection (the cloud or a
// broker on the shop's network) and language, plus the desktop notices switch. Theme and
// language apply to the whole window at once and are stored at once; a connection profile
// is stored only once it has connected.
#include "IORBScreens.h"
#include "UFormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QTimer;
class TORBFMXDialog;

class TFormConfiguracao : public TFormBase, public IORBSettingsScreen {
  Q_OBJECT
public:
  Q_INVOKABLE explicit TFormConfiguracao(QWidget *AParent = nullptr);

  // Theme radio buttons: each acts when its own button is checked.
  void AplicarTemaClaro();
  void AplicarTemaEscuro();
  // Stores the current language and sets the texts chosen by its id.
  void AplicarIdioma();
  void lb_IdiomasItemClick(int ARow);
  void ComboBox1Change(int AIndex);
  void Rectangle1Click();
  // The connection came up while this screen is current: store the profile it applied.
  void SalvarConexao() override;
  void Timer1Timer();
  void DoOnBackButton(bool &AHandled) override;
  void AplicarEsquema(bool AEscuro) override;
  void chkAvisosClick(bool AAtivo);
  // Checks the theme button of the current scheme (running its handler) and selects the
  // stored language; the main window calls it each time it opens this screen.
  void Preparar();
  // True from a profile switch until its one check ran or the connection came up.
  bool Verificando() const;
  // True from a profile switch until it is stored (it connected) or given up.
  bool PerfilPendente() const { return FPerfilPendente; }
  // The notice shown when the screen is left without a connection and the stored profile
  // comes back, in the current language.
  static QString AvisoPerfilRestaurado();
  // The message of the last failed check (empty when none).
  QString MensagemFalha() const { return FMensagemFalha; }

  TORBRect *rtg_background;
  TORBRect *rtgTema;
  TORBRect *rtgThema;
  QLabel *txt_thema;
  QRadioButton *RadioButton1;
  QRadioButton *RadioButton2;
  TORBRect *rtg_Selecao_connection;
  QLabel *txt_selecao_conexao;
  TORBRect *rtg_conexoes;
  QComboBox *ComboBox1;
  QWidget *lyt_local;
  QLineEdit *edt_conexao_local;
  TORBRect *Rectangle1;
  // The broker address the client uses or tries now: with a list of a cluster's nodes it
  // tells which one.
  QLabel *txtEnderecoEmUso;
  TORBRect *rtg_selecao_Idioma;
  QLabel *txtSelecaoIdioma;
  TORBRect *rtg_idiomas;
  QListWidget *lb_Idiomas;
  QListWidgetItem *ListBoxItem1;
  QListWidgetItem *ListBoxItem2;
  QListWidgetItem *ListBoxItem3;
  TORBRect *rtg_avisos;
  QCheckBox *chkAvisos;
  QTimer *Timer1;

protected:
  void retranslateUi() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  enum class TPerfil { Nenhum, Nuvem, Local };
  void CriarComponentes();
  void TextosPorIdioma();
  void Reconectar();
  void IniciarVerificacao();
  void MostrarPerfilSalvo();
  // The screen was left: a profile applied here that never connected gives way to the
  // stored one.
  void SairSemConfirmar();
  QString TextoFalha() const;
  void MostrarEnderecoEmUso();

  TPerfil FPerfilAplicado = TPerfil::Nenhum;
  QString FHostAplicado;
  QString FEnderecoAplicado; // as typed: host or host:port
  bool FPerfilPendente = false;
  int FPortaAplicada = 0;
  QString FUsuarioAplicado;
  int FUltimoStatus = -1; // last final status since the switch; -1 = none yet
  QString FMensagemFalha;
  bool FEscuro = false;
};
