// The dashboard container: layout texts build the widgets with their names and keys (both
// schemes), a failing item keeps what was built before it and reports the step, rebuilds
// start clean, values reach every widget of their key, and any layout the dispatch accepts
// builds while any other fails.
#include "ORBChartGauge.h"
#include "ORBChartLive.h"
#include "ORBChartPizza.h"
#include "ORBDashBoardContainner.h"
#include "ORBErrors.h"
#include "ORBTopicos.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QtTest>

namespace {

// Keys that the header registers in every container. Registro leaves them out, so it lists only
// the keys a layout adds.
const QStringList KChavesHeader = {"NOME", "MODELO", "H1", "FOTO"};

// One line per group, top to bottom: its name and what it holds.
QStringList Estrutura(const TORBDashBoardContainner &c) {
  // One entry per group, in order. Value groups list "v:" and "p:" item names, and dial groups
  // list "T:" with title and suffix, or "1", "2" or "3". Any other group shows only its object
  // name, for example "V:A[v:T,p:P]" or "GG:Spindle-RPM".
  QStringList r;
  for (TBaseDesenho *g : c.GruposEmOrdem()) {
    QStringList partes;
    if (auto *lista = qobject_cast<TGrupoDesenho *>(g)) {
      for (QWidget *w : lista->Itens()) {
        if (auto *v = dynamic_cast<TGrupoValoresDesenho::TItem *>(w))
          partes << "v:" + v->Nome();
        else if (auto *p = dynamic_cast<TProgressBarDesenho::TItem *>(w))
          partes << "p:" + p->Nome();
      }
    } else if (auto *pot = qobject_cast<TGrupoPotenciometroDesenho *>(g)) {
      for (TCircleBase *d : pot->Dials()) {
        if (auto *t = dynamic_cast<TGrupoPotenciometroDesenho::TPotTexto *>(d))
          partes << "T:" + t->Titulo() + t->Sufixo();
        else if (dynamic_cast<TGrupoPotenciometroDesenho::TPot1 *>(d))
          partes << "1";
        else if (dynamic_cast<TGrupoPotenciometroDesenho::TPot2 *>(d))
          partes << "2";
        else if (dynamic_cast<TGrupoPotenciometroDesenho::TPot3 *>(d))
          partes << "3";
      }
    } else {
      r << g->objectName();
      continue;
    }
    r << g->objectName() + "[" + partes.join(',') + "]";
  }
  return r;
}

// The registry without the header's keys: "KEY=name,name" sorted.
QStringList Registro(const TORBDashBoardContainner &c) {
  // Controles maps each key to a map from listener name to listener. Each entry becomes
  // "KEY=name,name" with the names sorted, and the whole list is sorted too, so neither hash order
  // nor build order affects the result.
  QStringList r;
  for (auto it = c.Controles().cbegin(); it != c.Controles().cend(); ++it) {
    if (KChavesHeader.contains(it.key()) || it->isEmpty())
      continue;
    QStringList nomes = it->keys();
    nomes.sort();
    r << it.key() + "=" + nomes.join(',');
  }
  r.sort();
  return r;
}

// A listener that refuses every value.
class TRecusa : public IDashBoardListener {
public:
  // Counts the calls that were made, including those that ended in the exception.
  int Chamadas = 0;
  // The count goes up before the throw, so a test can see the listener was reached even though it
  // failed.
  void DoSetValue(const QString &) override {
    ++Chamadas;
    throw std::runtime_error("refused");
  }
};

} // namespace

class TstDashContainer : public QObject {
  Q_OBJECT
private slots:
  void Constroi_data();
  void Constroi();
  void ChavesDoHeaderSempre();
  void GaugeDoItem();
  void LiveDoItem();
  void GraficoCurtoHerdaDoAnterior();
  void Falhas_data();
  void Falhas();
  void ReconstroiDoZero();
  void SetValueParaTodos();
  void ErroDeUmOuvinteEngolido();
  void GrupoReusadoFicaNoLugar();
  void LayoutAceitoSempreConstroi();
};

