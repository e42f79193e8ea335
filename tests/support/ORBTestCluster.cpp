/*
 * Drives a private two-node RabbitMQ cluster through scripts/rabbitmq-cluster.sh; each operation
 * is one bash run of that script through Run, with a subcommand and the cluster folder. The
 * constructor stops the nodes of dead test programs, makes an owned temporary folder, picks two
 * distinct MQTT ports, writes a credentials file and per-node mosquitto options files, then runs
 * "up", whose outcome Running reports. Shutdown runs "down" and drops the folder, after which
 * Folder and ClientConfigHome return empty strings.
 */
#include "ORBTestCluster.h"

#include "ORBDeploy.h"
#include "ORBMQTTClient.h"
#include "ORBTestBroker.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>

namespace {
const QString KPrefixo = QStringLiteral("orbrabbit-");

QString Script() {
  return QStringLiteral(ORB_SOURCE_DIR "/scripts/rabbitmq-cluster.sh");
}

// The nodes of a test program that died run on as daemons: stopped before their folder goes.
void PararAbandonados() {
  // Matches every "orbrabbit-*" folder in the system temporary folder, whether its owner is alive
  // or not.
  QDirIterator it(QDir::tempPath(), {KPrefixo + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString dir = it.next();
    QFile owner(dir + QStringLiteral("/owner"));
    if (!owner.open(QIODevice::ReadOnly))
      continue;
    bool ok = false;
    const pid_t pid = pid_t(owner.readAll().trimmed().toLongLong(&ok));
    // Signal 0 only probes. A folder is handled only if its owner file holds a positive pid for
    // which kill fails with ESRCH, meaning no such process.
    if (!ok || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
      continue;
    // Only the nodes are stopped here; the folder itself stays.
    QProcess::execute(QStringLiteral("bash"), {Script(), QStringLiteral("down"), dir + QStringLiteral("/cluster")});
  }
}
} // namespace

TORBTestCluster &TORBTestCluster::Instance() {
  // The constructor is private, so this is the only instance; it is never deleted, and Shutdown
  // runs when the application object goes.
  static TORBTestCluster *c = [] {
    auto *n = new TORBTestCluster;
    qAddPostRoutine([] { TORBTestCluster::Instance().Shutdown(); });
    return n;
  }();
  return *c;
}

TORBTestCluster::TORBTestCluster() {
  PararAbandonados();
  FDir = ORBOwnedTempDir(KPrefixo);
  FPorts[0] = TORBTestBroker::FreePort();
  // Two FreePort calls can return the same port, so the second is drawn again until it differs.
  do
    FPorts[1] = TORBTestBroker::FreePort();
  while (FPorts[1] == FPorts[0]);
  // The users of the three profiles, for the cluster's definitions (never on a command line).
  QFile creds(FDir->filePath(QStringLiteral("credentials")));
  if (creds.open(QIODevice::WriteOnly)) {
    // Readable and writable by the owner only, since it holds passwords; each profile gets one
    // "<user> <password>" line.
    creds.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const auto &[u, p] : {std::pair{ORBDeploy::CloudUser, ORBDeploy::CloudPassword},
                               std::pair{ORBDeploy::LocalUser, ORBDeploy::LocalPassword},
                               std::pair{ORBDeploy::AltUser, ORBDeploy::AltPassword}})
      creds.write(QByteArray(u) + ' ' + QByteArray(p) + '\n');
    creds.close();
  }
  for (int n = 1; n <= 2; ++n) {
    QDir().mkpath(ClientConfigHome(n));
    for (const char *nome : {"mosquitto_sub", "mosquitto_pub"}) {
      QFile f(ClientConfigHome(n) + QLatin1Char('/') + QLatin1String(nome));
      if (f.open(QIODevice::WriteOnly)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QStringLiteral("-h 127.0.0.1\n-p %1\n-u %2\n-P %3\n")
                    .arg(Port(n))
                    .arg(QString::fromUtf8(ORBDeploy::CloudUser), QString::fromUtf8(ORBDeploy::CloudPassword))
                    .toUtf8());
      }
    }
  }
  QString saida;
  // Allows up to 240 s for both nodes; on failure the script's output becomes the error text.
  FRunning = Run({QStringLiteral("up"), Folder()}, 240000, &saida);
  if (!FRunning)
    FError = saida;
}

TORBTestCluster::~TORBTestCluster() {
  Shutdown();
}

