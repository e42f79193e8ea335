#pragma once
// A cloudsim process on the test broker (TORBTestBroker), started and stopped by the test.
// Instance() is the shared one of a test program (default options), started on first use
// and stopped when the application object goes away; tests that need failure modes or a
// database make their own with extra options.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;
class QTemporaryDir;

class TORBTestCloudSim {
public:
  static TORBTestCloudSim &Instance();

  explicit TORBTestCloudSim(const QStringList &AExtraArgs = {});
  ~TORBTestCloudSim();
  TORBTestCloudSim(const TORBTestCloudSim &) = delete;
  TORBTestCloudSim &operator=(const TORBTestCloudSim &) = delete;

  // Another broker than the test broker (a cluster's node), before Start.
  void SetBrokerPort(int APort) { FBrokerPort = APort; }
  // Starts against the test broker and waits for "cloudsim ready".
  bool Start(int AMs = 60000);
  void Stop();
  bool Running() const;
  qint64 Pid() const;

  QString TokenLogPath() const;
  // Everything the simulator printed so far, one line per entry (events are processed).
  QStringList Output();
  // Waits until a printed line starts with APrefix; counts lines from AFrom on.
  bool WaitForLine(const QString &APrefix, int AMs = 5000, int AFrom = 0);
  QString ErrorText() const { return FError; }

private:
  void ReadOutput();
  QStringList FArgs;
  int FBrokerPort = 0; // 0: the test broker's
  QProcess *FProc = nullptr;
  QTemporaryDir *FDir = nullptr;
  QByteArray FPartial;
  QStringList FLines;
  QString FError;
};
