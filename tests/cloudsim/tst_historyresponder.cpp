// The history responder end to end: the client's requests of every period through the real
// broker to the simulator and MariaDB; every answer parses and matches what the simulator
// recorded (recomputed here with SQL from its tables); the cases the cloud does not answer;
// the generated past is the same on every run and a restart does not record it twice; and
// under late answers with identifiers renewed at every page, no answer of another machine is
// ever drawn on the current one.
#include "IORBScreens.h"
#include "ORBHistoricoResposta.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"
#include "UDM.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
const QStringList KSerials{"MHIST001", "PHIST002", "THIST003", "AHIST004"};
const QString KForma = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// What reached the dashboard: the serial it showed at that moment, the kind, the text.
struct TEntrega {
  QString Serial, Kind, Payload;
};

class TDashboard : public IORBDashboardScreen {
public:
  QString Serial;
  QList<TEntrega> Entregas;
  QString SerialAtual() const override { return Serial; }
  void SetValue(const QString &, const QString &) override {}
  void CarregarEstrutura() override {}
  void DoRefresh() override {}
  void DesenhaGraficoHistoricoStatusMaquinaPizza(const QString &A) override {
    Entregas.append({Serial, "P", A});
  }
  void DesenharGraficoHistoricoStatusMaquinaBarra(const QString &A) override {
    Entregas.append({Serial, "B", A});
  }
  void DesenhaGraficoHistoricoPotenciometro(const QString &A) override { Entregas.append({Serial, "L", A}); }
  void DesenhaListaProgramas(const QString &A) override { Entregas.append({Serial, "G", A}); }
  void ListarHistoricoAlarmes(const QString &A) override { Entregas.append({Serial, "A", A}); }
};

class THost : public IORBScreenHost {
public:
  TDashboard Dash;
  IORBDashboardScreen *CurrentDashboard() override { return &Dash; }
  IORBMachineListScreen *CurrentMachineList() override { return nullptr; }
  IORBSettingsScreen *CurrentSettings() override { return nullptr; }
  void StatusConnecting() override {}
  void ExclusaoNaoGravada(const QString &, const QString &) override {}
};

qint64 Ms(const QDateTime &A) {
  return A.toMSecsSinceEpoch();
}

QString Db(const QString &ASql) {
  QString Out;
  if (!TORBTestMariaDB::Instance().Exec(ASql, &Out))
    return "ERROR " + TORBTestMariaDB::Instance().ErrorText();
  return Out.trimmed();
}

// Percent per state word over [AFrom, ATo), recomputed from the recorded state rows: each
// row's state holds until the next row.
QHash<QString, double> Participacao(const QString &ASerial, qint64 AFrom, qint64 ATo) {
  const QString Out =
      Db(QStringLiteral("SELECT estado, SUM(LEAST(nx, %3) - GREATEST(ts, %2)) FROM ("
                        "SELECT ts, estado, COALESCE(LEAD(ts) OVER (ORDER BY ts, id), 9223372036854775807)"
                        " AS nx FROM sim_estado WHERE serial = '%1') t"
                        " WHERE nx > %2 AND ts < %3 GROUP BY estado")
             .arg(ASerial)
             .arg(AFrom)
             .arg(ATo));
  QHash<QString, double> ms;
  double total = 0;
  for (const QString &l : Out.split('\n', Qt::SkipEmptyParts)) {
    const QStringList f = l.split('\t');
    if (f.size() != 2) {
      qWarning("%s", qPrintable(Out));
      return {{"ERROR", 0}};
    }
    const QString word = f[0] == "1" ? "ACTIVE" : f[0] == "0" ? "STOP" : "POWER_OFF";
    ms[word] = f[1].toDouble();
    total += f[1].toDouble();
  }
  for (auto it = ms.begin(); it != ms.end(); ++it)
    it.value() = 100.0 * it.value() / total;
  return ms;
}

bool Perto(double A, double B) {
  return qAbs(A - B) <= 0.006;
}
} // namespace

