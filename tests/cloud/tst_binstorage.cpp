// Binary storage ("ADBS"): hand-built fixtures (tests/fixtures/tables/make_fixtures.py) and
// hostile input. A bad stream must raise EORBError, never read past the end or allocate
// from a count it has not checked.
#include "ORBBinStorage.h"
#include "ORBBinValues.h"
#include "ORBMemTable.h"
#include "ORBTabelaHostil.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <ctime>

namespace {
// Reads a fixture from the source tree; a missing file ends the whole run through qFatal instead
// of failing one case, since every case that uses it would fail anyway.
QByteArray Fixture(const char *AName) {
  QFile F(QStringLiteral(ORB_SOURCE_DIR "/tests/fixtures/tables/") + QLatin1String(AName));
  if (!F.open(QIODevice::ReadOnly))
    qFatal("missing fixture %s", AName);
  return F.readAll();
}

// Picks the reader from the extension, so one data row can drive both storages; the caller owns
// the returned table, which PlatformShapeReads wraps in a unique_ptr.
TORBMemTable *Load(const QString &AFixture) {
  auto *T = new TORBMemTable;
  if (AFixture.endsWith(QLatin1String(".json")))
    T->LoadFromJson(Fixture(qPrintable(AFixture)));
  else
    T->LoadFromBinary(Fixture(qPrintable(AFixture)));
  return T;
}

// One row of an Int32 1, the WideString "abc" and a 40-byte blob. Truncated and Hostile_data
// damage this stream, and the UTF-16 bytes of "abc" are the landmark Hostile_data uses to find the
// value bytes around them.
QByteArray Sample() {
  TORBMemTable T;
  T.AddField(QStringLiteral("ID"), TORBDataType::Int32);
  T.AddField(QStringLiteral("NAME"), TORBDataType::WideString, 30);
  T.AddField(QStringLiteral("PIC"), TORBDataType::Blob);
  T.Open();
  T.Append();
  T.SetValue(0, 1);
  T.SetValue(1, QStringLiteral("abc"));
  T.SetValue(2, QByteArray(40, 'z'));
  T.Post();
  return T.SaveToBinary();
}
} // namespace

class TTestBinStorage : public QObject {
  Q_OBJECT
private slots:
  void NullsAndLateColumns() {
    TORBMemTable T;
    T.LoadFromBinary(Fixture("nulls_late.adbs"));  // padding holds garbage
    QCOMPARE(T.Name, QStringLiteral("T1"));
    QCOMPARE(T.FieldCount(), 4);
    QCOMPARE(T.Field(1).DataType, TORBDataType::Memo);
    QCOMPARE(T.Field(2).Size, 20);
    QCOMPARE(T.RecordCount(), 2);
    QCOMPARE(T.Value(0).toInt(), 7);
    QCOMPARE(T.Value(2).toString(), QStringLiteral("Ação"));
    QCOMPARE(T.Value(1).toString(), QStringLiteral("memo €"));
    QCOMPARE(T.Value(3).toByteArray(), QByteArray("\x00\xff\x10", 3));
    T.Next();
    QCOMPARE(T.Value(0).toInt(), -1);
    QVERIFY(T.IsNull(2));
    QVERIFY(T.IsNull(3));
    QVERIFY(!T.IsNull(1));  // an empty memo is a value, not a null
    QCOMPARE(T.Value(1).toString(), QString());
  }

  void DictionarySkipsMarkerIndexes() {
    TORBMemTable T;
    T.LoadFromBinary(Fixture("dict_skip.adbs"));
    QCOMPARE(T.FieldCount(), 1);
    QCOMPARE(T.Field(0).Name, QStringLiteral("BIG"));
    QCOMPARE(T.Field(0).DataType, TORBDataType::Int64);
    QCOMPARE(T.Value(0).toLongLong(), Q_INT64_C(-5000000000));
  }

