/*
 * Runs a private MariaDB server for the tests from a fresh data folder inside an owned temporary
 * folder. The constructor picks a free TCP port and calls Start. Start writes the simulator's
 * connection spec file, initializes the data, starts mariadbd on loopback and a Unix socket, waits
 * for the socket, then creates the database and its user and loads the schema and seed scripts.
 * All SQL goes through Client over the socket as the current system user; Stop ends the server and
 * deletes the whole folder.
 */
#include "ORBTestMariaDB.h"
#include "ORBTestBroker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

namespace {
int FreePort() {
  QTcpServer S;
  // Port 0 lets the system choose; the listener closes on return, so the port is only known to be
  // free at that moment.
  S.listen(QHostAddress::LocalHost, 0);
  return S.serverPort();
}

const QString KPrefixo = QStringLiteral("orbdb-");

// mariadbd refuses to run as root unless told to; as anyone else the option is harmless.
// mariadb-install-db makes a socket-authenticated account for this user, the only account
// that the user can reach: root@localhost admits the system user root only.
QString CurrentUser() {
  const passwd *P = getpwuid(geteuid());
  // Uses "root" when the effective user has no password entry.
  return P ? QString::fromLocal8Bit(P->pw_name) : QStringLiteral("root");
}

QByteArray ReadSource(const char *ARelative) {
  QFile F(QStringLiteral(ORB_SOURCE_DIR "/") + QLatin1String(ARelative));
  // The path is relative to the source tree; an unreadable file gives an empty script.
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}
} // namespace

TORBTestMariaDB &TORBTestMariaDB::Instance() {
  static TORBTestMariaDB *Db = [] {
    auto *D = new TORBTestMariaDB;
    // Never deleted; Stop, run as the application object goes, also removes the folder.
    qAddPostRoutine([] { TORBTestMariaDB::Instance().Stop(); });
    return D;
  }();
  return *Db;
}

int TORBTestMariaDB::RemoveAbandoned() {
  return ORBRemoveAbandoned(KPrefixo);
}

TORBTestMariaDB::TORBTestMariaDB() {
  // Short path: the socket name must fit in a socket address.
  FDir = ORBOwnedTempDir(KPrefixo);
  FPort = FreePort();
  // On failure FError keeps the reason, and Stop ends any server that was started and removes the
  // folder.
  if (!Start())
    Stop();
}

QString TORBTestMariaDB::Folder() const {
  return FDir->path();
}

QString TORBTestMariaDB::Socket() const {
  return FDir->filePath(QStringLiteral("db.sock"));
}

QString TORBTestMariaDB::SpecFile() const {
  return FDir->filePath(QStringLiteral("cloudsim.db"));
}

QString TORBTestMariaDB::Spec() const {
  // For a folder /tmp/orbdb-abc123 this gives "@/tmp/orbdb-abc123/cloudsim.db".
  return QLatin1Char('@') + SpecFile();
}

qint64 TORBTestMariaDB::Pid() const {
  return FProc ? FProc->processId() : 0;
}

bool TORBTestMariaDB::Running() const {
  return FProc && FProc->state() == QProcess::Running;
}

bool TORBTestMariaDB::Client(const QStringList &AArgs, const QByteArray &AInput, QString *AOutput) {
  QProcess P;
  // --no-defaults ignores option files, the socket login uses CurrentUser's socket-authenticated
  // account, and --batch with --skip-column-names gives tab-separated rows without a header.
  P.start(QStringLiteral("mariadb"),
          QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                      QStringLiteral("--socket=") + Socket(), QStringLiteral("-u") + CurrentUser(),
                      // UTF-8 whatever the locale: the client would take its character set from it
                      QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--batch"),
                      QStringLiteral("--skip-column-names")} +
              AArgs);
  if (!P.waitForStarted(5000)) {
    FError = QStringLiteral("mariadb client: ") + P.errorString();
    return false;
  }
  P.write(AInput);
  // Closing stdin ends the script, so the client runs it and exits.
  P.closeWriteChannel();
  P.waitForFinished(60000);
  const QByteArray Out = P.readAllStandardOutput();
  // AOutput is set only on success; on failure the error text is the client's stderr, which is
  // kept apart from stdout here.
  if (P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0) {
    FError = QStringLiteral("mariadb client: ") + QString::fromUtf8(P.readAllStandardError());
    return false;
  }
  if (AOutput)
    *AOutput = QString::fromUtf8(Out);
  return true;
}

bool TORBTestMariaDB::Exec(const QString &ASql, QString *AOutput) {
  return Client({Database()}, ASql.toUtf8(), AOutput);
}