// Items are separated by "|" and fields by ";": caption, key, title, kind, then optional extras.
// In these rows kind 5 builds a value row, 4 a progress bar, 1 to 3 and 12 dials, 6 an alarm
// block, and 7 to 11 charts.
void TstDashContainer::Constroi_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<QStringList>("estrutura");
  QTest::addColumn<QStringList>("registro");
  QTest::newRow("default layout") << QString::fromUtf8(LayoutPadraoEmbutido)
                                  << QStringList{"V:Dados[v:C1,v:Horimetro]",
                                                 QString::fromUtf8("V:Peça[v:PPH,v:PPD,v:IEP,v:Velocidade]")}
                                  << QStringList{"C1=V:Dados",
                                                 "HORIMETRO=V:Dados",
                                                 QString::fromUtf8("IEP=V:Peça"),
                                                 QString::fromUtf8("MPPH=V:Peça"),
                                                 QString::fromUtf8("PPD=V:Peça"),
                                                 QString::fromUtf8("PPH=V:Peça")};
  QTest::newRow("empty layout") << "" << QStringList{} << QStringList{};
  // A leading underscore is removed from the key, so "_C1" registers as "C1".
  QTest::newRow("one leading underscore dropped")
      << "Dados;_C1;C1;5;" << QStringList{"V:Dados[v:C1]"} << QStringList{"C1=V:Dados"};
  QTest::newRow("kinds 0 and 13 build nothing")
      << "A;K0;T0;0|A;K;T;5|A;K13;T13;13" << QStringList{"V:A[v:T]"} << QStringList{"K=V:A"};
  QTest::newRow("captions A then B: two groups")
      << "A;K1;T1;5|B;K2;T2;5" << QStringList{"V:A[v:T1]", "V:B[v:T2]"} << QStringList{"K1=V:A", "K2=V:B"};
  QTest::newRow("A, B, A: the row joins the first A")
      << "A;K1;T1;5|B;K2;T2;5|A;K3;T3;5" << QStringList{"V:A[v:T1,v:T3]", "V:B[v:T2]"}
      << QStringList{"K1=V:A", "K2=V:B", "K3=V:A"};
  QTest::newRow("the same item twice: one row")
      << "A;K;T;5|A;K;T;5" << QStringList{"V:A[v:T]"} << QStringList{"K=V:A"};
  QTest::newRow("one key in two groups")
      << "A;K;T;5|B;K;U;5" << QStringList{"V:A[v:T]", "V:B[v:U]"} << QStringList{"K=V:A,V:B"};
  // When a group already has an entry for a key, a second entry for that key is skipped whatever
  // its kind. The first kind wins.
  QTest::newRow("value then progress, same group and key: progress skipped")
      << "A;K;T;5|A;K;P;4" << QStringList{"V:A[v:T]"} << QStringList{"K=V:A"};
  QTest::newRow("progress then value, same group and key: value skipped")
      << "A;K;P;4|A;K;T;5" << QStringList{"V:A[p:P]"} << QStringList{"K=V:A"};
  QTest::newRow("progress and value rows share a group")
      << "A;K1;T;5|A;K2;P;4;%" << QStringList{"V:A[v:T,p:P]"} << QStringList{"K1=V:A", "K2=V:A"};
  // Dial kinds 1 to 3 appear as their digit. Kind 12 appears as its title plus suffix, here
  // "Temp°C".
  QTest::newRow("dials of every kind") << QString::fromUtf8("P;_FEED;F;1;%|P;SP;S;2|P;R;R;3|P;T;Temp;12;°C")
                                       << QStringList{QString::fromUtf8("P:P[1,2,3,T:Temp°C]")}
                                       << QStringList{"FEED=P:P", "R=P:P", "SP=P:P", "T=P:P"};
  QTest::newRow("two dial kinds on one key: the second skipped")
      << "P;K;A;1|P;K;B;2|P;K;C;12" << QStringList{"P:P[1]"} << QStringList{"K=P:P"};
  QTest::newRow("dials P, Q, P") << "P;K1;A;1|Q;K2;B;2|P;K3;C;3" << QStringList{"P:P[1,3]", "P:Q[2]"}
                                 << QStringList{"K1=P:P", "K2=P:Q", "K3=P:P"};
  // A group holds at most one alarm block, so K2 is never registered.
  QTest::newRow("two alarm blocks in one group: one")
      << "Al;K1;T;6|Al;K2;T;6" << QStringList{"A:Al"} << QStringList{"K1=A:Al"};
  // Charts are named by a kind prefix, the title and the key, for example "GG:Spindle-RPM" for
  // kind 10.
  QTest::newRow("every chart")
      << "E;S;Estados;7;;1|T;TU;Turnos;8|L;FL;Linha;9|G;RPM;Spindle;10;rpm;0;0;3000;10|"
         "C;CL;Carga;11;%;0;0;0;60;3"
      << QStringList{"GP:Estados-S", "GB:Turnos-TU", "GL:Linha-FL", "GG:Spindle-RPM", "GLL:Carga-CL"}
      << QStringList{"CL=GLL:Carga-CL", "FL=GL:Linha-FL", "RPM=GG:Spindle-RPM", "S=GP:Estados-S",
                     "TU=GB:Turnos-TU"};
  QTest::newRow("the same chart twice: one")
      << "E;S;Estados;7|E;S;Estados;7" << QStringList{"GP:Estados-S"} << QStringList{"S=GP:Estados-S"};
  QTest::newRow("groups in text order") << "Al;ALM;Alarmes;6|P;F;F;1|G;RPM;Rpm;10|D;C1;C1;5"
                                        << QStringList{"A:Al", "P:P[1]", "GG:Rpm-RPM", "V:D[v:C1]"}
                                        << QStringList{"ALM=A:Al", "C1=V:D", "F=P:P", "RPM=GG:Rpm-RPM"};
  // Empty items (an easy slip in the cloud's editor) are left out; the rest builds.
  QTest::newRow("trailing |") << "A;K;T;5|" << QStringList{"V:A[v:T]"} << QStringList{"K=V:A"};
  QTest::newRow("doubled |") << "A;K;T;5||B;L;U;5" << QStringList{"V:A[v:T]", "V:B[v:U]"}
                             << QStringList{"K=V:A", "L=V:B"};
  QTest::newRow("leading |, blank and line-break items")
      << "|A;K;T;5| |B;L;U;5|\r\n" << QStringList{"V:A[v:T]", "V:B[v:U]"} << QStringList{"K=V:A", "L=V:B"};
  QTest::newRow("only separators") << "|||" << QStringList{} << QStringList{};
  QTest::newRow("empty item between rows of one group")
      << "A;K1;T1;5||A;K2;T2;5" << QStringList{"V:A[v:T1,v:T2]"} << QStringList{"K1=V:A", "K2=V:A"};
  // The empty item does not clear the earlier gauge's extra fields, so the short live-chart item
  // still takes them over.
  QTest::newRow("empty item does not reset carried-over fields")
      << "G;RPM;S;10;rpm;1;5;3000;45||C;CL;Carga;11" << QStringList{"GG:S-RPM", "GLL:Carga-CL"}
      << QStringList{"CL=GLL:Carga-CL", "RPM=GG:S-RPM"};
}

