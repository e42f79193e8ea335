// Base64, zlib, TORBJSon, TORBFDTransport and TORBGuid.
#include "ORBBase64.h"
#include "ORBFunctions.h"
#include "ORBJSon.h"
#include "ORBJsonText.h"
#include "ORBMemTable.h"
#include "ORBTabelaHostil.h"
#include "ORBZlib.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds three rows with IDs 1 to 3. Row 1 leaves FOTO null, and rows 0 and 2 get blobs of 1 and
// 201 bytes filled with the row index, so both null and non-null blobs go through each round trip.
void FillSample(TORBMemTable &T) {
  T.AddField(QStringLiteral("ID"), TORBDataType::Int32);
  T.AddField(QStringLiteral("NOME"), TORBDataType::AnsiString, 50);
  T.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
  T.Open();
  for (int I = 0; I < 3; ++I) {
    T.Append();
    T.SetValue(0, I + 1);
    T.SetValue(1, QStringLiteral("Máquina %1").arg(I));
    if (I != 1)
      T.SetValue(2, QByteArray(100 * I + 1, char(I)));
    T.Post();
  }
}

// A data-set list text whose one table is AInner, compressed.
QString ListaCom(const QByteArray &AInner) {
  TORBJsonValue List = TORBJsonValue::MakeObject();
  // The layers from the inside out are: zlib, then Base64 stored as a JSON string under the key
  // qry, then Base64 of the whole JSON text. ConvertRoundTrip checks ConvertToString's output for
  // the same outer layering.
  List.Add(QStringLiteral("qry"), TORBJsonValue::MakeString(TORBBase64::Encode(TORBZlib::Compress(AInner))));
  return TORBBase64::Encode(List.ToJson());
}

// A fixed clock makes TORBGuid's time prefix repeatable.
QDateTime PinnedClock() { return QDateTime(QDate(2023, 9, 28), QTime(12, 0)); }
} // namespace

class TTestTransport : public QObject {
  Q_OBJECT
private slots:
  // 100 bytes give 34 groups of four characters, 136 in all. A CRLF follows the first 76
  // characters, which hold 57 input bytes, and there is none at the end.
  void Base64Lines() {
    QByteArray Data(100, '\0');
    for (int I = 0; I < Data.size(); ++I)
      Data[I] = char(I * 7);
    const QString Text = TORBBase64::Encode(Data);
    QCOMPARE(Text.size(), 136 + 2);
    QCOMPARE(Text.mid(76, 2), QStringLiteral("\r\n"));
    QVERIFY(!Text.endsWith(QLatin1String("\n")));
    QCOMPARE(Text.count(QLatin1String("\r\n")), 1);
    // Decode accepts the text both with and without its line breaks.
    QCOMPARE(TORBBase64::Decode(Text), Data);
    QString Joined = Text;
    Joined.remove(QStringLiteral("\r\n"));
    QCOMPARE(TORBBase64::Decode(Joined), Data);
    QCOMPARE(TORBBase64::Encode(QByteArray(57, 'a')).size(), 76);  // exactly one full line
    QVERIFY(!TORBBase64::Encode(QByteArray(57, 'a')).contains(QLatin1Char('\r')));
  }

