#pragma once
// TCloudSim: the simulated cloud on one broker connection. Publishes the retained content of
// every machine and model, answers registrations, GET requests and (with a database) SQL
// statements, streams live values at a fixed overall rate, records token lines, and on
// request misbehaves in the named failure modes.
#include "CloudSimFleet.h"
#include "CloudSimHistory.h"
#include "CloudSimOptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <map>
#include <memory>

class TCloudSimBroker;
class TCloudSimSql;

class TCloudSim : public QObject {
  Q_OBJECT
public:
  explicit TCloudSim(const TCloudSimOptions &AOptions, QObject *AParent = nullptr);
  ~TCloudSim() override;

  bool Start(QString &AError);

private:
  void BrokerConnected();
  void BrokerLost();
  void MessageReceived(const QString &ATopic, const QByteArray &APayload);

  void PublishRetained();
  void PublishMachineContent(const TSimMachine &AMachine);
  void PublishModelContent(const TSimModel &AModel);
  void PublishPhoto(const QString &ATopic, quint32 ASeed);
  // Every message that is not start-up content goes through here, so that the failure
  // modes (duplicate, late) apply to all of it.
  void Emit(const QString &ATopic, const QByteArray &APayload, bool ARetain = false);
  void Send(const QString &ATopic, const QByteArray &APayload, bool ARetain);
  void FlushLate();
  void ArmDrop();
  void ArmMetadata();

  void HandleRegistration(const QString &ASerial, const QByteArray &APayload);
  void HandleGet(const QString &ASerial, const QByteArray &APayload);
  void HandleToken(const QByteArray &APayload);
  void HandleHistory(const QString &ASerial, TCloudSimHistory::TKind AKind, const QByteArray &APayload);
  QByteArray Malformed(QByteArray AAnswer);
  void FlushHistory();
  void SeedMachine(const TSimMachine &AMachine);

  void StreamTick();
  void StreamEvent(TSimMachine &AMachine);
  void MalformedEvent(TSimMachine &AMachine);
  void HeaderEvent(TSimMachine &AMachine);
  void MetadataEvent(TSimMachine &AMachine);
  QString ModelName(const TSimMachine &AMachine) const;
  QByteArray InfoText(const TSimMachine &AMachine) const;
  QByteArray ChartText(const TSimMachine &AMachine, const QString &AKey) const;
  static bool WholePayloadKey(const TSimMachine &AMachine, const QString &AKey);
  void SendStatus(const TSimMachine &AMachine);
  void SendAlarm(const TSimMachine &AMachine);
  QString LayoutTopic(const TSimMachine &AMachine) const;
  QString PhotoTopic(const TSimMachine &AMachine) const;
  static void Out(const QString &ALine);

  TCloudSimOptions FOptions;
  TSimFleet FFleet;
  TCloudSimBroker *FBroker;
  TCloudSimSql *FSql = nullptr;
  std::unique_ptr<TCloudSimHistory> FHistory; // with a database
  QTimer FHistoryTimer;
  QRandomGenerator FRng;
  QTimer FStreamTimer;
  QTimer FLateTimer;
  QTimer FDropTimer;
  QTimer FMetaTimer;
  QElapsedTimer FClock;
  qint64 FLastTick = 0;
  double FBudget = 0;
  bool FRetainedDone = false;
  bool FReady = false;
  QString FBarrierTopic;
  QFile FTokenLog;
  std::vector<TSimMachine *> FRegistered;
  struct TLate {
    QString Topic;
    QByteArray Payload;
    bool Retain;
  };
  std::multimap<qint64, TLate> FLate; // due time -> message
};