void TstDashContainer::Constroi() {
  QFETCH(QString, layout);
  // Every layout that builds must also pass the dispatch's check, which ties this table to
  // LayoutValido.
  QVERIFY(ORBTopicos::LayoutValido(layout)); // what builds, the dispatch keeps
  // The same layout is built in the light and the dark theme, and the expectations are identical
  // for both.
  for (bool escuro : {false, true}) {
    TORBDashBoardContainner c(nullptr, escuro);
    c.DefinirEstrutura(layout);
    QTEST(Estrutura(c), "estrutura");
    QTEST(Registro(c), "registro");
    // Every group is a widget of the scroll box, and every registered widget is one of them.
    for (TBaseDesenho *g : c.Grupos())
      QVERIFY(c.Conteudo()->isAncestorOf(g));
    // Equal sizes mean every group in the keyed map also appears exactly once in the ordered list.
    QCOMPARE(c.Grupos().size(), c.GruposEmOrdem().size());
    for (auto it = c.Controles().cbegin(); it != c.Controles().cend(); ++it)
      for (IDashBoardListener *l : *it) {
        // Every registered listener must be a widget inside the container, so nothing outside it
        // can receive values.
        auto *w = dynamic_cast<QWidget *>(l);
        QVERIFY(w);
        QVERIFY(c.isAncestorOf(w));
        // Groups registered as listeners must carry the theme of the container that built them.
        if (auto *b = dynamic_cast<TGrupo *>(l))
          QCOMPARE(b->Escuro(), escuro);
      }
  }
}

