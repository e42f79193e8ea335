#pragma once
// TCloudSimBroker: the simulator's own broker connection, straight on libmosquitto so that
// thousands of machines cost no more than one socket. The library's network thread only
// copies packets; every event reaches the owner on the thread that owns this object.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>

struct mosquitto;
struct mosquitto_message;

class TCloudSimBroker : public QObject {
  Q_OBJECT
public:
  explicit TCloudSimBroker(QObject *AParent = nullptr);
  ~TCloudSimBroker() override;

  // Starts the network thread and the first connection attempt; reconnects by itself
  // after a lost connection. Returns false with AError set when libmosquitto refuses.
  bool Start(const QString &AHost, int APort, const QString &AUser, const QString &APassword,
             QString &AError);
  void Stop();

  bool Publish(const QString &ATopic, const QByteArray &APayload, int AQos = 0, bool ARetain = false);
  bool Subscribe(const QString &ATopic, int AQos = 0);
  // Cuts the socket without a DISCONNECT packet, as a network fault would.
  void Drop();
  bool IsConnected() const { return FConnected.load(); }

signals:
  void Connected();
  void ConnectionLost();
  void MessageReceived(const QString &ATopic, const QByteArray &APayload);

private:
  static void OnConnect(mosquitto *AMosq, void *AObj, int ARc);
  static void OnDisconnect(mosquitto *AMosq, void *AObj, int ARc);
  static void OnMessage(mosquitto *AMosq, void *AObj, const mosquitto_message *AMsg);

  mosquitto *FMosq = nullptr;
  std::atomic<bool> FConnected{false};
  bool FLoopRunning = false;
};