class TstHistoryResponder : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TORBTestCloudSim> FSim;
  std::unique_ptr<TDataModulePrincipal> DM;
  THost FHost;
  int FN = 0;
  qint64 FInicio = 0; // before the simulation began

  static QStringList SimArgs(const QStringList &AExtra = {}) {
    QStringList a{"--machines",
                  "6",
                  "--rate",
                  "60",
                  "--seed",
                  "7",
                  "--tag-history",
                  "--mariadb",
                  TORBTestMariaDB::Instance().Spec()};
    for (const QString &s : KSerials)
      a << "--serial" << s;
    return a + AExtra;
  }

  std::unique_ptr<TDataModulePrincipal> NovoDM(IORBScreenHost *AHost) {
    auto dm =
        std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m%1.xml").arg(++FN)));
    dm->TimerConexao->stop();
    dm->SetScreenHost(AHost);
    TORBTestBroker::Instance().Configure(*dm->MQTTClient);
    dm->Conectar();
    return ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }) ? std::move(dm) : nullptr;
  }

  // Sends one request through the data module and waits for its one answer.
  bool Pedir(const std::function<void()> &AEnviar, TEntrega &AOut) {
    const qsizetype antes = FHost.Dash.Entregas.size();
    AEnviar();
    if (!ORBWaitUntil([&] { return FHost.Dash.Entregas.size() > antes; }, 15000))
      return false;
    QTest::qWait(50);
    if (FHost.Dash.Entregas.size() != antes + 1)
      return false;
    AOut = FHost.Dash.Entregas.last();
    return true;
  }

  // A request published by hand; the answer (or none) on AReply within AMs.
  static std::optional<QByteArray> Resposta(TORBTestProbe &AProbe, const QString &ATopic,
                                            const QString &APayload, const QString &AReply, int AMs = 5000) {
    if (!AProbe.Subscribe(AReply) || !AProbe.Publish(ATopic, APayload.toUtf8()) ||
        !AProbe.WaitFor(AReply, AMs))
      return std::nullopt;
    return AProbe.On(AReply).constFirst().Payload;
  }

