// JSON storage ("FDBS") and the ordered JSON text under it: fixtures of other writers'
// habits (CESU-8, byte-order mark, pretty CRLF output, row states), the binary <-> JSON
// round trip over every type with nulls, and hostile documents.
#include "ORBJsonStorage.h"
#include "ORBJsonText.h"
#include "ORBMemTable.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QUuid>

namespace {
QByteArray Fixture(const char *AName) {
  // ORB_SOURCE_DIR is a string macro joined to the literal at compile time. qFatal ends the whole
  // run when a fixture is missing.
  QFile F(QStringLiteral(ORB_SOURCE_DIR "/tests/fixtures/tables/") + QLatin1String(AName));
  if (!F.open(QIODevice::ReadOnly))
    qFatal("missing fixture %s", AName);
  return F.readAll();
}

// Size is non-zero only for the fixed-length string types (20 and 8); the other types take 0.
struct TTypeCase {
  TORBDataType Type;
  int Size;
  QVariant Value;
};

// One column per supported type, with a value that exercises its encoding. Date-times have
// whole seconds: the JSON storage writes no milliseconds.
QList<TTypeCase> AllTypes() {
  const QDateTime Dt(QDate(1988, 4, 12), QTime(10, 0, 5));
  // The Int64 value is one past 2^53 in magnitude, so reading it through a double would change it.
  return {
      {TORBDataType::Boolean, 0, true},
      {TORBDataType::SByte, 0, -128},
      {TORBDataType::Int16, 0, -32768},
      {TORBDataType::Int32, 0, 2147483647},
      {TORBDataType::Int64, 0, Q_INT64_C(-9007199254740993)},
      {TORBDataType::Byte, 0, 255},
      {TORBDataType::UInt16, 0, 65535},
      {TORBDataType::UInt32, 0, Q_UINT64_C(4294967295)},
      {TORBDataType::UInt64, 0, Q_UINT64_C(18446744073709551615)},
      {TORBDataType::Single, 0, 0.5},
      {TORBDataType::Double, 0, 0.1},
      {TORBDataType::Extended, 0, -2.5e-10},
      {TORBDataType::Currency, 0, 5.0},
      {TORBDataType::BCD, 0, QStringLiteral("-123.45")},
      {TORBDataType::FmtBCD, 0, QStringLiteral("12345678901234567890.0001")},
      {TORBDataType::DateTime, 0, Dt},
      {TORBDataType::Date, 0, QDate(1988, 4, 12)},
      {TORBDataType::Time, 0, QTime(10, 0)},
      {TORBDataType::DateTimeStamp, 0, Dt},
      {TORBDataType::AnsiString, 20, QStringLiteral("Ação €")},
      {TORBDataType::WideString, 20, QStringLiteral("日本 \U0001F600 \"/\\")},
      {TORBDataType::ByteString, 8, QByteArray("\x00\x01\xfe", 3)},
      {TORBDataType::Memo, 0, QStringLiteral("a\r\nb")},
      {TORBDataType::WideMemo, 0, QStringLiteral("ünï\tcode")},
      {TORBDataType::Blob, 0, QByteArray("\x89PNG\x00\xff", 6)},
      {TORBDataType::HBlob, 0, QByteArray(300, '\x7f')},
      {TORBDataType::HMemo, 0, QStringLiteral("hmemo")},
      {TORBDataType::HWideMemo, 0, QStringLiteral("hwide ç")},
      {TORBDataType::GUID, 0, QUuid(QStringLiteral("{12345678-9abc-def0-1234-56789abcdef0}"))},
  };
}

// Row 0 holds every value, row 1 only nulls, row 2 every other value.
void FillAllTypes(TORBMemTable &T) {
  const QList<TTypeCase> Cases = AllTypes();
  // Columns are named C0 to C28, one for each of the 29 cases, in list order.
  for (int I = 0; I < Cases.size(); ++I)
    T.AddField(QStringLiteral("C%1").arg(I), Cases[I].Type, Cases[I].Size);
  T.Open();
  for (int Row = 0; Row < 3; ++Row) {
    T.Append();
    for (int I = 0; I < Cases.size(); ++I)
      if (Row == 0 || (Row == 2 && I % 2 == 0))
        T.SetValue(I, Cases[I].Value);
    // Posting each appended row stores it.
    T.Post();
  }
}

// Compares column names, types and sizes, then row states and values row by row, with A as the
// written table and B as the table read back.
void CompareTables(const TORBMemTable &A, const TORBMemTable &B) {
  QCOMPARE(B.FieldCount(), A.FieldCount());
  for (int I = 0; I < A.FieldCount(); ++I) {
    QCOMPARE(B.Field(I).Name, A.Field(I).Name);
    QCOMPARE(B.Field(I).DataType, A.Field(I).DataType);
    QCOMPARE(B.Field(I).Size, A.Field(I).Size);
  }
  QCOMPARE(B.Data().Rows.size(), A.Data().Rows.size());
  for (int R = 0; R < A.Data().Rows.size(); ++R) {
    const TORBRow &X = A.Data().Rows[R];
    const TORBRow &Y = B.Data().Rows[R];
    QCOMPARE(Y.RowState, X.RowState);
    // A row read holds values only up to its last non-null one; missing values are nulls.
    QVERIFY(Y.Current.size() <= A.FieldCount());
    // value() yields a default QVariant beyond a short row's end, so every column is compared even
    // when B holds fewer values.
    for (int I = 0; I < A.FieldCount(); ++I)
      QVERIFY2(Y.Current.value(I) == X.Current.value(I),
               qPrintable(QStringLiteral("row %1 column %2: %3 vs %4")
                              .arg(R).arg(I).arg(Y.Current.value(I).toString(), X.Current.value(I).toString())));
  }
}
} // namespace

