/*
 * Runs a private mosquitto broker for MQTT tests and gives tests a probe client to watch it. The
 * constructor lays out a temporary directory marked with the test's pid and writes the password
 * file, client option files and broker configuration into it. It then starts the broker and waits
 * until its port accepts connections. Instance keeps one shared broker for the whole program and
 * shuts it down at application exit. TORBTestProbe connects to that broker or to a given port and
 * keeps every message it receives, so tests can poll with ORBWaitUntil.
 */
#include "ORBTestBroker.h"

#include "ORBDeploy.h"
#include "ORBMQTTClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

// Polls APred until it holds or AMs pass, and processes events between tries so that signals such
// as received publishes can make it true. With AMs 0 the predicate is checked once.
bool ORBWaitUntil(const std::function<bool()> &APred, int AMs) {
  QDeadlineTimer dl(AMs);
  while (!APred()) {
    if (dl.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

void ORBEndWithTheTest(QProcess &AProc) {
  const pid_t LPai = getpid();
  // Runs in the child after fork. The kernel kills the child with SIGKILL when the parent dies. If
  // the parent is already gone, getppid differs from the pid captured before fork, so the child
  // exits at once because no death signal would come.
  AProc.setChildProcessModifier([LPai] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != LPai) // the test died before the line above
      ::_exit(1);
  });
}

// Clears leftover directories of dead runs first, then creates a unique directory whose owner file
// holds this pid, so later runs can tell whether it is abandoned. The caller owns the returned
// object.
QTemporaryDir *ORBOwnedTempDir(const QString &APrefix) {
  ORBRemoveAbandoned(APrefix);
  auto *dir = new QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + APrefix + QStringLiteral("XXXXXX"));
  QFile owner(dir->filePath(QStringLiteral("owner")));
  if (owner.open(QIODevice::WriteOnly))
    owner.write(QByteArray::number(qint64(::getpid())));
  return dir;
}

// Deletes temp directories matching APrefix whose owner file names a process that no longer
// exists, and returns how many were removed.
int ORBRemoveAbandoned(const QString &APrefix) {
  int removed = 0;
  QDirIterator it(QDir::tempPath(), {APrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString dir = it.next();
    QFile owner(dir + QStringLiteral("/owner"));
    if (!owner.open(QIODevice::ReadOnly))
      continue; // being made right now, or not one of ours
    bool ok = false;
    const pid_t pid = pid_t(owner.readAll().trimmed().toLongLong(&ok));
    // Signal 0 sends nothing. Only ESRCH proves the owner is gone, so an unparsable pid, a live
    // process or EPERM all keep the directory.
    if (!ok || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
      continue; // its test program lives (or belongs to a user we may not signal)
    if (QDir(dir).removeRecursively())
      ++removed;
  }
  return removed;
}

// Lets the system pick an unused local port by listening on port 0; the server closes when s
// leaves scope, which frees the port for the broker.
int TORBTestBroker::FreePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

namespace {

const QFile::Permissions KSoDono = QFile::ReadOwner | QFile::WriteOwner;

// A file of the test's user only, for what holds a password: on a command line every local
// user would see it (ps).
bool EscreverPrivado(const QString &AFile, const QByteArray &ATexto) {
  // The permissions are set again after open because open applies them only when it creates the
  // file. The call succeeds only if every byte was written.
  QFile f(AFile);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate, KSoDono) && f.setPermissions(KSoDono) &&
         f.write(ATexto) == ATexto.size();
}

// The password file: written in plain text, then hashed in place by mosquitto_passwd.
bool WritePasswords(const QString &AFile, const QList<std::pair<const char *, const char *>> &AUsers) {
  // Builds one user:password line per user; mosquitto_passwd -U then replaces each password with
  // its hash in the same file.
  QByteArray texto;
  for (const auto &[user, pass] : AUsers)
    texto += QByteArray(user) + ':' + QByteArray(pass) + '\n';
  return EscreverPrivado(AFile, texto) &&
         QProcess::execute(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-U"), AFile}) == 0;
}
} // namespace

TORBTestBroker &TORBTestBroker::Instance() {
  // Created once on first use and never deleted, so the post routine is what stops the broker and
  // removes its directory when QCoreApplication is destroyed.
  static TORBTestBroker *broker = [] {
    auto *b = new TORBTestBroker(TodosPerfis);
    qAddPostRoutine([] { TORBTestBroker::Instance().Shutdown(); });
    return b;
  }();
  return *broker;
}

// The port must be known before the configuration and option files are written. Start runs last,
// once every file it reads is in place.
TORBTestBroker::TORBTestBroker(TUsuarios AUsuarios, const QString &AExtraConf) {
  FDir = ORBOwnedTempDir(QStringLiteral("orbmqtt-"));
  FPort = FreePort();
  const QString pw = FDir->filePath(QStringLiteral("passwd"));
  using TUsuario = std::pair<const char *, const char *>;
  QList<TUsuario> usuarios{TUsuario(ORBDeploy::CloudUser, ORBDeploy::CloudPassword)};
  if (AUsuarios == TodosPerfis)
    usuarios << TUsuario(ORBDeploy::LocalUser, ORBDeploy::LocalPassword);
  usuarios << TUsuario(ORBDeploy::AltUser, ORBDeploy::AltPassword);
  WritePasswords(pw, usuarios);
  // Options of mosquitto_sub and mosquitto_pub run with XDG_CONFIG_HOME=ClientConfigHome().
  const QByteArray opcoes = QStringLiteral("-h 127.0.0.1\n-p %1\n-u %2\n-P %3\n")
                                .arg(FPort)
                                .arg(QString::fromUtf8(ORBDeploy::CloudUser), QString::fromUtf8(ORBDeploy::CloudPassword))
                                .toUtf8();
  // Each file is named after the tool that reads it inside ClientConfigHome, so the command-line
  // tools log in without the password showing on their command line.
  EscreverPrivado(FDir->filePath(QStringLiteral("mosquitto_sub")), opcoes);
  EscreverPrivado(FDir->filePath(QStringLiteral("mosquitto_pub")), opcoes);
  QFile conf(FDir->filePath(QStringLiteral("mosquitto.conf")));
  conf.open(QIODevice::WriteOnly);
  // "user" as the one running the test: mosquitto started as root would otherwise switch to
  // its own user, and that change of identity would cancel ORBEndWithTheTest.
  const passwd *eu = getpwuid(geteuid());
  // Subscriptions and unsubscriptions are logged too, into a file the broker writes at once
  // (its standard streams are buffered): tests read which topics a client holds.
  const QString assinaturas = FDir->filePath(QStringLiteral("assinaturas.log"));
  {
    // Created empty before the broker starts, so Assinaturas can open it even before anything has
    // subscribed.
    QFile f(assinaturas);
    f.open(QIODevice::WriteOnly);
  }
  // Only the path of the hashed password file goes here. The stderr log ends up in mosquitto.log
  // through Start's redirection, which is what LogText reads.
  conf.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous false\npassword_file %2\n"
                            "persistence false\nmax_queued_messages 100000\nuser %3\nlog_dest stderr\n"
                            "log_dest file %4\nlog_type error\nlog_type warning\nlog_type notice\n"
                            "log_type information\nlog_type subscribe\nlog_type unsubscribe\n")
                 .arg(FPort)
                 .arg(pw, eu ? QString::fromLocal8Bit(eu->pw_name) : QStringLiteral("root"), assinaturas)
                 .toUtf8());
  // Appended after the base settings, so a test can add options to its own broker.
  conf.write(AExtraConf.toUtf8());
  conf.close();
  Start();
}