  void Base64SkipsForeignCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fill") << "TWE=" << QByteArray("Ma");
    QTest::newRow("no fill") << "TWE" << QByteArray("Ma");
    QTest::newRow("breaks and blanks") << " T\nW\r\nF u" << QByteArray("Man");
    QTest::newRow("junk and non-latin") << "T*W!F€u" << QByteArray("Man");
    QTest::newRow("fill in the middle") << "TW=Fu" << QByteArray("Man");
    // The decoder skips any character outside the alphabet and padding is optional. A single
    // leftover character cannot complete a byte and is dropped, as in TWFuY.
    QTest::newRow("one stray character") << "TWFuY" << QByteArray("Man");
  }
  void Base64SkipsForeignCharacters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TORBBase64::Decode(text), bytes);
    // The QString and byte-array overloads must give the same bytes.
    QCOMPARE(TORBBase64::Decode(text.toUtf8()), bytes);
  }

  void Zlib() {
    const QByteArray Data = QByteArray("abc").repeated(1000);
    const QByteArray Z = TORBZlib::Compress(Data);
    // 0x78 0x9C is the standard zlib header for the default compression level.
    QCOMPARE(quint8(Z[0]), quint8(0x78));
    QCOMPARE(quint8(Z[1]), quint8(0x9C));  // default level
    QCOMPARE(TORBZlib::Decompress(Z), Data);
    // A truncated stream, input that is not zlib, and output past the size limit all throw
    // EORBError rather than returning partial data. In the limit case the second argument allows
    // 100 bytes against 3000.
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBZlib::Decompress(Z.left(Z.size() - 5)));
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBZlib::Decompress(QByteArray("garbage")));
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBZlib::Decompress(Z, 100));  // past the limit
  }

  void ConvertRoundTrip() {
    TORBMemTable T;
    T.Name = QStringLiteral("qryMaquinas");
    FillSample(T);
    const QString Text = TORBFDTransport::ConvertToString(T);
    // Outer layer: Base64 lines of a JSON object named after the table.
    const QString Json = TORBBase64::DecodeText(Text);
    // The JSON member key is the table's Name, and the escaped \r\n shows that the inner Base64
    // keeps its line breaks inside the JSON string.
    QVERIFY(Json.startsWith(QLatin1String("{\"qryMaquinas\":\"eJ")));
    QVERIFY(Json.contains(QLatin1String("\\r\\n")));
    TORBMemTable L;
    TORBFDTransport::ConvertFromString(L, Text);
    // Field sizes survive the round trip as well as names and types, and the loaded table is
    // positioned on its first row.
    QCOMPARE(L.FieldCount(), 3);
    QCOMPARE(L.Field(1).Size, 50);
    QCOMPARE(L.RecordCount(), 3);
    QCOMPARE(L.RecNo(), 0);
    for (int I = 0; I < 3; ++I, L.Next()) {
      QCOMPARE(L.Value(0).toInt(), I + 1);
      QCOMPARE(L.Value(1).toString(), QStringLiteral("Máquina %1").arg(I));
      QCOMPARE(L.IsNull(2), I == 1);
    }
  }

  void ConvertReplacesRows() {
    TORBMemTable Source;
    FillSample(Source);
    TORBMemTable Target;
    Target.AddField(QStringLiteral("ID"), TORBDataType::Int32);
    Target.AddField(QStringLiteral("NOME"), TORBDataType::AnsiString, 50);
    Target.Open();
    for (int I = 0; I < 5; ++I) {
      Target.Append();
      Target.SetValue(0, 100 + I);
      Target.Post();
    }
    // The five old rows are replaced, not kept or appended to, even though Target lacks the
    // source's FOTO column.
    TORBFDTransport::ConvertFromString(Target, TORBFDTransport::ConvertToString(Source));
    QCOMPARE(Target.RecordCount(), 3);
    QCOMPARE(Target.Value(0).toInt(), 1);
  }

  // Same columns as the text: rows are taken over directly; states start afresh and
  // deleted rows of the source are not brought in.
  void ConvertIntoSameShape() {
    TORBMemTable Source;
    FillSample(Source);
    TORBTableData D = Source.Data();
    // Marking row 0 Unchanged lets the later edit turn it into a modified row holding ID 10.
    D.Rows[0].RowState = TORBRowState::Unchanged;
    Source.SetData(D);
    Source.SetRecNo(0);
    Source.Edit();
    Source.SetValue(0, 10);
    Source.Post();  // modified
    Source.SetRecNo(1);
    Source.Delete();
    QCOMPARE(Source.DeletedCount(), 0);  // an inserted row leaves no trace
    // After the delete, row 1 is the third sample row. It is forced to Deleted with a copy of its
    // values as the original, so the source holds one deleted row.
    D = Source.Data();
    D.Rows[1].RowState = TORBRowState::Deleted;
    D.Rows[1].Original = D.Rows[1].Current;
    Source.SetData(D);
    QCOMPARE(Source.DeletedCount(), 1);
    TORBMemTable Target;
    FillSample(Target);
    Target.Name = QStringLiteral("keep");
    TORBFDTransport::ConvertFromString(Target, TORBFDTransport::ConvertToString(Source));
    QCOMPARE(Target.Name, QStringLiteral("keep"));
    // Of the modified and the deleted row, only the modified one arrives. It carries its current
    // value 10, is reset to Unchanged and has no original values, and the target keeps its own
    // Name.
    QCOMPARE(Target.RecordCount(), 1);
    QCOMPARE(Target.DeletedCount(), 0);
    QCOMPARE(Target.Value(0).toInt(), 10);
    QCOMPARE(Target.RowState(0), TORBRowState::Unchanged);
    QVERIFY(Target.Data().Rows[0].Original.isEmpty());
  }

  void ConvertFromBadText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("error reply") << QStringLiteral("[FireDAC][Phys][MySQL] Table doesn't exist");
    QTest::newRow("json array") << TORBBase64::EncodeText(QStringLiteral("[\"eJw=\"]"));
    QTest::newRow("no string member") << TORBBase64::EncodeText(QStringLiteral("{\"a\":1}"));
    QTest::newRow("empty list") << TORBBase64::EncodeText(QStringLiteral("{}"));
    QTest::newRow("not zlib") << TORBBase64::EncodeText(QStringLiteral("{\"\":\"QUJD\"}"));
    // This is a valid zlib stream whose inflated bytes are not a table, so the refusal must come
    // from the table reader and not from the decompressor.
    QTest::newRow("zlib of garbage")
        << TORBBase64::EncodeText(QStringLiteral("{\"\":\"%1\"}").arg(
               TORBBase64::Encode(TORBZlib::Compress("ADBS\x0f\x00\x00\x00\xff"))));
  }
  void ConvertFromBadText() {
    QFETCH(QString, text);
    TORBMemTable T;
    FillSample(T);
    try {
      TORBFDTransport::ConvertFromString(T, text);
      QFAIL("accepted");
    } catch (const EORBError &E) {
      // Every refusal must carry a message as well as being an EORBError.
      QVERIFY(!E.Message().isEmpty());
    }
    QCOMPARE(T.RecordCount(), 3);  // untouched
    QCOMPARE(T.FieldCount(), 3);
  }

  // Replies of under 2 KB that would ask for gigabytes of value slots (2 000 columns by
  // 200 000 rows, 1 000 by 200 000, none with a value). Refused by the table bounds, with the
  // target untouched and memory small.
  void ConvertRefusesTinyHugeReply_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("why");
    QTest::newRow("2000 x 200000") << 2000 << 200000 << QStringLiteral("columns");
    // 1000 by 200000 is 200 million cells. This passes the column bound that stops the 2000-column
    // row but exceeds the cell bound, so each row trips a different bound.
    QTest::newRow("1000 x 200000") << 1000 << 200000 << QStringLiteral("cells");
  }
  void ConvertRefusesTinyHugeReply() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, why);
    const QByteArray Inner = ORBTabelaSemValores(columns, rows, false);
    const QString Reply = ListaCom(Inner);
    // Confirms the compressed reply really is tiny, printing its size if it is not.
    QVERIFY2(TORBZlib::Compress(Inner).size() < 2048, qPrintable(QString::number(TORBZlib::Compress(Inner).size())));
    TORBMemTable T;
    FillSample(T);
    // Peak memory is taken before the attempt, and the check afterwards allows under 64 MB of
    // growth. The bounds must therefore be applied before any value slots are allocated.
    const long Antes = ORBPicoMemoriaMB();
    try {
      TORBFDTransport::ConvertFromString(T, Reply);
      QFAIL("accepted");
    } catch (const EORBError &E) {
      QVERIFY2(E.Message().contains(why), qPrintable(E.Message()));
    }
    QVERIFY2(ORBPicoMemoriaMB() - Antes < 64, qPrintable(QString::number(ORBPicoMemoriaMB() - Antes)));
    QCOMPARE(T.RecordCount(), 3);
    QCOMPARE(T.FieldCount(), 3);
  }

  // An entry that inflates past the limit is refused as soon as it passes it.
  void ConvertRefusesInflatingEntry() {
    // Zeros compress to very little, so the reply stays under 200 KB while its entry inflates to
    // one byte past CMaxTabela.
    const QByteArray Zeros(TORBFDTransport::CMaxTabela + 1, '\0');
    const QString Reply = ListaCom(Zeros);
    QVERIFY(Reply.size() < 200 * 1024);
    TORBMemTable T;
    try {
      TORBFDTransport::ConvertFromString(T, Reply);
      QFAIL("accepted");
    } catch (const EORBError &E) {
      QVERIFY2(E.Message().contains(QStringLiteral("limit of %1 bytes").arg(TORBFDTransport::CMaxTabela)),
               qPrintable(E.Message()));
    }
  }

  void ConvertSkipsNonStringMembers() {
    TORBMemTable S;
    FillSample(S);
    const QString Inner = TORBBase64::DecodeText(TORBFDTransport::ConvertToString(S));
    QString Json = Inner;
    // Inserts a number member and an object member right after the opening brace. Both are skipped
    // and the table still loads from its string member.
    Json.insert(1, QStringLiteral("\"n\":1,\"o\":{},"));
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, TORBBase64::EncodeText(Json));
    QCOMPARE(T.RecordCount(), 3);
  }

  void JsonStorageText() {
    TORBMemTable T;
    // With false as the second argument, the result is empty for a null, closed or record-less
    // table. With true, an open empty table still gives storage text starting with {"FDBS".
    QCOMPARE(TORBFDTransport::FDDataSetToString(nullptr, true), QString());
    T.AddField(QStringLiteral("A"), TORBDataType::WideString, 10);
    QCOMPARE(TORBFDTransport::FDDataSetToString(&T, false), QString());  // closed
    T.Open();
    QCOMPARE(TORBFDTransport::FDDataSetToString(&T, false), QString());  // no record
    QVERIFY(TORBFDTransport::FDDataSetToString(&T, true).startsWith(QLatin1String("{\"FDBS\"")));
    T.Append();
    T.SetValue(0, QStringLiteral("é"));
    T.Post();
    const QString Text = TORBFDTransport::FDDataSetToString(&T, false);
    TORBMemTable L;
    TORBFDTransport::FDDataSetFromString(L, Text);
    QCOMPARE(L.Value(0).toString(), QStringLiteral("é"));
    TORBFDTransport::FDDataSetFromString(L, QStringLiteral("   \r\n"));  // blank: untouched
    QCOMPARE(L.RecordCount(), 1);
    // Non-blank text that is not storage JSON throws instead of being ignored.
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBFDTransport::FDDataSetFromString(L, QStringLiteral(" x")));
  }

  void GuidNew() {
    TORBGuid::SetClock(&PinnedClock);
    // With the clock pinned, TimePrefix is a fixed 8-character text, and both New and NewCPS start
    // with it.
    QCOMPARE(TORBGuid::TimePrefix(PinnedClock()), QStringLiteral("BV5TBZAX"));
    const QString G = TORBGuid::New();
    QCOMPARE(G.size(), 15);
    QVERIFY(G.startsWith(QLatin1String("BV5TBZAX")));
    const QString Cps = TORBGuid::NewCPS();
    QCOMPARE(Cps.size(), 30);
    // NewCPS is 30 characters: the pinned time as 15 digits, then the same prefix, then further
    // characters.
    QVERIFY(Cps.startsWith(QLatin1String("230928120000000BV5TBZAX")));
    // Passing nullptr returns TORBGuid to the real clock. Over 50 calls, New uses only digits and
    // the letters A to Z without W and Y.
    TORBGuid::SetClock(nullptr);
    const QRegularExpression Alpha(QStringLiteral("^[0-9A-VXZ]{15}$"));
    for (int I = 0; I < 50; ++I)
      QVERIFY(Alpha.match(TORBGuid::New()).hasMatch());
    // NewClean is 32 uppercase hex digits, and two calls give different values.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(TORBGuid::NewClean()).hasMatch());
    QVERIFY(TORBGuid::NewClean() != TORBGuid::NewClean());
  }

  void JsonHelpers() {
    auto O = TORBJSon::StringToJSonObject(QStringLiteral("{\"a\":\"x/y é\"}"));
    QVERIFY(O.has_value());
    QCOMPARE(TORBJSon::JSonObjectToString(*O), QStringLiteral("{\"a\":\"x\\/y \\u00E9\"}"));
    // Text that cannot be parsed gives an empty optional, and this includes text trailing a valid
    // object. Valid JSON of the wrong kind throws instead.
    QVERIFY(!TORBJSon::StringToJSonObject(QStringLiteral("{\"a\":1} x")).has_value());
    QVERIFY(!TORBJSon::StringToJSonObject(QStringLiteral("nope")).has_value());
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBJSon::StringToJSonObject(QStringLiteral("[1]")));
    auto A = TORBJSon::StringToJSonArray(QStringLiteral("[\"é\"]"));
    QVERIFY(A.has_value());
    // The é is read back through Text() as '?'.
    QCOMPARE(A->At(0).Text(), QStringLiteral("?"));
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBJSon::StringToJSonArray(QStringLiteral("{}")));
    auto S = TORBJSon::StringToStream(QStringLiteral("aç€"));
    // Each character becomes one byte: ç as 0xE7 and € as 0x80, as in Windows-1252. StreamToString
    // reverses this, and it returns an empty string for nullptr.
    QCOMPARE(S->Data, QByteArray("a\xe7\x80"));
    QCOMPARE(TORBJSon::StreamToString(S.get()), QStringLiteral("aç€"));
    QCOMPARE(TORBJSon::StreamToString(nullptr), QString());
  }

  void FileInJson() {
    QTemporaryDir Dir;
    const QString Src = Dir.filePath(QStringLiteral("three.bin"));
    QFile F(Src);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(QByteArray("\x01\x02\xfa", 3));
    F.close();
    // The packed array holds the bytes as comma-separated decimals, then the byte count, then the
    // bare file name.
    const TORBJsonValue J = TORBJSon::FileToJSonFile(Src);
    QCOMPARE(J.At(0).Text(), QStringLiteral("1, 2, 250"));
    QCOMPARE(J.At(1).AsInt(), 3);
    QCOMPARE(J.At(2).Text(), QStringLiteral("three.bin"));
    const QString Dest = Dir.filePath(QStringLiteral("a/b"));
    // The destination folders a/b are created as needed. The file takes its packed name unless a
    // third argument gives another one.
    TORBJSon::JSonFileToFile(J, Dest);
    QFile Out(Dest + QStringLiteral("/three.bin"));
    QVERIFY(Out.open(QIODevice::ReadOnly));
    QCOMPARE(Out.readAll(), QByteArray("\x01\x02\xfa", 3));
    TORBJSon::JSonFileToFile(J, Dest, QStringLiteral("other.bin"));
    QVERIFY(QFile::exists(Dest + QStringLiteral("/other.bin")));
  }

  // Only the last part of a packed name is used: the file stays inside the folder.
  void FileInJsonStaysInFolder() {
    QTemporaryDir Dir;
    const auto J = TORBJSon::StringToJSonArray(QStringLiteral("[\"1\",1,\"../escape\"]"));
    TORBJSon::JSonFileToFile(*J, Dir.filePath(QStringLiteral("in")));
    QVERIFY(QFile::exists(Dir.filePath(QStringLiteral("in/escape"))));
    QVERIFY(!QFile::exists(Dir.filePath(QStringLiteral("escape"))));
  }

  void FileInJsonErrors_data() {
    QTest::addColumn<QString>("json");
    // Each row breaks one rule: fewer than three items, a non-number, a value over 255, a count
    // larger than the listed bytes, or a name whose last part is empty.
    QTest::newRow("short array") << "[\"1, 2\",2]";
    QTest::newRow("bad number") << "[\"1, x\",2,\"f\"]";
    QTest::newRow("byte too large") << "[\"1, 256\",2,\"f\"]";
    QTest::newRow("count past the list") << "[\"1\",2000000000,\"f\"]";
    QTest::newRow("no name") << "[\"1\",1,\"dir/\"]";
  }
  void FileInJsonErrors() {
    QFETCH(QString, json);
    QTemporaryDir Dir;
    const auto J = TORBJSon::StringToJSonArray(json);
    QVERIFY(J.has_value());
    QVERIFY_THROWS_EXCEPTION(EORBError, TORBJSon::JSonFileToFile(*J, Dir.path()));
  }
};

QTEST_GUILESS_MAIN(TTestTransport)
#include "tst_transport.moc"