class TTestJsonStorage : public QObject {
  Q_OBJECT
private slots:
  void Cesu8AndEscapedSurrogates() {
    TORBMemTable T;
    T.LoadFromJson(Fixture("cesu8.json"));  // with a UTF-8 byte-order mark
    const QString Smile = QStringLiteral("\U0001F600");
    // A pair of surrogates encoded one by one in CESU-8 must decode to a single code point between
    // x and y.
    QCOMPARE(T.Value(QStringLiteral("A")).toString(), QStringLiteral("x") + Smile + QStringLiteral("y"));
    QCOMPARE(T.Value(QStringLiteral("B")).toString(), Smile + QStringLiteral("éé"));
    // Our writer escapes the pair and writes pure ASCII.
    const QByteArray Out = T.SaveToJson();
    QVERIFY(Out.contains("\\uD83D\\uDE00"));
    // Every byte stays below 128, so non-ASCII text can only appear as escapes.
    for (const char C : Out)
      QVERIFY(quint8(C) < 128);
  }

  void PrettyCrlf() {
    TORBMemTable T;
    T.LoadFromJson(Fixture("pretty_crlf.json"));
    // The table name comes from the fixture and is kept.
    QCOMPARE(T.Name, QStringLiteral("P"));
    QCOMPARE(T.RecordCount(), 2);
    QCOMPARE(T.Value(0).toLongLong(), Q_INT64_C(9007199254740993));  // not rounded via double
    // Date-times read from the JSON are UTC values.
    QCOMPARE(T.Value(1).toDateTime(), QDateTime(QDate(1988, 4, 12), QTime(10, 0), Qt::UTC));
    // Moves to the second row; Value and IsNull read the current row.
    T.Next();
    QVERIFY(T.IsNull(0));
    // The second row's value reads as midnight of the same date.
    QCOMPARE(T.Value(1).toDateTime(), QDateTime(QDate(1988, 4, 12), QTime(0, 0), Qt::UTC));
  }

  void RowStatesAndChanges() {
    TORBMemTable T;
    T.LoadFromJson(Fixture("states.json"));
    QCOMPARE(T.RecordCount(), 3);
    // The deleted row is counted apart from RecordCount, yet it is still stored, at Rows[3].
    QCOMPARE(T.DeletedCount(), 1);
    QCOMPARE(T.RowState(0), TORBRowState::Unchanged);
    QCOMPARE(T.RowState(1), TORBRowState::Modified);
    QCOMPARE(T.RowState(2), TORBRowState::Inserted);
    T.SetRecNo(1);
    QCOMPARE(T.Value(1).toString(), QStringLiteral("new"));
    // After the edit, Original keeps the value from before it while Current holds "new".
    QCOMPARE(T.Data().Rows[1].Original.value(1).toString(), QStringLiteral("old"));
    QCOMPARE(T.Data().Rows[3].Original.value(1).toString(), QStringLiteral("gone"));

    // Both storages keep states, versions and the change list through a round trip.
    TORBMemTable B;
    B.LoadFromBinary(T.SaveToBinary());
    TORBMemTable J;
    J.LoadFromJson(B.SaveToJson());
    QCOMPARE(J.DeletedCount(), 1);
    QCOMPARE(J.Data().Rows[1].Original.value(1).toString(), QStringLiteral("old"));
    // The deleted row keeps the state it had before deletion.
    QCOMPARE(J.Data().Rows[3].PriorState, TORBRowState::Unchanged);
    const QByteArray Text = J.SaveToJson();
    QVERIFY(Text.contains("\"RowState\":\"Modified\""));
    // The change list is written in row order, with a table and row id for each entry.
    QVERIFY(Text.contains("\"Changes\":[{\"TabID\":0,\"RowID\":1},{\"TabID\":0,\"RowID\":2},"));
  }

