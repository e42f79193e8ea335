// The SQL responder end to end: statements through the real broker to a private MariaDB
// server, replies read back with the client's table transport.
#include "ORBBase64.h"
#include "ORBBinValues.h"
#include "ORBFunctions.h"
#include "ORBJsonText.h"
#include "ORBMemTable.h"
#include "ORBZlib.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"

#include <QtTest>
#include <memory>

namespace {
// Doubles every single quote and wraps the result in single quotes, so M'QUOTE becomes 'M''QUOTE'.
// The copy is needed because QString::replace changes the string it is called on.
QString Lit(const QString &A) {
  return "'" + QString(A).replace("'", "''") + "'";
}

// Ends every line with CR LF, including the last one, so {"a", "b"} becomes "a\r\nb\r\n". The
// statements therefore reach the responder with the line breaks and trailing break that the
// helpers below build in.
QString Lines(const QStringList &ALines) {
  return ALines.join("\r\n") + "\r\n";
}

// The client's statements, as it builds them.
QString HistoryQuery(const QString &ASerial) {
  // Returns the ten newest history entries of one serial, newest start first. The left join keeps
  // entries that have no employee, with null name columns. The empty element leaves a blank line
  // before "where".
  return Lines(
      {"select",
       "  TManutencaoHist.TSensor_Id,",
       "  TManutencaoHist.TManutencaoHist_Id,",
       "  TManutencaoHist.TEquipamentoManutencao_Id,",
       "  TEquipamentoManutencao.TEquipamentoManutencao_Titulo,",
       "  TFuncionario.TFuncionario_Nome,",
       "  TFuncionario.TFuncionario_Apelido,",
       "  TManutencaoHist.TManutencaoHist_DataIni,",
       "  TManutencaoHist.TManutencaoHist_DataFim",
       "from",
       "  TManutencaoHist",
       "  join TEquipamentoManutencao on",
       "    TManutencaoHist.TEquipamentoManutencao_Id = TEquipamentoManutencao.TEquipamentoManutencao_Id",
       "  left join TFuncionario on",
       "    TManutencaoHist.TFuncionario_Id = TFuncionario.TFuncionario_Id",
       "",
       "where",
       "  TManutencaoHist.TSensor_Id = " + Lit(ASerial),
       "order by",
       "  TManutencaoHist.TManutencaoHist_DataIni desc",
       "limit 10"});
}

QString MaintainersQuery(const QString &ASerial) {
  // Returns the employees linked through the machine's user. There is no "order by", so the row
  // order is whatever the database chooses.
  return Lines({"select", " TEquipamento.TSensor_Id,", " TFuncionario.TFuncionario_Id,",
                " TFuncionario.TFuncionario_Nome,", " TFuncionario.TFuncionario_Apelido,",
                " TFuncionario.TFuncionario_Identificacao", "from", "  TEquipamento", "  join TUsuario on",
                "    TEquipamento.TUsuario_Id = TUsuario.TUsuario_Id", "  join TFuncionario on",
                "    TUsuario.TUsuario_Id = TFuncionario.TUsuario_Id", "where",
                "  TEquipamento.TSensor_Id = " + Lit(ASerial)});
}

QString AlarmQuery(const QString &ASerial, int AIndex) {
  // AIndex goes into the statement unquoted, as a number, while the serial goes in as a quoted
  // literal.
  return Lines({"select", "\tTEquipamento.TSensor_Id,", "\tTEquipamentoAlarme.TEquipamentoAlarme_Descricao",
                "from", "  TEquipamentoAlarme",
                "  join TEquipamento on TEquipamentoAlarme.TEquipamento_Id = TEquipamento.TEquipamento_Id",
                "where", "      TEquipamento.TSensor_Id                      = " + Lit(ASerial),
                "  and TEquipamentoAlarme.TEquipamentoAlarme_Numero = " + QString::number(AIndex)});
}

QString ScheduleQuery(const QString &ASerial) {
  // Tabs and spaces are mixed, as the client writes them. The three subqueries give the latest
  // finish date and the count and average of daily records over the last 30 days. Because NOW() is
  // involved, the expected rows come from running the same text directly rather than from fixed
  // values.
  return Lines({"select",
                "  TEquipamento.TSensor_Id,",
                "  TEquipamentoManutencao.TEquipamentoManutencao_Id,",
                "  TEquipamentoManutencao.TEquipamentoManutencao_Descricao,",
                " \tTEquipamentoManutencao.TEquipamentoManutencao_Titulo,",
                "\tTEquipamentoManutencao.TEquipamentoManutencao_Tipo,",
                "  TEquipamentoManutencao.TEquipamentoManutencao_Qtde,",
                "  cast(null as datetime) as DtAproxProximaManutencao,",
                "        (",
                "\t\t      select   cast(TManutencaoHist.TManutencaoHist_DataFim as date)",
                "\t\t      from\t    TManutencaoHist",
                "        where\t   (TManutencaoHist.TEquipamentoManutencao_Id = "
                "TEquipamentoManutencao.TEquipamentoManutencao_Id)",
                "\t\t      order by TManutencaoHist.TManutencaoHist_DataFim desc",
                "\t\t      limit 1",
                "        ) as DtUltimaManutencao,",
                "        (",
                "\t\t      select   count(*)",
                "\t\t      from\t    TConsDiaria",
                "\t\t      where\t   (TConsDiaria.TConsDiaria_Data >= DATE_SUB(NOW(), INTERVAL 30 DAY)) and",
                "\t\t\t\t             (TConsDiaria.TSensor_Id = TEquipamento.TSensor_Id)",
                "        ) as QtdeMediaDias,",
                "        (",
                "\t\t      select   avg(TConsDiaria.TConsDiaria_TempoTrabalho)",
                "\t\t      from\t    TConsDiaria",
                "\t\t      where\t   (TConsDiaria.TConsDiaria_Data >= DATE_SUB(NOW(), INTERVAL 30 DAY)) and",
                "\t\t\t\t             (TConsDiaria.TSensor_Id = TEquipamento.TSensor_Id)",
                "        ) as QtdeMediaHoras",
                "from\t   TEquipamentoManutencao",
                "\t\t      inner join TEquipamento on",
                "\t\t      (TEquipamentoManutencao.TEquipamento_Id = TEquipamento.TEquipamento_Id)",
                "where\t  (TEquipamento.TSensor_Id = " + Lit(ASerial) + ")"});
}

// ATopicJoinedWithPlus: the hour-meter topic as three literals joined with "+", as older
// clients wrote it; otherwise one literal.
QString HistoryInsert(const QString &AId, const QString &ASerial, const QString &AObs,
                      bool ATopicJoinedWithPlus = false) {
  // The history, maintenance and employee ids and both timestamps are fixed in the text. Only the
  // id, the serial and the note vary. The hour meter is the newest iot value for the serial's
  // HORIMETRO topic, or 0 through coalesce when there is none. With the flag set, the topic
  // becomes '/IoT/' + 'SER' + '/HORIMETRO', and the database evaluates that as arithmetic.
  return Lines({"insert into TManutencaoHist(",
                "  TManutencaoHist_Id,",
                "  TSensor_Id,",
                "  TEquipamentoManutencao_Id,",
                "  TFuncionario_Id,",
                "  TManutencaoHist_DataIni,",
                "  TManutencaoHist_DataFim,",
                "  TManutencaoHist_Obs,",
                "  TManutencaoHist_Horimetro",
                ")values(",
                "  " + Lit(AId) + ",",
                "  " + Lit(ASerial) + ",",
                "  " + Lit("EQ-" + ASerial + "-M1") + ",",
                "  " + Lit("F1") + ",",
                "  STR_TO_DATE('09-28-2023 14:05:07','%m-%d-%Y %H:%i:%s'),",
                "  STR_TO_DATE('09-28-2023 15:35:00','%m-%d-%Y %H:%i:%s'),",
                "  " + Lit(AObs) + ",",
                "  coalesce((",
                "    select",
                "      VALOR",
                "    from",
                "      iot",
                "    where",
                "          iot.SENSOR = " + Lit(ASerial),
                "      and iot.TOPICO = (" +
                    (ATopicJoinedWithPlus ? Lit("/IoT/") + " + " + Lit(ASerial) + " + " + Lit("/HORIMETRO")
                                          : Lit("/IoT/" + ASerial + "/HORIMETRO")) +
                    ")",
                "    order by",
                "      iot.DATA desc",
                "    limit 1",
                "  ),0)",
                ")"});
}

// Links a photo key to a history id. Both values go in as quoted literals.
QString PhotoInsert(const QString &AHist, const QString &AKey) {
  return Lines({"insert into TManutencaoHistFoto(", "  TManutencaoHist_Id,", "  TManutencaoHistFoto_Id",
                ")values(", "  " + Lit(AHist) + ",", "  " + Lit(AKey), ")"});
}

// How the mariadb client prints a value in batch mode, for the table's value.
QString AsDbText(const QVariant &V) {
  // A QVariant that is not valid represents SQL NULL, and the batch client prints it as NULL.
  if (!V.isValid())
    return "NULL";
  switch (V.typeId()) {
  case QMetaType::QDateTime: return V.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
  case QMetaType::QDate: return V.toDate().toString("yyyy-MM-dd");
  case QMetaType::QTime: return V.toTime().toString("HH:mm:ss");
  // Uses 15 significant digits in 'g' format, so 2.5 prints as "2.5" rather than with trailing
  // zeros.
  case QMetaType::Double: return QString::number(V.toDouble(), 'g', 15);
  default: return V.toString();
  }
}
} // namespace

