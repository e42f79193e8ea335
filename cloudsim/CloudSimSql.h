#pragma once
// TCloudSimSql: the SQL responder. Runs each statement that arrives on a query topic on the
// local MariaDB server and answers on the reply topic with the result as data-set list text,
// or with a "[FireDAC]" text carrying the server's message.
#include <QByteArray>
#include <QObject>
#include <QString>

struct st_mysql;
class TORBMemTable;

class TCloudSimSql : public QObject {
  Q_OBJECT
public:
  explicit TCloudSimSql(QObject *AParent = nullptr);
  ~TCloudSimSql() override;

  // ASpec: host:port:user:password:database (the password may hold ':').
  bool Open(const QString &ASpec, QString &AError);
  // The reply text for one statement: always exactly one, never raises.
  QByteArray Answer(const QByteArray &AStatement);
  // Gives a machine its seed rows unless it has them (SeedMachine of the schema).
  bool SeedMachine(const QString &ASerial, QString &AError);

  // The reply topic of a query topic, or empty when ATopic is not one.
  static QString ReplyTopic(const QString &ATopic);

private:
  bool Connect(QString &AError);
  void DrainResults();

  st_mysql *FDb = nullptr;
  QString FHost, FUser, FPassword, FDatabase;
  unsigned FPort = 3306;
};

// Fills ATable from the result of the statement just run on ADb (no result set: no columns).
// Raises EORBError when the rows cannot be read.
void CloudSimFillTable(st_mysql *ADb, TORBMemTable &ATable);
