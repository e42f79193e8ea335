// The history answer readers: tables of reply texts (the documented forms, every line end,
// short and malformed lines, truncated, empty and huge replies) against what each reader
// gives, written compactly so that a whole reply's result is one comparison.
#include "ORBHistoricoResposta.h"

#include <QTest>

using namespace ORBHistoricoResposta;

namespace {
QString Num(double A) {
  return QString::number(A, 'g', 12);
}

// "label=value#colour;..." or "FAIL".
QString Texto(const std::optional<QList<TChartPizzaValue>> &A) {
  // An empty optional means the reader rejected the whole reply. "FAIL" keeps that apart from an
  // accepted reply with no lines, which joins to "".
  if (!A)
    return QStringLiteral("FAIL");
  QStringList out;
  for (const TChartPizzaValue &v : *A)
    out << v.Name + "=" + Num(v.Value) + "#" + QString::number(v.Color, 16);
  return out.join(';');
}

// "state@slot=value;..." or "FAIL"; the colour must be the state's.
QString Texto(const std::optional<QList<TChartBarValue>> &A) {
  if (!A)
    return QStringLiteral("FAIL");
  QStringList out;
  for (const TChartBarValue &v : *A) {
    // Each bar's colour must equal CorEstado of its own name. A mismatch returns a message naming
    // the state, so it shows up as a failed string comparison and needs no separate assertion.
    if (v.Color != CorEstado(v.Name))
      return QStringLiteral("wrong colour for ") + v.Name;
    out << v.Name + "@" + v.Key + "=" + Num(v.Value);
  }
  return out.join(';');
}

// The line readers return a plain list rather than an optional, so there is no "FAIL" form. Per
// the tables, unreadable values come out as 0 instead.
QString Texto(const QList<TChartLineValue> &A) {
  QStringList out;
  for (const TChartLineValue &v : A)
    out << v.Key + "=" + Num(v.Value);
  return out.join(';');
}

QString Texto(const QList<TProgramaValue> &A) {
  QStringList out;
  for (const TProgramaValue &p : A) {
    // Shows the end as written after "@" and the derived hour after ">". The bracketed shares are
    // added only when TemParticipacao is set.
    QString s = p.Nome + "@" + p.Fim + ">" + p.FimHora;
    if (p.TemParticipacao)
      s += "[" + Num(p.Ativo) + "/" + Num(p.Parado) + "/" + Num(p.Desligado) + "]";
    out << s;
  }
  return out.join(';');
}

QString Texto(const QList<TAlarmeValue> &A) {
  QStringList out;
  for (const TAlarmeValue &a : A)
    out << (a.Tipo == TAlarmeTipo::Alarme ? "A:" : "M:") + a.Texto + "@" + a.Detalhe;
  return out.join(';');
}
} // namespace

