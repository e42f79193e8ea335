// The layout item parser: every field rule, the fields carried over from the item before,
// and the items that cannot be built (which the dispatch refuses with the same parser).
#include "ORBErrors.h"
#include "ORBTopicos.h"
#include "RControle.h"

#include <QtTest>

Q_DECLARE_METATYPE(TTipoControle)
Q_DECLARE_METATYPE(TChartType)

class TstRControle : public QObject {
  Q_OBJECT
private slots:
  void Campos_data();
  void Campos();
  void CarregaDoItemAnterior();
  void Falhas_data();
  void Falhas();
  void Inteiros_data();
  void Inteiros();
  void Itens_data();
  void Itens();
  void LayoutValido_data();
  void LayoutValido();
};

void TstRControle::Campos_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("grupo");
  QTest::addColumn<QString>("fila");
  QTest::addColumn<QString>("titulo");
  QTest::addColumn<TTipoControle>("tipo");
  QTest::addColumn<QString>("sufixo");
  QTest::addColumn<bool>("legenda");
  QTest::addColumn<int>("minimo");
  QTest::addColumn<int>("maximo");
  QTest::addColumn<int>("intervalo");
  QTest::addColumn<TChartType>("grafico");
  using T = TTipoControle;
  using G = TChartType;
  // The record starts fresh for each row: carried fields start at false, 0, 0, 0.
  QTest::newRow("value, trailing empty suffix")
      << "Dados;C1;C1;5;"
      << "Dados"
      << "C1"
      << "C1" << T::tcValor << "" << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("four fields") << "Dados;C1;C1;5"
                               << "Dados"
                               << "C1"
                               << "C1" << T::tcValor << "" << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("one underscore removed") << "P;__FEED;Feed;1;%"
                                          << "P"
                                          << "_FEED"
                                          << "Feed" << T::tcPot1 << "%" << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("no trimming") << " A ; K ; T ;12; s "
                               << " A "
                               << " K "
                               << " T " << T::tcPotTexto << " s " << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("gauge, nine fields")
      << "G;RPM;Spindle;10;rpm;0;0;3000;10"
      << "G"
      << "RPM"
      << "Spindle" << T::tcGrafGauge << "rpm" << false << 0 << 3000 << 10 << G::tgLinha;
  QTest::newRow("legend exactly 1") << "E;S;Estados;7;;1"
                                    << "E"
                                    << "S"
                                    << "Estados" << T::tcGrafPizza << "" << true << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("legend ' 1' is off")
      << "E;S;Estados;7;; 1"
      << "E"
      << "S"
      << "Estados" << T::tcGrafPizza << "" << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("live area") << "C;L;Carga;11;%;0;0;0;60;3"
                             << "C"
                             << "L"
                             << "Carga" << T::tcGrafLinhaLive << "%" << false << 0 << 0 << 60 << G::tgArea;
  QTest::newRow("live horizontal bars")
      << "C;L;Carga;11;%;0;0;0;60;2"
      << "C"
      << "L"
      << "Carga" << T::tcGrafLinhaLive << "%" << false << 0 << 0 << 60 << G::tgBarraHorizontal;
  QTest::newRow("chart type 7 reads as a line")
      << "C;L;Carga;11;%;0;0;0;60;7"
      << "C"
      << "L"
      << "Carga" << T::tcGrafLinhaLive << "%" << false << 0 << 0 << 60 << G::tgLinha;
  QTest::newRow("chart type -1 reads as a line")
      << "C;L;Carga;11;%;0;0;0;60;-1"
      << "C"
      << "L"
      << "Carga" << T::tcGrafLinhaLive << "%" << false << 0 << 0 << 60 << G::tgLinha;
  QTest::newRow("unreadable numbers: 0, 0, 10, line")
      << "G;K;T;10;;x;a;b;c;d"
      << "G"
      << "K"
      << "T" << T::tcGrafGauge << "" << false << 0 << 0 << 10 << G::tgLinha;
  QTest::newRow("fields past the tenth ignored")
      << "G;K;T;11;;1;-5;7;30;1;junk;more"
      << "G"
      << "K"
      << "T" << T::tcGrafLinhaLive << "" << true << -5 << 7 << 30 << G::tgBarra;
  QTest::newRow("kind 0 builds nothing") << "A;K;T;0"
                                         << "A"
                                         << "K"
                                         << "T" << T::tcNenhum << "" << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("kind 13 builds nothing") << "A;K;T;13"
                                          << "A"
                                          << "K"
                                          << "T" << T::tcNenhum << "" << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("kind 257 does not wrap to a dial")
      << "A;K;T;257"
      << "A"
      << "K"
      << "T" << T::tcNenhum << "" << false << 0 << 0 << 0 << G::tgLinha;
  QTest::newRow("kind +4") << "A;K;T;+4"
                           << "A"
                           << "K"
                           << "T" << T::tcProgBar << "" << false << 0 << 0 << 0 << G::tgLinha;
}