  void DecimalsDatesCurrency() {
    TORBMemTable T;
    T.LoadFromBinary(Fixture("bcd_dates.adbs"));  // version 11, explicit defaults
    QCOMPARE(T.Field(0).Precision, 10);
    QCOMPARE(T.Field(0).Scale, 2);
    QCOMPARE(T.Value(QStringLiteral("AMT")).toString(), QStringLiteral("-123.45"));
    QCOMPARE(T.Value(QStringLiteral("BIG")).toString(), QStringLiteral("40000.0070"));
    QCOMPARE(T.Value(QStringLiteral("D")).toDate(), QDate(1988, 4, 12));
    QCOMPARE(T.Value(QStringLiteral("T")).toTime(), QTime(10, 0));
    QCOMPARE(T.Value(QStringLiteral("CUR")).toDouble(), 5.0);
    QCOMPARE(T.Value(QStringLiteral("DT")).toDateTime(),
             QDateTime(QDate(1988, 4, 12), QTime(10, 0), Qt::UTC));
    // A row that came from the stream is Unchanged, not Inserted, so loading alone leaves nothing
    // to send back.
    QCOMPARE(T.RowState(0), TORBRowState::Unchanged);
  }

  // Our writer lays values out exactly as the hand-built fixture does.
  void WriterMatchesFixtureValues() {
    TORBMemTable T;
    T.LoadFromBinary(Fixture("bcd_dates.adbs"));
    TORBMemTable Again;
    // Reading our own output must give every column the same value it had after reading the
    // fixture.
    Again.LoadFromBinary(T.SaveToBinary());
    for (int I = 0; I < T.FieldCount(); ++I)
      QCOMPARE(Again.Value(I), T.Value(I));
    const QByteArray Bin = T.SaveToBinary();
    QVERIFY(Bin.contains(QByteArray("\x05\x05\x82\x12\x34\x50", 6)));
    QVERIFY(Bin.contains(QByteArray("\x50\xc3\x00\x00\x00\x00\x00\x00", 8)));  // 5.0 currency
    // The 16-bit word at offset 4 is the version; the writer writes 15 even for a table first read
    // from a version 11 fixture.
    QCOMPARE(qFromLittleEndian<quint16>(Bin.constData() + 4), quint16(15));
  }