void TstDashContainer::ChavesDoHeaderSempre() {
  TORBDashBoardContainnerClaro c;
  for (const QString &k : KChavesHeader)
    QVERIFY2(c.Controles().value(k).size() == 1, qPrintable(k));
  // The H1 key maps the name "TXT_STATUS" to the header itself, not to one of its child widgets.
  QCOMPARE(c.Controles().value("H1").value("TXT_STATUS"), static_cast<IDashBoardListener *>(c.Header()));
  c.DefinirEstrutura(QString());
  // After an empty layout, only the four header keys remain.
  QCOMPARE(c.Chaves().size(), 4);
  // SetValue returns false when no listener is registered under the key.
  QVERIFY(!c.SetValue("C1", "5"));
  QVERIFY(c.SetValue("NOME", "Lathe"));
  QCOMPARE(c.Header()->TxtNome()->Value(), QString("Lathe"));
  QCOMPARE(c.Header()->Nome(), QString("Lathe")); // the header tells what it shows
  QVERIFY(c.SetValue("MODELO", "TX"));
  QCOMPARE(c.Header()->TxtModelo()->Value(), QString("TX"));
  QCOMPARE(c.Header()->Modelo(), QString("TX"));
  QVERIFY(c.SetValue("H1", "0"));
  // For H1, "0" is shown as STOPPED.
  QCOMPARE(c.Header()->TxtStatus()->Value(), QString("STOPPED"));
  QVERIFY(c.SetValue("FOTO", "not json"));
  // Text that is not JSON still returns true for FOTO and leaves the photo blank.
  QVERIFY(c.Header()->GrupoFoto()->Branca());
}

void TstDashContainer::GaugeDoItem() {
  TORBDashBoardContainnerClaro c;
  // After the kind come the suffix, the legend flag, then minimum and maximum in the 7th and 8th
  // fields. Here that is "rpm", 0, 0 and 3000, so the legend is hidden and the scale is 0..3000.
  c.DefinirEstrutura("G;RPM;Spindle;10;rpm;0;0;3000;10");
  auto *g = qobject_cast<TGraficoGaugeDesenho *>(c.Grupos().value("GG:Spindle-RPM"));
  QVERIFY(g);
  QCOMPARE(g->Titulo(), QString("Spindle"));
  QCOMPARE(g->Gauge()->MinValue(), 0.0);
  QCOMPARE(g->Gauge()->MaxValue(), 3000.0);
  QCOMPARE(g->Gauge()->Sufix(), QString("rpm"));
  QCOMPARE(g->ShowLegend(), false);
  QCOMPARE(g->SubTitulo(), g->Gauge()->GetSubTitle());
  QVERIFY(c.SetValue("RPM", "1500"));
  // 1500 lies halfway along the 0..3000 scale, and the gauge reports an angle of 270 for it.
  QCOMPARE(g->Gauge()->Angulo(), 270);
  // The same gauge again: its scale and suffix come from the later item.
  c.DefinirEstrutura("G;RPM;Spindle;10;rpm;0;0;3000;10|G;RPM;Spindle;10;%;10;0;200;10");
  g = qobject_cast<TGraficoGaugeDesenho *>(c.Grupos().value("GG:Spindle-RPM"));
  QCOMPARE(c.Grupos().size(), 1);
  QCOMPARE(g->Gauge()->MinValue(), 0.0);
  QCOMPARE(g->Gauge()->MaxValue(), 200.0);
  QCOMPARE(g->Gauge()->Sufix(), QString("%"));
  QCOMPARE(g->SubTitulo(), g->Gauge()->GetSubTitle());
}

void TstDashContainer::LiveDoItem() {
  TORBDashBoardContainnerClaro c;
  // The 9th field is the window in seconds and the 10th the chart type. Here 90 and 3 give a 90 s
  // area chart, while type 9 falls back to a line.
  c.DefinirEstrutura("C;CL;Carga;11;%;0;0;0;90;3|C;ZERO;Zero;11;%;0;0;0;0;9");
  auto *l = qobject_cast<TGraficoLiveDesenho *>(c.Grupos().value("GLL:Carga-CL"));
  QVERIFY(l);
  QCOMPARE(l->Linha()->ChartType(), TChartType::tgArea);
  QCOMPARE(l->Linha()->DiscardInterval(), 90);
  QCOMPARE(l->SubTitulo(), QStringLiteral("Last 90 s"));
  auto *z = qobject_cast<TGraficoLiveDesenho *>(c.Grupos().value("GLL:Zero-ZERO"));
  QCOMPARE(z->Linha()->ChartType(), TChartType::tgLinha); // a type outside 0..3 draws a line
  QCOMPARE(z->Linha()->DiscardInterval(), 0);
  QVERIFY(c.SetValue("CL", "12.5"));
  // One SetValue adds exactly one point, parsed from "12.5".
  QCOMPARE(l->Linha()->Pontos().size(), std::size_t(1));
  QCOMPARE(l->Linha()->Pontos().back().Value, 12.5);
}

