// The dashboard's history as the user meets it, through a private broker, the simulator's
// history responder and MariaDB: each period draws what the simulator recorded; paging quickly
// while answers come late never shows another machine's history; a reply that does not read
// keeps the previous picture; no answer gives the "no data" pictures; the alarm filters; the
// CSV export through its save dialog, read back.
#include "ORBChartBar.h"
#include "ORBChartLine.h"
#include "ORBChartPizza.h"
#include "ORBFMXMainLayout.h"
#include "ORBHistoricoCsv.h"
#include "ORBPainelAlarmes.h"
#include "ORBPainelGraficos.h"
#include "ORBPainelHistorico.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestJanela.h"
#include "ORBTestMariaDB.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormPrincipal.h"

#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
const QStringList KSerials{"MHSCR001", "PHSCR002", "THSCR003", "AHSCR004"};
const QString KDesconhecida = QStringLiteral("NOSIM999"); // registered here, unknown to the cloud

QString Db(const QString &ASql) {
  QString out;
  if (!TORBTestMariaDB::Instance().Exec(ASql, &out))
    return "ERROR " + TORBTestMariaDB::Instance().ErrorText();
  return out.trimmed();
}

// Percent per state word over [AFrom, ATo) from the recorded state rows (each holds until
// the next one).
QHash<QString, double> Participacao(const QString &ASerial, qint64 AFrom, qint64 ATo) {
  const QString out =
      Db(QStringLiteral("SELECT estado, SUM(LEAST(nx, %3) - GREATEST(ts, %2)) FROM ("
                        "SELECT ts, estado, COALESCE(LEAD(ts) OVER (ORDER BY ts, id), 9223372036854775807)"
                        " AS nx FROM sim_estado WHERE serial = '%1') t"
                        " WHERE nx > %2 AND ts < %3 GROUP BY estado")
             .arg(ASerial)
             .arg(AFrom)
             .arg(ATo));
  QHash<QString, double> ms;
  double total = 0;
  for (const QString &l : out.split('\n', Qt::SkipEmptyParts)) {
    const QStringList f = l.split('\t');
    if (f.size() != 2)
      return {{"ERROR " + out, 0}};
    const QString word = f[0] == "1" ? "ACTIVE" : f[0] == "0" ? "STOP" : "POWER OFF";
    ms[word] = f[1].toDouble();
    total += f[1].toDouble();
  }
  for (auto it = ms.begin(); it != ms.end(); ++it)
    it.value() = 100.0 * it.value() / total;
  return ms;
}

// The serials a reply names: the simulator ends each of its lines with "|<serial>".
QSet<QString> SeriaisDe(const QString &ATexto) {
  QSet<QString> r;
  for (const QString &l : ATexto.split(QRegularExpression("\r\n|\n|\r"), Qt::SkipEmptyParts))
    r.insert(l.section('|', -1));
  return r;
}

// A CSV file read back: rows of fields (RFC 4180 quoting), the BOM checked and dropped.
std::optional<QList<QStringList>> LerCsv(const QString &ACaminho) {
  QFile f(ACaminho);
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  QByteArray b = f.readAll();
  if (!b.startsWith("\xEF\xBB\xBF"))
    return std::nullopt;
  const QString t = QString::fromUtf8(b.mid(3));
  QList<QStringList> rows;
  QStringList row;
  QString campo;
  bool aspas = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (aspas) {
      if (c == '"' && i + 1 < t.size() && t[i + 1] == '"')
        campo += '"', ++i;
      else if (c == '"')
        aspas = false;
      else
        campo += c;
    } else if (c == '"') {
      aspas = true;
    } else if (c == ',') {
      row << campo, campo.clear();
    } else if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      row << campo, campo.clear();
      rows << row, row.clear();
      ++i;
    } else {
      campo += c;
    }
  }
  if (!campo.isEmpty() || !row.isEmpty())
    return std::nullopt; // every row ends with CR LF
  return rows;
}
} // namespace

