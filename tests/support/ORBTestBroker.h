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
  // A further broker of the test's own (a second one for the local profile, a refusing one,
  // further listeners and certificates ...): AUsuarios says whose logins it knows, AExtraConf
  // is appended to its configuration; FreePort() gives ports for further listeners. Started
  // at once and stopped when the object goes.
  explicit TORBTestBroker(TUsuarios AUsuarios, const QString &AExtraConf = {});
  explicit TORBTestBroker(const QString &AExtraConf) : TORBTestBroker(TodosPerfis, AExtraConf) {}
  ~TORBTestBroker();
  TORBTestBroker(const TORBTestBroker &) = delete;
  TORBTestBroker &operator=(const TORBTestBroker &) = delete;
  static int FreePort();
  QString LogText() const; // what mosquitto wrote so far
  QString Folder() const;  // configuration, password file and log
  // For XDG_CONFIG_HOME of mosquitto_sub and mosquitto_pub: options files that log them in
  // here with the cloud profile, so that no password goes on their command line.
  QString ClientConfigHome() const;
  // Stops the broker and removes its folder; the program's exit does this.
  void Shutdown();
  bool Start();
  void Stop();
  bool Running() const;
  int Port() const { return FPort; }
  // The broker's process id, for signals sent from any thread (kill, stop, continue).
  qint64 Pid() const;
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
  // On another broker (a cluster's node) with the cloud profile's credentials.
  explicit TORBTestProbe(int APort);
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

// The kernel ends the process started by AProc when this test program dies, however it dies
// (an assertion, a sanitizer report, the watchdog), instead of leaving it to init. Call
// before start(), on the thread that stays alive for the whole program (the main thread).
void ORBEndWithTheTest(QProcess &AProc);

// A temporary folder named APrefix + "XXXXXX" that records the test program owning it, so
// that ORBRemoveAbandoned can tell the folders of test programs that died from live ones.
QTemporaryDir *ORBOwnedTempDir(const QString &APrefix);
// Removes the owned folders with APrefix whose test program is gone; returns how many.
int ORBRemoveAbandoned(const QString &APrefix);