// Each reader has a _data slot that builds a table with the columns resposta and esperado, and a
// test slot that QtTest runs once per row. That slot fetches both columns, formats the reader's
// result with Texto and compares once.
class TstHistoryReplies : public QObject {
  Q_OBJECT
private slots:
  void pizza_data() {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    // Underscores in the state word become spaces in the name: "POWER_OFF" is expected as "POWER
    // OFF".
    QTest::newRow("three states, CR LF") << "ACTIVE|62.5\r\nSTOP|30\r\nPOWER_OFF|7.5"
                                         << "ACTIVE=62.5#ff33d601;STOP=30#ffd81c0e;POWER OFF=7.5#ff9d9d9d";
    QTest::newRow("LF and a trailing line end") << "STOP|1\nACTIVE|2\n"
                                                << "STOP=1#ffd81c0e;ACTIVE=2#ff33d601";
    QTest::newRow("CR only") << "STOP|1\rACTIVE|2"
                             << "STOP=1#ffd81c0e;ACTIVE=2#ff33d601";
    // Blank lines from any mix of CR and LF add no entries, and a CR followed by CR LF still
    // counts as line ends only.
    QTest::newRow("mixed line ends, blank lines") << "\r\n\nSTOP|1\r\r\nACTIVE|2\n\r"
                                                  << "STOP=1#ffd81c0e;ACTIVE=2#ff33d601";
    // An unknown word on the first line gets colour 0. The next row shows that an unknown word
    // after a known one reuses the colour of the line before it.
    QTest::newRow("unknown first word is transparent") << "IDLE|5\nACTIVE|1"
                                                       << "IDLE=5#0;ACTIVE=1#ff33d601";
    QTest::newRow("unknown word takes the colour before") << "STOP|1\nSETUP_MODE|2"
                                                          << "STOP=1#ffd81c0e;SETUP MODE=2#ffd81c0e";
    // A line without a bar is skipped and does not fail the reply.
    QTest::newRow("short lines skipped") << "ACTIVE\nACTIVE|3\n"
                                         << "ACTIVE=3#ff33d601";
    // "|" splits into an empty word and an empty value. The empty value fails the whole reply even
    // though the first line read fine.
    QTest::newRow("empty word and value") << "ACTIVE|3\n|"
                                          << "FAIL";
    QTest::newRow("extra fields ignored") << "ACTIVE|3|S1|x"
                                          << "ACTIVE=3#ff33d601";
    // Commas are dropped before parsing, so "1,250.5" gives 1250.5 and "62,5" gives 625, not 62.5.
    QTest::newRow("comma is a thousands separator") << "ACTIVE|1,250.5\nSTOP|62,5"
                                                    << "ACTIVE=1250.5#ff33d601;STOP=625#ffd81c0e";
    QTest::newRow("blanks around the value") << "ACTIVE| 4.5 "
                                             << "ACTIVE=4.5#ff33d601";
    QTest::newRow("empty reply") << ""
                                 << "";
    QTest::newRow("only line ends") << "\r\n\r\n"
                                    << "";
    // Three lines, the last one unreadable: the two good lines before it are discarded and the
    // result is "FAIL".
    QTest::newRow("bad value at the end fails the whole reply") << "ACTIVE|60\nSTOP|40\nPOWER_OFF|x"
                                                                << "FAIL";
    QTest::newRow("empty value fails") << "ACTIVE|"
                                       << "FAIL";
    QTest::newRow("not a finite number") << "ACTIVE|nan"
                                         << "FAIL";
    QTest::newRow("overflow") << "ACTIVE|1e999"
                              << "FAIL";
    // Truncation inside a number leaves a shorter valid number ("3"), which the reader cannot
    // detect. Truncation right after the bar, in the next row, leaves an empty value and fails.
    QTest::newRow("truncated mid-line") << "ACTIVE|62.5\r\nSTOP|3"
                                        << "ACTIVE=62.5#ff33d601;STOP=3#ffd81c0e";
    QTest::newRow("truncated after the bar") << "ACTIVE|62.5\r\nSTOP|"
                                             << "FAIL";
  }
  void pizza() {
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    QCOMPARE(Texto(LerPizza(resposta)), esperado);
  }

