#include "ORBTestBroker.h"

#include "ORBDeploy.h"
#include "ORBMQTTClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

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

namespace {
int FreePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

bool AddUser(const QString &AFile, const char *AUser, const char *APass, bool ACreate) {
  QStringList args;
  if (ACreate)
    args << QStringLiteral("-c");
  args << QStringLiteral("-b") << AFile << QString::fromUtf8(AUser) << QString::fromUtf8(APass);
  return QProcess::execute(QStringLiteral("mosquitto_passwd"), args) == 0;
}
} // namespace

TORBTestBroker &TORBTestBroker::Instance() {
  static TORBTestBroker *broker = [] {
    auto *b = new TORBTestBroker(TodosPerfis);
    qAddPostRoutine([] { TORBTestBroker::Instance().Stop(); });
    return b;
  }();
  return *broker;
}

TORBTestBroker::TORBTestBroker(TUsuarios AUsuarios) {
  FDir = new QTemporaryDir;
  FPort = FreePort();
  const QString pw = FDir->filePath(QStringLiteral("passwd"));
  AddUser(pw, ORBDeploy::CloudUser, ORBDeploy::CloudPassword, true);
  if (AUsuarios == TodosPerfis)
    AddUser(pw, ORBDeploy::LocalUser, ORBDeploy::LocalPassword, false);
  AddUser(pw, ORBDeploy::AltUser, ORBDeploy::AltPassword, false);
  // mosquitto started as root drops to its own user: it must be able to read our files.
  QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
  QFile::setPermissions(pw, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  QFile conf(FDir->filePath(QStringLiteral("mosquitto.conf")));
  conf.open(QIODevice::WriteOnly);
  // Subscriptions and unsubscriptions are logged too, into a file the broker writes at once
  // (its standard streams are buffered): tests read which topics a client holds. The file
  // is made beforehand, writable by the user a root-started broker drops to.
  const QString assinaturas = FDir->filePath(QStringLiteral("assinaturas.log"));
  {
    QFile f(assinaturas);
    f.open(QIODevice::WriteOnly);
  }
  QFile::setPermissions(assinaturas, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
  conf.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous false\npassword_file %2\n"
                            "persistence false\nmax_queued_messages 100000\nlog_dest stderr\n"
                            "log_dest file %3\nlog_type error\nlog_type warning\nlog_type notice\n"
                            "log_type information\nlog_type subscribe\nlog_type unsubscribe\n")
                 .arg(FPort)
                 .arg(pw, assinaturas)
                 .toUtf8());
  conf.close();
  Start();
}

TORBTestBroker::~TORBTestBroker() {
  Stop();
  delete FProc;
  delete FDir;
}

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

bool TORBTestBroker::Start() {
  if (Running())
    return true;
  delete FProc;
  FProc = new QProcess;
  FProc->setProcessChannelMode(QProcess::MergedChannels);
  FProc->setStandardOutputFile(FDir->filePath(QStringLiteral("mosquitto.log")), QIODevice::Append);
  FProc->start(QStringLiteral("mosquitto"),
               {QStringLiteral("-c"), FDir->filePath(QStringLiteral("mosquitto.conf"))});
  if (!FProc->waitForStarted(5000))
    return false;
  return WaitListening(5000);
}

void TORBTestBroker::Stop() {
  if (!FProc)
    return;
  if (FProc->state() != QProcess::NotRunning) {
    FProc->kill();
    FProc->waitForFinished(5000);
  }
}

bool TORBTestBroker::Running() const {
  return FProc && FProc->state() == QProcess::Running;
}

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
    if (p.size() == 2 && p[0].size() == 1 && p[0][0].isDigit())
      r << QLatin1Char('+') + p[1];
    else if (p.size() == 1)
      r << QLatin1Char('-') + p[0];
  }
  return r;
}

void TORBTestBroker::Configure(TORBMQTTClient &AClient) const {
  AClient.BrokerHostName = Host();
  AClient.BrokerPort = FPort;
  AClient.Credentials.Username = QString::fromUtf8(ORBDeploy::CloudUser);
  AClient.Credentials.Password = QString::fromUtf8(ORBDeploy::CloudPassword);
}

TORBTestProbe::TORBTestProbe() : Client(new TORBMQTTClient(this)) {
  Client->ClientID = QStringLiteral("probe_%1").arg(QRandomGenerator::global()->generate());
  TORBTestBroker::Instance().Configure(*Client);
  connect(Client, &TORBMQTTClient::OnPublishReceived, this,
          [this](QObject *, int, const QByteArray &APayload, const QString &ATopic) {
            Messages.append({ATopic, APayload});
          });
}

TORBTestProbe::~TORBTestProbe() {
  Client->Disconnect();
}

bool TORBTestProbe::Connect(int AMs) {
  Client->Connect(true);
  return ORBWaitUntil([this] { return Client->IsConnected(); }, AMs);
}

bool TORBTestProbe::Subscribe(const QString &ATopic, int AMs) {
  const QString sync = QStringLiteral("/probe/sync/%1/%2").arg(Client->ClientID).arg(++FSync);
  if (!Client->Subscribe(ATopic) || !Client->Subscribe(sync) || !Client->Publish(sync, QByteArray("s")))
    return false;
  // The broker handles one connection's packets in order: the echo proves both subscriptions.
  return WaitFor(sync, AMs);
}

bool TORBTestProbe::Publish(const QString &ATopic, const QByteArray &APayload, bool ARetain, int AQos) {
  return Client->Publish(ATopic, APayload, AQos, ARetain);
}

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

QList<TORBTestProbe::TMsg> TORBTestProbe::On(const QString &ATopic) const {
  QList<TMsg> r;
  for (const auto &m : Messages)
    if (m.Topic == ATopic)
      r.append(m);
  return r;
}