// Stops the broker before its process object is deleted.
TORBTestBroker::~TORBTestBroker() {
  Shutdown();
  delete FProc;
  delete FDir;
}

QString TORBTestBroker::Folder() const {
  return FDir->path();
}

QString TORBTestBroker::ClientConfigHome() const {
  return FDir->path();
}

// Empty when the log does not exist yet, for example before the first Start.
QString TORBTestBroker::LogText() const {
  QFile log(FDir->filePath(QStringLiteral("mosquitto.log")));
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Tries a TCP connect for up to 200 ms, then sleeps 50 ms before the next try, until the deadline.
// The broker counts as ready once its port accepts a connection.
bool TORBTestBroker::WaitListening(int AMs) const {
  QDeadlineTimer dl(AMs);
  while (!dl.hasExpired()) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(FPort));
    if (s.waitForConnected(200))
      return true;
    QThread::msleep(50);
  }
  return false;
}

// Returns true at once if the broker is already running. Otherwise it replaces any finished
// process object, so a test can Stop and Start again on the same port and files. Output is
// appended, so the log keeps earlier runs.
bool TORBTestBroker::Start() {
  if (Running())
    return true;
  delete FProc;
  FProc = new QProcess;
  FProc->setProcessChannelMode(QProcess::MergedChannels);
  FProc->setStandardOutputFile(FDir->filePath(QStringLiteral("mosquitto.log")), QIODevice::Append);
  ORBEndWithTheTest(*FProc);
  FProc->start(QStringLiteral("mosquitto"),
               {QStringLiteral("-c"), FDir->filePath(QStringLiteral("mosquitto.conf"))});
  // Success needs the process to launch and then the port to answer, each within five seconds.
  if (!FProc->waitForStarted(5000))
    return false;
  return WaitListening(5000);
}

// Sends SIGKILL, so the broker closes nothing cleanly. FProc is kept for Pid and for a later
// Start.
void TORBTestBroker::Stop() {
  if (!FProc)
    return;
  if (FProc->state() != QProcess::NotRunning) {
    FProc->kill();
    FProc->waitForFinished(5000);
  }
}

// After Shutdown the configuration files are gone, so Start cannot bring this broker back.
void TORBTestBroker::Shutdown() {
  Stop();
  FDir->remove();
}