void TstDashContainer::GraficoCurtoHerdaDoAnterior() {
  TORBDashBoardContainnerClaro c;
  // Items with only four fields take over the previous item's extras. The pie gets legend 1 from
  // the gauge, and the live chart gets the 45 s window and legend 1.
  c.DefinirEstrutura("G;RPM;Spindle;10;rpm;1;5;3000;45|E;S;Estados;7|C;CL;Carga;11");
  QCOMPARE(qobject_cast<TGraficoPizzaDesenho *>(c.Grupos().value("GP:Estados-S"))->ShowLegend(), true);
  auto *l = qobject_cast<TGraficoLiveDesenho *>(c.Grupos().value("GLL:Carga-CL"));
  QCOMPARE(l->Linha()->DiscardInterval(), 45);
  QCOMPARE(l->ShowLegend(), true);
}

void TstDashContainer::Falhas_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<QString>("mensagem");
  QTest::addColumn<QStringList>("construido");
  // Failure messages carry the step prefix of each nested level in front of the item's own error.
  const QString p = "DefinirEstrutura 6: DefinirEstrutura 5: ";
  QTest::newRow("short item after a good one")
      << "A;K;T;5|x" << p + "item 'x' has fewer than 4 fields" << QStringList{"V:A[v:T]"};
  QTest::newRow("bad item after an empty one")
      << "A;K;T;5||x|B;L;U;5" << p + "item 'x' has fewer than 4 fields" << QStringList{"V:A[v:T]"};
  // Failing on the very first item leaves nothing built.
  QTest::newRow("kind not a number first")
      << "A;K;T;x|B;L;U;5" << p + "'x' is not a valid integer value" << QStringList{};
  // 86400 is one past the allowed 0..86399 range.
  QTest::newRow("live window of a day")
      << "A;K;T;5|C;L;Carga;11;%;0;0;0;86400;0" << p + "live chart interval 86400 s is outside 0..86399 s"
      << QStringList{"V:A[v:T]"};
  // The -4 comes from the gauge's 9th field, which the short live item inherits.
  QTest::newRow("negative window carried from a gauge")
      << "G;RPM;S;10;rpm;0;0;3000;-4|C;L;Carga;11" << p + "live chart interval -4 s is outside 0..86399 s"
      << QStringList{"GG:S-RPM"};
}

void TstDashContainer::Falhas() {
  QFETCH(QString, layout);
  QFETCH(QString, mensagem);
  QFETCH(QStringList, construido);
  TORBDashBoardContainnerEscuro c;
  // An earlier layout is built first, so the test can show that a failing rebuild still removes
  // it.
  c.DefinirEstrutura("Old;OLD;Old;5");
  try {
    c.DefinirEstrutura(layout);
    // Reaching this line means DefinirEstrutura returned without throwing.
    QFAIL("the build did not fail");
  } catch (const EORBError &e) {
    QCOMPARE(e.Message(), mensagem);
  }
  QVERIFY(!ORBTopicos::LayoutValido(layout)); // the dispatch refuses what does not build
  // What was built before the failing item stays built and registered; the old layout is gone.
  QCOMPARE(Estrutura(c), construido);
  QVERIFY(!c.Controles().contains("OLD"));
  // The header keeps working after a failed build.
  QVERIFY(c.SetValue("NOME", "still"));
  for (TBaseDesenho *g : c.GruposEmOrdem())
    QVERIFY(c.Conteudo()->isAncestorOf(g));
}