class TTestSqlResponder : public QObject {
  Q_OBJECT
  std::unique_ptr<TORBTestCloudSim> FSim;
  // Recreated in init() for every test, so subscriptions and received messages never carry over
  // from one test to the next.
  std::unique_ptr<TORBTestProbe> FProbe;
  // Numbers the request topics across the whole run, so each Ask gets its own reply topic and no
  // reply can be confused with another's. The first request uses /ORBDB/ORBIOT/0100.
  int FNextId = 100;

  // Sends one statement and returns its reply, checking that exactly one comes.
  QByteArray Ask(const QByteArray &AStatement) {
    // Pads the number to four digits with '0', so 100 becomes "0100". Numbers above 9999 would
    // simply take five digits.
    const QString Topic = QString("/ORBDB/ORBIOT/%1").arg(FNextId++, 4, 10, QChar('0'));
    // Subscribes to the reply topic before publishing, so a fast reply cannot be missed. Failures
    // come back as marker text rather than aborting, and callers then see that text in their
    // QVERIFY2 message.
    if (!FProbe->Subscribe(Topic + "/retorno") || !FProbe->Publish(Topic, AStatement))
      return "probe failed";
    if (!FProbe->WaitFor(Topic + "/retorno", 10000))
      return "no reply";
    // After the first reply arrives, waits a little longer so that any second reply would also be
    // collected and caught by the size check below.
    QTest::qWait(150);
    const auto Replies = FProbe->On(Topic + "/retorno");
    return Replies.size() == 1 ? Replies.first().Payload : QByteArray("more than one reply");
  }