class TstHistScreen : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TORBTestCloudSim> FSim;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;

  static QStringList SimArgs(const QStringList &AExtra = {}) {
    QStringList a{"--machines",
                  "4",
                  "--rate",
                  "60",
                  "--seed",
                  "11",
                  "--tag-history",
                  "--metadata-every",
                  "0",
                  "--mariadb",
                  TORBTestMariaDB::Instance().Spec()};
    for (const QString &s : KSerials)
      a << "--serial" << s;
    return a + AExtra;
  }
  bool IniciarSim(const QStringList &AExtra = {}) {
    FSim.reset();
    FSim = std::make_unique<TORBTestCloudSim>(SimArgs(AExtra));
    return FSim->Start();
  }

  TMaquina *Maq(const QString &ASerial) const { return FDM->FindMachineBySerial(ASerial); }
  TFormMaquinaCustom *Dash() const {
    return qobject_cast<TFormMaquinaCustom *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaCustom::staticMetaObject));
  }
  TORBPainelHistorico *H() const { return Dash()->Historico; }
  TORBPainelAlarmes *A() const { return Dash()->PainelAlarmes; }

  void Abrir(const QString &ASerial) {
    FJanela->IrParaMaquina(Maq(ASerial));
    QCOMPARE(Dash()->Serial(), ASerial);
  }
  // An answer delivered as the broker would (through the dispatch's routing by identifier).
  void Responder(const QString &AGuid, const QString &ATexto) {
    FDM->MQTTClientPublishReceived(nullptr, 0, ATexto.toUtf8(), QStringLiteral("/IoT/") + AGuid);
  }
  // Picks the path in the open save dialog.
  bool SalvarNoDialogo(const QString &ACaminho) {
    QFileDialog *d = nullptr;
    const auto aberto = [&] {
      for (QFileDialog *f : Dash()->findChildren<QFileDialog *>())
        if (f->isVisible())
          d = f;
      return d != nullptr;
    };
    if (!ORBWaitUntil(aberto, 3000))
      return false;
    d->selectFile(ACaminho);
    QMetaObject::invokeMethod(d, "accept"); // the dialog's Save button

    return true;
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    QVERIFY(TORBTestBroker::Instance().Running());
    QVERIFY2(IniciarSim(), FSim ? qPrintable(FSim->ErrorText()) : "");
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    for (const QString &s : KSerials + QStringList{KDesconhecida}) {
      auto *m = new TMaquina;
      m->SetSerial(s);
      FDM->MaquinaAdicionar(m);
    }
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    FJanela->resize(1000, 1400);
    FDM->Conectar();
    QVERIFY(ORBWaitUntil([&] { return FDM->MQTTClient->IsConnected(); }, 10000));
    QTest::qWait(1500); // some live history after the simulation began
  }
  void cleanup() {
    FDM->SetRelogio({});
    if (!FSim || !FSim->Running())
      QVERIFY(IniciarSim()); // a test that stopped the cloud failed before starting it again
    for (QObject *o : ORBOpenPopups(FJanela->layMain))
      delete o;
  }
  void cleanupTestCase() {
    delete FJanela;
    delete FDM;
    FSim.reset();
  }

  // Each period of the charts tab draws the pie the record gives, the bars or the line of
  // that machine only, and the last hour's programs as recorded.
  void periodsDrawWhatWasRecorded_data() {
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<qint64>("segundos");
    QTest::newRow("last hour") << "recHours" << qint64(3600);
    QTest::newRow("24 hours") << "rec24Hours" << qint64(86400);
    QTest::newRow("7 days") << "rec7Days" << qint64(7 * 86400);
    QTest::newRow("30 days") << "rec30Days" << qint64(30 * 86400);
  }
  void periodsDrawWhatWasRecorded() {
    QFETCH(QString, periodo);
    QFETCH(qint64, segundos);
    const QString serial = KSerials[0];
    const bool hora = periodo == "recHours";
    // The first request for a machine makes the simulator write its past.
    Abrir(serial);
    Dash()->Navegar("recGrafico");
    QVERIFY(ORBWaitUntil([&] { return H()->Recebidos().Pizza > 0; }, 15000));
    QDateTime agora = QDateTime::currentDateTime();
    if (hora) {
      // The machine may stand still at this hour of the day: "the last hour" as of the end of
      // its busiest recorded hour, so that the line and the list have something to show.
      const QString h = Db("SELECT FLOOR(ts / 3600000) h FROM sim_potenciometro WHERE serial = '" + serial +
                           "' GROUP BY h ORDER BY COUNT(*) DESC, h DESC LIMIT 1");
      QVERIFY2(!h.isEmpty() && !h.startsWith("ERROR"), qPrintable(h));
      agora = QDateTime::fromMSecsSinceEpoch((h.toLongLong() + 1) * 3600000);
    }
    FDM->SetRelogio([agora] { return agora; });
    Dash()->Navegar(periodo);
    QVERIFY(ORBWaitUntil(
        [&] {
          const auto &r = H()->Recebidos();
          return r.Pizza > 0 && r.Chart1 > 0 && (!hora || r.Programas > 0);
        },
        15000));
    QCOMPARE(SeriaisDe(H()->TextoPizza()), QSet<QString>{serial});
    QCOMPARE(SeriaisDe(H()->TextoChart1()), QSet<QString>{serial});
    QCOMPARE(H()->SerieLinha->isVisible(), hora);
    QCOMPARE(H()->SerieBarras->isVisible(), !hora);
    QCOMPARE(H()->lbPrograms->isVisible(), hora);
    QVERIFY(H()->Image1->isHidden() && H()->Image2->isHidden());

    const qint64 fim = agora.toMSecsSinceEpoch(), ini = fim - segundos * 1000;
    const QHash<QString, double> esperado = Participacao(serial, ini, fim);
    const QList<TChartPizzaValue> &pizza = H()->SeriePizza->Values();
    QCOMPARE(pizza.size(), esperado.size());
    for (const TChartPizzaValue &v : pizza)
      QVERIFY2(qAbs(v.Value - esperado.value(v.Name, -1)) <= 0.006, qPrintable(H()->TextoPizza()));

    const QString onde =
        QString(" WHERE serial = '%1' AND ts >= %2 AND ts <= %3").arg(serial).arg(ini).arg(fim);
    if (hora) {
      QVERIFY(!H()->SerieLinha->TimeValues().isEmpty());
      QCOMPARE(H()->SerieLinha->TimeValues().size(),
               Db("SELECT COUNT(*) FROM sim_potenciometro" + onde).toLongLong());
      QVERIFY(ORBWaitUntil([&] {
        return H()->Programas->rowCount() == Db("SELECT COUNT(*) FROM sim_programa" + onde).toInt();
      }));
      QCOMPARE(H()->lbPrograms->height(), 90 * H()->Programas->rowCount());
    } else {
      // One bar per hour or day slot, made of the three states' time in percent of the slot:
      // whole slots are full bars, the window's first and last slots only the part it covers.
      const QStringList &chaves = H()->SerieBarras->Chaves();
      QVERIFY2(chaves.size() >= (segundos == 86400 ? 24 : segundos / 86400), qPrintable(chaves.join(' ')));
      QHash<QString, double> soma;
      for (const TChartBarValue &v : H()->SerieBarras->Values()) {
        QVERIFY2(QStringList({"ACTIVE", "STOP", "POWER OFF"}).contains(v.Name), qPrintable(v.Name));
        soma[v.Key] += v.Value;
      }
      const bool horas = segundos == 86400;
      const auto inicioFaixa = [&](const QDateTime &AEm) {
        return horas ? QDateTime(AEm.date(), QTime(AEm.time().hour(), 0)) : QDateTime(AEm.date(), QTime(0, 0));
      };
      const auto fimFaixa = [&](const QDateTime &AInicio) {
        return horas ? AInicio.addSecs(3600) : AInicio.addDays(1);
      };
      const QDateTime de = QDateTime::fromMSecsSinceEpoch(ini), primeira = inicioFaixa(de);
      const QDateTime ultima = inicioFaixa(agora);
      const auto parte = [](const QDateTime &AIni, const QDateTime &AFim, const QDateTime &AFaixa, auto AProx) {
        return 100.0 * double(AFim.toMSecsSinceEpoch() - AIni.toMSecsSinceEpoch()) /
               double(AProx(AFaixa).toMSecsSinceEpoch() - AFaixa.toMSecsSinceEpoch());
      };
      for (qsizetype i = 0; i < chaves.size(); ++i) {
        const double esperada = i == 0                  ? parte(de, fimFaixa(primeira), primeira, fimFaixa)
                                : i == chaves.size() - 1 ? parte(ultima, agora, ultima, fimFaixa)
                                                         : 100.0;
        QVERIFY2(qAbs(soma.value(chaves[i]) - esperada) < 0.1,
                 qPrintable(QStringLiteral("%1: %2 instead of %3")
                                .arg(chaves[i])
                                .arg(soma.value(chaves[i]))
                                .arg(esperada)));
      }
    }
  }

  // Paging through the machines and periods faster than the late answers come: whatever is
  // drawn at any moment is the shown machine's, and the last one's charts do arrive.
  void pagingUnderLateAnswersNeverShowsAnotherMachine() {
    QVERIFY(IniciarSim({"--failure", "late"}));
    QString errado;
    QTimer vigia;
    vigia.setInterval(5);
    connect(&vigia, &QTimer::timeout, this, [&] {
      const QString s = Dash() ? Dash()->Serial() : QString();
      for (const QString &t : {H()->TextoPizza(), H()->TextoChart1(), H()->TextoProgramas()})
        for (const QString &outro : SeriaisDe(t))
          if (outro != s && errado.isEmpty())
            errado = QStringLiteral("%1 drawn while %2 is shown").arg(outro, s);
    });
    vigia.start();
    for (int volta = 0; volta < 3; ++volta)
      for (const QString &s : KSerials) {
        Abrir(s);
        Dash()->Navegar("recGrafico");
        QTest::qWait(150 + 40 * volta);
        Dash()->Navegar(volta == 1 ? "rec24Hours" : "rec7Days");
        QTest::qWait(100);
      }
    const QString ultimo = KSerials.last();
    Dash()->Navegar("rec30Days");
    QVERIFY(
        ORBWaitUntil([&] { return !H()->TextoPizza().isEmpty() && !H()->TextoChart1().isEmpty(); }, 8000));
    QTest::qWait(1600); // every late answer of the pages before has come by now
    vigia.stop();
    QVERIFY2(errado.isEmpty(), qPrintable(errado));
    QCOMPARE(SeriaisDe(H()->TextoPizza()), QSet<QString>{ultimo});
    QCOMPARE(SeriaisDe(H()->TextoChart1()), QSet<QString>{ultimo});
    QVERIFY(IniciarSim());
  }

  // A machine opened after another starts with every chart and list empty; with the cloud
  // gone quiet the "no data" pictures come after a second, in both schemes.
  void anotherMachineStartsEmptyAndNoAnswerSaysNoData_data() {
    QTest::addColumn<bool>("escuro");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void anotherMachineStartsEmptyAndNoAnswerSaysNoData() {
    QFETCH(bool, escuro);
    FJanela->FEscuro = escuro;
    Abrir(KSerials[1]);
    Dash()->AplicarEsquema(escuro);
    Dash()->Navegar("recGrafico");
    QVERIFY(ORBWaitUntil([&] { return !H()->SeriePizza->Values().isEmpty(); }, 10000));
    Responder(FDM->GuidProgHora(), "P1|2024-03-05 10:00:00|50|25|25\r\nP2|2024-03-05 10:05:00");
    QCOMPARE(H()->Programas->rowCount(), 2);
    FSim->Stop();
    Abrir(KSerials[2]);
    QVERIFY(H()->SeriePizza->Values().isEmpty());
    QVERIFY(H()->SerieLinha->TimeValues().isEmpty());
    QVERIFY(H()->SerieBarras->Values().isEmpty());
    QCOMPARE(H()->Programas->rowCount(), 0);
    QCOMPARE(A()->Alarmes->rowCount(), 0);
    Dash()->Navegar("recGrafico");
    QVERIFY(ORBWaitUntil([&] { return H()->Image1->isVisible() && H()->Image2->isVisible(); }, 3000));
    QVERIFY(!Dash()->modalCarregando->isVisible());
    // A late answer is still drawn, and takes its picture away.
    Responder(FDM->GuidStatusHora(), "ACTIVE|60.0\r\nSTOP|40.0");
    QCOMPARE(H()->SeriePizza->Values().size(), 2);
    QVERIFY(H()->Image2->isHidden());
    QVERIFY(H()->Image1->isVisible());
    FJanela->FEscuro = false;
    Dash()->AplicarEsquema(false);
  }

  // An answer that reads but holds nothing (an empty payload) is the cloud saying it has no
  // data: that chart, or the last hour's program list, shows "Data not found" at once, and a
  // later answer with data takes it away.
  void emptyAnswerSaysNoData_data() {
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("qual"); // the answer left empty
    QTest::addColumn<QString>("dados");
    QTest::newRow("override line") << "recHours" << "pot" << "320|100|2024-03-05T10:00:00";
    QTest::newRow("override line, no pairs") << "recHours" << "pot" << "320|100|2024-03-05T10:00:00";
    QTest::newRow("pie") << "recHours" << "pizza" << "ACTIVE|100.0";
    QTest::newRow("programs") << "recHours" << "programas" << "O1|2024-03-05 10:00:00";
    QTest::newRow("24-hour bars") << "rec24Hours" << "barras" << "ACTIVE|50,0|05-03 10:00";
  }
  void emptyAnswerSaysNoData() {
    QFETCH(QString, periodo);
    QFETCH(QString, qual);
    QFETCH(QString, dados);
    Abrir(KDesconhecida); // the cloud does not know it: only the answers below come
    Dash()->Navegar("recGrafico");
    Dash()->Navegar(periodo);
    const bool vazio = QString(QTest::currentDataTag()) != "override line, no pairs";
    const QHash<QString, QString> guids{{"pot", FDM->GuidPotLinha()},
                                        {"pizza", periodo == "recHours" ? FDM->GuidStatusHora() : FDM->GuidStatus24Hora()},
                                        {"programas", FDM->GuidProgHora()},
                                        {"barras", FDM->GuidStatusBarra24Hora()}};
    const QHash<QString, QWidget *> figuras{
        {"pot", H()->Image1}, {"barras", H()->Image1}, {"pizza", H()->Image2}, {"programas", static_cast<QWidget *>(H()->lblSemProgramas)}};
    Responder(guids[qual], vazio ? QString() : "320");
    QVERIFY(figuras[qual]->isVisible());
    for (auto it = figuras.cbegin(); it != figuras.cend(); ++it)
      if (it.value() != figuras[qual])
        QVERIFY2(it.value()->isHidden(), qPrintable(it.key()));
    Responder(guids[qual], dados);
    QVERIFY(figuras[qual]->isHidden());
  }

  // A reply that does not read leaves the drawn pie and bars as they were; the answers of
  // identifiers given up before (another machine, another period) reach nothing.
  void badOrStaleRepliesKeepThePicture() {
    Abrir(KDesconhecida);
    Dash()->Navegar("recGrafico");
    Dash()->Navegar("rec24Hours");
    const QString pizzaGuid = FDM->GuidStatus24Hora(), barraGuid = FDM->GuidStatusBarra24Hora();
    Responder(pizzaGuid, "ACTIVE|70.0\r\nSTOP|30.0");
    Responder(barraGuid, "ACTIVE|80,0|05-03 10:00\r\nSTOP|20,0|05-03 10:00");
    QCOMPARE(H()->SeriePizza->Values().size(), 2);
    QCOMPARE(H()->SerieBarras->Values().size(), 2);
    Responder(pizzaGuid, "ACTIVE|10.0\r\nSTOP|abc");
    Responder(barraGuid, "ACTIVE|10,0|05-03 11:00\r\nSTOP|x|05-03 11:00");
    QCOMPARE(H()->SeriePizza->Values().first().Value, 70.0);
    QCOMPARE(H()->SerieBarras->Values().first().Value, 80.0);
    Dash()->Navegar("rec7Days"); // new identifiers: the old ones' answers go nowhere
    Responder(FDM->GuidStatus7Dias(), "ACTIVE|55.0");
    Responder(pizzaGuid, "STOP|100.0");
    QCOMPARE(H()->SeriePizza->Values().size(), 1);
    QCOMPARE(H()->SeriePizza->Values().first().Name, QStringLiteral("ACTIVE"));
  }

  // The three filters show their kinds only; "ALL" is checked whenever the section opens; a
  // history listed twice stores its texts once.
  void alarmFilters() {
    Abrir(KSerials[2]);
    Dash()->Navegar("recAlarme");
    QVERIFY(ORBWaitUntil([&] { return A()->Alarmes->Alarmes().size() > 0; }, 10000));
    const QString texto =
        "Spindle overload|05/03 10:00|ALARME\r\nLow oil|05/03 10:01|MENSAGEM\r\n"
        "Door open|05/03 10:02|ALARME\nbad line\nOther|x|AVISO\rTool change|05/03 10:03|MENSAGEM";
    Responder(FDM->GuidAlarme(), texto);
    QCOMPARE(A()->Alarmes->Alarmes().size(), 4);
    struct TCaso {
      QRadioButton *Botao;
      QStringList Textos;
    };
    const TCaso casos[] = {{A()->rblarm, {"Spindle overload", "Door open"}},
                           {A()->rbMessage, {"Low oil", "Tool change"}},
                           {A()->rball, {"Spindle overload", "Low oil", "Door open", "Tool change"}}};
    for (const TCaso &c : casos) {
      QTest::mouseClick(c.Botao, Qt::LeftButton, {}, QPoint(8, c.Botao->height() / 2));
      QVERIFY(c.Botao->isChecked());
      QStringList vistos;
      for (int i = 0; i < A()->Alarmes->rowCount(); ++i)
        vistos << A()->Alarmes->index(i).data().toString();
      QCOMPARE(vistos, c.Textos);
    }
    // A new answer keeps the filter in force.
    QTest::mouseClick(A()->rbMessage, Qt::LeftButton, {}, QPoint(8, A()->rbMessage->height() / 2));
    Responder(FDM->GuidAlarme(), texto);
    QCOMPARE(A()->Alarmes->rowCount(), 2);
    // The same history again (every 50 s): the machine's texts do not grow, and the rows stay
    // where the user scrolled them.
    const qsizetype guardados = Maq(KSerials[2])->AlarmesHistorico().size();
    QSignalSpy reset(A()->Alarmes, &QAbstractItemModel::modelReset);
    Responder(FDM->GuidAlarme(), texto);
    QCOMPARE(Maq(KSerials[2])->AlarmesHistorico().size(), guardados);
    QCOMPARE(reset.count(), 0);
    Dash()->Navegar("recMaquina");
    Dash()->Navegar("recAlarme");
    QVERIFY(A()->rball->isChecked());
    QCOMPARE(A()->Alarmes->rowCount(), 4);
  }

  // Fields as spreadsheets read them: quotes doubled, separators quoted, formulas defused.
  void csvFields_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("texto");
    QTest::addColumn<QString>("campo");
    QTest::newRow("plain") << "O1234" << true << "O1234";
    QTest::newRow("comma") << "A,B" << true << "\"A,B\"";
    QTest::newRow("quote") << "say \"hi\"" << true << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "a\nb" << true << "\"a\nb\"";
    QTest::newRow("formula") << "=HYPERLINK(1)" << true << "'=HYPERLINK(1)";
    QTest::newRow("formula with comma") << "=A1,B1" << true << "\"'=A1,B1\"";
    QTest::newRow("minus text") << "-X" << true << "'-X";
    QTest::newRow("negative number") << "-5.00" << false << "-5.00";
    QTest::newRow("accents") << "Lubrificação" << true << "Lubrificação";
  }
  void csvFields() {
    QFETCH(QString, valor);
    QFETCH(bool, texto);
    QFETCH(QString, campo);
    QCOMPARE(ORBHistoricoCsv::Campo(valor, texto), campo);
  }

  // The charts' and the alarms' export through the save dialog, read back: the last hour
  // with its override samples, the 30 days' slots with their year, the alarms' kinds in the
  // filters' words; a folder that cannot be written gets a warning and no file.
  void csvExport() {
    Abrir(KDesconhecida);
    Dash()->Navegar("recGrafico");
    Responder(FDM->GuidStatusHora(), "ACTIVE|60.5\r\nPOWER_OFF|39.5");
    Responder(FDM->GuidPotLinha(), "320|100|2024-03-05T10:00:00|110.5|2024-03-05T10:01:00");
    Responder(FDM->GuidProgHora(), "O1000,\"A\"|2024-03-05 10:00:00|50|25|25\r\n=CMD|2024-03-05 10:05:00");
    const QString arquivo = FDir.filePath("charts.csv");
    QTest::mouseClick(H()->btnExportar, Qt::LeftButton);
    QVERIFY(SalvarNoDialogo(arquivo));
    auto linhas = LerCsv(arquivo);
    QVERIFY(linhas);
    const QStringList cabecalho{"Period", "Record", "Name", "Time", "Percent", "Active %", "Stop %", "Power off %"};
    QCOMPARE(*linhas,
             (QList<QStringList>{
                 cabecalho,
                 {"Last hour", "State share", "ACTIVE", "", "60.50", "", "", ""},
                 {"Last hour", "State share", "POWER OFF", "", "39.50", "", "", ""},
                 {"Last hour", "Spindle override", "", "2024-03-05 10:00:00", "100.00", "", "", ""},
                 {"Last hour", "Spindle override", "", "2024-03-05 10:01:00", "110.50", "", "", ""},
                 {"Last hour", "Program", "O1000,\"A\"", "2024-03-05 10:00:00", "", "50.00", "25.00", "25.00"},
                 {"Last hour", "Program", "'=CMD", "2024-03-05 10:05:00", "", "", "", ""}}));

    // 30 days: the slots shown without this year's "/yyyy" are written with their year.
    Dash()->Navegar("rec30Days");
    const QString ano = QString::number(QDate::currentDate().year());
    Responder(FDM->GuidStatusbar(), "ACTIVE|80,5|13/11/" + ano + "\r\nSTOP|19,5|13/11/" + ano +
                                        "\r\nACTIVE|12,0|31/12/2001");
    QCOMPARE(H()->SerieBarras->Chaves(), (QStringList{"13/11", "31/12/2001"}));
    QTest::mouseClick(H()->btnExportar, Qt::LeftButton);
    QVERIFY(SalvarNoDialogo(arquivo + "30"));
    linhas = LerCsv(arquivo + "30");
    QVERIFY(linhas);
    QCOMPARE(*linhas, (QList<QStringList>{cabecalho,
                                          {"Last 30 days", "State by slot", "ACTIVE", ano + "-11-13", "80.50", "", "", ""},
                                          {"Last 30 days", "State by slot", "STOP", ano + "-11-13", "19.50", "", "", ""},
                                          {"Last 30 days", "State by slot", "ACTIVE", "2001-12-31", "12.00", "", "", ""}}));

    Dash()->Navegar("recAlarme");
    Responder(FDM->GuidAlarme(), "Spindle overload|2024-03-05 10:00:00|ALARME\r\nÓleo baixo|2024-03-05 10:01:00|MENSAGEM");
    QTest::mouseClick(A()->rblarm, Qt::LeftButton, {}, QPoint(8, A()->rblarm->height() / 2));
    const QString alarmes = FDir.filePath("alarms.csv");
    QTest::mouseClick(A()->btnExportar, Qt::LeftButton);
    QVERIFY(SalvarNoDialogo(alarmes));
    linhas = LerCsv(alarmes);
    QVERIFY(linhas);
    QCOMPARE(*linhas, (QList<QStringList>{{"Filter", "Kind", "Text", "Time"},
                                          {"Alarm", "Alarm", "Spindle overload", "2024-03-05 10:00:00"}}));
    QTest::mouseClick(A()->rball, Qt::LeftButton, {}, QPoint(8, A()->rball->height() / 2));
    QTest::mouseClick(A()->btnExportar, Qt::LeftButton);
    QVERIFY(SalvarNoDialogo(alarmes + "2"));
    linhas = LerCsv(alarmes + "2");
    QVERIFY(linhas);
    QCOMPARE(linhas->size(), 3);
    QCOMPARE(linhas->at(2), (QStringList{"ALL", "Message", "Óleo baixo", "2024-03-05 10:01:00"}));

    const QString semPasta = FDir.filePath("missing/folder/alarms.csv");
    QTest::mouseClick(A()->btnExportar, Qt::LeftButton);
    QVERIFY(SalvarNoDialogo(semPasta));
    QVERIFY(ORBWaitUntil([&] { return !ORBDialogosAbertos(FJanela->layMain).isEmpty(); }, 3000));
    QVERIFY(!QFile::exists(semPasta));
  }
};

QTEST_MAIN(TstHistScreen)
#include "tst_histscreen.moc"
