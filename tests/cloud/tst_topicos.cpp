// Pure parts of the messaging layer: versions, status texts, topic filling, payload
// splitting, decimal normalisation and the layout check.
#include "ORBErrors.h"
#include "ORBMQTTClient.h"
#include "ORBTopicos.h"
#include "ORBVersao.h"

#include <QTest>

class TstTopicos : public QObject {
  Q_OBJECT
private slots:
  void versao_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("numero");
    QTest::newRow("app") << "2.1.17.95" << qint64(2365);
    QTest::newRow("newer release") << "2.1.18.95" << qint64(2375);
    QTest::newRow("no build") << "2.1.18" << qint64(2280);
    QTest::newRow("major only") << "3" << qint64(3000);
    QTest::newRow("letters stripped") << "v2.1.17.95-beta" << qint64(2365);
    // Dropping the leading dot makes ".2.1" read as 2.1, which gives 2000 + 100.
    QTest::newRow("leading dot dropped") << ".2.1" << qint64(2100);
    QTest::newRow("suffix added") << "1.0.0.0.5" << qint64(1005);
    QTest::newRow("dotted suffix") << "1.0.0.0.1.2" << qint64(1012);
    // An empty piece counts as zero, so 2..7 reads as 2.0.7 and gives 2000 + 70.
    QTest::newRow("empty piece") << "2..7" << qint64(2070);
    // Text with no digits gives 0 rather than an error.
    QTest::newRow("blank") << "   " << qint64(0);
    QTest::newRow("garbage") << "abc" << qint64(0);
  }
  void versao() {
    QFETCH(QString, texto);
    QFETCH(qint64, numero);
    QCOMPARE(TVersao::FromString(texto).ToNumber(), numero);
  }
  void versaoAplicativo() {
    // The built-in application version must give the same number as the "app" row.
    QCOMPARE(VersaoAplicativo.ToNumber(), qint64(2365));
    const TVersao v = TVersao::FromString(QStringLiteral("2.1.17.95"));
    QCOMPARE(v.Major, 2);
    QCOMPARE(v.Minor, 1);
    QCOMPARE(v.Release, 17);
    QCOMPARE(v.Build, 95);
    QVERIFY(v.Sufix.isEmpty());
    // An absurd piece must not overflow into a negative number that hides a real update.
    QVERIFY(TVersao::FromString(QStringLiteral("99999999999999999999")).Major > 0);
  }
  void statusTexts() {
    // Entry i of this array must match status value i. The loop covers values 0 to 9, and the
    // values just outside that range on either side give an empty text.
    const char *expected[] = {"csNotConnected",
                              "csConnectionRejected_InvalidProtocolVersion",
                              "csConnectionRejected_InvalidIdentifier",
                              "csConnectionRejected_ServerUnavailable",
                              "csConnectionRejected_InvalidCredentials",
                              "csConnectionRejected_ClientNotAuthorized",
                              "csConnectionLost",
                              "csConnecting",
                              "csReconnecting",
                              "csConnected"};
    for (int i = 0; i < 10; ++i)
      QCOMPARE(ConnectionStatusText(i), QString::fromLatin1(expected[i]));
    QVERIFY(ConnectionStatusText(10).isEmpty());
    QVERIFY(ConnectionStatusText(-1).isEmpty());
  }
  void dividir_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("campos");
    // An empty payload yields no fields at all, while a lone separator yields two empty ones. This
    // lets a caller tell missing data from empty fields.
    QTest::newRow("empty gives nothing") << "" << QStringList();
    QTest::newRow("one field") << "RPM" << QStringList{"RPM"};
    QTest::newRow("trailing empty kept") << "a|b|" << QStringList{"a", "b", ""};
    QTest::newRow("inner empty kept") << "a||c" << QStringList{"a", "", "c"};
    QTest::newRow("only separator") << "|" << QStringList{"", ""};
  }
  void dividir() {
    QFETCH(QString, payload);
    QFETCH(QStringList, campos);
    QCOMPARE(ORBTopicos::Dividir(payload, QLatin1Char('|')), campos);
  }
  void preencher() {
    using namespace ORBTopicos;
    // Each argument fills its own placeholder. The data template uses only the serial and ignores
    // M77, while the photo template uses only the model id.
    QCOMPARE(Preencher(TemplateMaquina(tmDados), "S1", "M77"), QStringLiteral("/IoT/S1/DADOS"));
    QCOMPARE(Preencher(TemplateMaquina(tmModeloFoto), "S1", "M77"), QStringLiteral("/MODELO/M77/FOTO"));
    // Every occurrence of a placeholder is replaced, not just the first.
    QCOMPARE(Preencher("<serial>/<serial>", "X", ""), QStringLiteral("X/X"));
    QCOMPARE(Preencher(TemplateRequisicao(trSubscribe), "P9", ""), QStringLiteral("/IoT/P9/SUBSCRIBE"));
    // The query template has no placeholder and is returned as it stands.
    QCOMPARE(TemplateRequisicao(trQuery), QStringLiteral("/ORBDB/ORBIOT/"));
  }
  void normalizarDecimal_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("dot") << "12.5" << 12.5;
    // A comma is read as a thousands separator, not as a decimal comma, and surrounding blanks are
    // trimmed.
    QTest::newRow("thousands") << "1,234.75" << 1234.75;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("blanks") << " 7.25 " << 7.25;
  }
  void normalizarDecimal() {
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QCOMPARE(ORBTopicos::NormalizarDecimal(texto), valor);
  }
  void normalizarDecimalRejects() {
    // Each of these throws rather than yielding zero: empty text, two dots, trailing letters, and
    // any value that is not finite, including 1e999, which overflows a double.
    for (const char *bad : {"", "abc", "1.2.3", "12,5x", "nan", "inf", "-inf", "1e999"})
      QVERIFY_THROWS_EXCEPTION(EORBError, ORBTopicos::NormalizarDecimal(QString::fromLatin1(bad)));
  }
  // Every topic level built from outside data (serials, model ids, alarm keys) passes one
  // rule; the reason names what is wrong.
  void nivelValido_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("motivo"); // empty = a valid level
    QTest::newRow("serial") << "TC9MYVUY" << "";
    QTest::newRow("spaces, dashes, dots inside") << "Es 2-A.1" << "";
    QTest::newRow("accents and symbols") << QStringLiteral("Máquina_ñ (2) $%&*") << "";
    QTest::newRow("pair outside the BMP") << QStringLiteral("M😀") << "";
    QTest::newRow("100 chars") << QString(100, QLatin1Char('A')) << "";
    // The length limit is inclusive: 100 characters pass and 101 fail.
    QTest::newRow("101 chars") << QString(101, QLatin1Char('A')) << "longer than 100 characters";
    QTest::newRow("empty") << "" << "empty";
    // Text made only of whitespace is reported as empty.
    QTest::newRow("blank") << " \t " << "empty";
    QTest::newRow("single-level wildcard") << "+" << "contains '+'";
    QTest::newRow("multi-level wildcard") << "#" << "contains '#'";
    // Only one reason is returned, even when the text breaks several rules.
    QTest::newRow("wildcards inside") << "AB+#1" << "contains '+'";
    QTest::newRow("level separator") << "AB/CD" << "contains '/'";
    QTest::newRow("the add screen's case") << "AB/+#1" << "contains '/'";
    QTest::newRow("field separator") << "A|B" << "contains '|'";
    QTest::newRow("nul") << QString(QStringLiteral("A") + QChar(0) + QStringLiteral("B")) << "contains a control character";
    QTest::newRow("tab") << "A\tB" << "contains a control character";
    QTest::newRow("newline") << "A\nB" << "contains a control character";
    // DEL and the C1 range count as control characters as well as the ASCII codes below space.
    QTest::newRow("del") << "A\x7f" << "contains a control character";
    QTest::newRow("c1 control") << QString(QStringLiteral("A") + QChar(0x85)) << "contains a control character";
    QTest::newRow("lone high surrogate") << QString(QStringLiteral("A") + QChar(0xD83D)) << "contains an unpaired surrogate";
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00) + QStringLiteral("A")) << "contains an unpaired surrogate";
    QTest::newRow("non-character") << QString(QStringLiteral("A") + QChar(0xFFFE)) << "contains a non-character";
    QTest::newRow("non-character outside the BMP") << QString::fromUcs4(U"A\U0001FFFF") << "contains a non-character";
  }
  void nivelValido() {
    QFETCH(QString, texto);
    QFETCH(QString, motivo);
    QCOMPARE(ORBTopicos::MotivoNivel(texto), motivo);
    // NivelValido must agree with MotivoNivel, so a level is valid exactly when its reason is
    // empty.
    QCOMPARE(ORBTopicos::NivelValido(texto), motivo.isEmpty());
  }

  // What a log line quotes of outside text: bounded, one line, no broken pair.
  void citar_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("citado");
    QTest::newRow("plain") << "AB/+#1" << 40 << "'AB/+#1'";
    // Each control character becomes '?' so that the quote stays on one line inside its single
    // quotes.
    QTest::newRow("controls") << "A\nB\x01" << 40 << "'A?B?'";
    QTest::newRow("cut") << "ABCDEF" << 3 << "'ABC...'";
    QTest::newRow("pair kept") << QStringLiteral("A😀") << 3 << QStringLiteral("'A😀'");
    // With a limit of 2 the cut falls inside the surrogate pair. The half that is kept shows as
    // '?' and "..." marks the cut. With a limit of 3 the whole pair fits and nothing is added.
    QTest::newRow("pair not split") << QStringLiteral("A😀") << 2 << "'A?...'";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 40 << "'?'";
  }
  void citar() {
    QFETCH(QString, texto);
    QFETCH(int, maximo);
    QFETCH(QString, citado);
    QCOMPARE(ORBTopicos::Citar(texto, maximo), citado);
  }

  void layoutValido_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("valido");
    // The built-in default layout must pass its own check, and an empty layout is accepted too.
    QTest::newRow("default") << QString::fromUtf8(LayoutPadraoEmbutido) << true;
    QTest::newRow("empty") << "" << true;
    // An item needs at least four ';' fields with a numeric fourth field. Items are separated by
    // '|', and one bad item fails the whole layout.
    QTest::newRow("kind not a number") << "Dados;C1;C1;x;" << false;
    QTest::newRow("too few fields") << "Dados;C1;C1" << false;
    QTest::newRow("one bad item of two") << "A;B;C;5|garbage" << false;
    QTest::newRow("binary junk") << QString::fromLatin1("\x01\x02;;;") << false;
  }
  void layoutValido() {
    QFETCH(QString, layout);
    QFETCH(bool, valido);
    QCOMPARE(ORBTopicos::LayoutValido(layout), valido);
  }
};

QTEST_GUILESS_MAIN(TstTopicos)
#include "tst_topicos.moc"
