// The widget value reader gives the same number for the same text on every user's locale.
#include "ORBValores.h"

#include <QLocale>
#include <QtTest>

class TstValores : public QObject {
  Q_OBJECT
private slots:
  void LerValor_data();
  void LerValor();
};

void TstValores::LerValor_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("texto");
  QTest::addColumn<double>("valor");
  QTest::addColumn<bool>("ok");
  // Expected results are the same under every locale: "12,5" and "12.5" both give 12.5, "1.000"
  // gives 1, blanks around the number are trimmed, and mixed separators, percent, nan and inf are
  // refused with 0.
  const struct {
    const char *texto;
    double valor;
    bool ok;
  } casos[] = {
      {"12.5", 12.5, true},         {"12,5", 12.5, true},  {" 7 ", 7, true},  {"-30", -30, true},
      {"1.000", 1, true},           {"1,000.5", 0, false}, {"", 0, false},    {"abc", 0, false},
      {"12.5%", 0, false},          {"nan", 0, false},     {"inf", 0, false}, {"1e3", 1000, true},
      {"\t99.75\r\n", 99.75, true},
  };
  // The 13 cases run under each of four locales, giving 52 rows named like pt_BR '12,5'.
  for (const char *loc : {"en_US", "pt_BR", "es_ES", "de_DE"})
    for (const auto &c : casos)
      QTest::addRow("%s '%s'", loc, c.texto)
          << QString::fromLatin1(loc) << QString::fromLatin1(c.texto) << c.valor << c.ok;
}

void TstValores::LerValor() {
  QFETCH(QString, locale);
  QFETCH(QString, texto);
  QFETCH(double, valor);
  QFETCH(bool, ok);
  // The default locale is restored before the checks run, so a failing QCOMPARE cannot leave a
  // later row under the wrong locale.
  const QLocale anterior;
  QLocale::setDefault(QLocale(locale));
  // Starts as the opposite of the expected flag, so the row fails if LerValor never writes it.
  bool lido = !ok;
  const double v = ORBValores::LerValor(texto, &lido);
  QLocale::setDefault(anterior);
  QCOMPARE(lido, ok);
  QCOMPARE(v, valor);
}

QTEST_GUILESS_MAIN(TstValores)
#include "tst_valores.moc"
