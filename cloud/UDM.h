#pragma once
// TDataModulePrincipal: the central data module. Owns the broker client, the machine
// registry and its local file, the pending-query table and the session log. Created first,
// reached through the global DataModulePrincipal, used on the GUI thread only (except the
// serialised pending-query operations).
#include "ORBDeploy.h"
#include "ORBMQTTClient.h"
#include "ORBS3Storage.h"
#include "ORBVersao.h"
#include "UClasseMaquina.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IORBScreenHost;
struct TORBRequisicao;
class TFCMRegistration;
namespace ORBDeploy {
struct TTls;
}

// The TLS settings of a deployment profile (ORBDeploy::CloudTls ...) for the broker client.
TORBTlsProfile ORBTlsDoPerfil(const ORBDeploy::TTls &APerfil);

using TQueryReplyProc = std::function<void(const QString &AId, const QString &APayload)>;
// Told why a query ended without an answer: the cloud's "[FireDAC]" text, no reply within
// the caller's time, or the broker connection lost while waiting (the reply topic is gone).
using TQueryErrorProc = std::function<void(const QString &AId, const QString &AMessage)>;
// The first AMaximo characters of an outside text (a reply, a service's message) for a log
// line: one answer cannot flood the session log.
QString ORBTrecho(const QString &ATexto, int AMaximo = 200);

class TDataModulePrincipal : public QObject {
  Q_OBJECT
public:
  // AMachineFile: the local machine file; empty = "mtbMaquinas.xml" in the documents folder.
  explicit TDataModulePrincipal(QObject *AParent = nullptr, const QString &AMachineFile = {});
  ~TDataModulePrincipal() override;

  TORBMQTTClient *MQTTClient;
  // Broker ports of the cloud and local profiles (deployment values; tests point them at
  // private brokers on free ports).
  int PortaNuvem = ORBDeploy::BrokerPort;
  int PortaLocal = ORBDeploy::LocalPort;
  QTimer *TimerConexao; // 2 s reconnect tick
  QTimer *SolicitarH1;  // 1 h registration tick
  // Saves asked for by the dispatch are gathered for this long and written once: a start-up
  // that receives every machine's retained photo must not rewrite the file per message.
  QTimer *TimerSalvar;
  // Push-token exchange (UDMPush.cpp); nothing requests a token on the desktop.
  TFCMRegistration *push = CriarPush();

  // Broker session. Conectar also (re)starts the reconnect tick: whoever asks for a
  // connection wants it kept. Only Desconectar stops the tick (going to the background,
  // quitting); a profile switch (Desconectar + Conectar) therefore keeps reconnecting.
  void Conectar();
  void Desconectar();
  void Publish(const QString &ATopic, const QString &APayload);
  void Subscribe(const QString &ATopic);
  void Unsubscribe(const QString &ATopic);
  void LogInsert(const QString &AMsg);
  const QStringList &Log() const { return FLog; }

  // Inbound dispatch (the client's OnPublishReceived)
  void MQTTClientPublishReceived(QObject *ASender, int APacketID, const QByteArray &APayload,
                                 const QString &ATopic);
  void MQTTClientConnectedStatusChanged(QObject *ASender, bool AConnected, int AStatus);

  // Registry (the list owns its records)
  const std::vector<std::unique_ptr<TMaquina>> &Maquinas() const { return FMaquinas; }
  int MaquinasTag() const { return FMaquinasTag; }
  void MaquinaAdicionar(TMaquina *AMaquina); // takes ownership; a failed save raises
  void MaquinaDeletar(TMaquina *AMaquina);
  void MaquinaDesregistrar(TMaquina *AMaquina);
  void MaquinaRegistrarTodas();
  void MaquinaRegistrarInfo(TMaquina *AMaquina);
  void MaquinaRegistrarCompleto(TMaquina *AMaquina);
  void MaquinaSolicitarMetaData(TMaquina *AMaquina);
  void MaquinaListaSalvar(); // raises EORBError when the list cannot be stored
  void MaquinaListaCarregar();
  TMaquina *FindMachineBySerial(const QString &ASerial) const;
  QList<TMaquina *> FindMachineByModel(const QString &AModelID) const;
  QList<TMaquina *> FindMachineBySerialPrefix(const QString &APrefix) const;
  QString GetLayoutPadrao() const { return FLayoutPadraoValor; }
  QString MaquinasArquivo() const { return FMaquinasArquivo; }
  // Characters of the machine file's text columns; longer texts cannot be stored.
  static constexpr int TamanhoTexto = 100;
  static QString ArquivoMaquinasPadrao(); // "mtbMaquinas.xml" in the documents folder

  // Remote queries
  void SendQuery(const QString &AGUID, const QString &AQuery);
  // Draws a query id that is not pending, stores AProc under it and sends AQuery; returns
  // the id, or empty when not connected. Safe from a worker thread (runs on the GUI thread).
  // With AErro, a "[FireDAC]" reply, a reply AProc refuses (raises), a lost connection or
  // (ATimeoutMs > 0) no reply in time ends the query through AErro with the reason; without
  // it a refused or "[FireDAC]" reply is a session-log line, and a lost connection or a
  // missing reply leaves the entry waiting, as before.
  QString IssueQuery(const QString &AQuery, TQueryReplyProc AProc, TQueryErrorProc AErro = {},
                     int ATimeoutMs = 0);
  static QString NewQueryId();
  int QueryProcessamentosCount() const;
  bool QueryPendente(const QString &AId) const;
  void QueryArmazenar(const QString &AId, TQueryReplyProc AProc); // serialised with the GUI thread