void TstDashContainer::ReconstroiDoZero() {
  TORBDashBoardContainnerClaro c;
  c.DefinirEstrutura("A;K1;T;5|P;F;F;1");
  c.Header()->SetNome("Lathe");
  // QPointer becomes null when its widget is deleted, which lets the test detect that the rebuild
  // freed the old widgets.
  QPointer<QWidget> antigo = c.Grupos().value("V:A");
  QPointer<QWidget> conteudo = c.Conteudo();
  QVERIFY(antigo);
  c.DefinirEstrutura("B;K2;U;5");
  QVERIFY(!antigo); // freed with the old content
  QVERIFY(!conteudo);
  QCOMPARE(Estrutura(c), QStringList{"V:B[v:U]"});
  QCOMPARE(Registro(c), QStringList{"K2=V:B"});
  // K1 belonged to the old layout, so after the rebuild it has no listeners.
  QVERIFY(!c.SetValue("K1", "1"));
  QCOMPARE(c.Header()->Nome(), QString("Lathe")); // the header survives rebuilds
  // H1 also accepts a status word, not only a number.
  QVERIFY(c.SetValue("H1", "ACTIVE"));
}

void TstDashContainer::SetValueParaTodos() {
  TORBDashBoardContainnerClaro c;
  // K is registered to a value row, a progress bar, a dial and a gauge, while Q's row uses OUT.
  // One SetValue must reach all four K widgets and leave Q's row alone.
  c.DefinirEstrutura("A;K;T;5;rpm|B;K;U;4|P;K;D;12;%|G;K;Gauge;10;rpm;0;0;100;10|Q;OUT;Other;5");
  QVERIFY(c.SetValue("K", "50"));
  auto *a = qobject_cast<TGrupoValoresDesenho *>(c.Grupos().value("V:A"));
  auto *row = dynamic_cast<TGrupoValoresDesenho::TItem *>(a->Itens().at(0));
  // The value row stores the text "50" without its "rpm" suffix, while the bar, the dial and the
  // gauge store the number 50.
  QCOMPARE(row->Valor(), QString("50"));
  auto *b = qobject_cast<TGrupoValoresDesenho *>(c.Grupos().value("V:B"));
  QCOMPARE(dynamic_cast<TProgressBarDesenho::TItem *>(b->Itens().at(0))->Valor(), 50.0);
  QCOMPARE(qobject_cast<TGrupoPotenciometroDesenho *>(c.Grupos().value("P:P"))->Dials().at(0)->Valor(), 50.0);
  QCOMPARE(qobject_cast<TGraficoGaugeDesenho *>(c.Grupos().value("GG:Gauge-K"))->Gauge()->Value(), 50.0);
  auto *outra = dynamic_cast<TGrupoValoresDesenho::TItem *>(
      qobject_cast<TGrupoValoresDesenho *>(c.Grupos().value("V:Q"))->Itens().at(0));
  QCOMPARE(outra->Valor(), QString());
  QVERIFY(!c.SetValue("k", "1")); // keys are case-sensitive
  QVERIFY(!c.SetValue("UNKNOWN", "1"));
}

void TstDashContainer::ErroDeUmOuvinteEngolido() {
  TORBDashBoardContainnerClaro c;
  c.DefinirEstrutura("A;K;T;5|E;S;Estados;7");
  auto *pizza = qobject_cast<TGraficoPizzaDesenho *>(c.Grupos().value("GP:Estados-S"));
  // A pie value is start|end followed by "label;percent" slices, so this one gives two slices.
  QVERIFY(c.SetValue("S", "2024-03-01|2024-03-07|ACTIVE;60|STOP;40"));
  QCOMPARE(pizza->Pizza()->Values().size(), 2);
  // A period that is not a date: the pie keeps its slices and the key reports false.
  QVERIFY(!c.SetValue("S", "yesterday|today|ACTIVE;1"));
  QCOMPARE(pizza->Pizza()->Values().size(), 2);
  // A listener that raises does not keep the value from the others of its key.
  TRecusa recusa;
  // Registers the throwing listener as "RECUSA" under K, next to K's value row.
  c.RegistrarControle("RECUSA", "K", &recusa);
  // The return value is not checked here; the assertions only look at what each listener received.
  c.SetValue("K", "7");
  QCOMPARE(recusa.Chamadas, 1);
  auto *row = dynamic_cast<TGrupoValoresDesenho::TItem *>(
      qobject_cast<TGrupoValoresDesenho *>(c.Grupos().value("V:A"))->Itens().at(0));
  QCOMPARE(row->Valor(), QString("7"));
  // Registering a name twice under a key changes nothing.
  TRecusa outra;
  c.RegistrarControle("RECUSA", "K", &outra);
  c.SetValue("K", "8");
  // The second registration under the same name was ignored, so the new listener is never called.
  QCOMPARE(outra.Chamadas, 0);
  c.DefinirEstrutura(QString()); // the registry forgets the stand-ins before they go
}

