// Chart texts (pie, bars, line): what each text gives, that a bad period makes the whole text
// fail instead of a partial chart, and that the same text reads the same on every locale.
#include "ORBChartTexto.h"

#include <QLocale>
#include <QTimeZone>
#include <QtTest>

namespace {

// A parsed text in one line, to compare whole results in a table: "<period>#<records>".
QString Resumo(const std::optional<ORBChartTexto::TPeriodo> &APeriodo) {
  if (!APeriodo)
    return QStringLiteral("-");
  const auto f = [](const QDateTime &d) { return d.toString(Qt::ISODate); };
  return f(APeriodo->DataIni) + QLatin1Char('/') + f(APeriodo->DataFim);
}

QString Resumo(const QString &ATipo, const QString &ATexto, bool &AOk) {
  QStringList r;
  QString periodo;
  AOk = false;
  if (ATipo == QLatin1String("pie")) {
    if (auto t = ORBChartTexto::LerPizza(ATexto)) {
      AOk = true;
      periodo = Resumo(t->Periodo);
      for (const auto &v : t->Valores)
        r << QStringLiteral("%1=%2").arg(v.Name).arg(v.Value);
    }
  } else if (ATipo == QLatin1String("bar")) {
    if (auto t = ORBChartTexto::LerBarras(ATexto)) {
      AOk = true;
      periodo = Resumo(t->Periodo);
      for (const auto &v : t->Valores)
        r << QStringLiteral("%1:%2=%3").arg(v.Key, v.Name).arg(v.Value);
    }
  } else {
    if (auto t = ORBChartTexto::LerLinha(ATexto)) {
      AOk = true;
      periodo = Resumo(t->Periodo);
      for (const auto &v : t->Valores)
        r << QStringLiteral("%1=%2").arg(v.Key).arg(v.Value);
    }
  }
  return AOk ? periodo + QLatin1Char('#') + r.join(QLatin1Char(',')) : QString();
}

const char *const KPeriodo = "2024-03-01T00:00:00Z/2024-03-07T23:59:59Z";

} // namespace

class TstChartTexto : public QObject {
  Q_OBJECT
private slots:
  void Textos_data();
  void Textos();
  void PeriodoComoEscrito();
  void DatasIso_data();
  void DatasIso();
  void ErroDizPorque();
};

void TstChartTexto::Textos_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("tipo");
  QTest::addColumn<QString>("texto");
  QTest::addColumn<QString>("esperado"); // empty: the text fails as a whole
  const QString p = QString::fromLatin1(KPeriodo);
  const QString pt = QStringLiteral("2024-03-01T00:00:00Z|2024-03-07T23:59:59Z|");
  const struct {
    const char *tipo, *texto;
    QString esperado;
  } casos[] = {
      // Pie: slices in entry order; short entries skipped; numbers locale-free.
      {"pie", "ACTIVE;60|STOP;40", p + "#ACTIVE=60,STOP=40"},
      {"pie", "ACTIVE;12.5|STOP;12,5|POWER OFF; 7 ", p + "#ACTIVE=12.5,STOP=12.5,POWER OFF=7"},
      {"pie", "ACTIVE;1.000|STOP;abc|X;1,000.5", p + "#ACTIVE=1,STOP=0,X=0"},
      {"pie", "ACTIVE|STOP;40||;|", p + "#STOP=40,=0"},
      {"pie", "ACTIVE;60;99", p + "#ACTIVE=60"},
      {"pie", "", p + "#"},
      // Bars: three records per entry; a missing fourth part is 0; short entries skipped.
      {"bar", "D1;5;3;2", p + "#D1:ACTIVE=5,D1:STOP=3,D1:POWER OFF=2"},
      {"bar", "D1;5;3|D2;1", p + "#D1:ACTIVE=5,D1:STOP=3,D1:POWER OFF=0"},
      {"bar", "D1;0,5;x;1;9", p + "#D1:ACTIVE=0.5,D1:STOP=0,D1:POWER OFF=1"},
      // Line: points in order.
      {"line", "A;1|B;2|C;3", p + "#A=1,B=2,C=3"},
      {"line", "A;-1.5|B|C;", p + "#A=-1.5,C=0"},
  };
  for (const char *loc : {"en_US", "pt_BR", "es_ES"}) {
    for (const auto &c : casos)
      QTest::addRow("%s %s '%s'", loc, c.tipo, c.texto)
          << QString::fromLatin1(loc) << QString::fromLatin1(c.tipo) << pt + QString::fromLatin1(c.texto)
          << c.esperado;
    // Frames: without two "|"-fields no period and no entries (the chart empties, keeps its
    // period); a period that is not a date-time fails the whole text.
    for (const char *tipo : {"pie", "bar", "line"}) {
      const QString t = QString::fromLatin1(tipo);
      QTest::addRow("%s %s no bar", loc, tipo)
          << QString::fromLatin1(loc) << t << QStringLiteral("ACTIVE;60") << QStringLiteral("-#");
      QTest::addRow("%s %s empty", loc, tipo)
          << QString::fromLatin1(loc) << t << QString() << QStringLiteral("-#");
      QTest::addRow("%s %s bad start", loc, tipo)
          << QString::fromLatin1(loc) << t << QStringLiteral("yesterday|2024-03-07|A;1;2;3") << QString();
      QTest::addRow("%s %s bad end", loc, tipo)
          << QString::fromLatin1(loc) << t << QStringLiteral("2024-03-01||A;1;2;3") << QString();
      QTest::addRow("%s %s two fields", loc, tipo)
          << QString::fromLatin1(loc) << t << QStringLiteral("a|b") << QString();
    }
  }
}