  // Runs SQL directly on the test database, bypassing the broker. It returns the trimmed batch
  // output, an empty string for statements that print nothing, or "ERROR " followed by the error
  // text.
  QString Db(const QString &ASql) {
    QString Out;
    if (!TORBTestMariaDB::Instance().Exec(ASql, &Out))
      return "ERROR " + TORBTestMariaDB::Instance().ErrorText();
    return Out.trimmed();
  }

private slots:
  // Needs both the database and the broker running before the simulator starts. The serial
  // containing a quote makes the simulator seed data under a name that must be quoted correctly in
  // every statement.
  void initTestCase() {
    TORBTestMariaDB &Db = TORBTestMariaDB::Instance();
    QVERIFY2(Db.Running(), qPrintable(Db.ErrorText()));
    QVERIFY(TORBTestBroker::Instance().Running());
    FSim = std::make_unique<TORBTestCloudSim>(
        QStringList{"--machines", "4", "--rate", "0", "--serial", "M'QUOTE", "--mariadb", Db.Spec()});
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
  }

  void init() {
    FProbe = std::make_unique<TORBTestProbe>();
    QVERIFY(FProbe->Connect());
  }

  // Dropping the probe closes its connection before the next test's init() creates a new one.
  void cleanup() { FProbe.reset(); }

