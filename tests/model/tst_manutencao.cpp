// The maintenance records: the next-date rules, reading a reply's row, the order of the
// schedule and the scheduled items' statement byte for byte.
#include "ORBErrors.h"
#include "ORBMemTable.h"
#include "UClasseManutencao.h"

#include <QFile>
#include <QTest>

namespace {
// Builds a local date-time from the date and an optional hour and minute. Seconds stay at zero, so
// results compare exactly with what the next-date rule returns.
QDateTime Dt(int Y, int M, int D, int H = 0, int Mi = 0) {
  return QDateTime(QDate(Y, M, D), QTime(H, Mi));
}

// One scheduled-item row, as the cloud sends it (the last date is a DATE column there).
void LinhaProgramada(TORBMemTable &T, const QString &ATipo, const QVariant &AQtde, const QVariant &AUltima,
                     const QVariant &AMedia) {
  // The columns are created only on the first call. Later calls append to the same open table, so
  // a caller must pass an empty table the first time.
  if (T.FieldCount() == 0) {
    T.AddField("TSensor_Id", TORBDataType::WideString, 100);
    T.AddField("TEquipamentoManutencao_Id", TORBDataType::WideString, 150);
    T.AddField("TEquipamentoManutencao_Descricao", TORBDataType::WideMemo);
    T.AddField("TEquipamentoManutencao_Titulo", TORBDataType::WideString, 100);
    T.AddField("TEquipamentoManutencao_Tipo", TORBDataType::WideString, 20);
    T.AddField("TEquipamentoManutencao_Qtde", TORBDataType::FmtBCD, 0, 10, 2);
    T.AddField("DtAproxProximaManutencao", TORBDataType::DateTime);
    T.AddField("DtUltimaManutencao", TORBDataType::Date);
    T.AddField("QtdeMediaDias", TORBDataType::Int64);
    T.AddField("QtdeMediaHoras", TORBDataType::Double);
    T.Open();
  }
  T.Append();
  T.SetValue("TSensor_Id", "M1");
  // RecordCount does not yet count the appended row, so the first row gets "ID-0" (checked in
  // scheduledRowsBecomeRecords), the second "ID-1", and so on.
  T.SetValue("TEquipamentoManutencao_Id", QStringLiteral("ID-%1").arg(T.RecordCount()));
  T.SetValue("TEquipamentoManutencao_Titulo", ATipo + " item");
  T.SetValue("TEquipamentoManutencao_Descricao", "descr");
  T.SetValue("TEquipamentoManutencao_Tipo", ATipo);
  // The quantity goes in as decimal text such as "30.00", and the record must read it back as the
  // number 30.
  T.SetValue("TEquipamentoManutencao_Qtde", AQtde);
  T.SetValue("DtUltimaManutencao", AUltima);
  // Only the hours average is filled. The approximate next date and the day average stay null, so
  // the record has to work out the next date itself.
  T.SetValue("QtdeMediaHoras", AMedia);
  T.Post();
}

// Gives an empty string when the file cannot be opened. scheduleQueryByteForByte checks for that
// before comparing, so a missing fixture fails clearly instead of as a text mismatch.
QString Fixture(const char *AName) {
  QFile F(QStringLiteral(ORB_SOURCE_DIR "/tests/fixtures/sql/") + QLatin1String(AName));
  return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
}
} // namespace

