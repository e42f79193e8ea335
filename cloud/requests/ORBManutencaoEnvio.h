#pragma once
// TManutencaoEnvio: records one finished maintenance job in the cloud, as an asynchronous
// sequence on the GUI thread: the history entry first, confirmed by the cloud; only then
// each photo, uploaded and its row inserted, each confirmed. Only a job confirmed whole adds
// the local history record. The screen hands over a snapshot of what the user entered and
// shows what the signals say; it holds nothing the job reads.
#include "UClasseManutencao.h"

#include <QImage>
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
  // returned and nothing is sent. The history id is made here (HistoricoId()).
  TRecusa Iniciar(const TManutencaoEnvioDados &ADados);
  bool Enviando() const { return FEnviando; }
  QString HistoricoId() const { return FHistoricoId; }

  // How long an error message stays before the job goes on (the screen shows it).
  int PausaErroMs = 2000;

signals:
  void Status(const QString &ATexto); // "Recording history!", "Sending photo 1/2", errors
  void Progresso(int AValor, int AMaximo);
  // The end: success only when the cloud confirmed the entry and every photo; AErro is the
  // first failure's message otherwise.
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

  QPointer<TDataModulePrincipal> FDM;
  TManutencaoEnvioDados FDados;
  QString FHistoricoId;
  QString FErro;
  bool FEnviando = false;
  int FSlot = 0;
  int FFoto = 0;
  int FTotalFotos = 0;
  int FProgresso = 0;
};