// 0 until the first Start has created a process object.
qint64 TORBTestBroker::Pid() const {
  return FProc ? FProc->processId() : 0;
}

bool TORBTestBroker::Running() const {
  return FProc && FProc->state() == QProcess::Running;
}

// Returns one client's subscription history in log order, with + marking a subscribe and - an
// unsubscribe. For example, "+a/b" followed by "-a/b" means the client subscribed to a/b and then
// dropped it.
QStringList TORBTestBroker::Assinaturas(const QString &AClientId) const {
  QFile f(FDir->filePath(QStringLiteral("assinaturas.log")));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QStringList r;
  const QString prefixo = AClientId + QLatin1Char(' ');
  for (const QByteArray &bruta : f.readAll().split('\n')) {
    // "<time>: <client> <qos> <topic>" subscribes, "<time>: <client> <topic>" unsubscribes.
    const QString linha = QString::fromUtf8(bruta).section(QStringLiteral(": "), 1);
    if (!linha.startsWith(prefixo))
      continue;
    const QStringList p = linha.mid(prefixo.size()).split(QLatin1Char(' '));
    // A single-digit first field is the QoS of a subscribe line. A topic containing spaces matches
    // neither shape and is ignored.
    if (p.size() == 2 && p[0].size() == 1 && p[0][0].isDigit())
      r << QLatin1Char('+') + p[1];
    else if (p.size() == 1)
      r << QLatin1Char('-') + p[0];
  }
  return r;
}

// Points a client at this broker with the cloud user, the same login the option files give the
// command-line tools.
void TORBTestBroker::Configure(TORBMQTTClient &AClient) const {
  AClient.BrokerHostName = Host();
  AClient.BrokerPort = FPort;
  AClient.Credentials.Username = QString::fromUtf8(ORBDeploy::CloudUser);
  AClient.Credentials.Password = QString::fromUtf8(ORBDeploy::CloudPassword);
}

TORBTestProbe::TORBTestProbe() : TORBTestProbe(0) {}

// A random client id keeps two probes from displacing each other on the broker. Port 0 means the
// shared Instance broker, which is created on first use.
TORBTestProbe::TORBTestProbe(int APort) : Client(new TORBMQTTClient(this)) {
  Client->ClientID = QStringLiteral("probe_%1").arg(QRandomGenerator::global()->generate());
  if (APort) {
    Client->BrokerHostName = QStringLiteral("127.0.0.1");
    Client->BrokerPort = APort;
    Client->Credentials.Username = QString::fromUtf8(ORBDeploy::CloudUser);
    Client->Credentials.Password = QString::fromUtf8(ORBDeploy::CloudPassword);
  } else {
    TORBTestBroker::Instance().Configure(*Client);
  }
  // Messages only grows, so WaitFor also finds messages that arrived before it was called.
  connect(Client, &TORBMQTTClient::OnPublishReceived, this,
          [this](QObject *, int, const QByteArray &APayload, const QString &ATopic) {
            Messages.append({ATopic, APayload});
          });
}

TORBTestProbe::~TORBTestProbe() {
  Client->Disconnect();
}

// Returns whether the client reports being connected within AMs.
bool TORBTestProbe::Connect(int AMs) {
  Client->Connect(true);
  return ORBWaitUntil([this] { return Client->IsConnected(); }, AMs);
}

bool TORBTestProbe::Subscribe(const QString &ATopic, int AMs) {
  // The sync topic is unique to this probe and call, so the echo awaited cannot be an older one or
  // another probe's.
  const QString sync = QStringLiteral("/probe/sync/%1/%2").arg(Client->ClientID).arg(++FSync);
  if (!Client->Subscribe(ATopic) || !Client->Subscribe(sync) || !Client->Publish(sync, QByteArray("s")))
    return false;
  // The broker handles one connection's packets in order: the echo proves both subscriptions.
  return WaitFor(sync, AMs);
}

// The argument order differs from the client's, where QoS comes before retain.
bool TORBTestProbe::Publish(const QString &ATopic, const QByteArray &APayload, bool ARetain, int AQos) {
  return Client->Publish(ATopic, APayload, AQos, ARetain);
}

// An empty AContains matches any payload on the topic. Each poll searches Messages from the start.
bool TORBTestProbe::WaitFor(const QString &ATopic, int AMs, const QByteArray &AContains) {
  return ORBWaitUntil(
      [&] {
        for (const auto &m : Messages)
          if (m.Topic == ATopic && (AContains.isEmpty() || m.Payload.contains(AContains)))
            return true;
        return false;
      },
      AMs);
}

// Matches the topic exactly, in arrival order, without wildcard matching.
QList<TORBTestProbe::TMsg> TORBTestProbe::On(const QString &ATopic) const {
  QList<TMsg> r;
  for (const auto &m : Messages)
    if (m.Topic == ATopic)
      r.append(m);
  return r;
}
