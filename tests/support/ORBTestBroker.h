#pragma once
// A private mosquitto on a free loopback port, with the deployment's credentials, started
// once per test program and stopped when the application object goes away. Tests can stop
// and restart it (same port) to exercise reconnection.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QProcess;
class QTemporaryDir;
class TORBMQTTClient;

class TORBTestBroker {
public:
  // Whose users the broker knows: every profile's, or all but the local profile's (a broker
  // that refuses that login).
  enum TUsuarios { TodosPerfis, SemPerfilLocal };
  static TORBTestBroker &Instance(); // started on first use; QVERIFY(Instance().Running())
  // A further private broker (a second one for the local profile, a refusing one), started
  // at once and stopped when the object goes.
  explicit TORBTestBroker(TUsuarios AUsuarios);
  ~TORBTestBroker();
  TORBTestBroker(const TORBTestBroker &) = delete;
  TORBTestBroker &operator=(const TORBTestBroker &) = delete;
  bool Start();
  void Stop();
  bool Running() const;
  int Port() const { return FPort; }
  QString Host() const { return QStringLiteral("127.0.0.1"); }
  // Points a client at this broker with the cloud profile's credentials.
  void Configure(TORBMQTTClient &AClient) const;
  // What the broker logged of a client's subscriptions, in order: "+<topic>" for a
  // subscription, "-<topic>" for an unsubscription.
  QStringList Assinaturas(const QString &AClientId) const;

private:
  bool WaitListening(int AMs) const;
  QProcess *FProc = nullptr;
  QTemporaryDir *FDir = nullptr;
  int FPort = 0;
};

// An independent observer on the broker: records what arrives on its subscriptions.
class TORBTestProbe : public QObject {
  Q_OBJECT
public:
  struct TMsg {
    QString Topic;
    QByteArray Payload;
  };
  TORBTestProbe();
  ~TORBTestProbe() override;
  bool Connect(int AMs = 5000);
  // Subscribes and waits until the broker has the subscription in place.
  bool Subscribe(const QString &ATopic, int AMs = 5000);
  bool Publish(const QString &ATopic, const QByteArray &APayload, bool ARetain = false, int AQos = 0);
  // Waits for a message on ATopic (exact) whose payload passes AMatch (empty = any).
  bool WaitFor(const QString &ATopic, int AMs = 5000, const QByteArray &AContains = {});
  QList<TMsg> On(const QString &ATopic) const;
  QList<TMsg> Messages;
  TORBMQTTClient *Client;

private:
  int FSync = 0;
};

// Processes events until APred is true or AMs passed.
bool ORBWaitUntil(const std::function<bool()> &APred, int AMs = 5000);