  void BcdText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bcd");
    QTest::newRow("negative scaled") << "-123.45" << QByteArray("\x05\x82\x12\x34\x50", 5);
    QTest::newRow("integer") << "7" << QByteArray("\x01\x00\x70", 3);
    QTest::newRow("fraction only") << "0.05" << QByteArray("\x02\x02\x05", 3);
  }
  void BcdText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bcd);
    // Each row is checked in both directions, so the text must come back exactly as given, not
    // merely as an equal number.
    QCOMPARE(TORBBinValues::TextToBcd(text), bcd);
    QCOMPARE(TORBBinValues::BcdToText(bcd), text);
  }

  void Extended() {
    TORBMemTable T;
    T.AddField(QStringLiteral("E"), TORBDataType::Extended);
    T.Open();
    // Zero, an ordinary value and values near both ends of double's range go out through an
    // Extended column and must come back unchanged.
    for (double V : {0.0, 1.5, -3.25e300, 1e-300}) {
      T.Append();
      T.SetValue(0, V);
      T.Post();
    }
    TORBMemTable L;
    L.LoadFromBinary(T.SaveToBinary());
    const double Expected[] = {0.0, 1.5, -3.25e300, 1e-300};
    for (int I = 0; I < 4; ++I) {
      L.SetRecNo(I);
      QCOMPARE(L.Value(0).toDouble(), Expected[I]);
    }
  }

  // Every prefix of a valid stream is refused with EORBError (the dictionary offset is
  // patched so that it stays inside the shorter stream).
  void Truncated() {
    const QByteArray Full = Sample();
    // Lengths run from 0 up to one byte short of the full stream; the full stream itself is valid.
    for (qsizetype Len = 0; Len < Full.size(); ++Len) {
      QByteArray Cut = Full.left(Len);
      // From 12 bytes on, the header holds the dictionary offset at 8. Clamping it to the cut
      // length keeps the offset check from refusing every prefix, so the reader must also notice
      // the short body or short dictionary. For example, a stream cut at 20 bytes gets offset 20
      // and an empty dictionary.
      if (Len >= 12) {
        const quint32 At = qFromLittleEndian<quint32>(Full.constData() + 8);
        qToLittleEndian<quint32>(quint32(qMin<qsizetype>(At, Len)), Cut.data() + 8);
      }
      TORBMemTable T;
      bool Refused = false;
      try {
        T.LoadFromBinary(Cut);
      } catch (const EORBError &) {
        Refused = true;
      }
      QVERIFY2(Refused, qPrintable(QStringLiteral("length %1 accepted").arg(Len)));
    }
  }

  // The header is the magic at 0, a 16-bit version at 4 and a 32-bit dictionary offset at 8; the
  // body runs from 12 up to that offset. Each row below damages one of these or one count in the
  // body.
  void Hostile_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray Good = Sample();
    const quint32 DictAt = qFromLittleEndian<quint32>(Good.constData() + 8);
    // Overwrites bytes in place, so the stream keeps its length and only the patched field is
    // wrong.
    auto Patched = [&](qsizetype APos, QByteArray ABytes) {
      QByteArray B = Good;
      B.replace(APos, ABytes.size(), ABytes);
      return B;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("bad magic") << Patched(0, "ADBX");
    QTest::newRow("version 10") << Patched(4, QByteArray("\x0a\x00", 2));
    QTest::newRow("version 16") << Patched(4, QByteArray("\x10\x00", 2));
    QTest::newRow("dictionary past end") << Patched(8, QByteArray("\xff\xff\xff\x7f", 4));
    // Offset 4 points inside the 12-byte header, before the body can even start.
    QTest::newRow("dictionary in header") << Patched(8, QByteArray("\x04\x00\x00\x00", 4));
    // Byte 12 is the 0xFF that opens the first object and byte 13 is the dictionary index of its
    // name; 0xF0 is past the few names this small stream holds.
    QTest::newRow("object name index out of range") << Patched(13, QByteArray("\xf0", 1));
    // The first dictionary entry's 16-bit length is set to 65535 bytes, far more than the rest of
    // the stream.
    QTest::newRow("dictionary entry too long")
        << Patched(DictAt, QByteArray("\xff\xff", 2));
    // Cut at the offset, so the dictionary is empty while the body still refers to names in it.
    QTest::newRow("no dictionary") << Good.left(DictAt);
    // A string value whose count claims 4 GB.
    QByteArray Huge = Good;
    const QByteArray Abc = TORBBinValues::Utf16(QStringLiteral("abc"));
    const qsizetype AbcAt = Huge.indexOf(Abc);
    // The four bytes just before the UTF-16 text are its 32-bit byte count; all ones claims about
    // 4 GB in a stream of a few hundred bytes.
    Huge.replace(AbcAt - 4, 4, QByteArray("\xff\xff\xff\xff", 4));
    QTest::newRow("absurd string count") << Huge;
    QByteArray Col = Good;  // the NAME value re-pointed at column 200
    // The two bytes before that count are the value's 16-bit column index; 0xC8 is 200, in a table
    // of three columns.
    Col.replace(AbcAt - 6, 2, QByteArray("\xc8\x00", 2));
    QTest::newRow("column index out of range") << Col;
    // Manager inside Manager, 1500 deep and never closed.
    QByteArray Deep("ADBS\x0f\x00\x00\x00", 8);
    QByteArray Off(4, '\0');
    // The dictionary starts right after the 12-byte header and the 1500 two-byte pairs, at offset
    // 3012.
    qToLittleEndian<quint32>(quint32(12 + 2 * 1500), Off.data());
    Deep.append(Off);
    for (int I = 0; I < 1500; ++I)
      Deep.append("\xff\x00", 2);
    Deep.append("\x0e\x00" "M\0a\0n\0a\0g\0e\0r\0", 16);
    QTest::newRow("deep nesting") << Deep;
    // Columns declared after the rows: the rows read before them would be short.
    QTest::newRow("column list after rows") << Fixture("columns_after_rows.adbs");
  }
  // The table holds one row before the bad load, so the case also shows that a refused load leaves
  // the previous columns and values in place.
  void Hostile() {
    QFETCH(QByteArray, data);
    TORBMemTable T;
    T.AddField(QStringLiteral("KEEP"), TORBDataType::Int32);
    T.Open();
    T.Append();
    T.SetValue(0, 42);
    T.Post();
    QVERIFY_THROWS_EXCEPTION(EORBError, T.LoadFromBinary(data));
    QCOMPARE(T.FieldCount(), 1);  // the table keeps what it had
    QCOMPARE(T.Value(0).toInt(), 42);
  }

  void ColumnListAfterRowsSaysWhy() {
    TORBMemTable T;
    try {
      T.LoadFromBinary(Fixture("columns_after_rows.adbs"));
      QFAIL("accepted");
    } catch (const EORBError &E) {
      QVERIFY2(E.Message().contains(QStringLiteral("column list after the rows")), qPrintable(E.Message()));
    }
  }

  // A wall-clock time that does not exist locally (a DST gap) is kept as written.
  void DateTimeInLocalGap() {
    // TZ is saved so it can be restored; tzset makes the C library reread it, both after the
    // change and after the restore.
    const QByteArray OldTz = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");  // clocks jumped from 00:00 to 01:00 on 2018-11-04
    tzset();
    TORBMemTable T;
    T.AddField(QStringLiteral("DT"), TORBDataType::DateTime);
    T.Open();
    T.Append();
    T.SetValue(0, QDateTime(QDate(2018, 11, 4), QTime(0, 30), Qt::UTC));
    T.Post();
    TORBMemTable L;
    L.LoadFromBinary(T.SaveToBinary());
    const QDateTime Got = L.Value(0).toDateTime();
    // The zone is restored before any check, because a failing QVERIFY returns at once and would
    // leave the changed zone to the cases that follow.
    if (OldTz.isNull()) qunsetenv("TZ"); else qputenv("TZ", OldTz);
    tzset();
    QVERIFY(Got.isValid());
    QCOMPARE(Got.date(), QDate(2018, 11, 4));
    QCOMPARE(Got.time(), QTime(0, 30));
  }

  void TooManyColumnsRefused() {
    TORBTableData D;
    // 255 columns must be refused by the writer, while 254 must survive a save and load with every
    // column intact.
    for (int I = 0; I < 255; ++I) {
      TORBColumn C;
      C.Name = QStringLiteral("C%1").arg(I);
      C.DataType = TORBDataType::Int32;
      D.Columns.append(C);
    }
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBBinStorage::Save(D));
    D.Columns.removeLast();
    QCOMPARE(TORBBinStorage::Load(TORBBinStorage::Save(D)).Columns.size(), 254);
  }

  // The shape the platform writes (tests/fixtures/tables/make_fixtures.py, platform_*): its
  // manager, table and column properties around the values, in both storages.
  void PlatformShapeReads_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("binary") << QStringLiteral("platform_shape.adbs");
    QTest::newRow("json") << QStringLiteral("platform_shape.json");
  }
  // The same expectations hold for the binary and JSON fixtures, so both readers must map the
  // platform's properties to the same columns and values.
  void PlatformShapeReads() {
    QFETCH(QString, fixture);
    std::unique_ptr<TORBMemTable> T(Load(fixture));
    QCOMPARE(T->Name, QStringLiteral("QueryTanks"));
    QCOMPARE(T->FieldCount(), 3);
    QCOMPARE(T->Field(0).Name, QStringLiteral("ID_TANK"));
    QCOMPARE(T->Field(0).DataType, TORBDataType::Int32);
    QCOMPARE(T->Field(1).DataType, TORBDataType::FmtBCD);
    QCOMPARE(T->Field(1).Precision, 18);
    QCOMPARE(T->Field(1).Scale, 2);
    QCOMPARE(T->Field(2).DataType, TORBDataType::AnsiString);
    QCOMPARE(T->Field(2).Size, 50);
    QCOMPARE(T->RecordCount(), 3);
    QVERIFY(T->First());
    QCOMPARE(T->Value(0).toInt(), 1);
    QCOMPARE(T->Value(1).toDouble(), 5000.0);
    QCOMPARE(T->Value(2).toString(), QStringLiteral("DIESEL S10"));
    QVERIFY(T->Next());
    QCOMPARE(T->Value(1).toDouble(), -1250.75);
    QCOMPARE(T->Value(2).toString(), QStringLiteral("ETANOL"));
    QVERIFY(T->Next());
    QCOMPARE(T->Value(0).toInt(), 3);
    // The third row has values only in its first column; the other two read back as nulls.
    QVERIFY(T->IsNull(1));
    QVERIFY(T->IsNull(2));
  }

  // A name the platform never writes is still refused, and the error names it.
  void UnknownNameIsNamed_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    const QByteArray Reg = TORBBinValues::Utf16(QStringLiteral("UpdatesRegistry"));
    const QByteArray Bogus = TORBBinValues::Utf16(QStringLiteral("UpdatesRegistrX"));
    QTest::newRow("binary manager") << QStringLiteral("platform_shape.adbs") << Reg << Bogus;
    QTest::newRow("binary column")
        << QStringLiteral("platform_shape.adbs")
        << TORBBinValues::Utf16(QStringLiteral("SourceGenerator"))
        << TORBBinValues::Utf16(QStringLiteral("SourceGeneratoX"));
    QTest::newRow("json manager") << QStringLiteral("platform_shape.json")
                                  << QByteArray("\"UpdatesRegistry\"") << QByteArray("\"UpdatesRegistrX\"");
    QTest::newRow("json column") << QStringLiteral("platform_shape.json")
                                 << QByteArray("\"OInKey\"") << QByteArray("\"OInKeX\"");
  }
  void UnknownNameIsNamed() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray Data = Fixture(qPrintable(fixture));
    QVERIFY(Data.contains(from));
    // The replacement has the same length as the original, so every count and offset stays valid
    // and only the name is unknown. replace() changes every occurrence.
    Data.replace(from, to);
    TORBMemTable T;
    try {
      if (fixture.endsWith(QLatin1String(".json")))
        T.LoadFromJson(Data);
      else
        T.LoadFromBinary(Data);
      QFAIL("accepted");
    } catch (const EORBError &E) {
      // Gets the bad name back from the replacement bytes: the JSON rows hold it in quotes, the
      // binary rows as UTF-16.
      const QString Name = to.startsWith('"') ? QString::fromLatin1(to.mid(1, to.size() - 2))
                                                : TORBBinValues::FromUtf16(to);
      QVERIFY2(E.Message().contains(QStringLiteral("unknown property \"%1\"").arg(Name)),
               qPrintable(E.Message()));
    }
  }

  // A known name with a value of another kind is refused in the JSON storage (the binary one
  // has no kinds of its own to disagree with).
  void JsonWrongKind_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("bool as text") << QByteArray("\"EnforceConstraints\":false")
                                  << QByteArray("\"EnforceConstraints\":\"no\"");
    QTest::newRow("int as bool") << QByteArray("\"MinimumCapacity\":50")
                                 << QByteArray("\"MinimumCapacity\":true");
    // The trailing "TabID" pins the match to the table's SourceID, because each column also
    // carries a SourceID property.
    QTest::newRow("int with fraction") << QByteArray("\"SourceID\":1,\"TabID\"")
                                       << QByteArray("\"SourceID\":1.5,\"TabID\"");
    QTest::newRow("text as number") << QByteArray("\"OriginTabName\":\"TB_TANK\"")
                                    << QByteArray("\"OriginTabName\":7");
  }
  void JsonWrongKind() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray Data = Fixture("platform_shape.json");
    QVERIFY(Data.contains(from));
    Data.replace(from, to);
    TORBMemTable T;
    QVERIFY_THROWS_EXCEPTION(EORBError, T.LoadFromJson(Data));
  }

  // Our writer writes what the platform writes, in its order, in both storages.
  void WriterWritesThePlatformShape() {
    TORBMemTable T;
    T.Name = QStringLiteral("Q");
    T.AddField(QStringLiteral("NOME"), TORBDataType::AnsiString, 40);
    T.Open();
    T.Append();
    T.SetValue(0, QStringLiteral("a"));
    T.Post();
    // The JSON must open with the manager, the table's properties and the first column's
    // properties, in exactly this order and spelling, and must end with the relation list and an
    // update journal for the one row.
    const QByteArray Json = T.SaveToJson();
    QVERIFY2(Json.startsWith(
                 "{\"FDBS\":{\"Version\":15,\"Manager\":{\"UpdatesRegistry\":true,\"TableList\":"
                 "[{\"class\":\"Table\",\"Name\":\"Q\",\"SourceName\":\"Q\",\"SourceID\":1,\"TabID\":0,"
                 "\"EnforceConstraints\":false,\"MinimumCapacity\":50,\"ColumnList\":[{\"class\":\"Column\","
                 "\"Name\":\"NOME\",\"SourceName\":\"NOME\",\"SourceID\":1,\"DataType\":\"AnsiString\","
                 "\"Size\":40,"),
             Json.constData());
    QVERIFY(Json.contains("\"OriginColName\":\"NOME\",\"SourceSize\":40}]"));
    QVERIFY(Json.endsWith("\"RelationList\":[],\"UpdatesJournal\":{\"Changes\":[{\"TabID\":0,\"RowID\":0}]}}}}"));
    // Binary: the manager's first property is UpdatesRegistry = true, then the table list.
    const QByteArray Bin = T.SaveToBinary();
    // Reads the dictionary the way the reader does: each entry is a 16-bit byte count followed by
    // that many UTF-16 bytes, and entries are numbered in order.
    const quint32 DictAt = qFromLittleEndian<quint32>(Bin.constData() + 8);
    QStringList Names;
    TORBBinIn D(Bin, DictAt, Bin.size());
    while (!D.AtEnd()) {
      while ((Names.size() & 0xFF) >= 0xFE) Names.append(QString());
      Names.append(TORBBinValues::FromUtf16(D.Bytes(D.U16())));
    }
    // The body runs from just past the header up to the dictionary. An object opens with 0xFF and
    // an 8-bit name index, and each property is a 16-bit name index followed by its value.
    TORBBinIn B(Bin, 12, DictAt);
    QCOMPARE(B.U8(), quint8(0xFF));
    QCOMPARE(Names.value(B.U8()), QStringLiteral("Manager"));
    QCOMPARE(Names.value(B.U16()), QStringLiteral("UpdatesRegistry"));
    // UpdatesRegistry is a boolean stored in one byte, here 1 for true.
    QCOMPARE(B.U8(), quint8(1));
    QCOMPARE(B.U8(), quint8(0xFF));
    QCOMPARE(Names.value(B.U8()), QStringLiteral("TableList"));
    QCOMPARE(B.U8(), quint8(0xFF));
    QCOMPARE(Names.value(B.U8()), QStringLiteral("Table"));
    const char *const TableProps[] = {"Name", "SourceName", "SourceID", "TabID",
                                      "EnforceConstraints", "MinimumCapacity"};
    for (const char *P : TableProps) {
      QCOMPARE(Names.value(B.U16()), QString::fromLatin1(P));
      const QString N = QString::fromLatin1(P);
      // Properties whose names end in "Name" are strings with a 32-bit byte count,
      // EnforceConstraints is a one-byte false, and the rest are 32-bit integers. Each is skipped
      // so that the next name index lines up.
      if (N.endsWith(QLatin1String("Name"))) B.Bytes(B.U32());
      else if (N == QLatin1String("EnforceConstraints")) QCOMPARE(B.U8(), quint8(0));
      else B.U32();
    }
    QVERIFY(Names.contains(QStringLiteral("SourceSize")));
  }

  // Memory follows the bytes present: no value slots before values are read; columns and
  // rows x columns bounded. Each case would have made the reader allocate gigabytes.
  void HostileEmptyRows_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("why");
    QTest::newRow("2000 x 200000") << 2000 << 200000 << QStringLiteral("more than 1024 columns");
    QTest::newRow("1000 x 200000") << 1000 << 200000 << QStringLiteral("cells");
    QTest::newRow("250 x 2000000") << 250 << 2000000 << QStringLiteral("cells");
  }
  void HostileEmptyRows() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, why);
    const QByteArray Data = ORBTabelaSemValores(columns, rows);
    // ORBPicoMemoriaMB reports a peak, so only growth from this point is charged to the load.
    const long Antes = ORBPicoMemoriaMB();
    TORBMemTable T;
    try {
      T.LoadFromBinary(Data);
      QFAIL("accepted");
    } catch (const EORBError &E) {
      QVERIFY2(E.Message().contains(why), qPrintable(E.Message()));
    }
    // Reading (and refusing) costs a few times the input, not rows x columns slots.
    const long Depois = ORBPicoMemoriaMB();
    // The limit is 64 MB plus eight times the input size. For a 2 MB stream, 8 × 2097152 / 1048576
    // = 16, so the peak may grow by at most 80 MB.
    QVERIFY2(Depois - Antes < 64 + 8 * Data.size() / (1024 * 1024),
             qPrintable(QStringLiteral("peak grew from %1 to %2 MB for %3 bytes")
                            .arg(Antes).arg(Depois).arg(Data.size())));
  }

  // A wide table at the bound reads, and its rows without values hold no slots at all.
  void WideTableOfNullsCostsNoSlots() {
    // 1024 columns by 1024 rows is accepted, while 1024 by 1025 at the end of this case is
    // refused.
    const QByteArray Data = ORBTabelaSemValores(1024, 1024);
    const long Antes = ORBPicoMemoriaMB();
    TORBMemTable T;
    T.LoadFromBinary(Data);
    QVERIFY(ORBPicoMemoriaMB() - Antes < 64);
    QCOMPARE(T.FieldCount(), 1024);
    QCOMPARE(T.RecordCount(), 1024);
    // Rows read without values keep an empty Current, with no null slot for each column.
    for (const TORBRow &R : T.Data().Rows)
      QVERIFY(R.Current.isEmpty());
    QVERIFY(T.IsNull(1023));
    T.Edit();  // a short row still takes a value in its last column
    T.SetValue(1023, 5);
    T.Post();
    QCOMPARE(T.Value(1023).toInt(), 5);
    // One more row than the bound allows is refused, in either storage.
    QVERIFY_THROWS_EXCEPTION(EORBError, T.LoadFromBinary(ORBTabelaSemValores(1024, 1025)));
  }

  // The JSON storage keeps the same bounds and the same sparse rows.
  void JsonBounds() {
    QByteArray Cols, Rows;
    // One column more than the 1024 the reader allows; the first entry has no leading comma.
    for (int C = 0; C < 1025; ++C)
      Cols += (C ? "," : "") + QStringLiteral("{\"class\":\"Column\",\"Name\":\"C%1\",\"DataType\":\"Int32\"}").arg(C).toLatin1();
    // Each row entry is 25 bytes, and a comma separates it from the one before.
    for (int R = 0; R < 2000; ++R)
      Rows += (R ? "," : "") + QByteArray("{\"RowID\":0,\"Original\":{}}");
    auto Doc = [&](const QByteArray &AColumns) {
      return "{\"FDBS\":{\"Version\":15,\"Manager\":{\"TableList\":[{\"class\":\"Table\",\"Name\":\"T\","
             "\"ColumnList\":[" + AColumns + "],\"RowList\":[" + Rows + "]}]}}}";
    };
    TORBMemTable T;
    try {
      T.LoadFromJson(Doc(Cols));
      QFAIL("accepted");
    } catch (const EORBError &E) {
      QVERIFY2(E.Message().contains(QStringLiteral("more than 1024 columns")), qPrintable(E.Message()));
    }
    // Dropping the text from the last ",{" removes column 1024 and leaves 1024 columns, which with
    // 2000 rows fails on the cell bound instead.
    const QByteArray Fewer = Cols.left(Cols.lastIndexOf(",{"));  // 1024 columns x 2000 rows
    try {
      T.LoadFromJson(Doc(Fewer));
      QFAIL("accepted");
    } catch (const EORBError &E) {
      QVERIFY2(E.Message().contains(QStringLiteral("cells")), qPrintable(E.Message()));
    }
    // 1000 entries of 25 bytes plus 999 commas keep exactly the first 1000 rows.
    Rows = Rows.left(25 * 1000 + 999);  // 1000 rows: at the bound
    T.LoadFromJson(Doc(Fewer));
    QCOMPARE(T.RecordCount(), 1000);
    QVERIFY(T.Data().Rows.last().Current.isEmpty());
  }

  // Our writer never writes a table its reader would refuse.
  void WriterKeepsTheBounds() {
    TORBTableData D;
    TORBColumn C;
    C.Name = QStringLiteral("A");
    C.DataType = TORBDataType::Boolean;
    D.Columns.append(C);
    // With one column, CORBMaxCells rows is the most the writer accepts, and one more row is
    // refused before anything is written.
    D.Rows.resize(CORBMaxCells + 1);
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBBinStorage::Save(D));
    D.Rows.resize(CORBMaxCells);
    QCOMPARE(TORBBinStorage::Load(TORBBinStorage::Save(D)).Rows.size(), CORBMaxCells);
  }
};

QTEST_GUILESS_MAIN(TTestBinStorage)
#include "tst_binstorage.moc"
