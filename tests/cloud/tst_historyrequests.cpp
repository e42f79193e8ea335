// History requests: topics, payloads and window bounds from a pinned clock (day and year
// boundaries, both daylight-saving changes of a zone that had them, in the zone and as the
// process's local time), what the data module subscribes and publishes through a real
// broker, and reply identifiers renewed so that a late answer for a previous machine or
// period is not drawn.
#include "ORBFakeScreens.h"
#include "ORBHistoricoRequisicao.h"
#include "ORBTestBroker.h"
#include "UDM.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <ctime>

namespace {
// The same zone serves both explicit conversions in Instante and the process's TZ set in
// initTestCase, so the zone rows and the local-time rows see the same offsets and the same clock
// changes.
const char *const KZona = "America/Sao_Paulo";

// "2018-11-04T01:30:00.000-02:00": the instant, seen in the zone (or as local time).
QDateTime Instante(const QString &AIso, bool ALocal) {
  // The offset written in the string fixes the instant: "2018-11-04T01:30:00.000-02:00" becomes
  // 03:30 UTC before it is seen in the zone again.
  const QDateTime utc = QDateTime::fromString(AIso, Qt::ISODateWithMs).toUTC();
  // Local rows depend on TZ having been set in initTestCase. Both branches give the same
  // wall-clock time, but as a LocalTime value or as a TimeZone value, so the builders are checked
  // with both kinds of QDateTime.
  return ALocal ? utc.toLocalTime() : utc.toTimeZone(QTimeZone(KZona));
}

// Stored as int in the "op" column and cast back in payloads(), so the enumerator order is what
// the rows hold.
enum TOp { opAlarme, opResumo, opProgramas, opConsHora, opConsDia, opHoje };

// Every request uses machine "X1" and group "G". AArg reaches only Alarme, ConsolidadoHora and
// ConsolidadoDia. Resumo, ProgramasHora and ConsolidadoHoje get fixed ids and no span, so the
// "programs ignore the hours" row passes 5 and still expects a one-hour window.
std::optional<TORBRequisicao> Pedir(TOp AOp, double AArg, const QString &ATipo, const QDateTime &AAgora) {
  using namespace ORBHistoricoRequisicao;
  switch (AOp) {
  case opAlarme: return Alarme("X1", AArg, "G", AAgora);
  case opResumo: return Resumo("X1", "320", "G", AAgora);
  case opProgramas: return ProgramasHora("X1", "700", "G", AAgora);
  case opConsHora: return ConsolidadoHora("X1", AArg, "99", ATipo, "G", AAgora);
  case opConsDia: return ConsolidadoDia("X1", AArg, "99", ATipo, "G", AAgora);
  case opHoje: return ConsolidadoHoje("X1", "99", ATipo, "G", AAgora);
  }
  // Reached only for an int that is not a TOp. A row that expects a payload then fails at
  // QVERIFY(r).
  return std::nullopt;
}
} // namespace

class TstHistoryRequests : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  // Incremented before each module is made, so successive modules get m1.xml, m2.xml and so on in
  // the temporary directory.
  int FN = 0;

  std::unique_ptr<TDataModulePrincipal> NovoDM() {
    auto dm =
        std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m%1.xml").arg(++FN)));
    // The module's own timer is stopped before the test gets it, so connecting happens only when a
    // test calls Conectar.
    dm->TimerConexao->stop();
    return dm;
  }

