#pragma once
// A private MariaDB server (own data folder, free loopback port, socket in a temporary
// folder) with the local cloud's schema and seed, started once per test program on first
// use and stopped when the application object goes away.
#include <QString>

class QProcess;
class QTemporaryDir;

class TORBTestMariaDB {
public:
  static TORBTestMariaDB &Instance(); // QVERIFY2(Instance().Running(), Instance().ErrorText())
  // Removes the folders of servers whose test program died without stopping them (the
  // kernel ended the server; nobody removed its data). Done before each new server starts.
  static int RemoveAbandoned();

  bool Running() const;
  qint64 Pid() const;
  int Port() const { return FPort; }
  QString Socket() const;
  QString Database() const { return QStringLiteral("orbiot"); }
  QString User() const { return QStringLiteral("orbiot"); }
  static QString Password() { return QStringLiteral("orbiot-test-db"); }
  // The simulator's --mariadb value: "@" and the file (mode 0600) that holds
  // host:port:user:password:database, so that the password stays off its command line.
  QString Spec() const;
  QString SpecFile() const;
  QString ErrorText() const { return FError; }

  // Runs SQL as the server's administrator (the account made for the user running the test)
  // in the test database; AOutput gets the rows,
  // tab-separated, without column names. Returns false (with ErrorText) on failure.
  bool Exec(const QString &ASql, QString *AOutput = nullptr);
  void Stop(); // stops the server and removes its folder
  QString Folder() const;

private:
  TORBTestMariaDB();
  bool Start();
  bool Client(const QStringList &AArgs, const QByteArray &AInput, QString *AOutput);

  QProcess *FProc = nullptr;
  QTemporaryDir *FDir = nullptr;
  int FPort = 0;
  QString FError;
};