void TstRControle::Campos() {
  QFETCH(QString, item);
  RControle r;
  r.Create(item);
  QTEST(r.Grupo, "grupo");
  QTEST(r.Fila, "fila");
  QTEST(r.Titulo, "titulo");
  QTEST(r.Tipo, "tipo");
  QTEST(r.Sufixo, "sufixo");
  QTEST(r.ExibirLegenda, "legenda");
  QTEST(int(r.ValorMinimo), "minimo");
  QTEST(int(r.ValorMaximo), "maximo");
  QTEST(int(r.Intervalo), "intervalo");
  QTEST(r.TipoGrafico, "grafico");
}

void TstRControle::CarregaDoItemAnterior() {
  RControle r;
  r.Create(QStringLiteral("G;RPM;Spindle;10;rpm;1;5;3000;45;2"));
  // A short chart after the 9-field gauge keeps legend, min, max and interval; suffix and
  // chart type are reset for every item.
  r.Create(QStringLiteral("C;L;Carga;11"));
  QCOMPARE(r.Tipo, TTipoControle::tcGrafLinhaLive);
  QCOMPARE(r.ExibirLegenda, true);
  QCOMPARE(r.ValorMinimo, 5);
  QCOMPARE(r.ValorMaximo, 3000);
  QCOMPARE(r.Intervalo, 45);
  QCOMPARE(r.Sufixo, QString());
  QCOMPARE(r.TipoGrafico, TChartType::tgLinha);
  // Six fields renew the legend only.
  r.Create(QStringLiteral("E;S;Estados;7;;0"));
  QCOMPARE(r.ExibirLegenda, false);
  QCOMPARE(r.ValorMaximo, 3000);
}

void TstRControle::Falhas_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("causa");
  QTest::newRow("empty item") << ""
                              << "item '' has fewer than 4 fields";
  QTest::newRow("three fields") << "Dados;C1;C1"
                                << "item 'Dados;C1;C1' has fewer than 4 fields";
  QTest::newRow("kind x") << "Dados;C1;C1;x;"
                          << "'x' is not a valid integer value";
  QTest::newRow("kind empty") << "Dados;C1;C1;;"
                              << "'' is not a valid integer value";
  QTest::newRow("kind with a blank") << "Dados;C1;C1; 5"
                                     << "' 5' is not a valid integer value";
  QTest::newRow("kind 5.0") << "Dados;C1;C1;5.0"
                            << "'5.0' is not a valid integer value";
  QTest::newRow("kind hex") << "Dados;C1;C1;0x5"
                            << "'0x5' is not a valid integer value";
  QTest::newRow("kind beyond 32 bits") << "Dados;C1;C1;4294967301"
                                       << "'4294967301' is not a valid integer value";
  QTest::newRow("live interval -1") << "C;L;Carga;11;%;0;0;0;-1;0"
                                    << "live chart interval -1 s is outside 0..86399 s";
  QTest::newRow("live interval one day") << "C;L;Carga;11;%;0;0;0;86400;0"
                                         << "live chart interval 86400 s is outside 0..86399 s";
}

