#pragma once
// A private two-node RabbitMQ cluster with the MQTT plugin (scripts/rabbitmq-cluster.sh) on
// free loopback ports, with the deployment's users, started once per test program and
// stopped when the application object goes away. Tests stop, start and kill its nodes.
#include <QString>
#include <QStringList>

class QTemporaryDir;
class TORBMQTTClient;

class TORBTestCluster {
public:
  static TORBTestCluster &Instance(); // started on first use; QVERIFY(Instance().Running())
  ~TORBTestCluster();
  TORBTestCluster(const TORBTestCluster &) = delete;
  TORBTestCluster &operator=(const TORBTestCluster &) = delete;

  bool Running() const { return FRunning; }
  QString ErrorText() const { return FError; }
  // The MQTT port of node 1 or 2.
  int Port(int ANode) const { return ANode == 1 ? FPorts[0] : FPorts[1]; }
  // Node N as a user of the cloud profile would reach it: "127.0.0.1:port".
  QString Address(int ANode) const;
  // A graceful stop, a start (waits until its MQTT port answers) and a crash (SIGKILL).
  bool StopNode(int ANode);
  bool StartNode(int ANode);
  bool KillNode(int ANode);
  // The topics an MQTT client holds subscribed in the cluster (its queue's bindings, read
  // from a running node); empty when it holds none or nothing answers.
  QStringList Subscriptions(const QString &AClientId);
  // For XDG_CONFIG_HOME of mosquitto_sub and mosquitto_pub: options files that log them in on
  // node N with the cloud profile (no password on their command line).
  QString ClientConfigHome(int ANode) const;
  // Points a client at node N with the cloud profile's credentials.
  void Configure(TORBMQTTClient &AClient, int ANode) const;
  QString Folder() const;
  void Shutdown();

private:
  TORBTestCluster();
  bool Run(const QStringList &AArgs, int AMs, QString *AOutput = nullptr);
  QTemporaryDir *FDir = nullptr;
  int FPorts[2] = {0, 0};
  bool FRunning = false;
  QString FError;
};
