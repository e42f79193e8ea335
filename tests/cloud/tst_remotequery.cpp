// Remote SQL queries end to end: the client publishes a statement, the simulator runs it on
// a private MariaDB and answers the data-set list text, and the reply reaches the procedure
// that asked, read back with the table transport.
#include "ORBFunctions.h"
#include "ORBMemTable.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"
#include "UDM.h"

#include <QTemporaryDir>
#include <QTest>

class TstRemoteQuery : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TORBTestCloudSim> FSim;
  std::unique_ptr<TDataModulePrincipal> DM;

  // Issues ASql and waits until its entry has ended; AReply gets the payload if the
  // procedure was called.
  bool Consultar(const QString &ASql, QString *AReply, bool *AChamado) {
    *AChamado = false;
    const QString id = DM->IssueQuery(ASql, [=](const QString &, const QString &AP) {
      *AChamado = true;
      *AReply = AP;
    });
    if (id.isEmpty())
      return false;
    return ORBWaitUntil([&] { return !DM->QueryPendente(id); }, 15000);
  }

private slots:
  void initTestCase() {
    QVERIFY(TORBTestBroker::Instance().Running());
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    QVERIFY2(TORBTestMariaDB::Instance().Exec(
                 "CREATE TABLE TQueryTeste (Id INT NOT NULL PRIMARY KEY, Nome VARCHAR(60), Obs TEXT, "
                 "Valor DOUBLE, Preco DECIMAL(10,2), Dia DATE, Quando DATETIME, Grande BIGINT);"
                 "INSERT INTO TQueryTeste VALUES "
                 "(1, 'Torno CNC ção', 'primeira linha', 12.5, 1234.56, '1988-04-12', '2023-09-28 14:05:07', "
                 "9007199254740993),"
                 "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"),
             qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    FSim = std::make_unique<TORBTestCloudSim>(QStringList{"--mariadb", TORBTestMariaDB::Instance().Spec()});
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    DM = std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m.xml")));
    DM->TimerConexao->stop();
    TORBTestBroker::Instance().Configure(*DM->MQTTClient);
    DM->Conectar();
    QVERIFY(ORBWaitUntil([&] { return DM->MQTTClient->IsConnected(); }));
  }
  void cleanupTestCase() {
    DM.reset();
    FSim.reset();
  }

  void selectReachesItsProcedureWithTheSameValues() {
    QString reply;
    bool chamado = false;
    QVERIFY(Consultar(
        "SELECT Id, Nome, Obs, Valor, Preco, Dia, Quando, Grande\r\nFROM TQueryTeste\r\nORDER BY Id\r\n",
        &reply, &chamado));
    QVERIFY(chamado);
    TORBMemTable t;
    TORBFDTransport::ConvertFromString(t, reply);
    QCOMPARE(t.RecordCount(), 2);
    QCOMPARE(t.FieldCount(), 8);
    QVERIFY(t.First());
    QCOMPARE(t.Value("Id").toLongLong(), 1LL);
    QCOMPARE(t.Value("Nome").toString(), QString::fromUtf8("Torno CNC ção"));
    QCOMPARE(t.Value("Obs").toString(), QStringLiteral("primeira linha"));
    QCOMPARE(t.Value("Valor").toDouble(), 12.5);
    QCOMPARE(t.Value("Preco").toString().toDouble(), 1234.56);
    QCOMPARE(t.Value("Dia").toDate(), QDate(1988, 4, 12));
    QCOMPARE(t.Value("Quando").toDateTime(), QDateTime(QDate(2023, 9, 28), QTime(14, 5, 7)));
    QCOMPARE(t.Value("Grande").toLongLong(), 9007199254740993LL); // beyond a double's precision
    QVERIFY(t.Next());
    for (int i = 1; i < 8; ++i)
      QVERIFY2(t.IsNull(i), qPrintable(t.Field(i).Name));
  }

  void wrongStatementEndsTheEntryWithoutCallingIt() {
    QString reply;
    bool chamado = true;
    QVERIFY(Consultar("SELEC nonsense FROM nowhere\r\n", &reply, &chamado));
    QVERIFY(!chamado);
    QCOMPARE(DM->QueryProcessamentosCount(), 0);
  }

  // A caller that passes an error procedure hears of the cloud's refusal.
  void errorProcedureHearsTheCloudsError() {
    bool chamado = false, falhou = false;
    QString erro;
    const QString id = DM->IssueQuery(
        "SELEC nonsense FROM nowhere\r\n", [&](const QString &, const QString &) { chamado = true; },
        [&](const QString &, const QString &AM) {
          falhou = true;
          erro = AM;
        });
    QVERIFY(!id.isEmpty());
    QVERIFY(ORBWaitUntil([&] { return falhou; }, 15000));
    QVERIFY(!chamado);
    QVERIFY2(erro.startsWith("[FireDAC]"), qPrintable(erro));
    QVERIFY(!DM->QueryPendente(id));
  }

  // The database answers after 1.5 s; the caller waits 0.3 s. The late reply is dropped.
  void noReplyInTimeEndsTheQuery() {
    bool chamado = false, falhou = false;
    QString erro;
    const QString id = DM->IssueQuery(
        "SELECT SLEEP(1.5)\r\n", [&](const QString &, const QString &) { chamado = true; },
        [&](const QString &, const QString &AM) {
          falhou = true;
          erro = AM;
        },
        300);
    QVERIFY(ORBWaitUntil([&] { return falhou; }, 5000));
    QVERIFY2(erro.startsWith("No answer from the cloud"), qPrintable(erro));
    QVERIFY(!DM->QueryPendente(id));
    QTest::qWait(2000);
    QVERIFY(!chamado);
  }

  void insertAnswersAnEmptyResult() {
    QString reply;
    bool chamado = false;
    QVERIFY(Consultar("INSERT INTO TQueryTeste (Id, Nome) VALUES (3, 'novo')\r\n", &reply, &chamado));
    QVERIFY(chamado);
    TORBMemTable t;
    TORBFDTransport::ConvertFromString(t, reply);
    QCOMPARE(t.RecordCount(), 0);
    QString out;
    QVERIFY(TORBTestMariaDB::Instance().Exec("SELECT Nome FROM TQueryTeste WHERE Id = 3", &out));
    QCOMPARE(out.trimmed(), QStringLiteral("novo"));
  }

  void aSecondReplyIsDropped() {
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe("/ORBDB/ORBIOT/+/retorno"));
    int chamadas = 0;
    const QString id = DM->IssueQuery("SELECT 1\r\n", [&](const QString &, const QString &) { ++chamadas; });
    QVERIFY(probe.WaitFor("/ORBDB/ORBIOT/" + id + "/retorno"));
    QVERIFY(ORBWaitUntil([&] { return chamadas == 1; }));
    const QByteArray again = probe.On("/ORBDB/ORBIOT/" + id + "/retorno").first().Payload;
    // Replayed by hand: the client has unsubscribed and dropped the entry.
    QVERIFY(probe.Publish("/ORBDB/ORBIOT/" + id + "/retorno", again));
    QTest::qWait(300);
    QCOMPARE(chamadas, 1);
  }

  void malformedReplyIsSwallowedAndTheTableKept() {
    TORBMemTable alvo;
    alvo.AddField("X", TORBDataType::Int32);
    alvo.Open();
    alvo.Append();
    alvo.SetValue("X", 7);
    alvo.Post();
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBFDTransport::ConvertFromString(alvo, "not a data-set list"));
    QCOMPARE(alvo.RecordCount(), 1);
    // Through the reply handler: the raising procedure ends its entry all the same.
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    DM->QueryArmazenar(
        "0777", [&](const QString &, const QString &AP) { TORBFDTransport::ConvertFromString(alvo, AP); });
    DM->Subscribe("/ORBDB/ORBIOT/0777/retorno");
    QTest::qWait(200);
    QVERIFY(probe.Publish("/ORBDB/ORBIOT/0777/retorno", "eyJ4IjogMX0="));
    QVERIFY(ORBWaitUntil([&] { return !DM->QueryPendente("0777"); }));
    QCOMPARE(alvo.RecordCount(), 1);
    // Not silently: the session log says which query and why.
    QVERIFY2(DM->Log().first().contains("Query 0777: answer not used: Not a data-set list text"),
             qPrintable(DM->Log().first()));
  }

  // A reply the procedure refuses (it raises) is a failure with the procedure's reason, for the
  // error procedure; the cloud's own error text likewise, or a log line without one.
  void refusedReplyReachesTheErrorProcedure_data() {
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("comErro");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("refused, error procedure")
        << QByteArray("not a table") << true << "Not a data-set list text";
    QTest::newRow("empty, error procedure") << QByteArray() << true << "Not a data-set list text";
    QTest::newRow("refused, log") << QByteArray("not a table") << false << "Not a data-set list text";
    QTest::newRow("cloud's error, log")
        << QByteArray("[FireDAC][Phys] boom") << false << "[FireDAC][Phys] boom";
  }
  void refusedReplyReachesTheErrorProcedure() {
    QFETCH(QByteArray, resposta);
    QFETCH(bool, comErro);
    QFETCH(QString, motivo);
    // Nobody but this probe answers now.
    if (FSim->Running())
      FSim->Stop();
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe("/ORBDB/ORBIOT/+"));
    connect(probe.Client, &TORBMQTTClient::OnPublishReceived, &probe,
            [&](QObject *, int, const QByteArray &, const QString &ATopic) {
              if (ATopic.count('/') == 3)
                probe.Publish(ATopic + "/retorno", resposta);
            });
    bool chamado = false, falhou = false;
    QString erro;
    const auto Ler = [&](const QString &, const QString &AP) {
      chamado = true;
      TORBMemTable t;
      TORBFDTransport::ConvertFromString(t, AP);
    };
    const QString id = comErro ? DM->IssueQuery("SELECT 1\r\n", Ler,
                                                [&](const QString &, const QString &AM) {
                                                  falhou = true;
                                                  erro = AM;
                                                })
                               : DM->IssueQuery("SELECT 1\r\n", Ler);
    QVERIFY(!id.isEmpty());
    QVERIFY(ORBWaitUntil([&] { return !DM->QueryPendente(id); }, 5000));
    QCOMPARE(chamado, !resposta.startsWith("[FireDAC]"));
    if (comErro) {
      QVERIFY(falhou);
      QVERIFY2(erro.startsWith(motivo), qPrintable(erro));
    } else {
      QVERIFY2(DM->Log().first().contains("Query " + id + ": answer not used: " + motivo),
               qPrintable(DM->Log().first()));
    }
  }
};

QTEST_MAIN(TstRemoteQuery)
#include "tst_remotequery.moc"
