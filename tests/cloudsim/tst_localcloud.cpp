// The local cloud as people start it: scripts/cloud.sh by an ordinary user (when the tests run
// as root: a system user made for this) from a folder whose path has a space and is too long
// for a socket address, started twice (the second start reuses the database), with its TLS
// listener and its SQL responder on MariaDB. And the test fixtures: a test program that ends
// leaves no folder behind, one that dies leaves no server running.
#include "ORBDeploy.h"
#include "ORBMQTTClient.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

const char *const KUsuarioTeste = "orbtest";

// Alive and not a zombie: a child whose test died may wait for a parent that never reaps.
bool Vivo(qint64 APid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  const QByteArray linha = stat.readAll();
  const qsizetype fim = linha.lastIndexOf(')');
  return fim > 0 && linha.size() > fim + 2 && linha[fim + 2] != 'Z' && linha[fim + 2] != 'X';
}

QString LerPid(const QString &AArquivo) {
  QFile f(AArquivo);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

// Every password of the local cloud and the fixtures.
QList<QByteArray> Senhas() {
  return {ORBDeploy::CloudPassword, ORBDeploy::LocalPassword, ORBDeploy::AltPassword, "orbiot-local-db",
          TORBTestMariaDB::Password().toUtf8()};
}

// What of a text shows a password: "<what>: <password>" per password found.
QStringList Vazamentos(const QString &AOnde, const QByteArray &ATexto) {
  QStringList r;
  for (const QByteArray &s : Senhas())
    if (ATexto.contains(s))
      r << AOnde + QStringLiteral(": ") + QString::fromUtf8(s);
  return r;
}

// The command line of a process, as every local user reads it (ps).
QStringList ArgvVaza(qint64 APid) {
  QFile f(QStringLiteral("/proc/%1/cmdline").arg(APid));
  if (!f.open(QIODevice::ReadOnly))
    return {QStringLiteral("pid %1: no command line").arg(APid)};
  return Vazamentos(QStringLiteral("pid %1").arg(APid), f.readAll());
}

// Files holding passwords, tokens or logs: for their owner only.
QStringList NaoPrivados(const QStringList &AArquivos) {
  QStringList r;
  for (const QString &a : AArquivos) {
    const QFileInfo i(a);
    if (!i.exists())
      r << a + QStringLiteral(": missing");
    else if (i.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther |
                                QFile::ExeGroup | QFile::ExeOther))
      r << a + QStringLiteral(": mode %1").arg(int(i.permissions() & 0x0FFF), 0, 16);
  }
  return r;
}

// The fixture child: starts every fixture, says what it started, then ends as told.
int FilhoFixtures(int argc, char **argv, bool AFalhar) {
  QCoreApplication app(argc, argv);
  TORBTestBroker &broker = TORBTestBroker::Instance();
  TORBTestMariaDB &db = TORBTestMariaDB::Instance();
  TORBTestCloudSim &sim = TORBTestCloudSim::Instance();
  if (!broker.Running() || !db.Running() || !sim.Running()) {
    std::fprintf(stdout, "error %s\n", qPrintable(db.ErrorText() + sim.ErrorText()));
    return 2;
  }
  // No password on a fixture's command line (a simulator on the database included), and the
  // files holding them or the token lines are the user's only.
  TORBTestCloudSim simDb({"--machines", "1", "--rate", "0", "--mariadb", db.Spec()});
  if (!simDb.Start()) {
    std::fprintf(stdout, "error %s\n", qPrintable(simDb.ErrorText()));
    return 2;
  }
  QStringList vazamentos;
  for (qint64 pid : {broker.Pid(), db.Pid(), sim.Pid(), simDb.Pid()})
    vazamentos << ArgvVaza(pid);
  vazamentos << NaoPrivados({sim.TokenLogPath(), simDb.TokenLogPath(), broker.Folder() + "/passwd",
                             broker.Folder() + "/mosquitto_sub", db.SpecFile()});
  simDb.Stop();
  for (const QString &v : vazamentos)
    std::fprintf(stdout, "leak %s\n", qPrintable(v));
  std::fprintf(stdout, "pids %lld %lld %lld\ndirs %s %s\n", broker.Pid(), db.Pid(), sim.Pid(),
               qPrintable(broker.Folder()), qPrintable(db.Folder()));
  std::fflush(stdout);
  if (AFalhar)
    std::abort(); // as an assertion or a sanitizer report would end it
  return 0;
}

} // namespace

