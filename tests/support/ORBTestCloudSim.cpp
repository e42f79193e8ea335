/*
 * Runs the cloudsim program as a child process on a broker and gathers its merged output as lines.
 * Start makes sure the shared test broker runs unless SetBrokerPort chose another, starts the
 * program and blocks until a line begins with "cloudsim ready". Only ReadOutput moves bytes into
 * FLines, keeping an unfinished line in FPartial; Output, WaitForLine and Stop all use it.
 */
#include "ORBTestCloudSim.h"
#include "ORBTestBroker.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

// Made and started on the first call and never deleted; the post routine, run as the application
// object goes, stops it and removes its folder.
TORBTestCloudSim &TORBTestCloudSim::Instance() {
  static TORBTestCloudSim *Sim = [] {
    auto *S = new TORBTestCloudSim;
    S->Start();
    qAddPostRoutine([] {
      TORBTestCloudSim::Instance().Stop();
      TORBTestCloudSim::Instance().FDir->remove();
    });
    return S;
  }();
  return *Sim;
}

TORBTestCloudSim::TORBTestCloudSim(const QStringList &AExtraArgs)
    : FArgs(AExtraArgs), FDir(ORBOwnedTempDir(QStringLiteral("orbsim-"))) {}

TORBTestCloudSim::~TORBTestCloudSim() {
  Stop();
  delete FProc;
  delete FDir;
}

QString TORBTestCloudSim::TokenLogPath() const {
  return FDir->filePath(QStringLiteral("tokens.log"));
}

qint64 TORBTestCloudSim::Pid() const {
  return FProc ? FProc->processId() : 0;
}

bool TORBTestCloudSim::Running() const {
  return FProc && FProc->state() == QProcess::Running;
}

bool TORBTestCloudSim::Start(int AMs) {
  if (Running())
    return true;
  if (!FBrokerPort) {
    TORBTestBroker &Broker = TORBTestBroker::Instance();
    if (!Broker.Running() && !Broker.Start()) {
      FError = QStringLiteral("test broker not running");
      return false;
    }
  }
  delete FProc;
  FProc = new QProcess;
  FLines.clear();
  FPartial.clear();
  FProc->setProcessChannelMode(QProcess::MergedChannels);
  const int porta = FBrokerPort ? FBrokerPort : TORBTestBroker::Instance().Port();
  QStringList Args{QStringLiteral("--host"),      QStringLiteral("127.0.0.1"),
                   QStringLiteral("--port"),      QString::number(porta),
                   QStringLiteral("--token-log"), TokenLogPath()};
  Args << FArgs;
  ORBEndWithTheTest(*FProc);
  FProc->start(QStringLiteral(ORB_CLOUDSIM_PATH), Args);
  if (!FProc->waitForStarted(5000)) {
    FError = FProc->errorString();
    return false;
  }
  // On timeout the error carries all output so far, and the process is stopped.
  if (!WaitForLine(QStringLiteral("cloudsim ready"), AMs)) {
    FError = QStringLiteral("no ready line; output:\n") + FLines.join('\n');
    Stop();
    return false;
  }
  return true;
}

void TORBTestCloudSim::Stop() {
  if (!FProc || FProc->state() == QProcess::NotRunning)
    return;
  FProc->terminate(); // the simulator says goodbye to the broker on SIGTERM
  if (!FProc->waitForFinished(5000)) {
    FProc->kill();
    FProc->waitForFinished(5000);
  }
  // Reads what the program printed before exiting, so Output() still shows its last lines.
  ReadOutput();
}

void TORBTestCloudSim::ReadOutput() {
  if (!FProc)
    return;
  // With FPartial "ab\ncd", "ab" goes to FLines and "cd" waits for its newline.
  FPartial += FProc->readAll();
  qsizetype Nl;
  while ((Nl = FPartial.indexOf('\n')) >= 0) {
    FLines << QString::fromUtf8(FPartial.left(Nl));
    FPartial.remove(0, Nl + 1);
  }
}

QStringList TORBTestCloudSim::Output() {
  QCoreApplication::processEvents();
  ReadOutput();
  return FLines;
}

bool TORBTestCloudSim::WaitForLine(const QString &APrefix, int AMs, int AFrom) {
  return ORBWaitUntil(
      [&] {
        // Each poll waits up to 5 ms for data while the program runs. AFrom skips earlier lines:
        // for example, Output().size() taken before an action matches only the lines printed after
        // it.
        if (FProc && FProc->state() != QProcess::NotRunning)
          FProc->waitForReadyRead(5);
        ReadOutput();
        for (qsizetype I = AFrom; I < FLines.size(); ++I)
          if (FLines[I].startsWith(APrefix))
            return true;
        return false;
      },
      AMs);
}