  void AllTypesRoundTrip() {
    TORBMemTable T;
    FillAllTypes(T);
    TORBMemTable ViaJson;
    // The chain goes JSON, then binary, then JSON again, and every stage is compared with the
    // source.
    ViaJson.LoadFromJson(T.SaveToJson());
    CompareTables(T, ViaJson);
    TORBMemTable ViaBin;
    ViaBin.LoadFromBinary(ViaJson.SaveToBinary());
    CompareTables(T, ViaBin);
    TORBMemTable Back;
    Back.LoadFromJson(ViaBin.SaveToJson());
    CompareTables(T, Back);
    // The reread tables also serialize to exactly the same bytes in each format.
    QCOMPARE(Back.SaveToJson(), T.SaveToJson());
    QCOMPARE(ViaBin.SaveToBinary(), T.SaveToBinary());
  }

  void WriterLayout() {
    TORBMemTable T;
    T.Name = QStringLiteral("X");
    T.AddField(QStringLiteral("PIC"), TORBDataType::Blob);
    T.AddField(QStringLiteral("N"), TORBDataType::Int32);
    T.Open();
    T.Append();
    T.SetValue(0, QByteArray("\xab\x01", 2));
    T.SetValue(1, 3);
    T.Post();
    const QByteArray J = T.SaveToJson();
    // The writer starts with the FDBS wrapper at Version 15.
    QVERIFY(J.startsWith("{\"FDBS\":{\"Version\":15,\"Manager\":{"));
    QVERIFY(J.contains("\"DataType\":\"Blob\""));
    // The blob is written as upper-case hex: bytes 0xAB and 0x01 become "AB01".
    QVERIFY(J.contains("\"Current\":{\"N\":3,\"PIC\":\"AB01\"}"));  // late column last
  }

  void Hostile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not json") << QByteArray("FDBS");
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("trailing text") << QByteArray("{\"FDBS\":{}} x");
    QTest::newRow("old version") << QByteArray("{\"FDBS\":{\"Version\":10,\"Manager\":{}}}");
    QTest::newRow("no tables") << QByteArray("{\"FDBS\":{\"Version\":15,\"Manager\":{\"TableList\":[]}}}");
    // A valid prefix with one Int16 column N, left open at RowList; each row below appends a row
    // and closes it.
    const QByteArray Head = "{\"FDBS\":{\"Version\":15,\"Manager\":{\"TableList\":[{\"ColumnList\":"
                            "[{\"Name\":\"N\",\"DataType\":\"Int16\"}],\"RowList\":[";
    QTest::newRow("unknown column") << Head + "{\"Original\":{\"X\":1}}]}]}}}";
    // 70000 does not fit the Int16 column.
    QTest::newRow("value out of range") << Head + "{\"Original\":{\"N\":70000}}]}]}}}";
    QTest::newRow("string for number") << Head + "{\"Original\":{\"N\":\"a\"}}]}]}}}";
    QTest::newRow("row state") << Head + "{\"RowState\":\"Lost\",\"Original\":{}}]}]}}}";
    QTest::newRow("unknown type")
        << QByteArray("{\"FDBS\":{\"Version\":15,\"Manager\":{\"TableList\":[{\"ColumnList\":"
                      "[{\"Name\":\"N\",\"DataType\":\"Cursor\"}]}]}}}");
    QTest::newRow("unterminated") << Head;
    // 100000 nested brackets must still end in EORBError.
    QTest::newRow("deep") << QByteArray(100000, '[');
    QTest::newRow("bad escape") << QByteArray("{\"FDBS\\u12\":1}");
  }
  void Hostile() {
    QFETCH(QByteArray, text);
    TORBMemTable T;
    // A column that exists before the load, to check what a failed load leaves behind.
    T.AddField(QStringLiteral("KEEP"), TORBDataType::Int32);
    T.Open();
    QVERIFY_THROWS_EXCEPTION(EORBError, T.LoadFromJson(text));
    // After the exception the table still has its one column; the hostile text replaced nothing.
    QCOMPARE(T.FieldCount(), 1);
  }

  void JsonTextWriter() {
    TORBJsonValue O = TORBJsonValue::MakeObject();
    O.Add(QStringLiteral("z"), TORBJsonValue::MakeString(QStringLiteral("a/b\x01\bé")));
    // The largest int64, which must be written and read back exactly.
    O.Add(QStringLiteral("a"), TORBJsonValue::MakeInt(Q_INT64_C(9223372036854775807)));
    QCOMPARE(O.ToJson(), QByteArray("{\"z\":\"a\\/b\\u0001\\b\\u00E9\",\"a\":9223372036854775807}"));
    const TORBJsonValue Back = TORBJsonValue::Parse(O.ToJson());
    QCOMPARE(Back.MemberName(0), QStringLiteral("z"));  // order kept, not sorted
    QCOMPARE(Back.MemberValue(1).AsInt(), Q_INT64_C(9223372036854775807));
  }
};

QTEST_GUILESS_MAIN(TTestJsonStorage)
#include "tst_jsonstorage.moc"
