// TSQLParam, TJSonIni, TSQLCommand, TSQLServerMethodCmd: values, name lookup and the object
// JSON documents.
#include "ORBBase64.h"
#include "ORBErrors.h"
#include "ORBServerMethodLib.h"

#include <QLocale>
#include <QTest>

// Qt Test runs each private slot as a test case; a slot ending in _data supplies the rows for the
// slot with the same base name.
class TTestServerMethodLib : public QObject {
  Q_OBJECT
private slots:
  // Each row pairs a DataType name with the exact bytes that AddParam should store for the fixed
  // value ParamValues picks for that type.
  void ParamValues_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    // Strings are stored as UTF-8, so "São" becomes these four bytes.
    QTest::newRow("string") << "ftString" << QByteArray() << QByteArray("S\xc3\xa3o");
    QTest::newRow("integer") << "ftInteger" << QByteArray() << QByteArray("-42");
    // A true boolean is stored as the text "1".
    QTest::newRow("boolean") << "ftBoolean" << QByteArray() << QByteArray("1");
    // Date-times are dot-separated fields without zero padding (month 9, minute 5, second 7), with
    // milliseconds last.
    QTest::newRow("date-time") << "ftDateTime" << QByteArray() << QByteArray("2023.9.28.14.5.7.123");
    // The explicit length keeps the leading zero byte; a blob keeps its raw bytes.
    QTest::newRow("blob") << "ftBlob" << QByteArray() << QByteArray("\x00\xff", 2);
  }
  // Chooses the AddParam overload by the row's type. Each overload returns the new param's stream,
  // which must not be null.
  void ParamValues() {
    QFETCH(QString, type);
    QFETCH(QByteArray, expected);
    TJSonIni Ini;
    TORBMemoryStream *S = nullptr;
    if (type == QLatin1String("ftString")) S = Ini.AddParam(QStringLiteral("P"), QStringLiteral("São"));
    if (type == QLatin1String("ftInteger")) S = Ini.AddParam(QStringLiteral("P"), -42);
    if (type == QLatin1String("ftBoolean")) S = Ini.AddParam(QStringLiteral("P"), true);
    if (type == QLatin1String("ftDateTime"))
      S = Ini.AddParam(QStringLiteral("P"), QDateTime(QDate(2023, 9, 28), QTime(14, 5, 7, 123)));
    if (type == QLatin1String("ftBlob")) {
      TORBMemoryStream In;
      In.Data = QByteArray("\x00\xff", 2);
      // With Position at the end, the expected bytes still match, so AddParam copies the whole of
      // Data rather than reading from the current position.
      In.Position = 2;  // read from the start all the same
      S = Ini.AddParam(QStringLiteral("P"), In);
    }
    QVERIFY(S);
    QCOMPARE(S->Data, expected);
    QCOMPARE(Ini.Params().size(), 1);
    QCOMPARE(Ini.Params()[0]->DataType(), type);
  }

  void ExtendedUsesLocaleDecimalMark() {
    TJSonIni Ini;
    const QByteArray B = Ini.AddParam(QStringLiteral("X"), 2.5)->Data;
    // Floating values use the system locale's decimal mark, so 2.5 becomes "2,5" under a comma
    // locale.
    QCOMPARE(B, (QStringLiteral("2") + QLocale::system().decimalPoint() + QStringLiteral("5")).toUtf8());
    QCOMPARE(Ini.Params()[0]->DataType(), QStringLiteral("ftExtended"));
  }

  void LookupAndReplace() {
    TJSonIni Ini;
    Ini.AddParam(QStringLiteral("Foto"), QStringLiteral("a"));
    // " FOTO\t" trims to "FOTO", which matches "Foto" case-insensitively. The existing entry is
    // replaced instead of a second one being added, and it takes this untrimmed name.
    Ini.AddParam(QStringLiteral(" FOTO\t"), QStringLiteral("b"));
    QCOMPARE(Ini.Params().size(), 1);
    QCOMPARE(Ini.Params()[0]->Name(), QStringLiteral(" FOTO\t"));
    QCOMPARE(Ini.ParamByName(QStringLiteral("foto"))->Data, QByteArray("b"));
    QVERIFY(Ini.ParamExists(QStringLiteral("  fOtO ")));
    // Lookup matches the whole trimmed name, so a prefix does not match.
    QVERIFY(!Ini.ParamExists(QStringLiteral("FOT")));
  }

  // ParamByName throws EORBError with the name quoted, rather than returning null.
  void ParamNotFound() {
    TJSonIni Ini;
    try {
      Ini.ParamByName(QStringLiteral("X"));
      QFAIL("no error");
    } catch (const EORBError &E) {
      QCOMPARE(E.Message(), QStringLiteral("Param not found \"X\"!"));
    }
  }

  // Objects are numbered by "id" in document order, 1 to 4. FValue is the Base64 of the stored
  // bytes: "a/b" becomes "YS9i" and "7" becomes "Nw==".
  void CleanFormExact() {
    TJSonIni Ini;
    Ini.AddParam(QStringLiteral("FOTO"), QStringLiteral("a/b"));
    Ini.AddParam(QStringLiteral("N"), 7);
    const QString Expected = QStringLiteral(
        "{\"type\":\"ORB.Mensageria.ServerMethodLib.TJSonIni\",\"id\":1,\"fields\":{\"FParams\":"
        "{\"type\":\"System.Generics.Collections.TObjectList<ORB.Mensageria.ServerMethodLib."
        "TSQLParam>\",\"id\":2,\"fields\":{\"FOwnsObjects\":true,\"FListHelper\":["
        "{\"type\":\"ORB.Mensageria.ServerMethodLib.TSQLParam\",\"id\":3,\"fields\":"
        "{\"FName\":\"FOTO\",\"FDataType\":\"ftString\",\"FValue\":\"YS9i\"}},"
        "{\"type\":\"ORB.Mensageria.ServerMethodLib.TSQLParam\",\"id\":4,\"fields\":"
        "{\"FName\":\"N\",\"FDataType\":\"ftInteger\",\"FValue\":\"Nw==\"}}]}}}}");
    QCOMPARE(Ini.ToCleanJsonString(), Expected);
    // The plain form is the clean text, Base64-encoded once more.
    QCOMPARE(Ini.ToJSonString(), TORBBase64::EncodeText(Expected));
  }

  void RoundTrip() {
    TJSonIni Ini;
    TORBMemoryStream Photo;
    // The data is long enough that its Base64 text spans several lines, which appear as escaped
    // "\r\n" inside the JSON string.
    Photo.Data = QByteArray(200, '\xab');  // Base64 of several lines, "\r\n" in the JSON text
    Ini.AddParam(QStringLiteral("FOTO"), Photo);
    Ini.AddParam(QStringLiteral("NOME"), QStringLiteral("Ação"));
    const QString Clean = Ini.ToCleanJsonString();
    QVERIFY(Clean.contains(QLatin1String("\\r\\n")));
    // Parsing clean text restores the params. Lookup with " foto " still succeeds because names
    // are trimmed.
    TJSonIni Back(Clean);
    QCOMPARE(Back.ParamByName(QStringLiteral(" foto "))->Data, Photo.Data);
    QCOMPARE(QString::fromUtf8(Back.ParamByName(QStringLiteral("nome"))->Data), QStringLiteral("Ação"));
    // Params keep their insertion order and their blob type through the round trip.
    QCOMPARE(Back.Params()[0]->DataType(), QStringLiteral("ftBlob"));
    TJSonIni Plain;
    // FromJSonString accepts the Base64-wrapped form.
    Plain.FromJSonString(Ini.ToJSonString());
    QCOMPARE(Plain.Params().size(), 2);
  }

  // Each row must parse to an empty list: text that is not JSON, a root that is not an object, a
  // foreign "type", and an FParams that is not an object.
  void BadDocuments_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not json") << "hello";
    QTest::newRow("json array") << "[1]";
    QTest::newRow("other class") << "{\"type\":\"X\",\"id\":1,\"fields\":{}}";
    QTest::newRow("bad list")
        << "{\"type\":\"ORB.Mensageria.ServerMethodLib.TJSonIni\",\"id\":1,\"fields\":{\"FParams\":7}}";
  }
  void BadDocuments() {
    QFETCH(QString, text);
    TJSonIni Ini(text);
    QCOMPARE(Ini.Params().size(), 0);
    // On a filled bag, text that is not JSON changes nothing.
    TJSonIni Filled;
    Filled.AddParam(QStringLiteral("A"), 1);
    // A failed parse leaves the existing params in place instead of clearing them.
    Filled.FromCleanJSonString(QStringLiteral("hello"));
    QCOMPARE(Filled.Params().size(), 1);
  }

  void ListItemsMember() {
    // Elements come from "FItems" when it follows "FListHelper".
    const QString Text = QStringLiteral(
        "{\"type\":\"ORB.Mensageria.ServerMethodLib.TJSonIni\",\"id\":1,\"fields\":{\"FParams\":"
        "{\"type\":\"System.Generics.Collections.TObjectList<ORB.Mensageria.ServerMethodLib."
        "TSQLParam>\",\"id\":2,\"fields\":{\"FOwnsObjects\":true,\"FListHelper\":[],\"FItems\":["
        "{\"type\":\"ORB.Mensageria.ServerMethodLib.TSQLParam\",\"id\":3,\"fields\":"
        "{\"FName\":\"K\",\"FDataType\":\"ftString\",\"FValue\":\"dg==\"}},null]}}}}");
    // The later FItems supplies the elements and the null entry is skipped, leaving one param
    // whose FValue "dg==" decodes to "v".
    TJSonIni Ini(Text);
    QCOMPARE(Ini.Params().size(), 1);
    QCOMPARE(Ini.ParamByName(QStringLiteral("k"))->Data, QByteArray("v"));
  }

  void Command() {
    TSQLCommand C;
    // A new command already has a 15-character CommandID.
    QCOMPARE(C.CommandID().size(), 15);
    C.SetSQL(QStringLiteral("SELECT 1\r\n"));
    C.SetDeltaStr(QStringLiteral("d"));
    C.AddParam(QStringLiteral("ID"), 5);
    // The decoded text shows the member order FSQL, FDeltaStr, FCommandID, FParams, with the CR/LF
    // of the SQL escaped.
    const QString Clean = TORBBase64::DecodeText(C.ToJSonString());
    QVERIFY(Clean.startsWith(QLatin1String(
        "{\"type\":\"ORB.Mensageria.ServerMethodLib.TSQLCommand\",\"id\":1,\"fields\":{\"FSQL\":"
        "\"SELECT 1\\r\\n\",\"FDeltaStr\":\"d\",\"FCommandID\":\"")));
    QVERIFY(Clean.contains(QLatin1String("\",\"FParams\":{\"type\":\"System.Generics")));
    TSQLCommand Back(C.ToJSonString());
    QCOMPARE(Back.SQL(), C.SQL());
    QCOMPARE(Back.DeltaStr(), QStringLiteral("d"));
    QCOMPARE(Back.CommandID(), C.CommandID());
    QCOMPARE(Back.ParamByName(QStringLiteral("id"))->Data, QByteArray("5"));
    // Text that cannot be decoded gives a command with no params, without throwing.
    TSQLCommand Bad(QStringLiteral("%%%"));
    QCOMPARE(Bad.Params().size(), 0);
  }

  // Unlike TJSonIni, AddParam here appends even when the name is already present. FindParam
  // returns the first case-insensitive match and does not trim the name.
  void ServerMethodCmd() {
    TSQLServerMethodCmd C;
    QCOMPARE(C.ServerMethodName(), QString());
    C.SetServerMethodClass(QStringLiteral("TSM"));
    C.SetServerMethodName(QStringLiteral("Run"));
    // AddParam returns the param, so its Value stream can be filled in directly.
    C.AddParam(QStringLiteral("Alpha"))->Value()->Data = "x";
    C.AddParam(QStringLiteral("alpha"));  // appended, not replaced
    QCOMPARE(C.Params().size(), 2);
    QVERIFY(C.FindParam(QStringLiteral("ALPHA")) == C.Params()[0].get());
    QVERIFY(!C.FindParam(QStringLiteral(" Alpha")));  // no trimming here
    const QString Clean = TORBBase64::DecodeText(C.ToJSonString());
    QVERIFY(Clean.startsWith(QLatin1String(
        "{\"type\":\"ORB.Mensageria.ServerMethodLib.TSQLServerMethodCmd\",\"id\":1,\"fields\":"
        "{\"FServerMethodClass\":\"TSM\",\"FServerMethodName\":\"Run\",\"FParams\":")));
    TSQLServerMethodCmd Back(C.ToJSonString());
    QCOMPARE(Back.ServerMethodName(), QStringLiteral("Run"));
    QCOMPARE(Back.ServerMethodClass(), QStringLiteral("TSM"));
    QCOMPARE(Back.Params().size(), 2);
    // Both same-named params survive the round trip in their original order.
    QCOMPARE(Back.Params()[0]->Value()->Data, QByteArray("x"));
  }

  void GenericEntryPoints() {
    TJSonIni Ini;
    Ini.AddParam(QStringLiteral("A"), QStringLiteral("1"));
    // ObjectToJSonString gives the clean text, not the Base64 form; a null object gives an empty
    // string.
    QCOMPARE(TORBJSon::ObjectToJSonString(&Ini), Ini.ToCleanJsonString());
    QCOMPARE(TORBJSon::ObjectToJSonString<TJSonIni>(nullptr), QString());
    auto Back = TORBJSon::JSonStringToObject<TJSonIni>(Ini.ToCleanJsonString());
    QVERIFY(Back);
    QCOMPARE(Back->ParamByName(QStringLiteral("a"))->Data, QByteArray("1"));
    // Input that is not JSON yields an empty pointer.
    QVERIFY(!TORBJSon::JSonStringToObject<TJSonIni>(QStringLiteral("x")));
  }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TTestServerMethodLib)
#include "tst_servermethodlib.moc"