void TstChartTexto::Textos() {
  QFETCH(QString, locale);
  QFETCH(QString, tipo);
  QFETCH(QString, texto);
  QFETCH(QString, esperado);
  const QLocale anterior;
  QLocale::setDefault(QLocale(locale));
  bool ok = false;
  const QString r = Resumo(tipo, texto, ok);
  QLocale::setDefault(anterior);
  QCOMPARE(ok, !esperado.isEmpty());
  QCOMPARE(r, esperado);
}

void TstChartTexto::PeriodoComoEscrito() {
  // The period keeps the offset it was written with: late evening in São Paulo is still the
  // first of March, though it is the second in UTC.
  auto t = ORBChartTexto::LerPizza(QStringLiteral("2024-03-01T23:30:00-03:00|2024-03-07T10:00:00+05:30|A;1"));
  QVERIFY(t && t->Periodo);
  QCOMPARE(t->Periodo->DataIni.date(), QDate(2024, 3, 1));
  QCOMPARE(t->Periodo->DataIni.offsetFromUtc(), -3 * 3600);
  QCOMPARE(t->Periodo->DataIni.toUTC(), QDateTime(QDate(2024, 3, 2), QTime(2, 30), QTimeZone::utc()));
  QCOMPARE(t->Periodo->DataFim.offsetFromUtc(), 5 * 3600 + 1800);
}

void TstChartTexto::DatasIso_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<QString>("utc"); // empty: not a date-time
  QTest::newRow("date") << "2024-03-05"
                        << "2024-03-05T00:00:00Z";
  QTest::newRow("minutes") << "2024-03-05T14:05"
                           << "2024-03-05T14:05:00Z";
  QTest::newRow("ms") << "2024-03-05T14:05:30.250"
                      << "2024-03-05T14:05:30Z";
  QTest::newRow("Z") << "2024-03-05T14:05:30Z"
                     << "2024-03-05T14:05:30Z";
  QTest::newRow("offset") << "2024-03-05T14:05:30-03:00"
                          << "2024-03-05T17:05:30Z";
  QTest::newRow("space") << "2024-03-05 14:05:30"
                         << "2024-03-05T14:05:30Z";
  QTest::newRow("blanks") << " 2024-03-05T14:05:30 "
                          << "2024-03-05T14:05:30Z";
  QTest::newRow("month 13") << "2024-13-05"
                            << "";
  QTest::newRow("words") << "today"
                         << "";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("number") << "45000"
                          << "";
}

void TstChartTexto::DatasIso() {
  QFETCH(QString, texto);
  QFETCH(QString, utc);
  const QDateTime d = ORBChartTexto::LerDataIso(texto);
  QCOMPARE(d.isValid(), !utc.isEmpty());
  if (d.isValid())
    QCOMPARE(d.toUTC().toString(Qt::ISODate), utc);
}

void TstChartTexto::ErroDizPorque() {
  QString erro;
  QVERIFY(!ORBChartTexto::LerBarras(QStringLiteral("2024-03-01|ontem|D1;1;2;3"), &erro));
  QVERIFY2(erro.contains(QStringLiteral("ontem")), qPrintable(erro));
}

QTEST_GUILESS_MAIN(TstChartTexto)
#include "tst_charttexto.moc"