QString TORBTestCluster::Folder() const {
  return FDir ? FDir->filePath(QStringLiteral("cluster")) : QString();
}

bool TORBTestCluster::Run(const QStringList &AArgs, int AMs, QString *AOutput) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (AArgs.value(0) == QLatin1String("up")) { // later commands read the ports "up" recorded
    // Private ports for the distribution and the port mapper: tests may run beside the local cloud.
    const int d1 = TORBTestBroker::FreePort(), d2 = TORBTestBroker::FreePort(), e = TORBTestBroker::FreePort();
    env.insert(QStringLiteral("ORB_RABBIT_MQTT_PORTS"), QStringLiteral("%1 %2").arg(FPorts[0]).arg(FPorts[1]));
    env.insert(QStringLiteral("ORB_RABBIT_DIST_PORTS"), QStringLiteral("%1 %2").arg(d1).arg(d2));
    env.insert(QStringLiteral("ORB_RABBIT_EPMD_PORT"), QString::number(e));
    env.insert(QStringLiteral("ORB_RABBIT_CREDENTIALS"), FDir->filePath(QStringLiteral("credentials")));
  }
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), QStringList{Script()} + AArgs);
  // Success needs the script to end within AMs, normally, with exit code 0.
  const bool ok = p.waitForFinished(AMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  // A script still running after AMs is killed so it does not outlive the call; its output is read
  // afterwards either way.
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(2000);
  }
  const QString saida = QString::fromLocal8Bit(p.readAll());
  if (AOutput)
    *AOutput = saida;
  if (!ok)
    qWarning("rabbitmq-cluster.sh %s failed:\n%s", qPrintable(AArgs.join(' ')), qPrintable(saida));
  return ok;
}

QString TORBTestCluster::Address(int ANode) const {
  return QStringLiteral("127.0.0.1:%1").arg(Port(ANode));
}

bool TORBTestCluster::StopNode(int ANode) {
  return Run({QStringLiteral("stop-node"), QString::number(ANode), Folder()}, 120000);
}

bool TORBTestCluster::StartNode(int ANode) {
  return Run({QStringLiteral("start-node"), QString::number(ANode), Folder()}, 240000);
}

bool TORBTestCluster::KillNode(int ANode) {
  return Run({QStringLiteral("kill-node"), QString::number(ANode), Folder()}, 20000);
}

QString TORBTestCluster::ClientConfigHome(int ANode) const {
  return FDir ? FDir->filePath(QStringLiteral("options%1").arg(ANode)) : QString();
}

QStringList TORBTestCluster::Subscriptions(const QString &AClientId) {
  QString saida;
  if (!Run({QStringLiteral("bindings"), Folder()}, 60000, &saida))
    return {};
  // "<queue>\t<routing key>": the plugin's queue of a clean session is
  // mqtt-subscription-<client id>qos0 (qos1 for QoS 1), and a topic's levels are joined by
  // dots in its routing key.
  QStringList r;
  for (const QString &linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList p = linha.split(QLatin1Char('\t'));
    // Keeps only this client's queues: the "mqtt-subscription-<id>qos" prefix stops client "c1"
    // from matching "c12". A binding whose key equals the queue name belongs to the default
    // exchange and is not a subscription.
    if (p.size() != 2 || !p[0].startsWith(QStringLiteral("mqtt-subscription-") + AClientId + QStringLiteral("qos")) ||
        p[1] == p[0])
      continue;
    // "mqtt-subscription-c1qos0\tsensor.temp" yields "sensor/temp"; the list comes back sorted,
    // not in subscription order.
    QString topico = p[1];
    r << topico.replace(QLatin1Char('.'), QLatin1Char('/'));
  }
  r.sort();
  return r;
}

void TORBTestCluster::Configure(TORBMQTTClient &AClient, int ANode) const {
  AClient.BrokerHostName = QStringLiteral("127.0.0.1");
  AClient.BrokerPort = Port(ANode);
  // Cleared so that the client reaches only the chosen node.
  AClient.OtherAddresses.clear();
  AClient.Credentials.Username = QString::fromUtf8(ORBDeploy::CloudUser);
  AClient.Credentials.Password = QString::fromUtf8(ORBDeploy::CloudPassword);
}

void TORBTestCluster::Shutdown() {
  // Once FDir is null, a second call does nothing.
  if (!FDir)
    return;
  Run({QStringLiteral("down"), Folder()}, 120000);
  FRunning = false;
  delete FDir;
  FDir = nullptr;
}
