// The maintenance requests: their statements byte for byte, hostile texts stored exactly
// as typed by the real database, and the selects' replies filling the machine's lists.
#include "ORBManutencaoSql.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"
#include "UDM.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reads one expected statement from the source tree's SQL fixtures. On a read failure it returns a
// fixed text rather than an empty string, so the comparison fails and shows the failure instead of
// passing against an empty result.
QString Fixture(const char *AName) {
  QFile F(QStringLiteral(ORB_SOURCE_DIR "/tests/fixtures/sql/") + QLatin1String(AName));
  return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QStringLiteral("missing fixture");
}

// Upper-case hex of the UTF-8 bytes, the same form MariaDB's hex() prints. This lets NUL, CR and
// LF be compared byte for byte, and builds x'…' literals that need no quoting.
QString Hex(const QString &A) {
  return QString::fromLatin1(A.toUtf8().toHex().toUpper());
}
} // namespace

// One simulator and one data module serve every slot. Slots run in declaration order and lean on
// what earlier ones left behind: the sequence counter, the captured answers, and the simulator
// stopped after capture.
class TstManutencaoRequests : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TORBTestCloudSim> FSim;
  std::unique_ptr<TDataModulePrincipal> DM;
  // Makes each hostile-text row's id distinct across data rows, since all of them land in the same
  // table.
  int FSeq = 0;
  // Filled on the first data row only. Later rows cannot capture again, because the simulator is
  // stopped right after capture.
  QHash<QString, QString> FRespostas; // answers of the real cloud, replayed by a probe

  // On failure the error text comes back prefixed with "ERROR ", so QCOMPARE shows why. Output is
  // trimmed so a trailing newline never makes two results differ.
  QString Db(const QString &ASql) {
    QString Out;
    if (!TORBTestMariaDB::Instance().Exec(ASql, &Out))
      return "ERROR " + TORBTestMariaDB::Instance().ErrorText();
    return Out.trimmed();
  }

  // Inserts one history entry and waits for the cloud's verdict.
  QString Registrar(const QString &AGuid, const QString &ASerial, const QString &AObs) {
    // Success is an empty string, so this default tells a timeout apart from a clean insert.
    QString Resultado = QStringLiteral("no answer");
    bool Fim = false;
    // The start date 2023-09-28 14:05:07 is what historyTakesTheHourMeterOfItsTopic reads back
    // from the row.
    DM->MaquinaRegistrarHistoricoManutencao(
        AGuid, ASerial, "EQ-TC9MYVUY-M1", "F1", QDateTime(QDate(2023, 9, 28), QTime(14, 5, 7)),
        QDateTime(QDate(2023, 9, 28), QTime(15, 0)), AObs, [&](const QString &AErro) {
          Fim = true;
          Resultado = AErro;
        });
    // The wait's result is ignored. On a timeout the caller simply sees "no answer".
    ORBWaitUntil([&] { return Fim; }, 15000);
    return Resultado;
  }

  // Sends a select and waits for the machine's list to be replaced.
  bool Solicitar(const std::function<QString()> &AEnvio, const QString &ASerial) {
    // The spy exists before the request goes out, so a reply that arrives quickly is still
    // counted.
    QSignalSpy Spy(DM.get(), &TDataModulePrincipal::ManutencaoAtualizada);
    // An empty query id means nothing was sent, so there is nothing to wait for.
    if (AEnvio().isEmpty())
      return false;
    // Besides waiting for the signal, this checks that its first argument names the serial that
    // was asked for, not another machine's.
    return ORBWaitUntil([&] { return !Spy.isEmpty(); }, 15000) && Spy.first().first().toString() == ASerial;
  }