  void barras_data() {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    // Unlike the pizza reader, the bar reader takes the comma as a decimal mark, so "45,5" gives
    // 45.5. The hour slot "28-09 14:00" is shown as "28/09 14h".
    QTest::newRow("hour slots")
        << "ACTIVE|45,5|28-09 14:00\r\nSTOP|54,5|28-09 14:00\r\nPOWER_OFF|0|28-09 14:00"
        << "ACTIVE@28/09 14h=45.5;STOP@28/09 14h=54.5;POWER OFF@28/09 14h=0";
    // The year argument is 2023, so day slots of 2023 lose their year. The next row shows that a
    // slot from another year keeps its full date.
    QTest::newRow("day slots of this year") << "ACTIVE|80|28/09/2023\nSTOP|20|29/09/2023"
                                            << "ACTIVE@28/09=80;STOP@29/09=20";
    QTest::newRow("day slot of last year kept") << "ACTIVE|80|31/12/2022"
                                                << "ACTIVE@31/12/2022=80";
    QTest::newRow("long day slot cut") << "ACTIVE|1|Thursday 28 September"
                                       << "ACTIVE@Thursday 28=1";
    QTest::newRow("hour slot as a full date is cut") << "ACTIVE|1|2023-09-28 14:00"
                                                     << "ACTIVE@2023/09/h=1";
    // One comma is a decimal mark ("1,0" gives 1), while "1,2,3" with two commas fails the reply.
    QTest::newRow("comma in a whole number") << "ACTIVE|1,0|28/09/2023"
                                             << "ACTIVE@28/09=1";
    QTest::newRow("dot decimals too") << "STOP|12.25|28/09/2023"
                                      << "STOP@28/09=12.25";
    // Unknown words are left out here rather than coloured as in the pizza reader. The later row
    // shows their unreadable values still fail the reply.
    QTest::newRow("other words left out") << "IDLE|5|28/09/2023\nACTIVE|5|28/09/2023"
                                          << "ACTIVE@28/09=5";
    QTest::newRow("short lines skipped") << "ACTIVE|5\nACTIVE|7|28/09/2023\nACTIVE"
                                         << "ACTIVE@28/09=7";
    QTest::newRow("LF and CR") << "ACTIVE|1|a\rSTOP|2|b\n"
                               << "ACTIVE@a=1;STOP@b=2";
    QTest::newRow("empty reply") << ""
                                 << "";
    QTest::newRow("bad value fails the whole reply") << "ACTIVE|45,5|28/09/2023\nSTOP|abc|28/09/2023"
                                                     << "FAIL";
    QTest::newRow("bad value of another word fails too") << "ACTIVE|1|x\nIDLE|?|x"
                                                         << "FAIL";
    QTest::newRow("two commas") << "ACTIVE|1,2,3|28/09/2023"
                                << "FAIL";
    // A slot cut short is not a date, so it is kept as written.
    QTest::newRow("truncated in the slot") << "ACTIVE|50|28/09/2023\nSTOP|50|28/0"
                                           << "ACTIVE@28/09=50;STOP@28/0=50";
  }
  void barras() {
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    // 2023 is the current year passed to the reader, matching the dates used in the table.
    QCOMPARE(Texto(LerBarras(resposta, 2023)), esperado);
  }

  // A bar's slot with its year, for the CSV: a day slot as written, an hour slot (written
  // without a year) in the latest year that does not put it after today.
  void faixaCompleta_data() {
    QTest::addColumn<QString>("faixa");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("esperado");
    // A day slot carries its own year and is only reformatted.
    QTest::newRow("day slot") << "13/11/2026" << QDate(2026, 11, 20) << "2026-11-13";
    QTest::newRow("day slot of last year") << "31/12/2025" << QDate(2026, 1, 5) << "2025-12-31";
    QTest::newRow("hour slot this year") << "13-11 14:00" << QDate(2026, 11, 13) << "2026-11-13 14:00";
    // The hour slot "31-12 23:00" read on 2027-01-01 would fall after today in 2027, so it takes
    // 2026.
    QTest::newRow("hour slot across new year") << "31-12 23:00" << QDate(2027, 1, 1) << "2026-12-31 23:00";
    // 2025 has no 29 February, so the latest year that is valid and not after today is 2024.
    QTest::newRow("29 February") << "29-02 10:00" << QDate(2025, 3, 1) << "2024-02-29 10:00";
    QTest::newRow("not a date: as written") << "28/0" << QDate(2026, 1, 1) << "28/0";
    // 31/02 is not a real date, so it is returned unchanged like any other unreadable slot.
    QTest::newRow("impossible day: as written") << "31/02/2026" << QDate(2026, 3, 1) << "31/02/2026";
    QTest::newRow("other form: as written") << "Thursday 28 September" << QDate(2026, 1, 1)
                                            << "Thursday 28 September";
  }
  void faixaCompleta() {
    QFETCH(QString, faixa);
    QFETCH(QDate, hoje);
    QFETCH(QString, esperado);
    QCOMPARE(ORBHistoricoResposta::FaixaCompleta(faixa, hoje), esperado);
    // The reader gives each kept value its whole slot, in order; a failed reply none.
    QStringList faixas{"stale"};
    // The IDLE line in the middle is left out of both the values and the slots, so exactly two
    // slots are expected, in line order.
    const auto r = ORBHistoricoResposta::LerBarras("ACTIVE|1|" + faixa + "\nIDLE|1|x\nSTOP|2|" + faixa, hoje,
                                                   &faixas);
    QVERIFY(r);
    QCOMPARE(faixas, (QStringList{esperado, esperado}));
    // A reply that fails must leave the slot list empty, not holding the previous reply's slots.
    QVERIFY(!ORBHistoricoResposta::LerBarras("ACTIVE|x|" + faixa, hoje, &faixas));
    QVERIFY(faixas.isEmpty());
  }