void TstRControle::Falhas() {
  QFETCH(QString, item);
  QFETCH(QString, causa);
  RControle r;
  QString lida;
  QVERIFY(!r.Ler(item, &lida));
  QCOMPARE(lida, causa);
  try {
    r.Create(item);
    QFAIL("no error raised");
  } catch (const EORBError &e) {
    QCOMPARE(e.Message(), causa);
  }
}

void TstRControle::Inteiros_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("valor");
  QTest::newRow("0") << "0" << true << 0;
  QTest::newRow("-17") << "-17" << true << -17;
  QTest::newRow("max") << "2147483647" << true << 2147483647;
  QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
  QTest::newRow("max + 1") << "2147483648" << false << 0;
  QTest::newRow("min - 1") << "-2147483649" << false << 0;
  QTest::newRow("long digits") << "99999999999999999999999" << false << 0;
  QTest::newRow("sign only") << "-" << false << 0;
  QTest::newRow("arabic-indic digit") << QString::fromUtf8("\xd9\xa5") << false << 0;
  QTest::newRow("trailing blank") << "5 " << false << 0;
}

void TstRControle::Inteiros() {
  QFETCH(QString, texto);
  QFETCH(bool, ok);
  qint32 v = 0;
  QCOMPARE(ORBLayout::LerInteiro(texto, v), ok);
  if (ok)
    QTEST(int(v), "valor");
}

void TstRControle::Itens_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<QStringList>("itens");
  QTest::addColumn<int>("vazios");
  QTest::newRow("empty text") << "" << QStringList{} << 0;
  QTest::newRow("trailing |") << "a|b|" << QStringList{"a", "b"} << 1;
  QTest::newRow("only |") << "|" << QStringList{} << 2;
  QTest::newRow("doubled and leading |") << "|a||b" << QStringList{"a", "b"} << 2;
  QTest::newRow("blank items") << "a| |\t|b|\r\n" << QStringList{"a", "b"} << 3;
  QTest::newRow("fields are not trimmed") << " a ;b| c" << QStringList{" a ;b", " c"} << 0;
}

void TstRControle::Itens() {
  QFETCH(QString, layout);
  int vazios = -1;
  QTEST(ORBLayout::Itens(layout, &vazios), "itens");
  QTEST(vazios, "vazios");
}

void TstRControle::LayoutValido_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<bool>("valido");
  QTest::newRow("trailing |") << "A;K;T;5|" << true;
  QTest::newRow("doubled |") << "A;K;T;5||B;L;T;5" << true;
  QTest::newRow("only |") << "||" << true;
  QTest::newRow("bad item among empty ones") << "|A;K;T;5||x|" << false;
  QTest::newRow("kind with blanks") << "A;K;T; 5 " << false;
  QTest::newRow("kinds 0 and 13 build nothing but build") << "A;K;T;0|B;L;T;13" << true;
  QTest::newRow("live window 86399") << "C;L;Carga;11;%;0;0;0;86399;0" << true;
  QTest::newRow("live window 86400") << "C;L;Carga;11;%;0;0;0;86400;0" << false;
  QTest::newRow("live window carried from a gauge")
      << "G;RPM;Spindle;10;rpm;0;0;3000;-4|C;L;Carga;11" << false;
  QTest::newRow("gauge interval out of range is no live chart") << "G;RPM;Spindle;10;rpm;0;0;3000;-4" << true;
}

void TstRControle::LayoutValido() {
  QFETCH(QString, layout);
  QTEST(ORBTopicos::LayoutValido(layout), "valido");
}

QTEST_GUILESS_MAIN(TstRControle)
#include "tst_rcontrole.moc"