  // Maintenance requests and photo storage (cloud/requests/UDMManutencao.cpp). A select's
  // reply replaces the list of the serial it asked for, whole (no rows: an empty list), and
  // then signals ManutencaoAtualizada. Return the query id, empty when not connected.
  QString MaquinaSolicitarManutencaoHistorico(const QString &ASerial);
  QString MaquinaSolicitarManutencaoProgramada(const QString &ASerial);
  QString MaquinaSolicitarManutentores(const QString &ASerial);
  // The inserts report the cloud's verdict through ADone: an empty AErro once the cloud
  // confirmed, else why not ("[FireDAC]..." text, no answer in TempoRespostaMs, connection
  // lost or missing, storage refusal). ADone is never called from inside the call.
  using TRegistroProc = std::function<void(const QString &AErro)>;
  using TRegistroFotoProc = std::function<void(const QString &AChave, const QString &AErro)>;
  void MaquinaRegistrarHistoricoManutencao(const QString &AGuid, const QString &ASerial,
                                           const QString &AManutencaoID, const QString &AManutentorID,
                                           const QDateTime &ADataIni, const QDateTime &ADataFim,
                                           const QString &AObs, TRegistroProc ADone);
  // Uploads one PNG, then inserts its photo row; no row is sent for a refused upload, and an
  // empty APng is refused without an upload.
  void MaquinaRegistrarHistoricoManutencaoFoto(const QString &AManutencaoID, const QByteArray &APng,
                                               TRegistroFotoProc ADone);
  QString S3Upload(const QByteArray &AFile, TORBS3Storage::TUploadProc ADone);
  void S3Download(const QString &AGuid, TORBS3Storage::TDownloadProc ADone);
  TORBS3Storage *S3;                               // the photo bucket
  int TempoRespostaMs = 20000;                     // how long an insert waits for the cloud's answer
  // New DADOS keys dropped past a machine's bound are told in the log at most once this often.
  int IntervaloAvisoChavesMs = 60000;
  void ManutencaoRecebida(const QString &ASerial); // signals, and redraws the dashboard showing it

  // Identities and request identifiers. Fdevice_id is this installation's identity towards
  // the cloud (its device topic "/IoT/<id>", the token and registration lines): 32 upper-case
  // hexadecimal digits. The data module starts with one drawn for this run only; the app
  // hands in the one kept in its settings file before the first connection.
  QString Fdevice_id;
  static QString NovoDeviceId();                       // a fresh random one
  static bool DeviceIdValido(const QString &AId);      // 32 hexadecimal digits
  // False (nothing changes) for a text that is not a device id. While connected, the old
  // device topic is dropped and the machines are registered again under the new one.
  bool DefinirDeviceId(const QString &AId);
  QString fdevice_token;
  bool Fprimeiravez = true;
  TVersao VersaoLoja() const { return FVersaoLoja; }
  QString GuidAlarme() const { return FGAlarme; }
  QString GuidProgHora() const { return FGProgHora; }
  QString GuidProg24Hora() const { return FGProg24Hora; }
  QString GuidProg7Dias() const { return FGProg7Dias; }
  QString GuidProg30Dias() const { return FGProg30Dias; }
  QString GuidStatusHora() const { return FGStatusHora; }
  QString GuidStatus24Hora() const { return FGStatus24Hora; }
  QString GuidStatusbar() const { return FGStatus7DiaBar; }
  QString GuidStatus7Dias() const { return FGStatus7DiaPizza; }
  QString GuidStatusBarra24Hora() const { return FGStatusB24Horas; }
  QString GuidStatus30Dias() const { return FGStatus30; }
  QString GuidPotLinha() const { return FGPotHora; }
  QString GuidPotBarra() const { return FGPot24Hora; }