  void potenciometro_data() {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    // After the leading field, values and times come in pairs. Each time is shown as HH:mm, so
    // seconds and the Z suffix drop out.
    QTest::newRow("pairs") << "320|100|2023-09-28T14:05:00Z|85.5|2023-09-28T14:06:30"
                           << "14:05=100;14:06=85.5";
    // An empty or unreadable value plots as 0 instead of failing, unlike the pizza and bar
    // readers.
    QTest::newRow("empty value plots 0") << "320||2023-09-28T14:05:00"
                                         << "14:05=0";
    QTest::newRow("unreadable value plots 0") << "320|abc|2023-09-28T14:05:00|nan|2023-09-28T14:06:00"
                                              << "14:05=0;14:06=0";
    // The comma is dropped, as in the pizza reader: "1,5" gives 15.
    QTest::newRow("comma is a thousands separator") << "320|1,5|2023-09-28T14:05:00"
                                                    << "14:05=15";
    // A last value with no time after it is dropped.
    QTest::newRow("value without its time") << "320|100|2023-09-28T14:05:00|90"
                                            << "14:05=100";
    QTest::newRow("time without date") << "320|7|14:05Z"
                                       << "14:05=7";
    // The zone offset is not applied; the time shows as written, 14:05, and milliseconds are
    // ignored.
    QTest::newRow("time with seconds and zone") << "320|7|2023-09-28T14:05:59.999+02:00"
                                                << "14:05=7";
    QTest::newRow("leading field only") << "320"
                                        << "";
    // Each line starts with its own leading field, and a trailing CR LF adds nothing.
    QTest::newRow("line end after the line") << "x|1|2023-09-28T01:02:03\r\n"
                                             << "01:02=1";
    QTest::newRow("two lines") << "x|1|2023-09-28T01:02:03\ny|2|2023-09-28T01:03:03"
                               << "01:02=1;01:03=2";
    QTest::newRow("empty reply") << ""
                                 << "";
  }
  void potenciometro() {
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    QCOMPARE(Texto(LerPotenciometro(resposta)), esperado);
  }

  // The same line on a time axis: times as written, unreadable ones left out.
  void potenciometroTempo_data() {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    // Times print with milliseconds and the UTC offset in seconds, so both a missing zone and "Z"
    // give +0.
    QTest::newRow("pairs") << "320|100|2023-09-28T14:05:00|85.5|2023-09-28T14:06:30.250Z"
                           << "2023-09-28T14:05:00.000+0=100;2023-09-28T14:06:30.250+0=85.5";
    // -03:00 is kept as an offset of -10800 seconds, and the clock time is not converted.
    QTest::newRow("offset kept") << "320|7|2023-09-28T14:05:00-03:00"
                                 << "2023-09-28T14:05:00.000-10800=7";
    QTest::newRow("unreadable value plots 0") << "320|x|2023-09-28T14:05:00"
                                              << "2023-09-28T14:05:00.000+0=0";
    // "14:05Z" has no date, so it does not read as a date-time here and its pair is left out,
    // although the plain line reader accepts it.
    QTest::newRow("time that does not read left out") << "320|1|14:05Z|2|2023-09-28T14:06:00"
                                                      << "2023-09-28T14:06:00.000+0=2";
    QTest::newRow("value without its time") << "320|1|2023-09-28T14:05:00|9"
                                            << "2023-09-28T14:05:00.000+0=1";
    QTest::newRow("empty reply") << ""
                                 << "";
  }
  void potenciometroTempo() {
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    QStringList out;
    for (const TChartTimeValue &v : LerPotenciometroTempo(resposta))
      out << v.Data.toString("yyyy-MM-ddTHH:mm:ss.zzz") + QString::asprintf("%+d", v.Data.offsetFromUtc()) +
                 "=" + Num(v.Value);
    QCOMPARE(out.join(';'), esperado);
  }