class TstLocalCloud : public QObject {
  Q_OBJECT

  // Runs "bash <script> ACmd RUN" as AUsuario (the current user when empty).
  static int Script(const QString &AUsuario, const QString &ACasa, const QString &AScript,
                    const QString &ACmd, const QStringList &AEnv, QString *ASaida = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(ACasa);
    QStringList args{QStringLiteral("-i"), QStringLiteral("PATH=") + qEnvironmentVariable("PATH"),
                     QStringLiteral("HOME=") + ACasa};
    args << AEnv << QStringLiteral("bash") << AScript << ACmd;
    if (AUsuario.isEmpty())
      p.start(QStringLiteral("env"), args);
    else
      p.start(QStringLiteral("runuser"),
              QStringList{QStringLiteral("-u"), AUsuario, QStringLiteral("--"), QStringLiteral("env")} +
                  args);
    if (!p.waitForFinished(180000))
      p.kill();
    const QString saida = QString::fromLocal8Bit(p.readAll());
    if (ASaida)
      *ASaida = saida;
    if (p.exitStatus() != QProcess::NormalExit)
      return -1;
    return p.exitCode();
  }

  static bool Copiar(const QString &ADe, const QString &APara) {
    QDir().mkpath(QFileInfo(APara).absolutePath());
    return QFile::copy(ADe, APara) &&
           QFile::setPermissions(APara, QFile::permissions(ADe) | QFile::ReadOther | QFile::ReadGroup);
  }

private slots:
  // The children of a fixture die with its test program, and the folders go with the
  // fixture: at the end of the program, or (a program that died) when the next one starts.
  void fixturesLeaveNothingBehind_data() {
    QTest::addColumn<bool>("falhar");
    QTest::newRow("program ends") << false;
    QTest::newRow("program dies") << true;
  }
  void fixturesLeaveNothingBehind() {
    QFETCH(bool, falhar);
    QProcess filho;
    filho.setProcessChannelMode(QProcess::SeparateChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--fixture-child"), falhar ? QStringLiteral("die") : QStringLiteral("end")});
    QVERIFY(filho.waitForFinished(180000));
    const QStringList linhas = QString::fromLocal8Bit(filho.readAllStandardOutput()).split('\n');
    QStringList pids, pastas, vazamentos;
    for (const QString &l : linhas) {
      if (l.startsWith(QLatin1String("leak ")))
        vazamentos << l.mid(5);
      if (l.startsWith(QLatin1String("pids ")))
        pids = l.mid(5).split(' ');
      if (l.startsWith(QLatin1String("dirs ")))
        pastas = l.mid(5).split(' ');
    }
    QVERIFY2(pids.size() == 3 && pastas.size() == 2, qPrintable(linhas.join('\n')));
    QVERIFY2(vazamentos.isEmpty(), qPrintable(vazamentos.join('\n')));
    QCOMPARE(filho.exitStatus() == QProcess::CrashExit, falhar);
    for (const QString &pid : pids)
      QVERIFY2(ORBWaitUntil([&] { return !Vivo(pid.toLongLong()); }, 10000),
               qPrintable("still running: " + pid));
    if (falhar) {
      // Nobody could remove them when the program died; the next fixture does.
      QVERIFY(QFileInfo::exists(pastas[1]));
      QVERIFY(TORBTestMariaDB::RemoveAbandoned() >= 1);
      QVERIFY(ORBRemoveAbandoned(QStringLiteral("orbmqtt-")) >= 1);
      QVERIFY(ORBRemoveAbandoned(QStringLiteral("orbsim-")) >= 1);
    }
    for (const QString &pasta : pastas)
      QVERIFY2(!QFileInfo::exists(pasta), qPrintable(pasta));
  }

  void cloudScriptAsAnOrdinaryUser() {
    QString usuario;
    if (::geteuid() == 0) {
      usuario = QString::fromLatin1(KUsuarioTeste);
      if (!::getpwnam(KUsuarioTeste))
        QCOMPARE(QProcess::execute(QStringLiteral("useradd"),
                                   {QStringLiteral("--system"), QStringLiteral("--user-group"),
                                    QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                                    QStringLiteral("/usr/sbin/nologin"), usuario}),
                 0);
    }
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // A space (Debian's mariadb-install-db runs an unquoted chown) and a path that leaves no
    // room for a socket name in a socket address.
    const QString repo = base.filePath(QStringLiteral("my projects/a-folder-name-long-enough-that/"
                                                      "a-socket-in-the-run-folder-would-not-fit/repo"));
    QVERIFY(repo.size() + int(sizeof("/run/cloud/mariadb.sock")) > 108);
    const QString fonte = QStringLiteral(ORB_SOURCE_DIR);
    for (const char *f : {"scripts/cloud.sh", "cloudsim/sql/schema.sql", "cloudsim/sql/seed.sql"})
      QVERIFY(Copiar(fonte + '/' + QLatin1String(f), repo + '/' + QLatin1String(f)));
    const QString sim = repo + QStringLiteral("/bin/cloudsim");
    QVERIFY(Copiar(QStringLiteral(ORB_CLOUDSIM_PATH), sim));
    // Every server and tool the script starts goes through a shim that records its command
    // line: a password passed there would show in ps even for a moment.
    const QString shims = repo + QStringLiteral("/shim");
    const QString chamadas = repo + QStringLiteral("/shim-calls.log");
    QVERIFY(QDir().mkpath(shims));
    for (const char *ferramenta :
         {"mosquitto", "mosquitto_passwd", "mariadb", "mariadbd", "mariadb-install-db", "node", "openssl"}) {
      const QString real = QStandardPaths::findExecutable(QLatin1String(ferramenta));
      QVERIFY2(!real.isEmpty(), ferramenta);
      QFile shim(shims + QLatin1Char('/') + QLatin1String(ferramenta));
      QVERIFY(shim.open(QIODevice::WriteOnly));
      shim.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >>'%1'\nexec '%2' \"$@\"\n")
                     .arg(chamadas, real)
                     .toUtf8());
      shim.close();
      QVERIFY(shim.setPermissions(shim.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther |
                                  QFile::ReadGroup | QFile::ReadOther));
    }
    // The photo bucket as setup.sh installed it in the source tree, copied: the ordinary
    // user may not enter the source tree (a clone in root's home or a private folder).
    QVERIFY2(QFileInfo::exists(fonte + QStringLiteral("/cloudsim/storage/node_modules/s3rver/bin/s3rver.js")),
             "s3rver is not installed in the source tree: run scripts/setup.sh");
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), fonte + QStringLiteral("/cloudsim/storage"),
                                                      repo + QStringLiteral("/cloudsim/storage")}),
             0);
    if (!usuario.isEmpty())
      QCOMPARE(QProcess::execute(QStringLiteral("chown"),
                                 {QStringLiteral("-R"), usuario + ':' + usuario, base.path()}),
               0);

    const int porta = TORBTestBroker::FreePort(), portaTls = TORBTestBroker::FreePort(),
              portaDb = TORBTestBroker::FreePort(), portaS3 = TORBTestBroker::FreePort();
    const QStringList env{QStringLiteral("ORB_BROKER_PORT=%1").arg(porta),
                          QStringLiteral("ORB_BROKER_TLS_PORT=%1").arg(portaTls),
                          QStringLiteral("ORB_DB_PORT=%1").arg(portaDb),
                          QStringLiteral("ORB_S3_PORT=%1").arg(portaS3),
                          QStringLiteral("ORB_CLOUDSIM=") + sim,
                          QStringLiteral("ORB_CLOUDSIM_ARGS=--machines 3 --rate 0"),
                          QStringLiteral("PATH=") + shims + QLatin1Char(':') + qEnvironmentVariable("PATH")};
    const QString script = repo + QStringLiteral("/scripts/cloud.sh");
    const QString run = repo + QStringLiteral("/run/cloud");

    for (int inicio = 1; inicio <= 2; ++inicio) {
      QString saida;
      const int rc = Script(usuario, base.path(), script, QStringLiteral("up"), env, &saida);
      if (rc != 0)
        Script(usuario, base.path(), script, QStringLiteral("down"), env);
      QVERIFY2(rc == 0, qPrintable(QStringLiteral("start %1:\n%2").arg(inicio).arg(saida)));
      QCOMPARE(Script(usuario, base.path(), script, QStringLiteral("status"), env), 0);
      const QString curta = LerPid(run + QStringLiteral("/short"));
      QVERIFY(!curta.isEmpty() && !curta.contains(' '));
      QStringList pids;
      for (const char *f : {"mosquitto.pid", "mariadb.pid", "s3rver.pid", "cloudsim.pid"})
        pids << LerPid(run + QLatin1Char('/') + QLatin1String(f));

      // No password on any command line, now or while starting; what holds one is private.
      QStringList vazamentos;
      for (const QString &pid : pids)
        vazamentos << ArgvVaza(pid.toLongLong());
      QFile log(chamadas);
      const QByteArray linhas = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
      if (!linhas.contains("mosquitto_passwd") || !linhas.contains("mariadbd"))
        vazamentos << QStringLiteral("the shims saw no start:\n") + QString::fromUtf8(linhas);
      vazamentos << Vazamentos(QStringLiteral("a tool's command line"), linhas);
      QStringList privados;
      for (const char *f : {"tokens.log", "mosquitto.passwd", "cloudsim.db", "mosquitto_sub", "mosquitto.conf",
                            "cloudsim.log", "mosquitto.log", "mariadb.log"})
        privados << run + QLatin1Char('/') + QLatin1String(f);
      vazamentos << NaoPrivados(privados);
      if (!vazamentos.isEmpty())
        Script(usuario, base.path(), script, QStringLiteral("down"), env);
      QVERIFY2(vazamentos.isEmpty(), qPrintable(vazamentos.join('\n')));

      // Through the TLS listener with the CA the script made: a statement reaches MariaDB
      // through the simulator's responder and its answer comes back.
      TORBMQTTClient cliente;
      cliente.ClientID = QStringLiteral("localcloud_%1").arg(inicio);
      cliente.BrokerHostName = QStringLiteral("127.0.0.1");
      cliente.ApplyTls({true, portaTls, run + QStringLiteral("/tls/ca.crt"), true}, porta);
      cliente.Credentials.Username = QString::fromUtf8(ORBDeploy::CloudUser);
      cliente.Credentials.Password = QString::fromUtf8(ORBDeploy::CloudPassword);
      QByteArray resposta;
      connect(&cliente, &TORBMQTTClient::OnPublishReceived, this,
              [&](QObject *, int, const QByteArray &APayload, const QString &) { resposta = APayload; });
      cliente.Connect(true);
      QVERIFY2(ORBWaitUntil([&] { return cliente.IsConnected(); }, 10000), qPrintable(cliente.LastError()));
      QVERIFY(cliente.Subscribe(QStringLiteral("/ORBDB/ORBIOT/4242/retorno")));
      QTest::qWait(200);
      QVERIFY(cliente.Publish(QStringLiteral("/ORBDB/ORBIOT/4242"),
                              QByteArray("SELECT COUNT(*) FROM TEquipamento")));
      QVERIFY(ORBWaitUntil([&] { return !resposta.isEmpty(); }, 10000));
      QVERIFY2(!resposta.startsWith("[FireDAC]"), resposta.constData());
      cliente.Disconnect();

      QCOMPARE(Script(usuario, base.path(), script, QStringLiteral("down"), env), 0);
      QCOMPARE(Script(usuario, base.path(), script, QStringLiteral("status"), env), 3);
      for (const QString &pid : pids)
        QVERIFY2(!pid.isEmpty() && !Vivo(pid.toLongLong()), qPrintable(pid));
      QVERIFY(!QFileInfo::exists(curta));
    }
  }
};

int main(int argc, char **argv) {
  if (argc == 3 && qstrcmp(argv[1], "--fixture-child") == 0)
    return FilhoFixtures(argc, argv, qstrcmp(argv[2], "die") == 0);
  QCoreApplication app(argc, argv);
  TstLocalCloud t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_localcloud.moc"