class TstManutencao : public QObject {
  Q_OBJECT
private slots:
  void proximaData_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("qtde");
    QTest::addColumn<QDateTime>("ultima");
    QTest::addColumn<QVariant>("media");
    QTest::addColumn<QDateTime>("proxima");
    const QDateTime Mar1 = Dt(2023, 3, 1, 10);
    QTest::newRow("days: 30 from 1 March 10:00")
        << "Em dias" << 30.0 << Mar1 << QVariant() << Dt(2023, 3, 31, 10);
    // 30.9 days is cut to 30, not rounded to 31.
    QTest::newRow("days: fraction cut") << "Em dias" << 30.9 << Mar1 << QVariant() << Dt(2023, 3, 31, 10);
    QTest::newRow("days: across a leap day")
        << "Em dias" << 1.0 << Dt(2024, 2, 28) << QVariant() << Dt(2024, 2, 29);
    // An average under 8 hours a day is raised to 8. So 100 h / 8 = 12.5, cut to 12 days: 1 March
    // becomes 13 March.
    QTest::newRow("hours: average 4 raised to 8")
        << "Em horas" << 100.0 << Mar1 << QVariant(4.0) << Dt(2023, 3, 13, 10);
    // 100 h / 10.5 ≈ 9.52, cut to 9 days, giving 10 March at 10:00.
    QTest::newRow("hours: average 10.5")
        << "Em horas" << 100.0 << Mar1 << QVariant(10.5) << Dt(2023, 3, 10, 10);
    QTest::newRow("hours: exactly 8") << "Em horas" << 100.0 << Mar1 << QVariant(8.0) << Dt(2023, 3, 13, 10);
    QTest::newRow("hours: no average") << "Em horas" << 100.0 << Mar1 << QVariant() << Dt(2023, 3, 13, 10);
    // Text "12.50" is read as 12.5. 100 / 12.5 = 8 days, giving 9 March.
    QTest::newRow("hours: average as decimal text")
        << "Em horas" << 100.0 << Mar1 << QVariant("12.50") << Dt(2023, 3, 9, 10);
    // An average that does not convert is treated like no average: 8 hours, so 12 days.
    QTest::newRow("hours: average not a number")
        << "Em horas" << 100.0 << Mar1 << QVariant("abc") << Dt(2023, 3, 13, 10);
    // 5 h / 9 is under one day, so it cuts to 0 days and the next date equals the last one.
    QTest::newRow("hours: less than a day") << "Em horas" << 5.0 << Mar1 << QVariant(9.0) << Mar1;
    QTest::newRow("days: no last date") << "Em dias" << 30.0 << QDateTime() << QVariant() << QDateTime();
    QTest::newRow("hours: no last date")
        << "Em horas" << 100.0 << QDateTime() << QVariant(10.0) << QDateTime();
    QTest::newRow("unknown type with a last date")
        << "Em semanas" << 4.0 << Mar1 << QVariant() << QDateTime();
    // The type is matched case-sensitively. "em dias" is unknown and gives an invalid date, even
    // though a last date is set.
    QTest::newRow("type compared exactly") << "em dias" << 30.0 << Mar1 << QVariant() << QDateTime();
    QTest::newRow("last date before 1900 counts as none")
        << "Em dias" << 30.0 << Dt(1899, 12, 30) << QVariant() << QDateTime();
  }
  void proximaData() {
    QFETCH(QString, tipo);
    QFETCH(double, qtde);
    QFETCH(QDateTime, ultima);
    QFETCH(QVariant, media);
    QFETCH(QDateTime, proxima);
    QCOMPARE(TManutencaoProgramada::ProximaData(tipo, qtde, ultima, media), proxima);
  }

  // Calendar days: a daylight-saving change keeps the time of day (24-hour steps would not).
  void proximaDataKeepsTheTimeAcrossDaylightSaving() {
    // New York moves its clocks forward on 12 March 2023. So 30 × 86400 s from 10:00 on 1 March
    // lands at 11:00 on 31 March, while adding calendar days keeps 10:00.
    qputenv("TZ", "America/New_York");
    const QDateTime Ultima(QDate(2023, 3, 1), QTime(10, 0));
    const QDateTime P = TManutencaoProgramada::ProximaData("Em dias", 30, Ultima, {});
    const QDateTime Horas = Ultima.addSecs(30 * 86400); // what 24-hour steps would give
    // TZ is restored before any QCOMPARE. A failing comparison returns from the slot and would
    // otherwise leave the zone changed for the later tests.
    qunsetenv("TZ");
    QCOMPARE(Horas.time(), QTime(11, 0));
    QCOMPARE(P.date(), QDate(2023, 3, 31));
    QCOMPARE(P.time(), QTime(10, 0));
  }

  void scheduledRowsBecomeRecords() {
    TORBMemTable T;
    // A day-based item ignores the 6.5 average: 30 days from 1 March gives 31 March.
    LinhaProgramada(T, "Em dias", "30.00", QDate(2023, 3, 1), 6.5);
    // A null average falls back to 8 hours: 100 / 8 cut to 12 days, so 13 March, as checked below.
    LinhaProgramada(T, "Em horas", "100.00", QDate(2023, 3, 1), QVariant());
    LinhaProgramada(T, "Em horas", "2000.00", QVariant(), 6.5); // never done
    // CreateFromDataSet reads the current row, so the cursor must be placed on the first row
    // before it is called.
    QVERIFY(T.First());
    TManutencaoProgramada A = TManutencaoProgramada::CreateFromDataSet(&T);
    QCOMPARE(A.ID(), QStringLiteral("ID-0"));
    QCOMPARE(A.Qtde(), 30.0);
    QCOMPARE(A.Tipo(), QStringLiteral("Em dias"));
    QCOMPARE(A.Titulo(), QStringLiteral("Em dias item"));
    QCOMPARE(A.Descricao(), QStringLiteral("descr"));
    QCOMPARE(A.DtUltimaMnt(), Dt(2023, 3, 1));
    QCOMPARE(A.DtProximaMnt(), Dt(2023, 3, 31));
    QVERIFY(T.Next());
    QCOMPARE(TManutencaoProgramada::CreateFromDataSet(&T).DtProximaMnt(), Dt(2023, 3, 13));
    QVERIFY(T.Next());
    const TManutencaoProgramada C = TManutencaoProgramada::CreateFromDataSet(&T);
    QVERIFY(!C.DtUltimaMnt().isValid());
    QVERIFY(!C.DtProximaMnt().isValid());
    // A copy is a value of its own.
    TManutencaoProgramada Copia = A;
    Copia.SetTitulo("outro");
    QCOMPARE(A.Titulo(), QStringLiteral("Em dias item"));
  }

  // The table has only the type and last-date columns. An hours item needs more to compute its
  // date and must throw EORBError rather than guess.
  void missingColumnsForTheNextDateRaise() {
    TORBMemTable T;
    T.AddField("TEquipamentoManutencao_Tipo", TORBDataType::WideString, 20);
    T.AddField("DtUltimaManutencao", TORBDataType::Date);
    T.Open();
    T.Append();
    T.SetValue(0, "Em horas");
    T.Post();
    T.First();
    QVERIFY_THROWS_EXCEPTION(EORBError, TManutencaoProgramada::CreateFromDataSet(&T));
    // The row is already posted, so it has to be put back in edit mode before its type can change.
    T.Edit();
    T.SetValue(0, "Em dias"); // days need neither the average nor (for the date) the quantity
    T.Post();
    QCOMPARE(TManutencaoProgramada::CreateFromDataSet(&T).Tipo(), QStringLiteral("Em dias"));
  }

  // A null table and an open table with no rows both give a default record, without throwing. The
  // single column of the second table does not matter here.
  void noTableOrNoRowGivesAnEmptyRecord() {
    QVERIFY(TManutencaoProgramada::CreateFromDataSet(nullptr).ID().isEmpty());
    TORBMemTable T;
    T.AddField("TFuncionario_Id", TORBDataType::WideString, 40);
    T.Open();
    QVERIFY(TMaquinaManutentor::CreateFromDataSet(&T).ID().isEmpty());
    QVERIFY(!TManutencaoHistorico::CreateFromDataSet(&T).DataIni().isValid());
  }

  void historyMaintainerName_data() {
    QTest::addColumn<QVariant>("apelido");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("short name") << QVariant("Zé") << "Zé";
    // The nickname is trimmed before the test. Empty, all-blank and null nicknames all fall back
    // to the full name.
    QTest::newRow("blank short name") << QVariant("") << "José da Silva";
    QTest::newRow("three blanks count as blank") << QVariant("   ") << "José da Silva";
    QTest::newRow("null short name") << QVariant() << "José da Silva";
  }
  void historyMaintainerName() {
    QFETCH(QVariant, apelido);
    QFETCH(QString, esperado);
    TORBMemTable T;
    T.AddField("TManutencaoHist_Id", TORBDataType::WideString, 150);
    T.AddField("TFuncionario_Nome", TORBDataType::WideString, 100);
    T.AddField("TFuncionario_Apelido", TORBDataType::WideString, 50);
    T.AddField("TManutencaoHist_DataIni", TORBDataType::DateTime);
    T.AddField("TManutencaoHist_DataFim", TORBDataType::DateTime);
    T.Open();
    T.Append();
    T.SetValue(0, "H1");
    T.SetValue(1, "José da Silva");
    T.SetValue(2, apelido);
    // Only the start is set. The end column stays null, which the record must report as an invalid
    // date.
    T.SetValue(3, Dt(2023, 9, 28, 14, 5));
    T.Post();
    T.First();
    const TManutencaoHistorico H = TManutencaoHistorico::CreateFromDataSet(&T);
    QCOMPARE(H.ManutentorNome(), esperado);
    QCOMPARE(H.DataIni(), Dt(2023, 9, 28, 14, 5));
    QVERIFY(!H.DataFim().isValid()); // an open entry has no end
    // toString turns the null nickname into an empty string. The maintainer's display name must
    // follow the same fallback rule as the history entry.
    TMaquinaManutentor M("F1", "José da Silva", apelido.toString(), "");
    QCOMPARE(M.NomeExibicao(), esperado);
  }

  void scheduleOrderedByNextDateUndatedLast() {
    QList<TManutencaoProgramada> L;
    const auto Item = [](const char *AId, const QDateTime &AProx) {
      return TManutencaoProgramada(AId, 1, "Em dias", AId, {}, {}, AProx);
    };
    // Two undated items and two items on the same date are mixed in, to show that ties keep their
    // input order.
    L << Item("sem1", {}) << Item("c", Dt(2023, 5, 1)) << Item("a", Dt(2023, 1, 1)) << Item("sem2", {})
      << Item("b", Dt(2023, 3, 1)) << Item("b2", Dt(2023, 3, 1));
    TManutencaoProgramada::Ordenar(L);
    QStringList Ids;
    for (const auto &I : L)
      Ids << I.ID();
    // Dated items come first in ascending order, and undated ones go last. "b" before "b2" and
    // "sem1" before "sem2" shows the sort is stable.
    QCOMPARE(Ids, QStringList({"a", "b", "b2", "c", "sem1", "sem2"}));
  }

  void scheduleQueryByteForByte() {
    const QString Esperado = Fixture("programada.sql");
    QVERIFY(!Esperado.isEmpty());
    // The serial holds a quote and a backslash. The exact comparison with the fixture fixes how
    // such characters appear in the statement.
    QCOMPARE(TManutencaoProgramada::GetQuery("M'Q\\X"), Esperado);
  }
};

// This runs under a core application without a GUI, since these records need no widgets or images.
QTEST_GUILESS_MAIN(TstManutencao)
#include "tst_manutencao.moc"