private slots:
  void initTestCase() {
    QVERIFY(TORBTestBroker::Instance().Running());
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    FSim = std::make_unique<TORBTestCloudSim>(
        QStringList{"--machines", "1", "--rate", "0", "--mariadb", TORBTestMariaDB::Instance().Spec()});
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    DM = std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m.xml")));
    // With the connection timer stopped, the client connects only when the test says so.
    DM->TimerConexao->stop();
    TORBTestBroker::Instance().Configure(*DM->MQTTClient);
    DM->Conectar();
    // Slots that talk to the cloud assume this connection is already up.
    QVERIFY(ORBWaitUntil([&] { return DM->MQTTClient->IsConnected(); }));
  }
  void cleanupTestCase() {
    DM.reset();
    FSim.reset();
  }

  void statementsByteForByte() {
    // The quote and the backslash make every statement show how the serial is escaped.
    const QString Serial = "M'Q\\X";
    QCOMPARE(ORBManutencaoSql::Historico(Serial), Fixture("historico.sql"));
    QCOMPARE(ORBManutencaoSql::Manutentores(Serial), Fixture("manutentores.sql"));
    QCOMPARE(ORBManutencaoSql::InsertHistorico(
                 "HIST'\\0001", Serial, "EQ-1", "F'1", QDateTime(QDate(2023, 9, 28), QTime(14, 5, 7)),
                 QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)), "linha 1\nC:\\ 'x'"),
             Fixture("historico_insert.sql"));
    // Each builder is compared byte for byte with its fixture, line endings included.
    QCOMPARE(ORBManutencaoSql::InsertFoto("HIST'\\0001", "0K3ABCDEFGHJKLM"), Fixture("foto_insert.sql"));
  }

  // What the user typed is what the database holds, and nothing else runs.
  void hostileTextsStoredExactly_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("quotes") << "TC9MYVUY"
                            << "it's \"quoted\" ''"
                            << "it's \"quoted\" ''";
    QTest::newRow("backslashes") << "TC9MYVUY"
                                 << "a\\b\\\\c\\n"
                                 << "a\\b\\\\c\\n";
    QTest::newRow("ends with C:\\") << "TC9MYVUY"
                                    << "salvo em C:\\"
                                    << "salvo em C:\\";
    QTest::newRow("CR LF kept") << "TC9MYVUY"
                                << "linha 1\r\nlinha 2\r\n"
                                << "linha 1\r\nlinha 2\r\n";
    // A lone LF and a lone CR are each expected to be stored as CR LF.
    QTest::newRow("LF and CR sent as CR LF") << "TC9MYVUY"
                                             << "l1\nl2\rl3"
                                             << "l1\r\nl2\r\nl3";
    QTest::newRow("non-ASCII") << "TC9MYVUY"
                               << "Manutenção ✓ 日本 🔧"
                               << "Manutenção ✓ 日本 🔧";
    // A NUL in the middle has to survive intact, not end the text.
    QTest::newRow("NUL") << "TC9MYVUY" << QString("a") + QChar(0) + "b" << QString("a") + QChar(0) + "b";
    QTest::newRow("injection after a backslash") << "TC9MYVUY"
                                                 << "x\\', 'y', 0); drop table iot; -- "
                                                 << "x\\', 'y', 0); drop table iot; -- ";
    QTest::newRow("injection closing the literal") << "TC9MYVUY"
                                                   << "x'),(select 1)) -- "
                                                   << "x'),(select 1)) -- ";
    QTest::newRow("hostile serial") << "M'Q\\X'; --"
                                    << "nota"
                                    << "nota";
  }
  void hostileTextsStoredExactly() {
    QFETCH(QString, serial);
    QFETCH(QString, obs);
    QFETCH(QString, gravado);
    const QString Guid = QStringLiteral("LIT%1'\\").arg(++FSeq);
    QCOMPARE(Registrar(Guid, serial, obs), QString());
    // The id is matched through its hex literal, so the where clause never has to escape it.
    const QString Where = " where TManutencaoHist_Id = x'" + Hex(Guid) + "'";
    QCOMPARE(Db("select hex(TManutencaoHist_Obs) from TManutencaoHist" + Where), Hex(gravado));
    QCOMPARE(Db("select hex(TSensor_Id) from TManutencaoHist" + Where), Hex(serial));
    // If either injection row had run its drop, this count would return an error.
    QVERIFY(!Db("select count(*) from iot").startsWith("ERROR")); // nothing else ran
  }

  // The machine's HORIMETRO topic, although newer readings of other topics exist.
  void historyTakesTheHourMeterOfItsTopic() {
    // Precondition: other topics of this serial have recent readings, so a wrong topic choice
    // would give a different hour meter.
    QVERIFY(Db("select count(*) from iot where SENSOR = 'TC9MYVUY' and TOPICO <> '/IoT/TC9MYVUY/HORIMETRO' "
               "and DATA > NOW() - INTERVAL 1 HOUR")
                .toInt() > 0);
    QCOMPARE(Registrar("HORIM000000001", "TC9MYVUY", "x"), QString());
    QCOMPARE(Db("select TManutencaoHist_Horimetro, TManutencaoHist_DataIni, TManutencaoHist_DataFim from "
                "TManutencaoHist where TManutencaoHist_Id = 'HORIM000000001'"),
             QString("1302\t2023-09-28 14:05:07\t2023-09-28 15:00:00"));
    // A serial with no readings at all still inserts, with an hour meter of 0.
    QCOMPARE(Registrar("HORIM000000002", "NOREADINGS", "x"), QString());
    QCOMPARE(Db("select TManutencaoHist_Horimetro from TManutencaoHist where TManutencaoHist_Id = "
                "'HORIM000000002'"),
             QString("0"));
  }

  void historyFillsTheList() {
    TMaquina *M = DM->FindMachineBySerial("TC9MYVUY");
    QVERIFY(M);
    QVERIFY(Solicitar([&] { return DM->MaquinaSolicitarManutencaoHistorico("TC9MYVUY"); }, "TC9MYVUY"));
    const QList<TManutencaoHistorico> &H = M->ManutHistorico();
    // Entries are checked pairwise so that each start date is no later than the one before it.
    QVERIFY(H.size() >= 4 && H.size() <= 10);
    for (qsizetype I = 1; I < H.size(); ++I)
      QVERIFY(H[I - 1].DataIni() >= H[I].DataIni()); // newest first
    // An id that is not found yields a default entry, so the comparisons below fail instead of
    // reading past the list.
    const auto Seed = [&](const QString &AId) {
      for (const auto &E : H)
        if (E.ID() == AId)
          return E;
      return TManutencaoHistorico();
    };
    QCOMPARE(Seed("EQ-TC9MYVUY-H3").ManutentorNome(), QStringLiteral("Ana"));
    QCOMPARE(Seed("EQ-TC9MYVUY-H2").ManutentorNome(), QStringLiteral("Maria Oliveira")); // blank short name
    QCOMPARE(Seed("EQ-TC9MYVUY-H1").ManutentorNome(), QString::fromUtf8("Joãozinho"));
    QCOMPARE(Seed("EQ-TC9MYVUY-H1").ManutencaoTitulo(), QString::fromUtf8("Troca de óleo"));
    QCOMPARE(Seed("EQ-TC9MYVUY-H1").DataFim(), QDateTime(QDate(2026, 10, 1), QTime(10, 30)));
    QVERIFY(!Seed("EQ-TC9MYVUY-H4").DataFim().isValid()); // still open
  }

  void scheduleFilledAndOrdered() {
    TMaquina *M = DM->FindMachineBySerial("TC9MYVUY");
    QVERIFY(Solicitar([&] { return DM->MaquinaSolicitarManutencaoProgramada("TC9MYVUY"); }, "TC9MYVUY"));
    const QList<TManutencaoProgramada> &P = M->ManutProgramada();
    QCOMPARE(P.size(), 5);
    QStringList Ordem;
    for (const auto &I : P)
      Ordem << I.ID().mid(QStringLiteral("EQ-TC9MYVUY-").size());
    // M2 (run hours, last 3 Nov) and M1 (days, last 20 Nov) are dated; M3, M4 (never done)
    // and M5 (a type the client does not know) are not, and keep the reply's order.
    QCOMPARE(Ordem.mid(0, 2), QStringList({"M2", "M1"}));
    // P[1] is M1 after the sort, the dated item measured in days.
    QCOMPARE(P[1].DtProximaMnt(), QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
    // The three undated items come last.
    for (int I = 2; I < 5; ++I)
      QVERIFY2(!P[I].DtProximaMnt().isValid(), qPrintable(P[I].ID()));
    QCOMPARE(P[0].Tipo(), QStringLiteral("Em horas"));
    QCOMPARE(P[0].Qtde(), 100.0);
  }

  void maintainersFilled() {
    TMaquina *M = DM->FindMachineBySerial("TC9MYVUY");
    QVERIFY(Solicitar([&] { return DM->MaquinaSolicitarManutentores("TC9MYVUY"); }, "TC9MYVUY"));
    QCOMPARE(M->Manutentores().size(), 3);
    QStringList Nomes;
    for (const auto &F : M->Manutentores())
      Nomes << F.NomeExibicao();
    Nomes.sort();
    QCOMPARE(Nomes, QStringList({"Ana", QString::fromUtf8("Joãozinho"), "Maria Oliveira"}));
  }

  // A reply without rows empties the list of the serial that was asked for.
  void noRowsEmptiesThatMachinesList() {
    // A machine the simulator has not seen yet, added through the data module so the simulator
    // registers and seeds it.
    auto *Nova = new TMaquina;
    Nova->SetSerial("SEMREGISTRO1");
    DM->MaquinaAdicionar(Nova);
    // The simulator seeds every machine registered with it; this one's rows go again.
    QVERIFY(FSim->WaitForLine("registered SEMREGISTRO1", 10000));
    QCOMPARE(Db("delete from TManutencaoHist where TSensor_Id = 'SEMREGISTRO1'; "
                "delete from TEquipamento where TSensor_Id = 'SEMREGISTRO1'"),
             QString());
    // Stale entries make it visible that an empty reply really clears the list.
    Nova->SetManutHistorico({TManutencaoHistorico("OLD", "M", "stale", {}, {}, "x")});
    Nova->SetManutentores({TMaquinaManutentor("F9", "Velho", "", "")});
    QVERIFY(
        Solicitar([&] { return DM->MaquinaSolicitarManutencaoHistorico("SEMREGISTRO1"); }, "SEMREGISTRO1"));
    QVERIFY(Nova->ManutHistorico().isEmpty());
    QVERIFY(Solicitar([&] { return DM->MaquinaSolicitarManutentores("SEMREGISTRO1"); }, "SEMREGISTRO1"));
    QVERIFY(Nova->Manutentores().isEmpty());
    // The reply for one serial must not touch another machine's list.
    QVERIFY(!DM->FindMachineBySerial("TC9MYVUY")->ManutHistorico().isEmpty()); // another machine's list
  }

  // Only the select's own table for the serial asked for fills a list; any other answer (a
  // broken peer's, another installation's that drew the same id) leaves the list as it was and
  // says why in the session log. Answers of the real cloud are captured first, then replayed
  // with the simulator down.
  void answersThatAreNotTheSelectsTable_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("empty message") << "historico"
                                   << ""
                                   << "Not a data-set list text";
    QTest::newRow("plain text") << "manutentores"
                                << "OK"
                                << "Not a data-set list text";
    QTest::newRow("the cloud's error") << "programada"
                                       << "[FireDAC][Phys][MySQL] gone"
                                       << "[FireDAC]";
    QTest::newRow("an insert's answer") << "historico"
                                        << "insert"
                                        << "lacks the column TSensor_Id";
    QTest::newRow("another select's table") << "historico"
                                            << "manutentores"
                                            << "lacks the column TManutencaoHist_Id";
    QTest::newRow("the same select for another machine") << "manutentores"
                                                         << "outra"
                                                         << "rows of another machine";
  }
  void answersThatAreNotTheSelectsTable() {
    QFETCH(QString, lista);
    QFETCH(QString, resposta);
    QFETCH(QString, motivo);
    // Real answers are captured once while the simulator is up; then it stops, so only the probe
    // below answers.
    if (FRespostas.isEmpty()) {
      // Seeds a second machine so a real maintainers reply for another serial exists.
      QCOMPARE(Db("CALL SeedMachine('OUTRA0001')"), QString());
      const auto Capturar = [&](const QString &ANome, const QString &ASql) {
        const QString Id = DM->IssueQuery(
            ASql, [this, ANome](const QString &, const QString &AP) { FRespostas[ANome] = AP; });
        return !Id.isEmpty() && ORBWaitUntil([&] { return FRespostas.contains(ANome); }, 15000);
      };
      // A real insert's answer, taken from a photo row with a throwaway entry id.
      QVERIFY(Capturar("insert", ORBManutencaoSql::InsertFoto("CAPTURA", "0K3ABCDEFGHJKLM")));
      QVERIFY(Capturar("manutentores", ORBManutencaoSql::Manutentores("TC9MYVUY")));
      QVERIFY(Capturar("outra", ORBManutencaoSql::Manutentores("OUTRA0001")));
      FSim->Stop();
    }
    // Captured answers are looked up by name. Any other value is sent as literal payload, such as
    // "OK" or the empty string.
    const QString Payload = FRespostas.value(resposta, resposta);
    TORBTestProbe Probe;
    QVERIFY(Probe.Connect());
    QVERIFY(Probe.Subscribe("/ORBDB/ORBIOT/+"));
    // Query topics have exactly three slashes. The probe's own replies add /retorno and fall
    // outside this filter.
    connect(Probe.Client, &TORBMQTTClient::OnPublishReceived, &Probe,
            [&](QObject *, int, const QByteArray &, const QString &ATopic) {
              if (ATopic.count('/') == 3)
                Probe.Publish(ATopic + "/retorno", Payload.toUtf8());
            });
    TMaquina *M = DM->FindMachineBySerial("TC9MYVUY");
    const TManutencaoHistorico H("H-ANTES", "M", "antes", {}, {}, "x");
    const TManutencaoProgramada P("P-ANTES", 1, "Em dias", "antes", {}, {}, {});
    const TMaquinaManutentor F("F-ANTES", "Antes", "", "");
    // Known one-item lists are put in place beforehand, so any replacement or clearing would show.
    M->SetManutHistorico({H});
    M->SetManutProgramada({P});
    M->SetManutentores({F});
    QSignalSpy Spy(DM.get(), &TDataModulePrincipal::ManutencaoAtualizada);
    const QString Id = lista == "historico"    ? DM->MaquinaSolicitarManutencaoHistorico("TC9MYVUY")
                       : lista == "programada" ? DM->MaquinaSolicitarManutencaoProgramada("TC9MYVUY")
                                               : DM->MaquinaSolicitarManutentores("TC9MYVUY");
    QVERIFY(!Id.isEmpty());
    // The query stops being pending once its answer has been handled, whether or not it was
    // accepted.
    QVERIFY(ORBWaitUntil([&] { return !DM->QueryPendente(Id); }, 5000));
    // No update signal may fire for an answer that was rejected.
    QVERIFY(Spy.isEmpty());
    QCOMPARE(M->ManutHistorico().size(), 1);
    QCOMPARE(M->ManutHistorico().first().ID(), H.ID());
    QCOMPARE(M->ManutProgramada().first().ID(), P.ID());
    QCOMPARE(M->Manutentores().first().ID(), F.ID());
    // The first log line has to name the serial, the query id and the reason the reply was not
    // read.
    const QString Linha = DM->Log().first();
    QVERIFY2(Linha.contains("of TC9MYVUY not read (query " + Id + "): ") && Linha.contains(motivo),
             qPrintable(Linha));
  }
};

// Runs every slot in declaration order under one application object.
QTEST_MAIN(TstManutencaoRequests)
#include "tst_manutencaorequests.moc"
