#pragma once
// TManutencaoEnvio: records one finished maintenance job in the cloud, as an asynchronous
// sequence on the GUI thread: the history entry first, confirmed by the cloud; only then
// each photo, encoded, uploaded and its row inserted, each confirmed. Once the cloud holds
// the entry the job counts as recorded (and adds the local history record), even when some
// photos could not be stored; a later start for the same maintenance sends only the photos
// still missing, under the same entry, never a second entry. The screen hands over a
// snapshot of what the user entered and shows what the signals say; it holds nothing the
// job reads.
#include "UClasseManutencao.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <array>

class TDataModulePrincipal;

// What the user entered, copied when the job starts: edits, replies that replace the
// machine's lists and a machine deleted meanwhile cannot reach a running job.
struct TManutencaoEnvioDados {
  QString Serial;
  TManutencaoProgramada Manutencao; // the chosen scheduled item (ID empty: none)
  TMaquinaManutentor Manutentor;    // the chosen maintainer (ID empty: none)
  QDateTime Inicio;
  QDateTime Fim;
  QString Obs;                 // line breaks are sent as CR LF
  std::array<QImage, 3> Fotos; // the three slots; a null image is an empty slot
};

class TManutencaoEnvio : public QObject {
  Q_OBJECT
public:
  static constexpr int ProgressoMaximo = 4; // the entry, then one step per slot

  // Which entry a refusal is about, so that the screen can focus it.
  enum class TCampo { Nenhum, Manutencao, Manutentor, Datas, Envio };
  struct TRecusa {
    TCampo Campo = TCampo::Nenhum;
    QString Mensagem; // empty: accepted
  };

  explicit TManutencaoEnvio(TDataModulePrincipal *ADM, QObject *AParent = nullptr);

  static TRecusa Validar(const TManutencaoEnvioDados &ADados);
  // Starts the job unless Validar refuses it or a job is already running; the refusal is
  // returned and nothing is sent. The history id is made here (HistoricoId()). The same
  // maintenance as the last recorded one (machine, item, maintainer, start and end) is not
  // recorded again: only its photos not yet stored are sent, under the same entry, and with
  // none left the start is refused.
  TRecusa Iniciar(const TManutencaoEnvioDados &ADados);
  // Forgets the last recorded maintenance: the next start is a new one (a new screen).
  void Esquecer();
  bool Enviando() const { return FEnviando; }
  QString HistoricoId() const { return FHistoricoId; }
  // Of the job that ended last: photos the cloud does not hold (not encoded, refused by the
  // storage, their row refused or unconfirmed).
  int FotosNaoGravadas() const { return FFotosNaoGravadas; }

  // How long an error message stays before the job goes on (the screen shows it).
  int PausaErroMs = 2000;

signals:
  void Status(const QString &ATexto); // "Recording history!", "Sending photo 1/2", errors
  void Progresso(int AValor, int AMaximo);
  // The end: ASucesso when the cloud holds the entry (FotosNaoGravadas() may still be above
  // 0); AErro is the first failure's message, empty when everything was stored.
  void Concluido(bool ASucesso, const QString &AErro);

private:
  void Passo(const std::function<void()> &AFn); // next step on the event loop, guarded
  void RegistrarHistorico();
  void HistoricoRegistrado(const QString &AErro);
  void ProximaFoto();
  void FotoRegistrada(int ANumero, const QString &AErro);
  void Falhou(const QString &AStatus, const QString &AErro, const std::function<void()> &AEntao);
  void Avancar();
  void Finalizar();

  static bool MesmaManutencao(const TManutencaoEnvioDados &A, const TManutencaoEnvioDados &B);

  QPointer<TDataModulePrincipal> FDM;
  TManutencaoEnvioDados FDados;
  QString FHistoricoId;
  QString FErro;
  bool FEnviando = false;
  // The last maintenance whose entry the cloud confirmed, and the photos it holds under it.
  bool FGravado = false;
  TManutencaoEnvioDados FGravada;
  QList<QImage> FFotosGravadas;
  QString FIdGravado;
  bool FRepeticao = false;         // this job adds photos to FGravada's entry
  bool FEntradaConfirmada = false; // the cloud holds this job's entry
  std::array<bool, 3> FEnviar{};   // the slots this job sends
  int FFotosNaoGravadas = 0;
  int FSlot = 0;
  int FFoto = 0;
  int FTotalFotos = 0;
  int FProgresso = 0;
  QImage FFotoAtual;
};
