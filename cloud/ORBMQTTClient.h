#pragma once
// TORBMQTTClient: the one wrapper around libmosquitto (MQTT 3.1.1). The library's network
// loop runs on a thread of this class; both events are delivered on the thread that owns
// the object (the GUI thread). Automatic reconnection is off: the owner reconnects.
#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <thread>

struct mosquitto;

// Connection statuses in the order the client reports them.
enum TORBConnectionStatus {
  csNotConnected = 0,
  csConnectionRejected_InvalidProtocolVersion = 1,
  csConnectionRejected_InvalidIdentifier = 2,
  csConnectionRejected_ServerUnavailable = 3,
  csConnectionRejected_InvalidCredentials = 4,
  csConnectionRejected_ClientNotAuthorized = 5,
  csConnectionLost = 6,
  csConnecting = 7,
  csReconnecting = 8,
  csConnected = 9,
};

// The log text of a status ("csConnected" ...); empty for an unknown value.
QString ConnectionStatusText(int AStatus);

class TORBMQTTClient : public QObject {
  Q_OBJECT
public:
  struct TCredentials {
    QString Username;
    QString Password;
  };
  struct TKeepAliveSettings {
    int KeepAliveInterval = 20;     // seconds
    int AutoReconnectInterval = 10; // kept for the profile; automatic reconnection is off
  };

  explicit TORBMQTTClient(QObject *AParent = nullptr);
  ~TORBMQTTClient() override;

  QString ClientID;
  QString BrokerHostName;
  int BrokerPort = 1883;
  bool UseSSL = false;
  TCredentials Credentials;
  TKeepAliveSettings KeepAliveSettings;
  // An attempt without an answer (a host that swallows packets, a peer that never sends
  // CONNACK) is abandoned after this long, so that the owner's timer can try again.
  int ConnectTimeoutMs = 15000;

  // Starts a connection attempt; never blocks on the network.
  void Connect(bool ACleanSession = true);
  void Disconnect();
  bool IsConnected() const { return FStatus == csConnected; }
  TORBConnectionStatus ConnectionStatus() const { return FStatus; }

  // Queue one packet; returns false when not connected. GUI thread.
  bool Publish(const QString &ATopic, const QByteArray &APayload, int AQos = 0, bool ARetain = false);
  bool Publish(const QString &ATopic, const QString &APayload, int AQos = 0, bool ARetain = false);
  bool Subscribe(const QString &ATopic, int AQos = 0);
  bool Unsubscribe(const QString &ATopic);

signals:
  // Raised only when the status value changes; AConnected is true exactly for csConnected.
  void OnConnectedStatusChanged(QObject *ASender, bool AConnected, int AStatus);
  void OnPublishReceived(QObject *ASender, int APacketID, const QByteArray &APayload, const QString &ATopic);

private:
  struct TSession;
  struct TInbound {
    int Generation;
    int Mid;
    QString Topic;
    QByteArray Payload;
  };

  void StopSession();
  void ConnectTimeout(int AGeneration);
  void SetStatus(int AGeneration, TORBConnectionStatus AStatus);
  void PostStatus(int AGeneration, TORBConnectionStatus AStatus);
  void PostMessage(TInbound &&AMsg);
  void DrainInbound();
  static void RunSession(std::shared_ptr<TSession> ASession);

  TORBConnectionStatus FStatus = csNotConnected;
  int FGeneration = 0;
  std::shared_ptr<TSession> FSession;

  QMutex FInboundLock;
  std::deque<TInbound> FInbound;
  bool FDrainPosted = false;
};