  // History requests (cloud/requests/): each subscribes "/IoT/" + AGuid, then publishes on
  // the machine's request topic with bounds from one reading of the clock.
  using TRelogio = std::function<QDateTime()>;
  void SetRelogio(TRelogio ARelogio); // tests pin the clock; empty = the local wall clock
  void MaquinaSolicitarAlarme(const QString &ASerial, double Ahora, const QString &AGuid);
  void MaquinaSolicitarResumo(const QString &ASerial, double Ahora, const QString &Atag,
                              const QString &AGuid);
  void MaquinaSolicitarProgramasHora(const QString &ASerial, double Ahora, const QString &Atag,
                                     const QString &AGuid);
  void MaquinaSolicitarConsolidadoHora(const QString &ASerial, double Ahora, const QString &Atag,
                                       const QString &AtipoChart, const QString &AGuid);
  void MaquinaSolicitarConsolidadoDia(const QString &ASerial, double Adia, const QString &Atag,
                                      const QString &AtipoChart, const QString &AGuid);
  // Today's state shares of ASerial (a consolidation "H|P" with tag "99" from local midnight
  // to now) on a reply identifier of its own, answered outside the dashboard's routing:
  // AResposta gets the answer text once. Returns the identifier, empty when nothing was sent
  // (not connected, a serial that is no topic level). Nothing times out here: a caller that
  // stops waiting calls CancelarResposta, which drops the route and its topic.
  using TRespostaProc = std::function<void(const QString &AResposta)>;
  QString MaquinaSolicitarParticipacaoHoje(const QString &ASerial, TRespostaProc AResposta);
  void CancelarResposta(const QString &AGuid);
  int RespostasPendentes() const { return int(FRespostasAvulsas.size()); }
  // New reply identifiers (the dashboard calls it at every Iniciar and period change); the
  // old reply topics are unsubscribed and their late answers no longer route anywhere.
  void RenovarGuids();
  // Push notification hooks and token lines (UDMPush.cpp). The two hooks do nothing on the
  // desktop, which has no push service.
  void PushNotification() {}
  void IniciarNotification() {}
  void pushTokenReceived(QObject *ASender, const QString &AFcmToken);
  void pushRegistrationFail(QObject *ASender, int AErrorCode, const QString &AErrorMsg,
                            const QString &AResponse);
  // One line serial|AProjectID|ADeviceToken per registered machine, in registry order.
  void RegistrarToken(const QString &AProjectID, const QString &ADeviceToken);

  // The app registers the screens it shows; null = no screen reachable (tests, start-up).
  void SetScreenHost(IORBScreenHost *AHost) { FScreenHost = AHost; }
  IORBScreenHost *ScreenHost() const { return FScreenHost; }

  // Topic helpers (topic scheme)
  static QString TopicoMaquina(int AIndex, const TMaquina *AMaquina);
  static QString TopicoRequisicao(int AIndex, const TMaquina *AMaquina);
  static QString TopicoLayout(const TMaquina *AMaquina);
  static QString TopicoFoto(const TMaquina *AMaquina);

signals:
  // A maintenance list of the machine ASerial changed (a reply, a confirmed job).
  void ManutencaoAtualizada(const QString &ASerial);
  // A machine's status text or alarm flag changed through the device stream; the record
  // already holds the new state. Only changes are reported, never a repeated line.
  void MaquinaEstadoMudou(const QString &ASerial, const QString &AStatusAnterior, bool AAlarmeAnterior);

private:
  friend class TORBDispatch;
  bool TopicoSeguro(const QString &ATopic, const char *AOperacao);
  TFCMRegistration *CriarPush();
  void RenovarMaquinasTag();
  void ReindexarSeriais();
  void Anexar(TMaquina *AMaquina);
  static TMaquina *NovaMaquinaPadrao();
  void SalvarSilencioso(); // saves from the dispatch: gathered, retried until one succeeds
  void TimerSalvarTimer();
  void SalvarFalhou(const QString &AMotivo); // logs, and tries again later and at the end
  void GuardarIlegivel(const QString &AMotivo);
  void ReplyHandler(const QStringList &ATopic, const QString &APayload);
  void QueryFalhar(const QString &AId, quint64 ASeq, const QString &AMessage);
  void QueryFalharConexao();
  void SolicitarHistorico(const QString &AGuid, const std::optional<TORBRequisicao> &ARequisicao);
  QDateTime Agora() const;

  QString FLayoutPadraoValor;
  std::vector<std::unique_ptr<TMaquina>> FMaquinas;
  QStringList FLog;
  struct TQueryPendente {
    TQueryReplyProc Proc;
    TQueryErrorProc Erro;
    quint64 Seq = 0; // tells a timeout of this query from one of an older query with its id
  };
  QHash<QString, TQueryPendente> FQueryProcessamentos;
  quint64 FQuerySeq = 0;
  int FMaquinasTag = 0;
  TVersao FVersaoLoja;
  QString FGAlarme, FGProgHora, FGProg24Hora, FGProg7Dias, FGProg30Dias, FGStatusHora, FGStatus24Hora,
      FGStatus7DiaBar, FGStatus7DiaPizza, FGStatusB24Horas, FGStatus30, FGPotHora, FGPot24Hora, FGuidH1;
  QHash<QString, TMaquina *> FPorSerial; // first machine per serial: O(1) lookups
  QString FMaquinasArquivo;
  bool FSalvarPendente = false; // the list changed since the last successful save
  int FFalhasSalvar = 0;        // saves failed in a row (the retry waits longer each time)
  IORBScreenHost *FScreenHost = nullptr;
  QHash<QString, TRespostaProc> FRespostasAvulsas; // reply identifier -> its one answer
  TRelogio FRelogio;
  qint64 FChavesDescartadas = 0;    // new DADOS keys dropped and not yet told
  QElapsedTimer FChavesAvisoRelogio; // since the last line about them
};

// The single global instance (set by the constructor, cleared by the destructor).
extern TDataModulePrincipal *DataModulePrincipal;
