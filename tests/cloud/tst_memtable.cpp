// TORBMemTable: editing, row states, size checks and the binary storage round trip of the
// types the machine file uses.
#include "ORBBinStorage.h"
#include "ORBMemTable.h"

#include <QDateTime>
#include <QTest>
#include <QUuid>

class TTestMemTable : public QObject {
  Q_OBJECT

  static void MachineColumns(TORBMemTable &T) {
    // The column order matters to MachineFileRoundTrip. It reads index 0 (CHAVE), index 3 (NOME,
    // size 100) and index 4 (FOTO, a Blob) by position. The Blob and Memo columns take no size.
    T.AddField(QStringLiteral("CHAVE"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("MODELO"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("MODELO_ID"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("NOME"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
    T.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
  }

private slots:
  // Row numbers are zero-based, so after three appends RecNo is 2, which is the last posted row.
  void EditCycle() {
    TORBMemTable T;
    T.AddField(QStringLiteral("ID"), TORBDataType::Int32);
    T.AddField(QStringLiteral("NOME"), TORBDataType::AnsiString, 10);
    T.Open();
    QVERIFY(T.Eof());
    // An open empty table reports Eof and RecNo -1, because it has no current row.
    QCOMPARE(T.RecNo(), -1);
    for (int I = 0; I < 3; ++I) {
      T.Append();
      T.SetValue(0, I);
      // Lower-case "nome" finds the NOME column, so name lookup ignores case. The same rule makes
      // a second "id" a duplicate in Errors.
      T.SetValue(QStringLiteral("nome"), QStringLiteral("n%1").arg(I));
      T.Post();
    }
    QCOMPARE(T.RecordCount(), 3);
    QCOMPARE(T.RecNo(), 2);
    QVERIFY(T.First());
    QCOMPARE(T.Value(0).toInt(), 0);
    QVERIFY(T.Next());
    QVERIFY(T.Next());
    // On the last row, Next returns false and sets Eof instead of moving past the end.
    QVERIFY(!T.Next());
    QVERIFY(T.Eof());

    // Cancel drops an append and an edit.
    T.Append();
    T.SetValue(0, 99);
    T.Cancel();
    QCOMPARE(T.RecordCount(), 3);
    // Row 1 is the one posted with ID 1 and name "n1".
    T.SetRecNo(1);
    T.Edit();
    T.SetValue(1, QStringLiteral("changed"));
    QCOMPARE(T.Value(1).toString(), QStringLiteral("changed"));
    // Cancel restores the value held before Edit, so the next check sees "n1" again.
    T.Cancel();
    QCOMPARE(T.Value(1).toString(), QStringLiteral("n1"));

    // Null, then a posted edit.
    T.Edit();
    // An invalid QVariant stores null, and only in that column: the ID column stays set, as the
    // next two checks show.
    T.SetValue(1, QVariant());
    T.Post();
    QVERIFY(T.IsNull(1));
    QVERIFY(!T.IsNull(0));

    // This deletes row 1. The rows with ID 0 and ID 2 remain, and the row that followed, ID 2,
    // becomes current.
    T.Delete();
    QCOMPARE(T.RecordCount(), 2);
    QCOMPARE(T.Value(0).toInt(), 2);  // the next row becomes current
    // EmptyDataSet removes only the rows: the columns and the open state survive.
    T.EmptyDataSet();
    QCOMPARE(T.RecordCount(), 0);
    QCOMPARE(T.FieldCount(), 2);
    QVERIFY(T.Active());
  }

  void Errors() {
    TORBMemTable T;
    T.AddField(QStringLiteral("ID"), TORBDataType::Int16);
    // Names clash regardless of case, so "id" is refused after "ID".
    QVERIFY_THROWS_EXCEPTION(EORBError, T.AddField(QStringLiteral("id"), TORBDataType::Int32));
    T.Open();
    QVERIFY_THROWS_EXCEPTION(EORBError, T.SetValue(0, 1));  // not editing
    QVERIFY_THROWS_EXCEPTION(EORBError, T.Value(QStringLiteral("NOPE")));
    // Edit needs a current row, and an empty table has none.
    QVERIFY_THROWS_EXCEPTION(EORBError, T.Edit());          // empty table
    T.Append();
    QVERIFY_THROWS_EXCEPTION(EORBError, T.SetValue(0, 40000));  // does not fit Int16
    // A string that is not a number is refused for a numeric column at SetValue time, before any
    // Post.
    QVERIFY_THROWS_EXCEPTION(EORBError, T.SetValue(0, QStringLiteral("abc")));
  }

  // Each row gives a type, a value length and whether Post must fail. Every column gets size 100
  // except the Memo, which gets 0 and takes any length, here 5000.
  void ColumnOverflow_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fails");
    QTest::newRow("ansi at size") << int(TORBDataType::AnsiString) << 100 << false;
    QTest::newRow("ansi past size") << int(TORBDataType::AnsiString) << 101 << true;
    QTest::newRow("wide past size") << int(TORBDataType::WideString) << 101 << true;
    QTest::newRow("memo unbounded") << int(TORBDataType::Memo) << 5000 << false;
  }
  void ColumnOverflow() {
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(bool, fails);
    TORBMemTable T;
    T.AddField(QStringLiteral("NOME"), TORBDataType(type), type == int(TORBDataType::Memo) ? 0 : 100);
    T.Open();
    T.Append();
    // SetValue accepts the over-long string. The size check runs at Post, which is why only Post
    // sits inside the try.
    T.SetValue(0, QString(length, QLatin1Char('x')));
    if (fails) {
      try {
        T.Post();
        QFAIL("Post accepted an overflowing value");
      } catch (const EORBError &E) {
        // The message names both the problem and the column, so a caller can tell which field to
        // shorten.
        QVERIFY(E.Message().contains(QLatin1String("overflow")));
        QVERIFY(E.Message().contains(QLatin1String("NOME")));
      }
      // The failed append is not added, so the count stays at 0.
      QCOMPARE(T.RecordCount(), 0);
      QVERIFY(T.IsEditing());  // the edit stays open, as the caller may fix the value
    } else {
      T.Post();
      QCOMPARE(T.Value(0).toString().size(), length);
    }
  }

  void RowStates() {
    TORBMemTable T;
    T.AddField(QStringLiteral("ID"), TORBDataType::Int32);
    T.Open();
    for (int I = 0; I < 3; ++I) {
      T.Append();
      T.SetValue(0, I);
      T.Post();
    }
    // Rows appended in memory start in the Inserted state.
    QCOMPARE(T.RowState(0), TORBRowState::Inserted);
    // A loaded table has unchanged rows; editing and deleting them is recorded.
    TORBMemTable L;
    L.LoadFromBinary(T.SaveToBinary());
    // The binary storage keeps row states, so the reloaded rows still read Inserted.
    QCOMPARE(L.RowState(0), TORBRowState::Inserted);
    // Data and SetData mark every row Unchanged, so that later edits and deletes show up as state
    // changes.
    TORBTableData D = L.Data();
    for (TORBRow &R : D.Rows)
      R.RowState = TORBRowState::Unchanged;
    L.SetData(D);
    L.SetRecNo(1);
    L.Edit();
    L.SetValue(0, 10);
    L.Post();
    QCOMPARE(L.RowState(1), TORBRowState::Modified);
    // Row 1 held ID 1 before the edit. Original keeps that value while Current takes 10.
    QCOMPARE(L.Data().Rows[1].Original.value(0).toInt(), 1);
    L.SetRecNo(0);
    // Deleting an Unchanged row drops RecordCount from 3 to 2 but keeps the row counted in
    // DeletedCount.
    L.Delete();
    QCOMPARE(L.RecordCount(), 2);
    QCOMPARE(L.DeletedCount(), 1);
    // Deleting an inserted row leaves no trace.
    L.Append();
    L.SetValue(0, 7);
    L.Post();
    // This row was Inserted, so deleting it leaves no trace. DeletedCount stays at 1, and
    // RecordCount goes 2, then 3, then back to 2.
    L.Delete();
    QCOMPARE(L.DeletedCount(), 1);
    QCOMPARE(L.RecordCount(), 2);
  }

  void MachineFileRoundTrip() {
    TORBMemTable T;
    MachineColumns(T);
    T.Open();
    // The explicit length 11 keeps the embedded zero byte, where the char-pointer constructor
    // alone would stop. The blob must round trip byte for byte.
    const QByteArray Foto("\x89PNG\r\n\x1a\n\x00\x01\xff", 11);
    T.Append();
    T.SetValue(QStringLiteral("CHAVE"), QStringLiteral("SER-1"));
    // Non-ASCII text in an AnsiString column goes through the code-page conversion that
    // AnsiCodePage tests.
    T.SetValue(QStringLiteral("NOME"), QStringLiteral("Torno Ação € 1"));
    T.SetValue(QStringLiteral("FOTO"), Foto);
    T.SetValue(QStringLiteral("LAYOUT"), QStringLiteral("line1\r\nline2 ç"));
    T.Post();
    T.Append();
    T.SetValue(QStringLiteral("CHAVE"), QStringLiteral("SER-2"));
    // The second row sets only CHAVE, so all its other columns must load back as null.
    T.Post();

    TORBMemTable L;
    L.AddField(QStringLiteral("OLD"), TORBDataType::Int32);  // replaced by the load
    L.LoadFromBinary(T.SaveToBinary());
    QCOMPARE(L.FieldCount(), 7);
    // Index 3 is NOME, and its declared size of 100 is stored with the structure.
    QCOMPARE(L.Field(3).Size, 100);
    QCOMPARE(L.Field(4).DataType, TORBDataType::Blob);
    QCOMPARE(L.RecordCount(), 2);
    QVERIFY(L.First());
    QCOMPARE(L.Value(QStringLiteral("NOME")).toString(), QStringLiteral("Torno Ação € 1"));
    QCOMPARE(L.Value(QStringLiteral("FOTO")).toByteArray(), Foto);
    QCOMPARE(L.Value(QStringLiteral("LAYOUT")).toString(), QStringLiteral("line1\r\nline2 ç"));
    // A column that was never set loads as null, not as an empty string.
    QVERIFY(L.IsNull(L.FindField(QStringLiteral("MODELO"))));
    L.Next();
    QCOMPARE(L.Value(0).toString(), QStringLiteral("SER-2"));
    // The second row's FOTO (index 4) was never set, so it stays null rather than becoming an
    // empty blob.
    QVERIFY(L.IsNull(4));
  }

  // Values of the basic types survive the binary storage exactly.
  void BasicTypesRoundTrip() {
    TORBMemTable T;
    T.AddField(QStringLiteral("I32"), TORBDataType::Int32);
    T.AddField(QStringLiteral("I64"), TORBDataType::Int64);
    T.AddField(QStringLiteral("DBL"), TORBDataType::Double);
    T.AddField(QStringLiteral("BOOL"), TORBDataType::Boolean);
    T.AddField(QStringLiteral("DT"), TORBDataType::DateTime);
    T.AddField(QStringLiteral("D"), TORBDataType::Date);
    T.AddField(QStringLiteral("TM"), TORBDataType::Time);
    T.Open();
    const QDateTime Dt(QDate(2023, 9, 28), QTime(14, 5, 7, 123));
    T.Append();
    // The value is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    // The result is the smallest Int32.
    T.SetValue(0, -2147483647 - 1);
    T.SetValue(1, Q_INT64_C(-9007199254740993));  // not exact as a double
    T.SetValue(2, 0.1);
    T.SetValue(3, true);
    T.SetValue(4, Dt);
    T.SetValue(5, QDate(1988, 4, 12));
    T.SetValue(6, QTime(10, 0));
    T.Post();
    TORBMemTable L;
    L.LoadFromBinary(T.SaveToBinary());
    QCOMPARE(L.Value(0).toLongLong(), Q_INT64_C(-2147483648));
    QCOMPARE(L.Value(1).toLongLong(), Q_INT64_C(-9007199254740993));
    QCOMPARE(L.Value(2).toDouble(), 0.1);
    QCOMPARE(L.Value(3).toBool(), true);
    // Date and time are compared separately. This checks the stored fields, the 123 milliseconds
    // included, without comparing the QDateTime as a whole.
    QCOMPARE(L.Value(4).toDateTime().date(), Dt.date());
    QCOMPARE(L.Value(4).toDateTime().time(), Dt.time());
    QCOMPARE(L.Value(5).toDate(), QDate(1988, 4, 12));
    QCOMPARE(L.Value(6).toTime(), QTime(10, 0));
  }

  void AnsiCodePage() {
    const QString Text = QStringLiteral("aé€Šž\u0081");
    const QByteArray Bytes = TORBBinStorage::ToAnsi(Text);
    QCOMPARE(Bytes, QByteArray("a\xe9\x80\x8a\x9e\x81"));
    QCOMPARE(TORBBinStorage::FromAnsi(Bytes), Text);
    // A character with no byte in the code page becomes a single '?', so this conversion loses
    // data.
    QCOMPARE(TORBBinStorage::ToAnsi(QStringLiteral("日")), QByteArray("?"));
  }

  void AppendFromMapsByName() {
    TORBMemTable S;
    // The source has B then A, while the target has a (Int64) and C. Only A matches, by name
    // regardless of case, and B is ignored.
    S.AddField(QStringLiteral("B"), TORBDataType::WideString, 20);
    S.AddField(QStringLiteral("A"), TORBDataType::Int32);
    S.Open();
    S.Append();
    S.SetValue(0, QStringLiteral("x"));
    S.SetValue(1, 5);
    S.Post();
    TORBMemTable T;
    T.AddField(QStringLiteral("a"), TORBDataType::Int64);
    T.AddField(QStringLiteral("C"), TORBDataType::Int32);
    T.Open();
    T.AppendFrom(S);
    QCOMPARE(T.FieldCount(), 2);
    QCOMPARE(T.RecordCount(), 1);
    // The Int32 value 5 lands in the Int64 column. C has no source column and stays null, and the
    // target keeps its own two columns.
    QCOMPARE(T.Value(0).toLongLong(), 5);
    QVERIFY(T.IsNull(1));
    TORBMemTable E;  // no structure: takes the source's
    E.AppendFrom(S);
    QCOMPARE(E.FieldCount(), 2);
    // After AppendFrom the appended row is current, so B reads "x".
    QCOMPARE(E.Value(QStringLiteral("B")).toString(), QStringLiteral("x"));
  }

  // A row holding fewer values than the table has columns (as a foreign storage may hand
  // over) is filled up to the columns when edited, never written past.
  void EditShortRow() {
    // The table data is built directly: three Int32 columns, and one row whose Current holds only
    // the value for A.
    TORBTableData D;
    for (const char *N : {"A", "B", "C"}) {
      TORBColumn C;
      C.Name = QString::fromLatin1(N);
      C.DataType = TORBDataType::Int32;
      D.Columns.append(C);
    }
    TORBRow R;
    R.Current = {QVariant(qint64(7))};
    D.Rows.append(R);
    TORBMemTable T;
    // SetData alone is enough for Edit to run here, with no Open call.
    T.SetData(D);
    T.Edit();
    // Column 2 lies past the row's single stored value. The row is widened to three values, with B
    // left null.
    T.SetValue(2, 9);
    T.Post();
    QCOMPARE(T.Value(0).toInt(), 7);
    QVERIFY(T.IsNull(1));
    QCOMPARE(T.Value(2).toInt(), 9);
    TORBMemTable L;
    L.LoadFromBinary(T.SaveToBinary());
    // The saved row carries all three values, so the reload reads C as 9.
    QCOMPARE(L.Value(2).toInt(), 9);
  }
};

// The test class runs under a core application with no GUI.
QTEST_GUILESS_MAIN(TTestMemTable)
#include "tst_memtable.moc"