private slots:
  void initTestCase() {
    // The process's local time follows the zone too, so the local-time rows see its changes.
    qputenv("TZ", KZona);
    // tzset makes the C runtime reread TZ after qputenv; without it, local-time conversions could
    // keep the zone the process started with.
    tzset();
    // Stops the run early when the time-zone database lacks the zone, since every zone row
    // converts through it.
    QVERIFY2(QTimeZone(KZona).isValid(), "time zone data missing");
  }

  void payloads_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<double>("arg");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("agora");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("topico");
    QTest::addColumn<QString>("payload"); // empty: nothing to publish
    // The hourly, daily and today consolidated requests share this topic; only the payload's
    // leading H or D and the chart kind tell them apart.
    const char *const cons = "/IoT/X1/GETCONSOLIDADO";
    // An empty topico and payload mean the builder must refuse. Bounds are the wall-clock fields
    // of the clock with a Z added, not UTC: now 14:05:00.007 at -03:00 gives the upper bound
    // 14:05:00.007Z. Hours are rounded to the nearest whole number (2.4 gives 12:05, 2.5 gives
    // 11:05). Days may be fractional: 0.5 from 09:00 gives 21:00 the day before.
    struct TCaso {
      const char *nome;
      TOp op;
      double arg;
      const char *tipo, *agora, *topico, *payload;
    } casos[] = {
        {"bound with milliseconds", opResumo, 1, "", "2023-09-28T14:05:00.007-03:00", "/IoT/X1/GETRESUMO",
         "/IoT/G|320|2023-09-28T13:05:00.007Z|2023-09-28T14:05:00.007Z"},
        {"last hour across midnight", opResumo, 1, "", "2023-09-29T00:30:00.000-03:00", "/IoT/X1/GETRESUMO",
         "/IoT/G|320|2023-09-28T23:30:00.000Z|2023-09-29T00:30:00.000Z"},
        {"programs ignore the hours", opProgramas, 5, "", "2024-03-01T00:15:00.250-03:00",
         "/IoT/X1/GETPROGRAMA", "/IoT/G|700|2024-02-29T23:15:00.250Z|2024-03-01T00:15:00.250Z"},
        {"alarms over a day", opAlarme, 24, "", "2024-01-01T00:10:00.000-03:00", "/IoT/X1/GETALARME",
         "/IoT/G|2023-12-31T00:10:00.000Z|2024-01-01T00:10:00.000Z"},
        {"alarms unbounded", opAlarme, 12, "", "2024-01-01T00:10:00.000-03:00", "/IoT/X1/GETALARME",
         "/IoT/G|1899-12-30T00:00:00.000Z|2024-01-01T00:10:00.000Z"},
        {"24 h bars", opConsHora, 24, "B", "2023-09-28T14:05:00.007-03:00", cons,
         "H|B|/IoT/G|99|2023-09-27T14:05:00.007Z|2023-09-28T14:05:00.007Z"},
        {"24 h pie", opConsHora, 24, "P", "2023-09-28T14:05:00.007-03:00", cons,
         "H|P|/IoT/G|99|2023-09-27T14:05:00.007Z|2023-09-28T14:05:00.007Z"},
        {"hours rounded down", opConsHora, 2.4, "B", "2023-09-28T14:05:00.000-03:00", cons,
         "H|B|/IoT/G|99|2023-09-28T12:05:00.000Z|2023-09-28T14:05:00.000Z"},
        {"hours rounded up", opConsHora, 2.5, "B", "2023-09-28T14:05:00.000-03:00", cons,
         "H|B|/IoT/G|99|2023-09-28T11:05:00.000Z|2023-09-28T14:05:00.000Z"},
        {"above 24 h unbounded", opConsHora, 25, "P", "2023-09-28T14:05:00.000-03:00", cons,
         "H|P|/IoT/G|99|1899-12-30T00:00:00.000Z|2023-09-28T14:05:00.000Z"},
        {"7 days", opConsDia, 7, "B", "2023-10-03T09:00:00.000-03:00", cons,
         "D|B|/IoT/G|99|2023-09-26T09:00:00.000Z|2023-10-03T09:00:00.000Z"},
        {"30 days across a leap day", opConsDia, 30, "P", "2024-03-10T09:00:00.000-03:00", cons,
         "D|P|/IoT/G|99|2024-02-09T09:00:00.000Z|2024-03-10T09:00:00.000Z"},
        {"half a day", opConsDia, 0.5, "P", "2023-10-03T09:00:00.000-03:00", cons,
         "D|P|/IoT/G|99|2023-10-02T21:00:00.000Z|2023-10-03T09:00:00.000Z"},
        {"chart kind other than B or P", opConsHora, 24, "b", "2023-09-28T14:05:00.000-03:00", "", ""},
        {"chart kind empty", opConsDia, 7, "", "2023-09-28T14:05:00.000-03:00", "", ""},
        {"days not a number", opConsDia, qQNaN(), "B", "2023-09-28T14:05:00.000-03:00", "", ""},
        {"days out of range", opConsDia, 1e12, "B", "2023-09-28T14:05:00.000-03:00", "", ""},
        {"hours far below", opConsHora, -1e300, "B", "2023-09-28T14:05:00.000-03:00", "", ""},
        // Clocks go forward at 00:00 on 4 November 2018: 01:30 is half an hour into the day.
        {"last hour across the clock change forward", opResumo, 1, "", "2018-11-04T01:30:00.000-02:00",
         "/IoT/X1/GETRESUMO", "/IoT/G|320|2018-11-03T23:30:00.000Z|2018-11-04T01:30:00.000Z"},
        {"one day back over the change forward", opConsHora, 24, "B", "2018-11-04T12:00:00.000-02:00", cons,
         "H|B|/IoT/G|99|2018-11-03T12:00:00.000Z|2018-11-04T12:00:00.000Z"},
        {"7 days back over the change forward", opConsDia, 7, "B", "2018-11-10T14:00:00.000-02:00", cons,
         "D|B|/IoT/G|99|2018-11-03T14:00:00.000Z|2018-11-10T14:00:00.000Z"},
        // The calendar gives a wall-clock time the clocks skipped; it is written as it is.
        {"one day back into the skipped hour", opAlarme, 24, "", "2018-11-05T00:30:00.000-02:00",
         "/IoT/X1/GETALARME", "/IoT/G|2018-11-04T00:30:00.000Z|2018-11-05T00:30:00.000Z"},
        {"7 days back into the skipped hour", opConsDia, 7, "P", "2018-11-11T00:15:00.000-02:00", cons,
         "D|P|/IoT/G|99|2018-11-04T00:15:00.000Z|2018-11-11T00:15:00.000Z"},
        {"a day and a half back", opConsDia, 1.5, "B", "2018-11-05T12:30:00.000-02:00", cons,
         "D|B|/IoT/G|99|2018-11-04T00:30:00.000Z|2018-11-05T12:30:00.000Z"},
        // Clocks go back at 00:00 on 17 February 2019: 23:00-23:59 of the 16th happen twice.
        {"last hour across the clock change back", opResumo, 1, "", "2019-02-17T00:30:00.000-03:00",
         "/IoT/X1/GETRESUMO", "/IoT/G|320|2019-02-16T23:30:00.000Z|2019-02-17T00:30:00.000Z"},
        {"30 days back over the change back", opConsDia, 30, "P", "2019-03-01T08:00:00.000-03:00", cons,
         "D|P|/IoT/G|99|2019-01-30T08:00:00.000Z|2019-03-01T08:00:00.000Z"},
        {"one day back over the change back", opConsHora, 24, "P", "2019-02-17T10:00:00.000-03:00", cons,
         "H|P|/IoT/G|99|2019-02-16T10:00:00.000Z|2019-02-17T10:00:00.000Z"},
        // Today so far: from the local midnight of now's date, whatever the clocks did since.
        {"today's shares", opHoje, 0, "P", "2023-09-28T14:05:00.007-03:00", cons,
         "H|P|/IoT/G|99|2023-09-28T00:00:00.000Z|2023-09-28T14:05:00.007Z"},
        {"today just after midnight", opHoje, 0, "P", "2023-09-29T00:00:30.000-03:00", cons,
         "H|P|/IoT/G|99|2023-09-29T00:00:00.000Z|2023-09-29T00:00:30.000Z"},
        {"today after the clocks went back", opHoje, 0, "P", "2019-02-17T10:00:00.000-03:00", cons,
         "H|P|/IoT/G|99|2019-02-17T00:00:00.000Z|2019-02-17T10:00:00.000Z"},
        {"today, bars", opHoje, 0, "B", "2023-09-28T14:05:00.000-03:00", cons,
         "H|B|/IoT/G|99|2023-09-28T00:00:00.000Z|2023-09-28T14:05:00.000Z"},
        {"today, unknown chart kind", opHoje, 0, "X", "2023-09-28T14:05:00.000-03:00", cons, ""},
    };
    // Each case becomes two rows, one in the zone and one in local time, with the same expected
    // strings, because the bounds depend only on the wall clock.
    for (const TCaso &c : casos)
      for (bool local : {false, true})
        QTest::addRow("%s (%s)", c.nome, local ? "local time" : "zone")
            << int(c.op) << c.arg << QString::fromLatin1(c.tipo) << QString::fromLatin1(c.agora) << local
            << QString::fromLatin1(c.topico) << QString::fromLatin1(c.payload);
  }

  void payloads() {
    QFETCH(int, op);
    QFETCH(double, arg);
    QFETCH(QString, tipo);
    QFETCH(QString, agora);
    QFETCH(bool, local);
    QFETCH(QString, topico);
    QFETCH(QString, payload);
    // The row's ISO text becomes the pinned clock passed to the builder.
    const QDateTime relogio = Instante(agora, local);
    // Catches a mistyped agora before it can pass for a refused request.
    QVERIFY(relogio.isValid());
    const auto r = Pedir(TOp(op), arg, tipo, relogio);
    // Rows with no payload check only that the builder refused. Their topico is not compared,
    // which is why the "unknown chart kind" row for today can carry a topic.
    if (payload.isEmpty()) {
      QVERIFY(!r);
      return;
    }
    QVERIFY(r);
    QCOMPARE(r->Topico, topico);
    QCOMPARE(r->Payload, payload);
  }

  void boundFormat_data() {
    QTest::addColumn<QDateTime>("quando");
    QTest::addColumn<QString>("texto");
    // QDateTime(QDate, QTime) is local time at -03:00, yet the text keeps 14:05 with a Z.
    // FormatarLimite writes the fields without converting to UTC.
    QTest::newRow("fields padded") << QDateTime(QDate(2023, 9, 28), QTime(14, 5, 0, 7))
                                   << "2023-09-28T14:05:00.007Z";
    // Year, milliseconds and other fields are zero-padded to fixed widths: year 812 is written
    // 0812 and 60 ms is written 060.
    QTest::newRow("early year") << QDateTime(QDate(812, 1, 2), QTime(3, 4, 5, 60))
                                << "0812-01-02T03:04:05.060Z";
    QTest::newRow("invalid") << QDateTime() << "";
    // A year that needs five digits does not fit the four-digit form, so, like an invalid value,
    // it gives an empty string.
    QTest::newRow("five-digit year") << QDateTime(QDate(10000, 1, 1), QTime(0, 0)) << "";
  }
  void boundFormat() {
    QFETCH(QDateTime, quando);
    QFETCH(QString, texto);
    QCOMPARE(ORBHistoricoRequisicao::FormatarLimite(quando), texto);
  }

  // The data module: subscribe the reply topic, then publish; nothing while disconnected.
  void dataModulePublishesThroughTheBroker() {
    // A separate client on the test broker records what the module publishes on machine HX1's
    // request topics.
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe("/IoT/HX1/#"));
    auto dm = NovoDM();
    const QDateTime fixo = Instante("2023-09-29T00:30:00.000-03:00", true);
    // Every bound below is derived from this fixed instant. The lambda captures fixo by reference,
    // and fixo outlives dm in this function.
    dm->SetRelogio([&] { return fixo; });
    // Sent before the broker is configured. The expected list holds only one GETRESUMO, the one
    // from the later call, which shows this call published nothing.
    dm->MaquinaSolicitarResumo("HX1", 1, "99", dm->GuidStatusHora()); // not connected: nothing
    // Points the module's client at the test broker; it must come before Conectar.
    TORBTestBroker::Instance().Configure(*dm->MQTTClient);
    dm->Conectar();
    QVERIFY(ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }));
    // Kept so the old identifier can be published on after RenovarGuids.
    const QString g = dm->GuidStatusHora();
    dm->MaquinaSolicitarResumo("HX1", 1, "99", g);
    // Kind "X" is rejected, so no GETCONSOLIDADO H appears in the list, yet its reply topic is
    // still subscribed, as the publish below shows.
    dm->MaquinaSolicitarConsolidadoHora("HX1", 24, "99", "X", dm->GuidStatus24Hora()); // subscribes only
    // Seven days back from 2023-09-29T00:30 gives the 2023-09-22T00:30 lower bound expected below.
    dm->MaquinaSolicitarConsolidadoDia("HX1", 7, "99", "B", dm->GuidStatusbar());
    dm->MaquinaSolicitarProgramasHora("HX1", 1, "700", dm->GuidProgHora());
    dm->MaquinaSolicitarAlarme("HX1", 24, dm->GuidAlarme());
    // GETALARME is the last request sent, so waiting for it lets the earlier ones arrive, in the
    // order the comparison below expects.
    QVERIFY(probe.WaitFor("/IoT/HX1/GETALARME"));
    QStringList vistos;
    for (const auto &msg : probe.Messages)
      if (msg.Topic.startsWith("/IoT/HX1/"))
        vistos << msg.Topic + " " + QString::fromUtf8(msg.Payload);
    QCOMPARE(vistos, (QStringList{"/IoT/HX1/GETRESUMO /IoT/" + g +
                                      "|99|2023-09-28T23:30:00.000Z|2023-09-29T00:30:00.000Z",
                                  "/IoT/HX1/GETCONSOLIDADO D|B|/IoT/" + dm->GuidStatusbar() +
                                      "|99|2023-09-22T00:30:00.000Z|2023-09-29T00:30:00.000Z",
                                  "/IoT/HX1/GETPROGRAMA /IoT/" + dm->GuidProgHora() +
                                      "|700|2023-09-28T23:30:00.000Z|2023-09-29T00:30:00.000Z",
                                  "/IoT/HX1/GETALARME /IoT/" + dm->GuidAlarme() +
                                      "|2023-09-28T00:30:00.000Z|2023-09-29T00:30:00.000Z"}));

    // The reply topics are subscribed, the bad chart kind's included; answers reach the dispatch.
    TFakeScreenHost host;
    // Puts the fake host on its dashboard, so accepted replies are recorded in host.Dash.Calls.
    host.Atual = TFakeScreenHost::Dashboard;
    dm->SetScreenHost(&host);
    // A reply on the rejected request's identifier, to show that its topic was subscribed although
    // nothing was published.
    QVERIFY(probe.Publish("/IoT/" + dm->GuidStatus24Hora(), "ACTIVE|10"));
    QVERIFY(probe.Publish("/IoT/" + g, "ACTIVE|100"));
    QVERIFY(ORBWaitUntil([&] { return host.Dash.Calls.size() == 2; }));
    // Both the 24-hour and the one-hour status replies are drawn as pie entries.
    QCOMPARE(host.Dash.Calls, (QStringList{"Pizza:ACTIVE|10", "Pizza:ACTIVE|100"}));

    // Renewed identifiers: the old reply topics are unsubscribed. A message on an old topic
    // followed by one on a new one: only the new one arrives.
    QSignalSpy recebidas(dm->MQTTClient, &TORBMQTTClient::OnPublishReceived);
    // Renews the identifiers: new reply topics for later requests, and the old ones unsubscribed.
    dm->RenovarGuids();
    QVERIFY(g != dm->GuidStatusHora());
    dm->MaquinaSolicitarResumo("HX1", 1, "99", dm->GuidStatusHora());
    // Waits for the GETRESUMO that carries the new identifier, so the new reply topic, subscribed
    // before the request went out, is in place before the replies below.
    QVERIFY(probe.WaitFor("/IoT/HX1/GETRESUMO", 5000, dm->GuidStatusHora().toUtf8()));
    QVERIFY(probe.Publish("/IoT/" + g, "ACTIVE|1"));
    QVERIFY(probe.Publish("/IoT/" + dm->GuidStatusHora(), "ACTIVE|2"));
    QVERIFY(ORBWaitUntil([&] { return host.Dash.Calls.size() == 3; }));
    // Gives a late delivery on the old topic time to appear before the checks.
    QTest::qWait(100);
    QCOMPARE(host.Dash.Calls.last(), QStringLiteral("Pizza:ACTIVE|2"));
    // One signal only: the old-topic message never reached the client at all, so it was not merely
    // dropped by the dispatch.
    QCOMPARE(recebidas.size(), 1);
    // Index 3 of the signal's arguments is the topic, the same place it takes in
    // MQTTClientPublishReceived.
    QCOMPARE(recebidas.first().at(3).toString(), "/IoT/" + dm->GuidStatusHora());
  }

  // A reply on an identifier that was renewed is dropped by the dispatch, even when the broker
  // delivered it before the unsubscription took effect.
  void dispatchDropsRepliesOnOldIdentifiers() {
    // This module is never connected; replies are injected straight into
    // MQTTClientPublishReceived.
    auto dm = NovoDM();
    TFakeScreenHost host;
    host.Atual = TFakeScreenHost::Dashboard;
    // The dashboard serial and the added machine's serial match, so a reply that is accepted could
    // reach the dashboard or the machine's data.
    host.Dash.Serial = "S1";
    dm->SetScreenHost(&host);
    auto *m = new TMaquina;
    m->SetSerial("S1");
    dm->MaquinaAdicionar(m);
    // All thirteen reply identifiers before renewal.
    const QStringList antes{
        dm->GuidAlarme(),      dm->GuidProgHora(),          dm->GuidProg24Hora(),   dm->GuidProg7Dias(),
        dm->GuidProg30Dias(),  dm->GuidStatusHora(),        dm->GuidStatus24Hora(), dm->GuidStatusbar(),
        dm->GuidStatus7Dias(), dm->GuidStatusBarra24Hora(), dm->GuidStatus30Dias(), dm->GuidPotLinha(),
        dm->GuidPotBarra()};
    dm->RenovarGuids();
    const QStringList depois{
        dm->GuidAlarme(),      dm->GuidProgHora(),          dm->GuidProg24Hora(),   dm->GuidProg7Dias(),
        dm->GuidProg30Dias(),  dm->GuidStatusHora(),        dm->GuidStatus24Hora(), dm->GuidStatusbar(),
        dm->GuidStatus7Dias(), dm->GuidStatusBarra24Hora(), dm->GuidStatus30Dias(), dm->GuidPotLinha(),
        dm->GuidPotBarra()};
    // Braced, upper-case hexadecimal in 8-4-4-4-12 groups.
    const QRegularExpression forma("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    QSet<QString> todos;
    for (const QString &g : antes + depois) {
      QVERIFY2(forma.match(g).hasMatch(), qPrintable(g));
      todos.insert(g);
    }
    // The 26 identifiers are all different: renewal changes each one, and none repeats another.
    QCOMPARE(todos.size(), antes.size() + depois.size());
    for (const QString &g : antes)
      dm->MQTTClientPublishReceived(nullptr, 0, "ACTIVE|1\r\nSTOP|2", "/IoT/" + g);
    QVERIFY(host.Dash.Calls.isEmpty());
    QVERIFY(m->Dados().isEmpty());
    for (const QString &g : depois)
      dm->MQTTClientPublishReceived(nullptr, 0, "x", "/IoT/" + g);
    // Each new identifier, even with the payload "x", produces exactly one dashboard call, so 13
    // in all.
    QCOMPARE(host.Dash.Calls.size(), depois.size());
  }
};

QTEST_GUILESS_MAIN(TstHistoryRequests)
#include "tst_historyrequests.moc"