private slots:
  void initTestCase() {
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    QVERIFY(TORBTestBroker::Instance().Running());
    FInicio = QDateTime::currentMSecsSinceEpoch();
    FSim = std::make_unique<TORBTestCloudSim>(SimArgs());
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    DM = NovoDM(&FHost);
    QVERIFY(DM);
    QTest::qWait(1500); // some live history after the simulation began
  }
  void cleanup() { DM->SetRelogio({}); } // the tests pin it to their own locals
  void cleanupTestCase() {
    DM.reset();
    FSim.reset();
  }

  // State pies of every period equal the shares recomputed from the recorded state rows.
  void statePiesMatchTheRecord_data() {
    QTest::addColumn<QString>("kind"); // "R" summary, "H" / "D" consolidation
    QTest::addColumn<double>("arg");
    QTest::addColumn<QString>("serial");
    for (const QString &s : {KSerials[0], KSerials[3]}) {
      QTest::addRow("last hour %s", qPrintable(s)) << "R" << 1.0 << s;
      QTest::addRow("24 hours %s", qPrintable(s)) << "H" << 24.0 << s;
      QTest::addRow("7 days %s", qPrintable(s)) << "D" << 7.0 << s;
      QTest::addRow("30 days %s", qPrintable(s)) << "D" << 30.0 << s;
    }
  }
  void statePiesMatchTheRecord() {
    QFETCH(QString, kind);
    QFETCH(double, arg);
    QFETCH(QString, serial);
    const QDateTime agora = QDateTime::currentDateTime();
    DM->SetRelogio([&] { return agora; });
    FHost.Dash.Serial = serial;
    TEntrega e;
    QVERIFY(Pedir(
        [&] {
          if (kind == "R")
            DM->MaquinaSolicitarResumo(serial, 1, "99", DM->GuidStatusHora());
          else if (kind == "H")
            DM->MaquinaSolicitarConsolidadoHora(serial, arg, "99", "P", DM->GuidStatus24Hora());
          else
            DM->MaquinaSolicitarConsolidadoDia(serial, arg, "99", "P", DM->GuidStatus30Dias());
        },
        e));
    QCOMPARE(e.Kind, QStringLiteral("P"));
    const auto pizza = ORBHistoricoResposta::LerPizza(e.Payload);
    QVERIFY2(pizza && !pizza->isEmpty(), qPrintable(e.Payload));
    const QDateTime inicio = kind == "R"   ? agora.addSecs(-3600)
                             : kind == "H" ? agora.addDays(-1)
                                           : agora.addDays(-qint64(arg));
    const QHash<QString, double> esperado = Participacao(serial, Ms(inicio), Ms(agora));
    QCOMPARE(pizza->size(), esperado.size());
    double soma = 0;
    for (const TChartPizzaValue &v : *pizza) {
      const QString word = QString(v.Name).replace(' ', '_');
      QVERIFY2(Perto(v.Value, esperado.value(word, -1)), qPrintable(e.Payload));
      QCOMPARE(v.Color, ORBHistoricoResposta::CorEstado(word));
      soma += v.Value;
    }
    QVERIFY(qAbs(soma - 100) < 0.05);
  }

  // Bars of 24 hours and of 7 and 30 days: one slot per local hour or day, each state's time
  // as the record gives it, in percent of the whole slot.
  void stateBarsMatchTheRecord_data() {
    QTest::addColumn<bool>("horas");
    QTest::addColumn<int>("dias");
    QTest::newRow("24 hours") << true << 1;
    QTest::newRow("7 days") << false << 7;
    QTest::newRow("30 days") << false << 30;
  }
  void stateBarsMatchTheRecord() {
    QFETCH(bool, horas);
    QFETCH(int, dias);
    const QString serial = KSerials[1];
    const QDateTime agora = QDateTime::currentDateTime();
    DM->SetRelogio([&] { return agora; });
    FHost.Dash.Serial = serial;
    TEntrega e;
    QVERIFY(Pedir(
        [&] {
          if (horas)
            DM->MaquinaSolicitarConsolidadoHora(serial, 24, "99", "B", DM->GuidStatusBarra24Hora());
          else
            DM->MaquinaSolicitarConsolidadoDia(serial, dias, "99", "B", DM->GuidStatusbar());
        },
        e));
    QCOMPARE(e.Kind, QStringLiteral("B"));
    const auto barras = ORBHistoricoResposta::LerBarras(e.Payload, agora.date().year());
    QVERIFY2(barras, qPrintable(e.Payload));
    const QDateTime inicio = agora.addDays(-dias);
    QDateTime faixa = horas ? QDateTime(inicio.date(), QTime(inicio.time().hour(), 0))
                            : QDateTime(inicio.date(), QTime(0, 0));
    QList<TChartBarValue> esperado;
    while (faixa < agora) {
      const QDateTime prox = horas ? faixa.addSecs(3600) : faixa.addDays(1);
      const qint64 de = qMax(Ms(inicio), Ms(faixa)), ate = qMin(Ms(agora), Ms(prox));
      // Percent of the whole slot: the window's first and last slots count only their part.
      const double parte = double(ate - de) / double(Ms(prox) - Ms(faixa));
      QHash<QString, double> p = Participacao(serial, de, ate);
      for (double &v : p)
        v *= parte;
      const QString rotulo =
          horas ? faixa.toString("dd/MM HH") + "h"
                : faixa.toString("dd/MM/yyyy").remove("/" + QString::number(agora.date().year()));
      if (!p.isEmpty())
        for (const QString w : {"ACTIVE", "STOP", "POWER_OFF"})
          esperado.append(
              {QString(w).replace('_', ' '), rotulo, p.value(w), ORBHistoricoResposta::CorEstado(w)});
      faixa = prox;
    }
    QCOMPARE(barras->size(), esperado.size());
    QVERIFY(esperado.size() >= 3 * (horas ? 24 : dias));
    for (qsizetype i = 0; i < esperado.size(); ++i) {
      QCOMPARE(barras->at(i).Name, esperado[i].Name);
      QCOMPARE(barras->at(i).Key, esperado[i].Key);
      QVERIFY2(Perto(barras->at(i).Value, esperado[i].Value),
               qPrintable(QString("%1 %2: %3 != %4")
                              .arg(esperado[i].Key, esperado[i].Name)
                              .arg(barras->at(i).Value)
                              .arg(esperado[i].Value)));
    }
  }

  // The override line, the program list and the alarm list hold exactly the recorded rows.
  void listsMatchTheRecord() {
    const QString serial = KSerials[2];
    FHost.Dash.Serial = serial;
    QDateTime agora = QDateTime::currentDateTime();
    DM->SetRelogio([&] { return agora; });
    TEntrega al;
    QVERIFY(Pedir([&] { DM->MaquinaSolicitarAlarme(serial, 12, DM->GuidAlarme()); }, al)); // since 1899
    // The machine may stand still at this hour of the day: ask "the last hour" as of the end
    // of its busiest recorded hour.
    const QString hora = Db("SELECT FLOOR(ts / 3600000) h FROM sim_potenciometro WHERE serial = '" + serial +
                            "' GROUP BY h ORDER BY COUNT(*) DESC, h DESC LIMIT 1");
    QVERIFY2(!hora.isEmpty() && !hora.startsWith("ERROR"), qPrintable(hora));
    const QDateTime fimAlarmes = agora;
    agora = QDateTime::fromMSecsSinceEpoch((hora.toLongLong() + 1) * 3600000);
    const QString s = QString::number(Ms(agora.addSecs(-3600))), e = QString::number(Ms(agora));
    const QString onde = QString(" WHERE serial = '%1' AND ts >= %2 AND ts <= %3").arg(serial, s, e);

    TEntrega pot;
    QVERIFY(Pedir([&] { DM->MaquinaSolicitarResumo(serial, 1, "320", DM->GuidPotLinha()); }, pot));
    QCOMPARE(pot.Kind, QStringLiteral("L"));
    const QList<TChartLineValue> linha = ORBHistoricoResposta::LerPotenciometro(pot.Payload);
    const QStringList amostras = Db("SELECT ts, valor FROM sim_potenciometro" + onde + " ORDER BY ts, id")
                                     .split('\n', Qt::SkipEmptyParts);
    QVERIFY(!amostras.isEmpty());
    QCOMPARE(linha.size(), amostras.size());
    const QList<TChartTimeValue> tempos = ORBHistoricoResposta::LerPotenciometroTempo(pot.Payload);
    QCOMPARE(tempos.size(), amostras.size());
    for (qsizetype i = 0; i < linha.size(); ++i) {
      const QStringList f = amostras[i].split('\t');
      const QDateTime quando = QDateTime::fromMSecsSinceEpoch(f[0].toLongLong());
      QCOMPARE(linha[i].Key, quando.toString("HH:mm"));
      QCOMPARE(linha[i].Value, f[1].toDouble());
      QCOMPARE(tempos[i].Data.toString("yyyy-MM-dd HH:mm:ss"), quando.toString("yyyy-MM-dd HH:mm:ss"));
      QCOMPARE(tempos[i].Value, f[1].toDouble());
    }

    TEntrega prog;
    QVERIFY(Pedir([&] { DM->MaquinaSolicitarProgramasHora(serial, 1, "700", DM->GuidProgHora()); }, prog));
    const QList<TProgramaValue> programas = ORBHistoricoResposta::LerProgramas(prog.Payload);
    const QStringList fins = Db("SELECT ts, nome FROM sim_programa" + onde + " ORDER BY ts DESC, id DESC")
                                 .split('\n', Qt::SkipEmptyParts);
    QVERIFY(!fins.isEmpty());
    QCOMPARE(programas.size(), fins.size());
    for (qsizetype i = 0; i < programas.size(); ++i) {
      const QStringList f = fins[i].split('\t');
      QCOMPARE(programas[i].Nome, f[1]);
      QCOMPARE(programas[i].FimHora, QDateTime::fromMSecsSinceEpoch(f[0].toLongLong()).toString("HH:mm:ss"));
      QVERIFY(programas[i].TemParticipacao);
      QVERIFY(qAbs(programas[i].Ativo + programas[i].Parado + programas[i].Desligado - 100) < 0.2);
    }

    const QList<TAlarmeValue> alarmes = ORBHistoricoResposta::LerAlarmes(al.Payload);
    const QStringList linhas = Db(QString("SELECT texto, tipo FROM sim_alarme WHERE serial = '%1' AND ts <= "
                                          "%2 ORDER BY ts DESC, id DESC")
                                      .arg(serial)
                                      .arg(Ms(fimAlarmes)))
                                   .split('\n', Qt::SkipEmptyParts);
    QVERIFY(linhas.size() > 10); // 30 days of generated alarms and messages
    QCOMPARE(alarmes.size(), linhas.size());
    bool mensagem = false;
    for (qsizetype i = 0; i < alarmes.size(); ++i) {
      const QStringList f = linhas[i].split('\t');
      QCOMPARE(alarmes[i].Texto, f[0]);
      QCOMPARE(alarmes[i].Tipo, f[1] == "ALARME" ? TAlarmeTipo::Alarme : TAlarmeTipo::Mensagem);
      mensagem = mensagem || alarmes[i].Tipo == TAlarmeTipo::Mensagem;
    }
    QVERIFY(mensagem);
    // Every line carries the serial it answers for (the simulator's test tag).
    for (const TEntrega &x : {pot, prog, al})
      for (const QString &l : x.Payload.split("\r\n"))
        QVERIFY2(l.endsWith("|" + serial), qPrintable(l));
  }

  // The stream's state changes are recorded as they are published (so the last-hour pies
  // above, compared with the record, include them).
  void liveStatesAreRecorded() {
    const QString conta = "SELECT COUNT(*) FROM sim_estado WHERE serial = '" + KSerials[0] + "' AND ts > " +
                          QString::number(FInicio);
    QVERIFY(ORBWaitUntil([&] { return Db(conta).toInt() > 1; }, 20000));
  }

  void notAnswered_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("reply");
    const QString b = "|2024-01-01T00:00:00.000Z|2024-01-02T00:00:00.000Z";
    QTest::newRow("unknown serial") << "/IoT/NOSUCH01/GETALARME"
                                    << "/IoT/R1" + b << "/IoT/R1";
    QTest::newRow("reply topic two levels") << "/IoT/MHIST001/GETALARME"
                                            << "/IoT/R2/x" + b << "/IoT/R2/x";
    QTest::newRow("reply topic with a wildcard") << "/IoT/MHIST001/GETALARME"
                                                 << "/IoT/R3+" + b << "/IoT/R3+";
    QTest::newRow("reply topic outside IoT") << "/IoT/MHIST001/GETALARME"
                                             << "/X/R4" + b << "/X/R4";
    QTest::newRow("reply on the token topic") << "/IoT/MHIST001/GETALARME"
                                              << "/IoT/TOKEN" + b << "/IoT/TOKEN";
    QTest::newRow("monthly form without its bar") << "/IoT/MHIST001/GETCONSOLIDADO"
                                                  << "M/IoT/R5|99" + b << "/IoT/R5";
    QTest::newRow("chart kind other than B or P") << "/IoT/MHIST001/GETCONSOLIDADO"
                                                  << "H|X|/IoT/R6|99" + b << "/IoT/R6";
    QTest::newRow("bound without milliseconds") << "/IoT/MHIST001/GETALARME"
                                                << "/IoT/R7|2024-01-01T00:00:00Z|2024-01-02T00:00:00.000Z"
                                                << "/IoT/R7";
    QTest::newRow("missing field") << "/IoT/MHIST001/GETRESUMO"
                                   << "/IoT/R8" + b << "/IoT/R8";
  }
  void notAnswered() {
    QFETCH(QString, topic);
    QFETCH(QString, payload);
    QFETCH(QString, reply);
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe("#"));
    QVERIFY(probe.Publish(topic, payload.toUtf8()));
    // A good request after it: once its answer is here, the bad one was handled.
    const auto marca = Resposta(probe, "/IoT/MHIST001/GETALARME",
                                "/IoT/MARK|2024-01-01T00:00:00.000Z|2024-01-02T00:00:00.000Z", "/IoT/MARK");
    QVERIFY(marca);
    QVERIFY(probe.On(reply).isEmpty());
  }

  // A known machine with nothing in the window gets an empty answer; so does a tag it has no
  // data for.
  void emptyAnswers_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("payload");
    const QString old = "|2001-01-01T00:00:00.000Z|2001-01-02T00:00:00.000Z";
    const QString now = "|" + QDateTime::currentDateTime().addSecs(-600).toString(KForma) + "Z|" +
                        QDateTime::currentDateTime().toString(KForma) + "Z";
    QTest::newRow("alarms long ago") << "/IoT/PHIST002/GETALARME"
                                     << "/IoT/E1" + old;
    QTest::newRow("programs long ago") << "/IoT/PHIST002/GETPROGRAMA"
                                       << "/IoT/E1|700" + old;
    QTest::newRow("pie long ago") << "/IoT/PHIST002/GETCONSOLIDADO"
                                  << "D|P|/IoT/E1|99" + old;
    QTest::newRow("bars long ago") << "/IoT/PHIST002/GETCONSOLIDADO"
                                   << "H|B|/IoT/E1|99" + old;
    QTest::newRow("window backwards") << "/IoT/PHIST002/GETRESUMO"
                                      << "/IoT/E1|99|2024-01-02T00:00:00.000Z|2024-01-01T00:00:00.000Z";
    QTest::newRow("a tag without data") << "/IoT/PHIST002/GETRESUMO"
                                        << "/IoT/E1|555" + now;
  }
  void emptyAnswers() {
    QFETCH(QString, topic);
    QFETCH(QString, payload);
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    const auto r = Resposta(probe, topic, payload, "/IoT/E1");
    QVERIFY(r);
    QCOMPARE(*r, QByteArray());
  }

  // The generated past is a function of the serial and of time: a new run on an empty table
  // generates the same rows, and a restart on the kept tables adds none to that past.
  void generatedPastIsDeterministicAndNotDoubled() {
    const QString serial = "SHIST005";
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    auto linhas = [&] {
      const QString w = QString(" WHERE serial = '%1' AND ts >= %2").arg(serial).arg(t0 - 29 * 86400000LL);
      const QString w2 = QString(" WHERE serial = '%1' AND ts >= %2").arg(serial).arg(t0 - 43200000LL);
      const QString fim = QString(" AND ts < %1 ORDER BY ts, id").arg(t0);
      return Db("SELECT ts, estado FROM sim_estado" + w + fim) + "\n#\n" +
             Db("SELECT ts, texto, tipo FROM sim_alarme" + w + fim) + "\n#\n" +
             Db("SELECT ts, nome, ativo, parado, desligado FROM sim_programa" + w + fim) + "\n#\n" +
             Db("SELECT ts, valor FROM sim_potenciometro" + w2 + fim);
    };
    auto pedir = [&] {
      TORBTestProbe probe;
      return probe.Connect() &&
             Resposta(probe, "/IoT/" + serial + "/GETALARME",
                      "/IoT/D1|2024-01-01T00:00:00.000Z|2024-01-02T00:00:00.000Z", "/IoT/D1");
    };
    QString primeira;
    {
      TORBTestCloudSim sim(SimArgs({"--serial", serial, "--rate", "0"}));
      QVERIFY2(sim.Start(), qPrintable(sim.ErrorText()));
      QVERIFY(pedir());
      primeira = linhas();
    }
    QVERIFY2(primeira.count('\n') > 500 && !primeira.contains("ERROR"), qPrintable(primeira.left(2000)));
    QVERIFY(Db("DELETE FROM sim_estado WHERE serial = '" + serial + "'").isEmpty());
    for (const char *t : {"sim_alarme", "sim_programa", "sim_potenciometro"})
      Db(QString("DELETE FROM %1 WHERE serial = '%2'").arg(t, serial));
    for (int vez = 0; vez < 2; ++vez) { // on empty tables, then on the kept ones
      TORBTestCloudSim sim(SimArgs({"--serial", serial, "--rate", "0"}));
      QVERIFY2(sim.Start(), qPrintable(sim.ErrorText()));
      QVERIFY(pedir());
      QCOMPARE(linhas(), primeira);
    }
  }

  // Paging quickly through machines while answers come late, out of order and twice: with the
  // identifiers renewed at every page no answer of another machine reaches the dashboard;
  // without renewal (the control) they do, so the check is a real one.
  void lateAnswersNeverDrawAnotherMachine() {
    TORBTestCloudSim late(SimArgs({"--failure", "late", "--failure", "duplicate", "--rate", "20"}));
    FSim.reset(); // one simulator answering: the shared one would answer on time
    QVERIFY2(late.Start(), qPrintable(late.ErrorText()));
    for (bool renovar : {true, false}) {
      THost host;
      auto dm = NovoDM(&host);
      QVERIFY(dm);
      for (int pagina = 0; pagina < 24; ++pagina) {
        const QString serial = KSerials[pagina % KSerials.size()];
        if (renovar)
          dm->RenovarGuids();
        host.Dash.Serial = serial;
        dm->MaquinaSolicitarResumo(serial, 1, "320", dm->GuidPotLinha());
        dm->MaquinaSolicitarResumo(serial, 1, "99", dm->GuidStatusHora());
        dm->MaquinaSolicitarProgramasHora(serial, 1, "700", dm->GuidProgHora());
        dm->MaquinaSolicitarConsolidadoHora(serial, 24, "99", "B", dm->GuidStatusBarra24Hora());
        dm->MaquinaSolicitarConsolidadoDia(serial, 7, "99", "P", dm->GuidStatus7Dias());
        dm->MaquinaSolicitarAlarme(serial, 24, dm->GuidAlarme());
        QTest::qWait(120);
      }
      QTest::qWait(2000); // the latest stragglers
      int alheias = 0, proprias = 0;
      for (const TEntrega &e : host.Dash.Entregas) {
        if (e.Payload.isEmpty())
          continue;
        const bool propria = e.Payload.section('|', -1) == e.Serial;
        proprias += propria;
        alheias += !propria;
      }
      if (renovar) {
        QCOMPARE(alheias, 0);
        QVERIFY(proprias > 0);
      } else {
        QVERIFY2(alheias > 0, "the control run saw no foreign answer: the check would prove nothing");
      }
    }
  }
};

QTEST_GUILESS_MAIN(TstHistoryResponder)
#include "tst_historyresponder.moc"