bool TORBTestMariaDB::Start() {
  {
    // The simulator reads the password from this file: on its command line every local user
    // would see it.
    const QFile::Permissions SoDono = QFile::ReadOwner | QFile::WriteOwner;
    QFile F(SpecFile());
    const QByteArray Texto =
        QStringLiteral("127.0.0.1:%1:%2:%3:%4\n").arg(FPort).arg(User(), Password(), Database()).toUtf8();
    // The permissions passed to open apply only when open creates the file, so setPermissions also
    // covers a file that already existed; a short write counts as a failure.
    if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate, SoDono) || !F.setPermissions(SoDono) ||
        F.write(Texto) != Texto.size()) {
      FError = QStringLiteral("cannot write %1: %2").arg(F.fileName(), F.errorString());
      return false;
    }
  }
  const QString Data = FDir->filePath(QStringLiteral("data"));
  // Temporary tables go to a folder of this instance: the shared /tmp is swept by others.
  const QString Tmp = FDir->filePath(QStringLiteral("tmp"));
  QDir().mkpath(Data);
  QDir().mkpath(Tmp);
  QProcess Install;
  Install.setProcessChannelMode(QProcess::MergedChannels);
  Install.start(QStringLiteral("mariadb-install-db"),
                {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + Data,
                 QStringLiteral("--tmpdir=") + Tmp, QStringLiteral("--user=") + CurrentUser(),
                 QStringLiteral("--skip-test-db"),
                 QStringLiteral("--auth-root-authentication-method=socket")});
  if (!Install.waitForFinished(120000) || Install.exitCode() != 0) {
    FError = QStringLiteral("mariadb-install-db failed: ") + QString::fromUtf8(Install.readAll());
    return false;
  }
  FProc = new QProcess;
  FProc->setProcessChannelMode(QProcess::MergedChannels);
  // The server's output goes to mariadb.log, whose tail becomes the error text if the server does
  // not come up.
  FProc->setStandardOutputFile(FDir->filePath(QStringLiteral("mariadb.log")));
  ORBEndWithTheTest(*FProc);
  FProc->start(QStringLiteral("mariadbd"),
               {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + Data,
                QStringLiteral("--tmpdir=") + Tmp, QStringLiteral("--port=%1").arg(FPort),
                QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--socket=") + Socket(),
                QStringLiteral("--skip-name-resolve"), QStringLiteral("--user=") + CurrentUser(),
                QStringLiteral("--pid-file=") + FDir->filePath(QStringLiteral("db.pid")),
                QStringLiteral("--character-set-server=utf8mb4"),
                QStringLiteral("--collation-server=utf8mb4_general_ci"),
                QStringLiteral("--innodb-buffer-pool-size=16M"), QStringLiteral("--skip-log-bin")});
  if (!FProc->waitForStarted(10000)) {
    FError = QStringLiteral("mariadbd: ") + FProc->errorString();
    return false;
  }
  const bool Up =
      ORBWaitUntil([this] { return !Running() || QFileInfo::exists(Socket()); }, // listens once it exists
                   60000);
  // Fails if 60 s passed without the socket appearing, or if the server exited first; the last
  // 2000 bytes of its log tell why.
  if (!Up || !Running()) {
    QFile Log(FDir->filePath(QStringLiteral("mariadb.log")));
    Log.open(QIODevice::ReadOnly);
    FError = QStringLiteral("mariadbd did not start: ") + QString::fromUtf8(Log.readAll().right(2000));
    return false;
  }
  const QString Setup = QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4;\n"
                                       "CREATE USER '%2'@'127.0.0.1' IDENTIFIED BY '%3';\n"
                                       "GRANT ALL PRIVILEGES ON %1.* TO '%2'@'127.0.0.1';\n")
                            .arg(Database(), User(), Password());
  // Runs setup, then schema, then seed, each as a separate client run; the first failure stops the
  // chain with its error in FError.
  return Client({}, Setup.toUtf8(), nullptr) &&
         Client({Database()}, ReadSource("cloudsim/sql/schema.sql"), nullptr) &&
         Client({Database()}, ReadSource("cloudsim/sql/seed.sql"), nullptr);
}

void TORBTestMariaDB::Stop() {
  if (FProc && FProc->state() != QProcess::NotRunning) {
    FProc->terminate(); // a clean shutdown is quick on an almost empty server
    // Allows 20 s for a clean exit, then kills the server.
    if (!FProc->waitForFinished(20000)) {
      FProc->kill();
      FProc->waitForFinished(5000);
    }
  }
  FDir->remove(); // a data folder is over 100 MB
}