void TstDashContainer::GrupoReusadoFicaNoLugar() {
  TORBDashBoardContainnerClaro c;
  c.resize(400, 800);
  c.DefinirEstrutura("A;K1;T1;5|B;K2;T2;5|A;K3;T3;5");
  c.show();
  // Waiting until the window is exposed makes the layout produce real geometry before heights are
  // read.
  QVERIFY(QTest::qWaitForWindowExposed(&c));
  const auto grupos = c.GruposEmOrdem();
  QCOMPARE(grupos.size(), 2);
  // A holds two rows (35 + 2 x 35) and stays above B, 5 apart.
  QCOMPARE(grupos[0]->height(), 105);
  // B holds one row: 35 + 35 = 70.
  QCOMPARE(grupos[1]->height(), 70);
  // geometry().bottom() is y + height - 1, so +1 gives the first pixel below A and +5 the gap.
  // With A at y 0 and height 105, B starts at 110.
  QCOMPARE(grupos[1]->y(), grupos[0]->geometry().bottom() + 1 + 5);
}

// Random layouts from the grammar's pieces, well and badly formed: a text the dispatch's
// check accepts always builds, one it refuses always fails, and the registry only ever
// points at widgets of the container.
void TstDashContainer::LayoutAceitoSempreConstroi() {
  // A fixed seed makes every run produce the same 1500 layouts.
  QRandomGenerator rng(20240305);
  const QStringList grupos = {"A", "B", "Peça", "", " "};
  const QStringList chaves = {"K1", "_K2", "K3", "", "_"};
  const QStringList tipos = {"1",  "2",  "3", "4",  "5",  "6", "7", "8",  "9",  "10",
                             "11", "12", "0", "13", "-1", "x", "",  " 5", "+5", "2147483648"};
  const QStringList numeros = {"0", "10", "-1", "86399", "86400", "x", "", "3000", "-2147483648"};
  TORBDashBoardContainnerClaro c;
  int aceitos = 0, recusados = 0;
  for (int n = 0; n < 1500; ++n) {
    QStringList itens;
    // Produces 0 to 6 items, so empty layouts occur too.
    const int quantos = rng.bounded(0, 7);
    for (int i = 0; i < quantos; ++i) {
      QStringList f{grupos[rng.bounded(grupos.size())],
                    chaves[rng.bounded(chaves.size())],
                    QString("T%1").arg(rng.bounded(3)),
                    tipos[rng.bounded(tipos.size())],
                    "%",
                    QString::number(rng.bounded(2))};
      for (int k = 0; k < 3; ++k)
        f << numeros[rng.bounded(numeros.size())];
      // The ten fields are caption, key, title, kind, suffix, legend, three numbers and a final
      // value in -1..5.
      f << QString::number(rng.bounded(-1, 6));
      // Keeps between 0 and 11 leading fields. Any count from 10 up keeps all ten, and 0 gives an
      // empty item.
      f = f.mid(0, rng.bounded(0, 12));
      itens << f.join(';');
    }
    const QString layout = itens.join('|');
    const bool valido = ORBTopicos::LayoutValido(layout);
    bool construiu = true;
    try {
      c.DefinirEstrutura(layout);
    } catch (const EORBError &) {
      construiu = false;
    }
    // The dispatch's check must accept exactly the layouts that build; the layout text is printed
    // on a mismatch.
    QVERIFY2(valido == construiu, qPrintable(layout));
    (valido ? aceitos : recusados)++;
    // Even after a failed build, every registered listener must still be a widget inside the
    // container.
    for (auto it = c.Controles().cbegin(); it != c.Controles().cend(); ++it)
      for (IDashBoardListener *l : *it)
        QVERIFY2(c.isAncestorOf(dynamic_cast<QWidget *>(l)), qPrintable(layout));
  }
  // Both sides of the property were exercised.
  QVERIFY(aceitos > 100);
  // More than 100 layouts on each side show that the random mix covered both valid and invalid
  // layouts.
  QVERIFY(recusados > 100);
}

// The tests create and show widgets, so this uses the full application main rather than the
// GUI-less one.
QTEST_MAIN(TstDashContainer)
#include "tst_dashcontainer.moc"
