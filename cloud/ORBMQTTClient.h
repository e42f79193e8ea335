#pragma once
// TORBMQTTClient: the one wrapper around libmosquitto (MQTT 3.1.1). Each connection attempt
// runs the library's network loop on a thread of its own; both events are delivered on the
// thread that owns the object (the GUI thread). Automatic reconnection is off: the owner
// reconnects.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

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

// TLS to the broker, as a profile of the deployment sets it.
struct TORBTlsProfile {
  bool Enabled = false;
  int Port = 8883;
  QString CAFile;         // the CA that signs the broker's certificate; empty: the system's CAs
  bool VerifyHost = true; // the certificate must name the host connected to
};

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

  // One address of the broker; Port 0: BrokerPort.
  struct TAddress {
    QString Host;
    int Port = 0;
  };
  // A typed address list holds at most this many (the nodes of one cluster).
  static constexpr int MaxAddresses = 16;

  QString ClientID;
  QString BrokerHostName;
  int BrokerPort = 1883;
  // Further addresses of the same broker (the other nodes of a cluster), tried in turn after
  // BrokerHostName:BrokerPort: an attempt that fails or a session that is lost sends the next
  // Connect to the next address. Empty: one address, as always.
  QList<TAddress> OtherAddresses;
  bool UseSSL = false;
  QString CAFile;            // with UseSSL, see TORBTlsProfile
  bool TLSVerifyHost = true; // with UseSSL
  TCredentials Credentials;
  TKeepAliveSettings KeepAliveSettings;
  // An attempt without an answer (a host that swallows packets, a peer that never sends
  // CONNACK) is abandoned after this long, so that the owner's timer can try again.
  int ConnectTimeoutMs = 15000;
  // Messages received but not yet delivered on the GUI thread are held up to these bounds (a
  // single larger message still passes). While a bound is reached the network thread stops
  // reading, so TCP pushes back to the broker, which applies its own queue limits.
  qsizetype MaxInboundMessages = 20000;
  qsizetype MaxInboundBytes = 8 * 1024 * 1024;
  // A received message whose payload is larger than this is dropped on the network thread,
  // never queued, and told through OnInboundDropped (MQTT allows 256 MB in one message). The
  // largest legitimate message is a photo on a FOTO topic in Base64 with line breaks, about
  // 1.37 times the picture file: this admits a 46 MB picture, many times any camera's photo.
  qsizetype MaxInboundMessageBytes = 64 * 1024 * 1024;

  // Puts a profile's TLS settings on the client: with TLS its port and CA. A profile without
  // TLS leaves port and SSL as they are, unless an earlier profile put TLS on: then it goes
  // back to plain MQTT on APlainPort.
  void ApplyTls(const TORBTlsProfile &AProfile, int APlainPort);

  // "host", "host:port" or "[IPv6]:port" (a bare IPv6 address has no port); without a port
  // ADefaultPort. False (AHost and APort left as they are) for an empty host or a port that is
  // not a number from 1 to 65535.
  static bool ParseAddress(const QString &AText, int ADefaultPort, QString &AHost, int &APort);
  // Addresses as above separated by commas or semicolons, Port 0 where none is typed. False for no address, an address that cannot be read, or more than MaxAddresses.
  static bool ParseAddressList(const QString &AText, QList<TAddress> &AList);
  // Puts an address list on the client: the first in BrokerHostName (and BrokerPort when it
  // names a port), the rest in OtherAddresses. False, and nothing changed, when it cannot be
  // read.
  bool SetAddresses(const QString &AText);
  // "host:port" of the current or last attempt; empty before the first.
  QString AddressInUse() const { return FAddressInUse; }

  // Starts a connection attempt; never blocks on the network.
  void Connect(bool ACleanSession = true);
  void Disconnect();
  bool IsConnected() const { return FStatus == csConnected; }
  TORBConnectionStatus ConnectionStatus() const { return FStatus; }
  // The cause of the last failed attempt or lost session ("127.0.0.1:1883: connection
  // refused"); empty after a successful connection.
  QString LastError() const { return FLastError; }
  // Received messages waiting for the GUI thread, and their size in bytes.
  qsizetype InboundQueued() const;
  qsizetype InboundQueuedBytes() const;

  // Queue one packet; returns false when not connected. GUI thread.
  bool Publish(const QString &ATopic, const QByteArray &APayload, int AQos = 0, bool ARetain = false);
  bool Publish(const QString &ATopic, const QString &APayload, int AQos = 0, bool ARetain = false);
  bool Subscribe(const QString &ATopic, int AQos = 0);
  bool Unsubscribe(const QString &ATopic);

signals:
  // Raised only when the status value changes; AConnected is true exactly for csConnected.
  void OnConnectedStatusChanged(QObject *ASender, bool AConnected, int AStatus);
  void OnPublishReceived(QObject *ASender, int APacketID, const QByteArray &APayload, const QString &ATopic);
  // Why an attempt failed or a session ended, right after the status it led to.
  void OnConnectionError(QObject *ASender, const QString &AMessage);
  // A message larger than MaxInboundMessageBytes was received and dropped, in its place
  // among the others.
  void OnInboundDropped(QObject *ASender, const QString &ATopic, qint64 ASize);

private:
  struct TSession;
  struct TMailbox;

  void StopSession();
  void ConnectTimeout(int AGeneration);
  void SetStatus(int AGeneration, TORBConnectionStatus AStatus, const QString &AReason = {});
  void Deliver();
  static void RunSession(std::shared_ptr<TSession> ASession);

  TORBConnectionStatus FStatus = csNotConnected;
  int FGeneration = 0;
  QString FLastError;
  bool FTlsFromProfile = false;
  // The failover position: which address the next attempt uses (0: BrokerHostName), for the
  // address list it was counted on; an attempt that failed moves it on.
  int FAddressIndex = 0;
  QString FAddressListKey;
  bool FNextAddress = false;
  QString FAddressInUse;
  std::shared_ptr<TSession> FSession;
  std::shared_ptr<TMailbox> FMailbox;
  bool FDeliveryScheduled = false;
};
