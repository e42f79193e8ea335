/*
 * Runs a private s3rver under node for tests: one object, built on the first Instance() call,
 * picks a free loopback port, starts the server on a data folder inside its own temporary folder,
 * and registers Stop so that the process ends and the folder goes away when the application object
 * is destroyed. When Start fails, Running() stays false and ErrorText says why. Endpoint and
 * Configure point storage code at the server, while ObjectFile and Objects read s3rver's files on
 * disk directly.
 */
#include "ORBTestS3.h"
#include "ORBTestBroker.h"

#include "ORBS3Storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {
// Port 0 lets the system choose a free port; the listener closes when S goes out of scope, which
// leaves the port for s3rver.
int FreePort() {
  QTcpServer S;
  S.listen(QHostAddress::LocalHost, 0);
  return S.serverPort();
}

// Used as a readiness probe: true once something accepts a TCP connection on the port within 200
// ms.
bool Listening(int APort) {
  QTcpSocket S;
  S.connectToHost(QHostAddress::LocalHost, quint16(APort));
  return S.waitForConnected(200);
}
} // namespace

TORBTestS3 &TORBTestS3::Instance() {
  static TORBTestS3 *S = [] {
    auto *T = new TORBTestS3;
    // Registered in the once-only initialiser, so Stop is queued a single time however often
    // Instance is called.
    qAddPostRoutine([] { TORBTestS3::Instance().Stop(); });
    return T;
  }();
  return *S;
}

TORBTestS3::TORBTestS3() : FDir(ORBOwnedTempDir(QStringLiteral("orbs3-"))) {
  // The port must be known before Start, which passes it on node's command line.
  FPort = FreePort();
  if (!Start())
    Stop();
}

QString TORBTestS3::Endpoint() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(FPort);
}

void TORBTestS3::Configure(TORBS3Config &AConfig) const {
  AConfig.Endpoint = Endpoint();
  // Same bucket that Start creates with --configure-bucket, so the configured bucket exists.
  AConfig.Bucket = TORBS3Config::Deploy().Bucket;
  AConfig.AccessKey = QStringLiteral("S3RVER");
  AConfig.SecretKey = QStringLiteral("S3RVER");
}

bool TORBTestS3::Running() const {
  return FProc && FProc->state() == QProcess::Running;
}

QString TORBTestS3::ObjectFile(const QString &ABucket, const QString &AKey) const {
  // s3rver keeps "<dir>/<bucket>/<key>._S3rver_object" with its metadata beside it.
  const QString F = FDir->filePath(QStringLiteral("data/%1/%2._S3rver_object").arg(ABucket, AKey));
  return QFileInfo::exists(F) ? F : QString();
}

// Lists only files directly in the bucket folder; for example "m1.png._S3rver_object" loses its
// 15-character suffix and gives "m1.png".
QStringList TORBTestS3::Objects(const QString &ABucket) const {
  QStringList Keys;
  const QString Suffix = QStringLiteral("._S3rver_object");
  for (const QString &F : QDir(FDir->filePath(QStringLiteral("data/") + ABucket))
                              .entryList({QLatin1Char('*') + Suffix}, QDir::Files))
    Keys << F.chopped(Suffix.size());
  return Keys;
}

bool TORBTestS3::Start() {
  const QString Script = QStringLiteral(ORB_SOURCE_DIR "/cloudsim/storage/node_modules/s3rver/bin/s3rver.js");
  if (!QFileInfo::exists(Script)) {
    FError = QStringLiteral("s3rver is not installed (%1); run scripts/setup.sh").arg(Script);
    return false;
  }
  QDir().mkpath(FDir->filePath(QStringLiteral("data")));
  FProc = new QProcess;
  // Output and errors go to one log file, which is read back when the server does not come up.
  FProc->setProcessChannelMode(QProcess::MergedChannels);
  FProc->setStandardOutputFile(FDir->filePath(QStringLiteral("s3rver.log")));
  ORBEndWithTheTest(*FProc);
  FProc->start(QStringLiteral("node"),
               {Script, QStringLiteral("--directory"), FDir->filePath(QStringLiteral("data")),
                QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                QString::number(FPort), QStringLiteral("--silent"), QStringLiteral("--configure-bucket"),
                TORBS3Config::Deploy().Bucket});
  if (!FProc->waitForStarted(10000)) {
    FError = QStringLiteral("node: ") + FProc->errorString();
    return false;
  }
  // The predicate also turns true when s3rver exits, so a crash ends the wait early; the extra
  // !Running() separates that case from success.
  if (!ORBWaitUntil([this] { return !Running() || Listening(FPort); }, 30000) || !Running()) {
    QFile Log(FDir->filePath(QStringLiteral("s3rver.log")));
    Log.open(QIODevice::ReadOnly);
    FError = QStringLiteral("s3rver did not start: ") + QString::fromUtf8(Log.readAll().right(2000));
    return false;
  }
  return true;
}

void TORBTestS3::Stop() {
  // Skipped when nothing runs, so a second call only removes the folder; kill follows when
  // terminate is ignored for 10 seconds.
  if (FProc && FProc->state() != QProcess::NotRunning) {
    FProc->terminate();
    if (!FProc->waitForFinished(10000)) {
      FProc->kill();
      FProc->waitForFinished(5000);
    }
  }
  FDir->remove();
}
