#pragma once
// TFormMaquinaManutencao: records that a scheduled maintenance item of a machine was carried
// out: which item, by whom, from when to when, a note and up to three photos, on four pages
// (general, note, photos, conclusion). The choices hold copies of the item and the
// maintainer; submitting hands a snapshot to the maintenance job (TManutencaoEnvio), and
// the conclusion page shows its texts, progress and result, its controls locked while it
// runs. The screen keeps the machine's serial only: the machine may be deleted meanwhile.
#include "ORBManutencaoEnvio.h"
#include "UFormBase.h"

#include <QImage>
#include <QList>
#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTimeEdit;
class TMaquina;
class TORBPassos;

// One photo slot: a white frame holding the picture, with a round delete button.
class TORBFotoSlot : public TORBRect {
  Q_OBJECT
public:
  explicit TORBFotoSlot(QWidget *AParent = nullptr);
  // Shows APicture (a null image empties the slot: white and hidden).
  void SetFoto(const QImage &AFoto);
  const QImage &Foto() const { return FFoto; }
  int Tag() const { return FFoto.isNull() ? 0 : 1; } // 0 empty, 1 holds a photo
  QLabel *Imagem() const { return FImagem; }
  TORBRect *Excluir() const { return FExcluir; }
  void SetEscuro(bool AEscuro);

private:
  QImage FFoto;
  QLabel *FImagem;
  TORBRect *FExcluir;
};

class TFormMaquinaManutencao : public TFormBase {
  Q_OBJECT
public:
  enum class TTab { Geral = 0, Obs = 1, Fotos = 2, Conclusao = 3 };
  static constexpr int FotoMaxima = 200; // a photo is reduced to fit this square

  Q_INVOKABLE explicit TFormMaquinaManutencao(QWidget *AParent = nullptr);

  // Fills the screen for the machine: its scheduled items (the one at AManutIndex chosen),
  // its maintainers (the first chosen), dates and times of now, no note, no photo. While a
  // job is being sent the screen stays on that job's conclusion page instead.
  void PrepararTela(TMaquina *AMaquina, int AManutIndex);
  void DoOnBackButton(bool &AHandled) override;

  TTab TabAtual() const;
  void IrParaTab(TTab ATab);
  QString Serial() const { return FSerial; }
  bool Enviando() const { return FEnvio->Enviando(); }
  TManutencaoEnvio *Envio() const { return FEnvio; }

  // Photos: a picture goes into the first empty slot (1, 2, 3), reduced to fit 200 x 200
  // and kept as its PNG reads back; false when it is null, every slot is full or a job is
  // being sent.
  bool AdicionarFoto(const QImage &AFoto);
  // Reads picture files (PNG or JPEG) into the empty slots; a file that is not one of them
  // is named in a warning. Returns how many went in.
  int AdicionarArquivos(const QStringList &AArquivos);
  void ExcluirFoto(int ASlot); // 0..2
  // The photo button: the picture chooser (SeletorFotos) and the files it returns.
  void btnTirarFotoClick();
  // A picture taken by a camera, where there is one.
  void TakePhotoFromCameraActionDidFinishTaking(const QImage &AImagem);
  // The files a user picks; by default a file dialog for PNG and JPEG pictures. Tests and
  // other platforms put their own here.
  std::function<QStringList(QWidget *AParent)> SeletorFotos;

  // What the user entered, as the job gets it.
  TManutencaoEnvioDados Instantaneo() const;
  // Submits: refused input is shown (and its entry focused); otherwise the conclusion page
  // follows the job.
  void btnManutencaoConcluirClick();
  void imgAvisoClick();

  // Named parts
  TORBRect *rtgCabecalho;
  QLabel *lblTitulo;
  QLabel *lblSubTitulo;
  TORBRect *btnTirarFoto;
  QStackedWidget *TabControlManutencao;
  QWidget *TabItemManutencaoGeral;
  QWidget *TabItemManutencaoObs;
  QWidget *TabItemManutencaoFotos;
  QWidget *tabItemManutencaoConclusao;
  QComboBox *cbbTipoManutencao;
  QComboBox *cbbManutentor;
  QDateEdit *DateEditInicio;
  QTimeEdit *TimeEditInicio;
  QDateEdit *DateEditTermino;
  QTimeEdit *TimeEditTermino;
  QPlainTextEdit *MemoManutencaoObs;
  QWidget *gridFotos;
  std::array<TORBFotoSlot *, 3> Fotos;
  QLabel *lblFotosDica; // shown while no slot holds a photo
  QProgressBar *pbEnvio;
  QLabel *txtIndicador;
  TORBRect *imgAviso;
  QLabel *lblAvisoImagem;
  QLabel *lblAviso;
  QImage imgConcluido;
  QImage imgErro;
  std::array<TORBPassos *, 4> Passos; // the step bar of each page
  TORBRect *btnManutencaoConcluir;    // the photo page's forward button

signals:
  // Back from the general page: the dashboard, with the machine it shows.
  void VoltarParaDashboard();
  // The result picture was tapped: the dashboard of the machine with this serial.
  void AbrirMaquina(const QString &ASerial);

protected:
  void retranslateUi() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void CriarComponentes(); // UFormMaquinaManutencaoUi.cpp
  QWidget *CriarGeral();
  QWidget *CriarObs();
  QWidget *CriarFotos();
  QWidget *CriarConclusao();
  QLabel *Rotulo(QWidget *AParent);
  void AplicarCores(bool AEscuro);
  void AtualizarCabecalho();
  void Passo(TTab ATab, int AAlvo); // a step bar control (TORBPassos::TAlvo) was tapped
  void PreencherItens(const QList<TManutencaoProgramada> &AItens, int AIndice);
  void PreencherManutentores(const QList<TMaquinaManutentor> &AManutentores);
  void ManutencaoAtualizada(const QString &ASerial);
  void Travar(bool AEnviando);
  void JobStatus(const QString &ATexto);
  void JobProgresso(int AValor, int AMaximo);
  void JobConcluido(bool ASucesso, const QString &AErro);
  void AtualizarDicaFotos();
  static bool AceitaArrasto(const QMimeData *AMime);
  void Soltar(const QMimeData *AMime);

  TManutencaoEnvio *FEnvio;
  QString FSerial;
  // The choices, as copies: a reply that replaces the machine's lists does not touch them.
  QList<TManutencaoProgramada> FItens;
  QList<TMaquinaManutentor> FManutentores;
  int FManutIndex = -1;
  QString FSerialEnvio; // the machine of the job being sent or last sent
  bool FEscuro = false;
  QLabel *FRotulos[4] = {};
};