  void programas_data() {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    // FimHora is the time part of the end; both a space and a "T" separator are accepted.
    QTest::newRow("name and end") << "O1001|2023-09-28 14:05:00\r\nO1002|2023-09-28 13:50:10"
                                  << "O1001@2023-09-28 14:05:00>14:05:00;O1002@2023-09-28 13:50:10>13:50:10";
    QTest::newRow("with shares") << "O1|2023-09-28 14:05:00|62.5|30|7.5"
                                 << "O1@2023-09-28 14:05:00>14:05:00[62.5/30/7.5]";
    // One unreadable share drops all three shares, but the program itself is kept.
    QTest::newRow("shares that do not read") << "O1|2023-09-28 14:05:00|62.5|x|7.5"
                                             << "O1@2023-09-28 14:05:00>14:05:00";
    QTest::newRow("four fields: no shares") << "O1|2023-09-28 14:05:00|62.5|30"
                                            << "O1@2023-09-28 14:05:00>14:05:00";
    // An end with no date part gives an empty FimHora.
    QTest::newRow("short end") << "O1|14:05"
                               << "O1@14:05>";
    QTest::newRow("short lines skipped") << "O1\n\nO2|2023-09-28T10:00:00"
                                         << "O2@2023-09-28T10:00:00>10:00:00";
    QTest::newRow("empty name kept") << "|2023-09-28 10:00:00"
                                     << "@2023-09-28 10:00:00>10:00:00";
    QTest::newRow("empty reply") << ""
                                 << "";
  }
  void programas() {
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    QCOMPARE(Texto(LerProgramas(resposta)), esperado);
  }

  void alarmes_data() {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("both kinds") << "Spindle overload|2023-09-28 14:05:00|ALARME\r\nTool change|09:00|MENSAGEM"
                                << "A:Spindle overload@2023-09-28 14:05:00;M:Tool change@09:00";
    // The kind must match in capitals: "alarme" and "INFO" are skipped like unknown kinds.
    QTest::newRow("other kinds skipped") << "a|b|alarme\nc|d|INFO\ne|f|ALARME"
                                         << "A:e@f";
    // An empty text field is kept, giving "M:" followed directly by "@x".
    QTest::newRow("short lines skipped") << "a|b\nc\n|x|MENSAGEM"
                                         << "M:@x";
    QTest::newRow("extra fields ignored") << "a|b|ALARME|S1"
                                          << "A:a@b";
    QTest::newRow("CR only") << "a|b|ALARME\rc|d|ALARME"
                             << "A:a@b;A:c@d";
    QTest::newRow("empty reply") << ""
                                 << "";
  }
  void alarmes() {
    QFETCH(QString, resposta);
    QFETCH(QString, esperado);
    QCOMPARE(Texto(LerAlarmes(resposta)), esperado);
  }

  // A huge reply is read whole; one bad value at its very end still fails it.
  void hugeReplies() {
    // pot is one line: the leading "320" followed by n value and time pairs. The other replies are
    // n lines each.
    QString pizza, barras, pot = "320", prog, alarmes;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
      pizza += "ACTIVE|1.5\r\n";
      barras += "STOP|2,5|28/09/2023\n";
      pot += "|" + QString::number(i % 150) + "|2023-09-28T14:05:00";
      // The program reply uses CR-only line ends, covering that form at size.
      prog += "O1|2023-09-28 14:05:00\r";
      alarmes += "a|b|ALARME\n";
    }
    QCOMPARE(LerPizza(pizza)->size(), n);
    QCOMPARE(LerBarras(barras, 2023)->size(), n);
    QCOMPARE(LerPotenciometro(pot).size(), n);
    QCOMPARE(LerProgramas(prog).size(), n);
    QCOMPARE(LerAlarmes(alarmes).size(), n);
    // The appended "STOP|?" follows the last line end, so the one bad value is the final line.
    QVERIFY(!LerPizza(pizza + "STOP|?"));
    QVERIFY(!LerBarras(barras + "STOP|?|x", 2023));
  }
};

// Runs the tests under a QCoreApplication with no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstHistoryReplies)
#include "tst_historyreplies.moc"