  void cleanupTestCase() { FSim.reset(); }

  // Every row and value of the reply equals what the database itself answers.
  void selectsReturnTheDatabaseRows_data() {
    // Each row gives the statement to send and the number of rows expected back.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("rows");
    QTest::newRow("maintenance history") << HistoryQuery("TC9MYVUY") << 4;
    QTest::newRow("maintainers") << MaintainersQuery("TC9MYVUY") << 3;
    QTest::newRow("scheduled maintenance") << ScheduleQuery("TC9MYVUY") << 5;
    QTest::newRow("alarm description") << AlarmQuery("TC9MYVUY", 2) << 1;
    QTest::newRow("serial with a quote, seeded by the simulator") << HistoryQuery("M'QUOTE") << 4;
    // A serial with no data checks that an empty result still parses to a table with zero records.
    QTest::newRow("no rows") << HistoryQuery("NOSUCH") << 0;
  }

  void selectsReturnTheDatabaseRows() {
    QFETCH(QString, statement);
    QFETCH(int, rows);
    const QByteArray Reply = Ask(statement.toUtf8());
    // An error reply starts with "[FireDAC]"; printing it shows the database's message in the
    // failure output.
    QVERIFY2(!Reply.startsWith("[FireDAC]"), Reply.constData());
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, QString::fromUtf8(Reply));
    QCOMPARE(T.RecordCount(), rows);
    QVERIFY(T.FieldCount() > 0);
    // Batch output has one line per row with tab-separated cells. When there are no rows,
    // SkipEmptyParts makes the list empty, which matches the expected count of 0.
    const QStringList Expected = Db(statement).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(Expected.size(), rows);
    T.First();
    // Walks the reply table and the direct output in step. This relies on both returning the rows
    // in the same order.
    for (int R = 0; R < rows; ++R, T.Next()) {
      const QStringList Cells = Expected[R].split('\t');
      QCOMPARE(Cells.size(), T.FieldCount());
      for (int C = 0; C < T.FieldCount(); ++C) {
        const QString Got = AsDbText(T.Value(C));
        // Floating and decimal values are compared numerically, because their text forms can
        // differ. Adding 1 keeps qFuzzyCompare usable at zero, where it would otherwise fail: 0
        // against 0 becomes 1 against 1.
        if (T.Field(C).DataType == TORBDataType::Double || T.Field(C).DataType == TORBDataType::FmtBCD)
          QVERIFY2(qFuzzyCompare(Got.toDouble() + 1, Cells[C].toDouble() + 1),
                   qPrintable(T.Field(C).Name + ": " + Got + " vs " + Cells[C]));
        else
          QCOMPARE(Got, Cells[C]);
      }
    }
  }

  // The reply's table carries the platform's properties, so a reader that knows only what
  // our writer once wrote fails here as it would against the cloud: the manager opens with
  // UpdatesRegistry, the table with its source and capacity properties.
  void repliesHaveThePlatformShape() {
    const QByteArray Reply = Ask(ScheduleQuery("TC9MYVUY").toUtf8());
    // The reply is base64 text. It decodes to a JSON object with exactly one member, whose value
    // is itself base64 of zlib-compressed binary.
    const TORBJsonValue List = TORBJsonValue::Parse(TORBBase64::Decode(QString::fromUtf8(Reply)));
    QVERIFY(List.IsObject() && List.MemberCount() == 1);
    const QByteArray Bin = TORBZlib::Decompress(TORBBase64::Decode(List.MemberValue(0).Text()));
    QVERIFY(Bin.startsWith("ADBS"));
    // Bytes 8 to 11 of the binary hold, in little-endian order, the offset where the name
    // dictionary starts. The body runs from byte 12 up to that offset.
    const quint32 DictAt = qFromLittleEndian<quint32>(Bin.constData() + 8);
    QStringList Names;
    TORBBinIn D(Bin, DictAt, Bin.size());
    while (!D.AtEnd()) {
      // Index slots whose low byte is 0xFE or 0xFF never hold names, so empty entries fill them.
      // After 254 names, slots 254 and 255 stay empty and the next name gets index 256.
      while ((Names.size() & 0xFF) >= 0xFE)
        Names.append(QString());
      // Each dictionary entry is a 16-bit length followed by that many bytes, read as UTF-16 text.
      Names.append(TORBBinValues::FromUtf16(D.Bytes(D.U16())));
    }
    TORBBinIn B(Bin, 12, DictAt);
    QCOMPARE(B.U8(), quint8(0xFF));
    // QStringList::value returns an empty string for an out-of-range index, so a bad index fails
    // the comparison instead of crashing.
    QCOMPARE(Names.value(B.U8()), QStringLiteral("Manager"));
    // The manager's first property is referenced by a 16-bit index, unlike the 8-bit index used
    // for the manager itself.
    QCOMPARE(Names.value(B.U16()), QStringLiteral("UpdatesRegistry"));
    QCOMPARE(B.U8(), quint8(1));
    // These names are only checked for presence in the dictionary, not for their position or their
    // values.
    for (const char *N : {"SourceName", "SourceID", "TabID", "EnforceConstraints", "MinimumCapacity",
                          "OriginColName", "UpdatesJournal"})
      QVERIFY2(Names.contains(QString::fromLatin1(N)), N);
  }

  void historyValues() {
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, QString::fromUtf8(Ask(HistoryQuery("TC9MYVUY").toUtf8())));
    QVERIFY(T.First());
    // The query sorts by start date, newest first, so the first record is the newest seeded entry.
    // The name checks cover non-ASCII text and an apostrophe coming back intact.
    QCOMPARE(T.Value("TManutencaoHist_Id").toString(), QString("EQ-TC9MYVUY-H3"));
    QCOMPARE(T.Value("TEquipamentoManutencao_Titulo").toString(), QString("Troca de óleo"));
    QCOMPARE(T.Value("TFuncionario_Nome").toString(), QString("Ana O'Brien"));
    QCOMPARE(T.Value("TManutencaoHist_DataIni").toDateTime(), QDateTime(QDate(2026, 11, 20), QTime(7, 15)));
  }

  // Each row gives a column of table TTipos, the type the reply must declare for it, the declared
  // size (nonzero only for fixed-length strings), and the value expected back.
  void columnTypes_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("INT") << "i" << int(TORBDataType::Int32) << 0 << QVariant(-42);
    QTest::newRow("BIGINT") << "b" << int(TORBDataType::Int64) << 0 << QVariant(12345678901LL);
    QTest::newRow("DOUBLE") << "d" << int(TORBDataType::Double) << 0 << QVariant(2.5);
    QTest::newRow("DECIMAL") << "m" << int(TORBDataType::FmtBCD) << 0 << QVariant(-1234.56);
    QTest::newRow("VARCHAR") << "v" << int(TORBDataType::WideString) << 20 << QVariant("ação ü");
    QTest::newRow("CHAR") << "c" << int(TORBDataType::WideString) << 3 << QVariant("abc");
    QTest::newRow("TEXT") << "t" << int(TORBDataType::WideMemo) << 0 << QVariant("linha 1\nlinha 2");
    QTest::newRow("BLOB") << "bl" << int(TORBDataType::Blob) << 0 << QVariant(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("DATE") << "dt" << int(TORBDataType::Date) << 0 << QVariant(QDate(1988, 4, 12));
    QTest::newRow("TIME") << "tm" << int(TORBDataType::Time) << 0 << QVariant(QTime(10, 0));
    QTest::newRow("DATETIME") << "ts" << int(TORBDataType::DateTime) << 0
                              << QVariant(QDateTime(QDate(2023, 9, 28), QTime(14, 5, 7)));
    // The NULL column is VARCHAR(5), so it still declares WideString with size 5 even though its
    // value is null.
    QTest::newRow("NULL") << "n" << int(TORBDataType::WideString) << 5 << QVariant();
    QTest::newRow("BIGINT UNSIGNED") << "u" << int(TORBDataType::UInt64) << 0
                                     << QVariant(quint64(18446744073709551615ULL));
    // BIT(16) b'0001001000110100' is 0x1234 (4660), and it is expected back as Int64.
    QTest::newRow("BIT") << "bt" << int(TORBDataType::Int64) << 0 << QVariant(qint64(0x1234));
  }

  void columnTypes() {
    QFETCH(QString, column);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QVariant, value);
    // A single Db call creates the table if needed, empties it, and inserts exactly one row. The
    // empty-string comparison proves none of the three statements failed. In SQL, '\n' inside the
    // TEXT literal is a newline, which matches the value column.
    QCOMPARE(Db("CREATE TABLE IF NOT EXISTS TTipos (i INT, b BIGINT, d DOUBLE, m DECIMAL(10,2), "
                "v VARCHAR(20), c CHAR(3), t TEXT, bl BLOB, dt DATE, tm TIME, ts DATETIME, n VARCHAR(5), "
                "u BIGINT UNSIGNED, bt BIT(16));"
                "DELETE FROM TTipos; INSERT INTO TTipos VALUES (-42, 12345678901, 2.5, -1234.56, "
                "'ação ü', 'abc', 'linha 1\\nlinha 2', x'0001ff', '1988-04-12', '10:00:00', "
                "'2023-09-28 14:05:07', NULL, 18446744073709551615, b'0001001000110100')"),
             QString());
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, QString::fromUtf8(Ask("select * from TTipos")));
    QCOMPARE(T.RecordCount(), 1);
    // FindField gives a negative result when the column is missing, which the next line catches.
    const int F = T.FindField(column);
    QVERIFY(F >= 0);
    QCOMPARE(int(T.Field(F).DataType), type);
    QCOMPARE(T.Field(F).Size, size);
    T.First();
    // Decimals are checked for precision 10 and scale 2, and their value is compared as a number
    // parsed from text, so the variant type of the value does not matter.
    if (type == int(TORBDataType::FmtBCD)) {
      QCOMPARE(T.Field(F).Precision, 10);
      QCOMPARE(T.Field(F).Scale, 2);
      QCOMPARE(T.Value(F).toString().toDouble(), value.toDouble());
    } else if (!value.isValid()) {
      QVERIFY(T.IsNull(F));
    } else {
      // QVariant equality also compares the types, so an INT that came back as a 64-bit value
      // would fail here.
      QCOMPARE(T.Value(F), value);
    }
  }

  void failuresAnswerFireDac_data() {
    QTest::addColumn<QByteArray>("statement");
    QTest::newRow("syntax error") << QByteArray("selec 1");
    QTest::newRow("unknown table") << QByteArray("select * from NaoExiste");
    // The bytes 0xFF and 0xFE are not valid UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("select '\xff\xfe'");
    // The second statement would drop iot; the check in the test proves the table is still there.
    QTest::newRow("two statements") << QByteArray("select 1; drop table iot");
    QTest::newRow("empty") << QByteArray("  \r\n");
    // This history id is expected to exist already, so the insert must fail on its key.
    QTest::newRow("duplicate key") << HistoryInsert("EQ-TC9MYVUY-H1", "TC9MYVUY", "x").toUtf8();
  }

  void failuresAnswerFireDac() {
    QFETCH(QByteArray, statement);
    const QByteArray Reply = Ask(statement);
    QVERIFY2(Reply.startsWith("[FireDAC]"), Reply.constData());
    QVERIFY(Reply.size() > 10);                                   // the database's message follows
    QVERIFY(!Db("select count(*) from iot").startsWith("ERROR")); // nothing was dropped
  }

  void insertsAnswerAnEmptyResult() {
    // The first insert's reply is not checked; only the second one is examined.
    Ask(PhotoInsert("EQ-TC9MYVUY-H1", "FOTOKEY0000001").toUtf8());
    const QByteArray Reply = Ask(PhotoInsert("EQ-TC9MYVUY-H2", "FOTOKEY0000002").toUtf8());
    QVERIFY2(!Reply.startsWith("[FireDAC]"), Reply.constData());
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, QString::fromUtf8(Reply));
    // An insert returns a table with neither fields nor records, not an error and not a missing
    // reply.
    QCOMPARE(T.RecordCount(), 0);
    QCOMPARE(T.FieldCount(), 0);
    QCOMPARE(Db("select TManutencaoHist_Id from TManutencaoHistFoto where TManutencaoHistFoto_Id = "
                "'FOTOKEY0000002'"),
             QString("EQ-TC9MYVUY-H2"));
  }

  // The hour meter comes from the machine's HORIMETRO topic, not from its newest value of
  // any topic (the seed and this test add newer values on other topics).
  void historyInsertTakesTheHourMeter() {
    // Adds a value on another topic one minute in the future. An insert that took the newest value
    // of any topic would then store 9999 instead of the seeded 1302.
    QCOMPARE(Db("INSERT INTO iot (SENSOR, TOPICO, VALOR, DATA) VALUES "
                "('TC9MYVUY', '/IoT/TC9MYVUY/C1', '9999', NOW() + INTERVAL 1 MINUTE)"),
             QString());
    // The note combines an apostrophe, CR LF and non-ASCII characters, all of which must reach the
    // database unchanged.
    const QString Obs = "Troca d'água\r\nconcluída";
    const QByteArray Reply = Ask(HistoryInsert("HISTNEW0000001", "TC9MYVUY", Obs).toUtf8());
    QVERIFY2(!Reply.startsWith("[FireDAC]"), Reply.constData());
    QCOMPARE(Db("select TManutencaoHist_Horimetro, TManutencaoHist_DataIni from TManutencaoHist "
                "where TManutencaoHist_Id = 'HISTNEW0000001'"),
             QString("1302\t2023-09-28 14:05:07"));
    // Comparing hex checks the exact stored UTF-8 bytes, so "ç" must appear as C3A7 and the line
    // break as 0D0A.
    QCOMPARE(Db("select hex(TManutencaoHist_Obs) from TManutencaoHist where TManutencaoHist_Id = "
                "'HISTNEW0000001'"),
             QString::fromLatin1(Obs.toUtf8().toHex().toUpper()));
  }

  // The database reads "+" between strings as a numeric sum: in its default strict mode the
  // insert that joins the topic with "+" fails, and the simulator says so as the cloud does.
  void topicJoinedWithPlusIsRefused() {
    // The refusal this test expects depends on strict mode, so the test first confirms that strict
    // mode is on.
    QVERIFY(Db("select @@sql_mode").contains("STRICT_TRANS_TABLES"));
    const QByteArray Reply = Ask(HistoryInsert("HISTPLUS000001", "TC9MYVUY", "x", true).toUtf8());
    QVERIFY2(Reply.startsWith("[FireDAC]"), Reply.constData());
    QVERIFY2(Reply.contains("Truncated incorrect DOUBLE value"), Reply.constData());
    // A count of "0" proves the failed insert left no row behind.
    QCOMPARE(Db("select count(*) from TManutencaoHist where TManutencaoHist_Id = 'HISTPLUS000001'"),
             QString("0"));
  }

  // Statements run as received: nothing joins strings behind the client's back.
  void plusIsTheDatabasesSum_data() {
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QString>("value");
    // Each of these strings converts to 0, so their sum is 0.
    QTest::newRow("three literals") << QByteArray("'/IoT/' + 'X1' + '/HORIMETRO'") << "0";
    QTest::newRow("doubled quote inside") << QByteArray("'it''s ' +'ok'") << "0";
    // Numeric text converts to its number, so 1 + 2 + 3 gives 6.
    QTest::newRow("numbers in text") << QByteArray("1 + '2' + '3'") << "6";
    // A quote inside a backquoted name does not begin a string, so the statement stays valid and
    // returns 7.
    QTest::newRow("quote in a backquoted name") << QByteArray("`a'b` from (select 7 as `a'b`) t") << "7";
    // The quote inside the comment is ignored, which leaves '5' + '6' = 11.
    QTest::newRow("comment between") << QByteArray("'5' /* ' */ + '6'") << "11";
  }

  void plusIsTheDatabasesSum() {
    QFETCH(QByteArray, expression);
    QFETCH(QString, value);
    TORBMemTable T;
    const QByteArray Reply = Ask("select " + expression);
    QVERIFY2(!Reply.startsWith("[FireDAC]"), Reply.constData());
    TORBFDTransport::ConvertFromString(T, QString::fromUtf8(Reply));
    QVERIFY(T.First());
    // The first field of the first row, in batch-client form, must equal the expected sum.
    QCOMPARE(AsDbText(T.Value(0)), value);
  }

  // Replies are never taken for statements: the simulator listens one level deep only.
  void replyTopicsAreNotAnswered() {
    // Subscribes one level below the reply topic, where an answer would appear if a reply were
    // treated as a statement.
    QVERIFY(FProbe->Subscribe("/ORBDB/ORBIOT/0999/retorno/retorno"));
    QVERIFY(FProbe->Publish("/ORBDB/ORBIOT/0999/retorno", PhotoInsert("X", "REPLYTOPIC").toUtf8()));
    // There is no reply to wait for, so a fixed pause gives any answer time to arrive before the
    // checks.
    QTest::qWait(500);
    QVERIFY(FProbe->On("/ORBDB/ORBIOT/0999/retorno/retorno").isEmpty());
    // The photo key must not be stored, which proves the insert was not run either.
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHistFoto_Id = 'REPLYTOPIC'"),
             QString("0"));
  }

  void registrationSeedsTheMachine() {
    // Registers a new serial. The test waits up to 5 s for the simulator's log line and then
    // expects 5 maintenance rows seeded for that machine.
    QVERIFY(FProbe->Publish("/IoT/T7777777/SUBSCRIBE", "/IoT/SEEDDEV|2026-12-12T10:00:00.000Z", true, 1));
    QVERIFY(FSim->WaitForLine("registered T7777777", 5000));
    QCOMPARE(Db("select count(*) from TEquipamentoManutencao m join TEquipamento e "
                "on m.TEquipamento_Id = e.TEquipamento_Id where e.TSensor_Id = 'T7777777'"),
             QString("5"));
  }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TTestSqlResponder)
#include "tst_sqlresponder.moc"
