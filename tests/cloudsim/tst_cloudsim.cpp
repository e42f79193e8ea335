// The simulator through the real broker: retained content of every layout kind, the device
// stream after a registration, GET answers, the token collector and each failure mode.
#include "ORBChartTexto.h"
#include "ORBDeploy.h"
#include "ORBMQTTClient.h"
#include "ORBServerMethodLib.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
// Serials given to the simulator. Their leading letters decide how the tests find a layout: M uses
// the standard sensor model, P a layout per serial, T a model named per serial, and AB a model
// named for the prefix.
const QStringList KSerials{"M1000001", "S1000001", "P1000001", "T1000001", "AB100001", "AB200002"};

// Most restarts use these arguments: 12 machines, rate 200, seed 5, metadata changes off, and
// every serial in KSerials. Tests raise the rate by replacing the element "200", so no other
// element may equal it.
QStringList DefaultArgs() {
  QStringList A{"--machines", "12", "--rate", "200", "--seed", "5", "--metadata-every", "0"};
  for (const QString &S : KSerials)
    A << "--serial" << S;
  return A;
}

// What the dashboard would refuse in a layout text; empty when it builds completely.
QString LayoutProblem(const QString &ALayout) {
  // Items are split on '|' and fields on ';'. Field 0 is the group, field 1 the key and field 3
  // the kind, from 1 to 12. A trailing '|' leaves an empty last item, which fails the four-field
  // rule.
  if (ALayout.trimmed().isEmpty())
    return "empty layout";
  QSet<QString> Closed;
  QString Open;
  for (const QString &Item : ALayout.split('|')) {
    const QStringList F = Item.split(';');
    if (F.size() < 4)
      return "item with fewer than four fields: " + Item;
    bool Ok = false;
    const int Kind = F[3].toInt(&Ok);
    if (!Ok || Kind < 1 || Kind > 12)
      return "bad kind in " + Item;
    // The interval is checked only on kind 11 items that have a ninth field. It must be 0 to
    // 86399, so a full day of 86400 is refused.
    if (F.size() >= 9 && Kind == 11) {
      const int Interval = F[8].toInt(&Ok);
      if (!Ok || Interval < 0 || Interval >= 86400)
        return "bad interval in " + Item;
    }
    // Kinds 1 to 5 and 12 form groups that must be contiguous. Kinds 4 and 5 are grouped under
    // "V:" and the rest under "P:", so one field 0 can name one group of each. Other kinds neither
    // open nor close a group, so they may sit inside one. Example: with A (kind 5), then B (kind
    // 5), then A (kind 5), the B item closes A and the third item fails.
    const bool Shared = Kind <= 5 || Kind == 12;
    const QString Group = (Kind == 4 || Kind == 5 ? "V:" : "P:") + F[0];
    if (Shared && Group != Open) {
      if (Closed.contains(Group))
        return "group comes back after another: " + F[0];
      if (!Open.isEmpty())
        Closed.insert(Open);
      Open = Group;
    }
  }
  return {};
}

// Returns a null image when the Base64 has any character outside its alphabet, because of the
// abort flag, or when the decoded bytes are no image QImage can read.
QImage Photo(const QByteArray &APayload) {
  // Decoding skips line breaks: strip them as the client's decoder does.
  QByteArray B = APayload;
  B.replace("\r\n", "");
  auto R = QByteArray::fromBase64Encoding(B, QByteArray::AbortOnBase64DecodingErrors);
  return R ? QImage::fromData(*R) : QImage();
}

bool IsUtf8(const QByteArray &A) {
  QStringDecoder D(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString Text = D.decode(A); // decoding happens on the conversion
  return !D.hasError();
}

// The payload is the device topic, then '|', then the current UTC time with milliseconds and a
// trailing Z.
QByteArray Registration(const QString &ADevice) {
  return ("/IoT/" + ADevice + "|" + QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss.zzzZ"))
      .toUtf8();
}

// Subscribes and waits up to 3 s for the topic. Returns the earliest payload the probe holds for
// it, which after a new subscription is the broker's retained copy. Returns empty when nothing
// arrives.
QByteArray Retained(TORBTestProbe &AProbe, const QString &ATopic) {
  if (!AProbe.Subscribe(ATopic) || !AProbe.WaitFor(ATopic, 3000))
    return {};
  return AProbe.On(ATopic).constFirst().Payload;
}
} // namespace

// FSim lives across tests and is replaced only by Restart, so each test sees the simulator left by
// the last restart before it. FProbe is rebuilt for every test.
class TTestCloudSim : public QObject {
  Q_OBJECT
  std::unique_ptr<TORBTestCloudSim> FSim;
  std::unique_ptr<TORBTestProbe> FProbe;
  // Holds the @FILE inputs made in commandLine_data. It lives as long as the test object, so the
  // files still exist when the rows run.
  QTemporaryDir FArquivos;

  bool Restart(const QStringList &AArgs) {
    // The old simulator is destroyed before the new one is built, so two never run together. A
    // failed start is logged with the simulator's error text and reported through the return
    // value.
    FSim.reset();
    FSim = std::make_unique<TORBTestCloudSim>(AArgs);
    if (!FSim->Start())
      qWarning("%s", qPrintable(FSim->ErrorText()));
    return FSim->Running();
  }

private slots:
  void initTestCase() {
    QVERIFY(TORBTestBroker::Instance().Running());
    QVERIFY(Restart(DefaultArgs()));
  }

  void init() {
    // A fresh connection per test, so its message lists hold only this test's traffic.
    FProbe = std::make_unique<TORBTestProbe>();
    QVERIFY(FProbe->Connect());
  }

  void cleanup() { FProbe.reset(); }

  // Exit code 2 marks an argument refused as given, including an @FILE that does not exist. Exit
  // code 1 marks a database spec that is read but too short, whether typed or taken from a file.
  void commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("credentials") << QStringList{"--print-credentials"} << 0;
    QTest::newRow("unknown failure mode") << QStringList{"--failure", "slow"} << 2;
    QTest::newRow("port zero") << QStringList{"--port", "0"} << 2;
    QTest::newRow("serial with a slash") << QStringList{"--serial", "M1/DADOS"} << 2;
    QTest::newRow("negative rate") << QStringList{"--rate", "-1"} << 2;
    QTest::newRow("database spec too short") << QStringList{"--mariadb", "127.0.0.1:3307"} << 1;
    // "@FILE" keeps a password off the command line: the value is FILE's first line.
    const QString Curta = FArquivos.filePath("curta.db");
    QFile F(Curta);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("127.0.0.1:3307\n");
    F.close();
    QTest::newRow("database spec from a file, too short") << QStringList{"--mariadb", "@" + Curta} << 1;
    QTest::newRow("database spec file missing")
        << QStringList{"--mariadb", "@" + FArquivos.filePath("nenhum.db")} << 2;
    QTest::newRow("password file missing") << QStringList{"--password", "@" + FArquivos.filePath("nenhum")}
                                           << 2;
  }

  void commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QProcess P;
    P.start(ORB_CLOUDSIM_PATH, args);
    QVERIFY(P.waitForFinished(10000));
    QCOMPARE(P.exitCode(), exitCode);
    // The credentials must come out as three "user password" lines, in this order: cloud, local,
    // then alternate.
    if (args.first() == "--print-credentials") {
      const QString Expected = QString("%1 %2\n%3 %4\n%5 %6\n")
                                   .arg(ORBDeploy::CloudUser, ORBDeploy::CloudPassword, ORBDeploy::LocalUser,
                                        ORBDeploy::LocalPassword, ORBDeploy::AltUser, ORBDeploy::AltPassword);
      QCOMPARE(QString::fromUtf8(P.readAllStandardOutput()), Expected);
    }
  }

  // Each topic's retained text must match its regex. An INFO has four ';' fields, and the second
  // may be empty. A chart text starts with two timestamps and then has entries whose numbers use
  // '.' decimals. Example: a C1 text is start|end followed by five entries like "ACTIVE;62.5".
  void retainedTexts_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("version") << "/App/Torvane/Versao/Windows"
                             << "^2\\.1\\.17\\.95$";
    QTest::newRow("model of the default machine") << "/IoT/TC9MYVUY/MODELO"
                                                  << "^MDLTPADRAO$";
    QTest::newRow("INFO of the default machine") << "/IoT/TC9MYVUY/INFO"
                                                 << "^[^;]+;[^;]*;[^;]+;[^;]+$";
    for (const QString &S : KSerials)
      QTest::addRow("INFO of %s", qPrintable(S)) << "/IoT/" + S + "/INFO"
                                                 << "^[^;]+;[^;]*;[^;]+;[^;]+$";
    // Chart texts: "start|end|entry|...", decimals with ".".
    const QString Data = "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d";
    const QString Periodo = "^" + Data + "\\|" + Data;
    QTest::newRow("C1 of a standard sensor: state shares")
        << "/IoT/M1000001/C1" << Periodo + "(\\|[A-Z ]+;\\d+\\.\\d){5}$";
    // D1 holds three entries, each a name and three numbers. HORIMETRO holds seven "dd/dd;n.n"
    // entries.
    QTest::newRow("D1 of a standard sensor: states per shift")
        << "/IoT/M1000001/D1" << Periodo + "(\\|[^;|]+(;\\d+\\.\\d){3}){3}$";
    QTest::newRow("HORIMETRO of a standard sensor: hours per day")
        << "/IoT/M1000001/HORIMETRO" << Periodo + "(\\|\\d\\d/\\d\\d;\\d+\\.\\d){7}$";
    QTest::newRow("model of a T serial") << "/IoT/T1000001/MODELO"
                                         << "^\\S+$";
    QTest::newRow("model of a prefix") << "/IoT/PREFIXO/AB"
                                       << "^\\S+$";
  }

  void retainedTexts() {
    QFETCH(QString, topic);
    QFETCH(QString, pattern);
    const QString Text = QString::fromUtf8(Retained(*FProbe, topic));
    QVERIFY2(QRegularExpression(pattern).match(Text).hasMatch(), qPrintable(topic + " = " + Text));
  }

  // Pie, bars and line need a whole payload: they sit in the standard sensor's layout only,
  // keyed by its C1, D1 and HORIMETRO topics, and those texts parse as the widgets read them.
  void chartItemsAreFedFromWholePayloadTopics() {
    const QString L = QString::fromUtf8(Retained(*FProbe, "/MODELO/EEJJALB6U2IFK33/LAYOUT"));
    QCOMPARE(LayoutProblem(L), QString());
    QMap<QString, QString> Graficos; // kind -> key
    // Keeps, for kinds 7, 8 and 9, the key from field 1. A later item of the same kind overwrites
    // an earlier one.
    for (const QString &Item : L.split('|'))
      if (const QString K = Item.section(';', 3, 3); K == "7" || K == "8" || K == "9")
        Graficos.insert(K, Item.section(';', 1, 1));
    QCOMPARE(Graficos, (QMap<QString, QString>{{"7", "C1"}, {"8", "D1"}, {"9", "HORIMETRO"}}));
    const auto Pizza = ORBChartTexto::LerPizza(QString::fromUtf8(Retained(*FProbe, "/IoT/M1000001/C1")));
    QVERIFY(Pizza && Pizza->Periodo && Pizza->Valores.size() == 5);
    // The five shares of C1 must add up to 100 within 0.5, which leaves room for rounding of
    // one-decimal values.
    double Soma = 0;
    for (const auto &V : Pizza->Valores)
      Soma += V.Value;
    QVERIFY(qAbs(Soma - 100) < 0.5);
    const auto Barras = ORBChartTexto::LerBarras(QString::fromUtf8(Retained(*FProbe, "/IoT/M1000001/D1")));
    // D1 gives nine values: three shifts with three numbers each, as the D1 pattern in
    // retainedTexts_data expects.
    QVERIFY(Barras && Barras->Periodo && Barras->Valores.size() == 9);
    const auto Linha =
        ORBChartTexto::LerLinha(QString::fromUtf8(Retained(*FProbe, "/IoT/M1000001/HORIMETRO")));
    QVERIFY(Linha && Linha->Periodo && Linha->Valores.size() == 7);
    // No other layout has a chart item a DADOS line would have to feed.
    for (const char *S : {"P1000001", "T1000001", "AB100001"}) {
      // A P serial keeps its layout under its own topic. A T serial's model id comes from its
      // MODELO topic and an AB serial's from the prefix topic; that layout then sits under
      // /MODELO/<model>/LAYOUT.
      const QString Topico =
          QString(S).startsWith('P')
              ? QString("/IoT/%1/LAYOUT").arg(S)
              : "/MODELO/" +
                    QString::fromUtf8(Retained(*FProbe, QString(S).startsWith('T')
                                                            ? QString("/IoT/%1/MODELO").arg(S)
                                                            : QString("/IoT/PREFIXO/AB"))) +
                    "/LAYOUT";
      for (const QString &Item : QString::fromUtf8(Retained(*FProbe, Topico)).split('|'))
        QVERIFY2(!QStringList({"7", "8", "9"}).contains(Item.section(';', 3, 3)), qPrintable(Item));
    }
  }

  // Layout and photo of each kind, found the way the client finds them.
  void layoutAndPhotoByKind_data() {
    QTest::addColumn<QString>("layoutTopic");
    QTest::addColumn<QString>("photoTopic");
    QTest::addColumn<QString>("modelTopic"); // where the model id comes from, if any
    // A "<m>" in a topic is replaced in the test by the model id read from modelTopic. Rows with
    // an empty modelTopic use their topics as written.
    QTest::newRow("per serial") << "/IoT/P1000001/LAYOUT"
                                << "/IoT/P1000001/FOTO"
                                << "";
    QTest::newRow("standard sensor") << "/MODELO/EEJJALB6U2IFK33/LAYOUT"
                                     << "/IoT/M1000001/FOTO"
                                     << "";
    QTest::newRow("model named per serial") << "/MODELO/<m>/LAYOUT"
                                            << "/MODELO/<m>/FOTO"
                                            << "/IoT/T1000001/MODELO";
    QTest::newRow("model named per prefix") << "/MODELO/<m>/LAYOUT"
                                            << "/MODELO/<m>/FOTO"
                                            << "/IoT/PREFIXO/AB";
    QTest::newRow("default machine") << "/MODELO/<m>/LAYOUT"
                                     << "/MODELO/<m>/FOTO"
                                     << "/IoT/TC9MYVUY/MODELO";
  }

  void layoutAndPhotoByKind() {
    QFETCH(QString, layoutTopic);
    QFETCH(QString, photoTopic);
    QFETCH(QString, modelTopic);
    if (!modelTopic.isEmpty()) {
      const QString Model = QString::fromUtf8(Retained(*FProbe, modelTopic));
      // An empty model id would turn the topics into "/MODELO//LAYOUT", so the row fails here
      // instead.
      QVERIFY(!Model.isEmpty());
      layoutTopic.replace("<m>", Model);
      photoTopic.replace("<m>", Model);
    }
    const QString Layout = QString::fromUtf8(Retained(*FProbe, layoutTopic));
    QCOMPARE(LayoutProblem(Layout), QString());
    const QImage Img = Photo(Retained(*FProbe, photoTopic));
    QVERIFY2(!Img.isNull(), qPrintable(photoTopic));
    QVERIFY(Img.width() > 0 && Img.height() > 0);
  }

  void photosDifferPerMachine() {
    const QImage A = Photo(Retained(*FProbe, "/IoT/P1000001/FOTO"));
    const QImage B = Photo(Retained(*FProbe, "/IoT/M1000001/FOTO"));
    QVERIFY(!A.isNull() && !B.isNull());
    // Images with different pixels or size compare unequal, so the per-serial machine and the
    // standard sensor must not share a picture.
    QVERIFY(A != B);
  }

  void registrationStartsDeviceStream_data() {
    QTest::addColumn<QString>("serial");
    QTest::newRow("standard sensor") << "M1000001";
    QTest::newRow("per serial") << "P1000001";
    QTest::newRow("serial the simulator did not know") << "XZ990001";
  }

  void registrationStartsDeviceStream() {
    QFETCH(QString, serial);
    // The device topic is "/IoT/DEV<serial>". The registration is sent retained at QoS 1 on the
    // serial's SUBSCRIBE topic.
    const QString Device = "DEV" + serial;
    QVERIFY(FProbe->Subscribe("/IoT/" + Device));
    QVERIFY(FProbe->Publish("/IoT/" + serial + "/SUBSCRIBE", Registration(Device), true, 1));
    // The state comes at once; alarms follow with the stream (200 per second, half of them
    // for registered machines).
    QVERIFY(FProbe->WaitFor("/IoT/" + Device, 3000, "STATUS|" + serial.toUtf8() + "|"));
    QVERIFY(FProbe->WaitFor("/IoT/" + Device, 8000, "ALARME|" + serial.toUtf8() + "|"));
    // Every line on the device topic must be either a state of -1, 0 or 1 or one of the two alarm
    // texts for this serial.
    const QRegularExpression Line("^(STATUS\\|" + serial + "\\|(-1|0|1)|ALARME\\|" + serial +
                                  "\\|(Spindle overload|NORMAL))$");
    for (const auto &M : FProbe->On("/IoT/" + Device))
      QVERIFY2(Line.match(QString::fromUtf8(M.Payload)).hasMatch(), M.Payload.constData());
    // A serial typed by a user gets its retained content when it is registered.
    QVERIFY(!Retained(*FProbe, "/IoT/" + serial + "/INFO").isEmpty());
  }

  // A registration must not make the simulator publish on topics other than a device topic.
  void badRegistrationIgnored_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("wildcard") << QByteArray("/IoT/#|2026-01-01T00:00:00.000Z");
    QTest::newRow("deeper topic") << QByteArray("/IoT/S1000001/DADOS|2026-01-01T00:00:00.000Z");
    QTest::newRow("not under /IoT/") << QByteArray("/other/DEV|2026-01-01T00:00:00.000Z");
    QTest::newRow("token topic") << QByteArray("/IoT/TOKEN|2026-01-01T00:00:00.000Z");
  }

  void badRegistrationIgnored() {
    QFETCH(QByteArray, payload);
    // Output lines already written are skipped, so only lines that follow this publish are
    // checked.
    const int From = int(FSim->Output().size());
    // Sent without retain, so the broker keeps no copy of the bad registration for later
    // subscribers.
    QVERIFY(FProbe->Publish("/IoT/S1000001/SUBSCRIBE", payload, false, 1));
    QVERIFY(FSim->WaitForLine("ignored registration of S1000001", 3000, From));
    for (const QString &L : FSim->Output().mid(From))
      QVERIFY2(!L.startsWith("registered S1000001"), qPrintable(L));
  }

  // Answers come on DADOS as "KEY|digits". Blanks around the key are trimmed, a leading underscore
  // is dropped, and a key that no layout shows is still answered. Example: " MPPH " is answered by
  // a line like "MPPH|12".
  void getAnswersOnDados_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("answer");
    QTest::newRow("layout key") << "M1000001" << QByteArray("PPH") << "^PPH\\|\\d+$";
    QTest::newRow("key with blanks") << "M1000001" << QByteArray(" MPPH ") << "^MPPH\\|\\d+$";
    QTest::newRow("key with underscore") << "TC9MYVUY" << QByteArray("_C1") << "^C1\\|\\d+$";
    QTest::newRow("key no layout shows") << "P1000001" << QByteArray("NOVO") << "^NOVO\\|\\d+$";
  }

  void getAnswersOnDados() {
    QFETCH(QString, serial);
    QFETCH(QByteArray, key);
    QFETCH(QString, answer);
    const QString Dados = "/IoT/" + serial + "/DADOS";
    QVERIFY(FProbe->Subscribe(Dados));
    QVERIFY(FProbe->Publish("/IoT/" + serial + "/GET", key));
    const QRegularExpression Re(answer);
    // Any matching line passes, since other lines may reach DADOS too.
    QVERIFY(ORBWaitUntil(
        [&] {
          for (const auto &M : FProbe->On(Dados))
            if (Re.match(QString::fromUtf8(M.Payload)).hasMatch())
              return true;
          return false;
        },
        3000));
  }

  void tokenLinesRecorded() {
    // The third line holds a real newline. The log stores it as a backslash and an n, so each
    // published line stays one record. The test waits for the simulator's echo of that last line
    // before it reads the log file.
    const QList<QByteArray> Lines{"tok-1|5F0C|-1", "ADD|5F0C|M1000001|tok-1", "línea\nquebrada"};
    const int From = int(FSim->Output().size());
    for (const QByteArray &L : Lines)
      QVERIFY(FProbe->Publish("/IoT/TOKEN", L, false, 1));
    QVERIFY(FSim->WaitForLine("token línea\\nquebrada", 3000, From));
    QFile Log(FSim->TokenLogPath());
    QVERIFY(Log.open(QIODevice::ReadOnly));
    const QStringList Got = QString::fromUtf8(Log.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(Got, QStringList({"tok-1|5F0C|-1", "ADD|5F0C|M1000001|tok-1", "línea\\nquebrada"}));
  }

  // Alarm lines also go to the alarm-queue topic that the machine's layout names.
  void alarmQueueOfTheLayout() {
    QStringList Args = DefaultArgs();
    Args[Args.indexOf("200")] = "400";
    QVERIFY(Restart(Args));
    QString Serial, Queue;
    // Takes the first serial whose layout has a kind 6 item and uses that item's key as the queue
    // name. P serials use their own layout topic. T and AB serials use a model layout found
    // through MODELO or the two-letter prefix topic. M serials are skipped.
    for (const QString &S : KSerials) {
      QString LayoutTopic = "/IoT/" + S + "/LAYOUT";
      if (S.startsWith('T') || S.startsWith('A'))
        LayoutTopic = "/MODELO/" +
                      QString::fromUtf8(Retained(*FProbe, S.startsWith('T') ? "/IoT/" + S + "/MODELO"
                                                                            : "/IoT/PREFIXO/" + S.left(2))) +
                      "/LAYOUT";
      else if (!S.startsWith('P'))
        continue; // the default layout has no alarm block
      for (const QString &Item : QString::fromUtf8(Retained(*FProbe, LayoutTopic)).split('|'))
        if (Item.section(';', 3, 3) == "6")
          Queue = Item.section(';', 1, 1);
      if (!Queue.isEmpty()) {
        Serial = S;
        break;
      }
    }
    QVERIFY2(!Serial.isEmpty(), "no simulated layout with an alarm block");
    const QString Topic = "/IoT/" + Serial + "/" + Queue;
    QVERIFY(FProbe->Subscribe(Topic));
    // Registering a device starts this serial's stream. The queue must then carry both an alarm
    // line and a "[vazio]" line.
    QVERIFY(FProbe->Publish("/IoT/" + Serial + "/SUBSCRIBE", Registration("ALARMQ"), true, 1));
    QVERIFY(FProbe->WaitFor(Topic, 8000, "Spindle overload"));
    QVERIFY(FProbe->WaitFor(Topic, 8000, "[vazio]"));
  }

  void failureDuplicate() {
    // No serials are passed, so the GET goes to the default machine TC9MYVUY. The duplicate mode
    // must send its one answer exactly twice.
    QVERIFY(Restart({"--rate", "0", "--failure", "duplicate"}));
    QVERIFY(FProbe->Subscribe("/IoT/TC9MYVUY/DADOS"));
    QVERIFY(FProbe->Publish("/IoT/TC9MYVUY/GET", "PPD"));
    QVERIFY(ORBWaitUntil([&] { return FProbe->On("/IoT/TC9MYVUY/DADOS").size() >= 2; }, 3000));
    // The extra 300 ms gives a third copy time to arrive before the count is checked.
    QTest::qWait(300);
    const auto Got = FProbe->On("/IoT/TC9MYVUY/DADOS");
    QCOMPARE(Got.size(), 2);
    QCOMPARE(Got[0].Payload, Got[1].Payload);
    QVERIFY(Got[0].Payload.startsWith("PPD|"));
  }

  void failureLate() {
    QVERIFY(Restart({"--rate", "0", "--failure", "late"}));
    QVERIFY(FProbe->Subscribe("/IoT/TC9MYVUY/DADOS"));
    QStringList Sent;
    // Ten GETs, K0 to K9, are sent in order. Every key must be answered, but not in the order
    // sent.
    for (int I = 0; I < 10; ++I) {
      Sent << QString("K%1").arg(I);
      QVERIFY(FProbe->Publish("/IoT/TC9MYVUY/GET", Sent.last().toUtf8()));
    }
    QVERIFY(ORBWaitUntil([&] { return FProbe->On("/IoT/TC9MYVUY/DADOS").size() >= 10; }, 5000));
    QStringList Order;
    for (const auto &M : FProbe->On("/IoT/TC9MYVUY/DADOS"))
      Order << QString::fromUtf8(M.Payload).section('|', 0, 0);
    QCOMPARE(QSet<QString>(Order.begin(), Order.end()), QSet<QString>(Sent.begin(), Sent.end()));
    QVERIFY2(Order != Sent, "ten answers delayed at random came back in request order");
  }

  // Two wildcard subscriptions, under /IoT and under /MODELO, catch every bad payload whatever its
  // topic.
  void failureMalformed() {
    QStringList Args = DefaultArgs();
    Args << "--failure"
         << "malformed";
    Args[Args.indexOf("200")] = "400";
    QVERIFY(Restart(Args));
    QVERIFY(FProbe->Subscribe("/IoT/#"));
    QVERIFY(FProbe->Subscribe("/MODELO/#"));
    QVERIFY(FProbe->Publish("/IoT/M1000001/SUBSCRIBE", Registration("MALF"), true, 1));
    // Seen scans every message the probe has kept since the subscriptions, since none are cleared,
    // for up to 10 s per predicate.
    auto Seen = [&](const std::function<bool(const TORBTestProbe::TMsg &)> &APred) {
      return ORBWaitUntil(
          [&] {
            for (const auto &M : FProbe->Messages)
              if (APred(M))
                return true;
            return false;
          },
          10000);
    };
    QVERIFY2(Seen([](const auto &M) { return !IsUtf8(M.Payload); }), "no payload that is not UTF-8");
    QVERIFY2(Seen([](const auto &M) { return M.Topic == "/IoT/MALF" && M.Payload.split('|').size() < 3; }),
             "no device line with missing fields");
    // A FOTO without '@' is Base64 that decodes but yields no picture. A FOTO with '@' has a
    // character outside the Base64 alphabet. This keeps the two cases apart.
    QVERIFY2(Seen([](const auto &M) {
               return M.Topic.endsWith("/FOTO") && !M.Payload.contains('@') && Photo(M.Payload).isNull();
             }),
             "no FOTO that decodes to bytes that are no picture");
    QVERIFY2(Seen([](const auto &M) { return M.Topic.endsWith("/FOTO") && M.Payload.contains('@'); }),
             "no FOTO with bad Base64");
    QVERIFY2(Seen([](const auto &M) {
               return M.Topic.endsWith("/LAYOUT") && !LayoutProblem(QString::fromUtf8(M.Payload)).isEmpty();
             }),
             "no garbage LAYOUT");
    // The good content stays retained for a newcomer.
    TORBTestProbe Late;
    QVERIFY(Late.Connect());
    QVERIFY(!Photo(Retained(Late, "/IoT/M1000001/FOTO")).isNull());
  }

  void failureDrop() {
    // Only the default machine runs. The drop mode makes the simulator lose its broker connection,
    // which it logs.
    QVERIFY(Restart({"--rate", "100", "--failure", "drop"}));
    QVERIFY(FProbe->Subscribe("/IoT/DROPDEV"));
    QVERIFY(FProbe->Publish("/IoT/TC9MYVUY/SUBSCRIBE", Registration("DROPDEV"), true, 1));
    QVERIFY(FSim->WaitForLine("connection lost", 8000));
    // Index of the last "connection lost" line. Waiting for "connected to" from there ignores the
    // connection made at start-up.
    const int Lost = int(FSim->Output().lastIndexOf(QRegularExpression("^connection lost")));
    QVERIFY(FSim->WaitForLine("connected to", 8000, Lost));
    // Counts the messages held so far, so only lines after the reconnection can end the wait.
    const qsizetype Before = FProbe->On("/IoT/DROPDEV").size();
    QVERIFY2(ORBWaitUntil([&] { return FProbe->On("/IoT/DROPDEV").size() > Before; }, 5000),
             "the stream did not resume after the reconnection");
  }

  void thousandsOfMachines() {
    // First gathers the INFO topics already retained, within 200 ms. The 3000-machine simulator is
    // then judged only by topics not seen before.
    QVERIFY(FProbe->Subscribe("/IoT/+/INFO"));
    QTest::qWait(200);
    QSet<QString> Known;
    for (const auto &M : FProbe->Messages)
      if (M.Topic.endsWith("/INFO"))
        Known.insert(M.Topic);
    QVERIFY(Restart({"--machines", "3000", "--rate", "500", "--seed", "77"}));
    TORBTestProbe After;
    QVERIFY(After.Connect());
    QVERIFY(After.Subscribe("/IoT/+/INFO"));
    QSet<QString> New;
    QVERIFY(ORBWaitUntil(
        [&] {
          for (const auto &M : After.Messages)
            if (!Known.contains(M.Topic))
              New.insert(M.Topic);
          // Messages are cleared after each pass, so each one is looked at once while New keeps
          // growing.
          After.Messages.clear();
          return New.size() >= 2999; // the default machine was there before
        },
        20000));
  }

  // The live stream of a registered machine: values with "." decimals, progress values
  // around and above 100, gauge values outside the scale, and the header's own keys (the
  // photo as a parameter document whose FOTO holds a picture).
  void streamFeedsEveryWidgetKind() {
    // One generated machine plus three P serials. Each serial is registered as device FEED on its
    // own SUBSCRIBE topic while its DADOS topic is watched.
    QVERIFY(Restart({"--machines", "1", "--rate", "400", "--seed", "5", "--metadata-every", "0", "--serial",
                     "P1000001", "--serial", "P1000002", "--serial", "P1000003"}));
    for (const char *S : {"P1000001", "P1000002", "P1000003"}) {
      QVERIFY(FProbe->Subscribe(QString("/IoT/%1/DADOS").arg(S)));
      QVERIFY(FProbe->Publish(QString("/IoT/%1/SUBSCRIBE").arg(S), Registration("FEED"), true, 1));
    }
    QHash<QString, QList<double>> Numeros;
    QSet<QString> Cabecalho;
    QStringList Ruins; // lines a widget could not read as meant
    QImage Foto;
    QVERIFY(ORBWaitUntil(
        [&] {
          for (const auto &M : FProbe->Messages) {
            if (!M.Topic.endsWith("/DADOS"))
              continue;
            const QString Linha = QString::fromUtf8(M.Payload);
            QString Chave = Linha.section('|', 0, 0);
            if (Chave.startsWith('_'))
              Chave.remove(0, 1);
            const QString Valor = Linha.section('|', 1);
            if (QStringList{"NOME", "MODELO", "H1", "FOTO"}.contains(Chave)) {
              Cabecalho.insert(Chave);
              if (Chave == "FOTO") {
                // The FOTO value is a parameter document, and its FOTO parameter holds the image
                // bytes.
                const TJSonIni Ini(Valor);
                if (const TORBMemoryStream *F = Ini.FindParam("FOTO"))
                  Foto = QImage::fromData(F->Data);
              }
              if (Chave == "H1" &&
                  !QStringList({"-1", "0", "1", "OFFLINE", "STOPPED", "ACTIVE", "OK"}).contains(Valor))
                Ruins << Linha;
            } else if (Chave != "PROGRAMA") {
              // Every key except the header keys and PROGRAMA must carry one number with '.'
              // decimals. A failed value is still kept, as 0.
              bool Ok = false;
              Numeros[Chave] << Valor.toDouble(&Ok);
              if (!Ok || Valor.contains(','))
                Ruins << Linha;
            }
          }
          // Each line is parsed only once: the list is cleared after each pass, while Numeros,
          // Cabecalho, Ruins and Foto keep their totals.
          FProbe->Messages.clear();
          const auto Algum = [&](const char *K, auto APred) {
            return std::any_of(Numeros[K].cbegin(), Numeros[K].cend(), APred);
          };
          // The wait ends when all four header keys and a picture have been seen, CARGA has gone
          // both above and below 100, and FEED has had a value with a fraction.
          return Cabecalho.size() == 4 && !Foto.isNull() &&
                 Algum("CARGA", [](double V) { return V > 100; }) &&
                 Algum("CARGA", [](double V) { return V < 100; }) &&
                 Algum("FEED", [](double V) { return V != std::floor(V); });
        },
        20000));
    QCOMPARE(Ruins, QStringList());
  }

  // A standard sensor answers a GET of a chart key on the key's own topic (a DADOS line
  // carries one value field); the alarm block's key is a queue and gets no answer.
  void getOfChartAndAlarmKeys() {
    // Restarts with the default arguments, so the standard sensor and P1000001 exist whatever
    // simulator an earlier test left.
    QVERIFY(Restart(DefaultArgs()));
    QVERIFY(FProbe->Subscribe("/IoT/M1000001/#"));
    QVERIFY(FProbe->Subscribe("/IoT/P1000001/DADOS"));
    // Counts the messages already held for D1, normally the retained text, so the wait needs an
    // answer beyond them.
    const int Antes = int(FProbe->On("/IoT/M1000001/D1").size()); // the retained one
    QVERIFY(FProbe->Publish("/IoT/M1000001/GET", "D1"));
    QVERIFY(ORBWaitUntil([&] { return FProbe->On("/IoT/M1000001/D1").size() > Antes; }, 3000));
    QVERIFY(ORBChartTexto::LerBarras(QString::fromUtf8(FProbe->On("/IoT/M1000001/D1").last().Payload)));
    QString Fila;
    for (const QString &Item : QString::fromUtf8(Retained(*FProbe, "/IoT/P1000001/LAYOUT")).split('|'))
      if (Item.section(';', 3, 3) == "6")
        Fila = Item.section(';', 1, 1);
    QVERIFY(!Fila.isEmpty());
    // Requests the key of the kind 6 item. The later PECAS answer shows both GETs were handled,
    // and no DADOS line may start with the queue key and '|'.
    QVERIFY(FProbe->Publish("/IoT/P1000001/GET", Fila.toUtf8()));
    QVERIFY(FProbe->Publish("/IoT/P1000001/GET", "PECAS")); // answered: the GETs were read
    QVERIFY(FProbe->WaitFor("/IoT/P1000001/DADOS", 3000, "PECAS|"));
    for (const auto &M : FProbe->On("/IoT/P1000001/DADOS"))
      QVERIFY2(!M.Payload.startsWith(Fila.toUtf8() + '|'), M.Payload.constData());
  }

  // While a machine's layout changes, a GET of the alarm queue of any layout it had is never
  // answered with a number (the client would show it as an alarm line).
  void getOfAnEarlierAlarmQueue() {
    // With rate 0 no stream runs, while the metadata setting makes the layout of P1000001 change
    // during the loop.
    QVERIFY(Restart({"--machines", "1", "--rate", "0", "--seed", "5", "--metadata-every", "0.1", "--serial",
                     "P1000001"}));
    const QString Serial = QStringLiteral("P1000001");
    QVERIFY(FProbe->Subscribe("/IoT/" + Serial + "/LAYOUT"));
    QVERIFY(FProbe->Subscribe("/IoT/" + Serial + "/DADOS"));
    QSet<QString> Filas, Pedidas;
    QElapsedTimer T;
    T.start();
    // For 6 s, every 100 ms, each kind 6 key from any LAYOUT message so far joins Filas. Every key
    // in Filas is then requested again, so the queues of earlier layouts keep being asked for.
    while (T.elapsed() < 6000) {
      for (const auto &M : FProbe->On("/IoT/" + Serial + "/LAYOUT"))
        for (const QString &Item : QString::fromUtf8(M.Payload).split('|'))
          if (Item.section(';', 3, 3) == "6")
            Filas.insert(Item.section(';', 1, 1));
      for (const QString &F : std::as_const(Filas)) {
        QVERIFY(FProbe->Publish("/IoT/" + Serial + "/GET", F.toUtf8()));
        Pedidas.insert(F);
      }
      QTest::qWait(100);
    }
    // At least two queue keys must have been requested, which needs a layout change to a different
    // queue.
    QVERIFY2(Pedidas.size() >= 2, "the layout changed to one with another alarm queue");
    QVERIFY(FProbe->Publish("/IoT/" + Serial + "/GET", "PECAS")); // answered: the GETs were read
    QVERIFY(FProbe->WaitFor("/IoT/" + Serial + "/DADOS", 3000, "PECAS|"));
    for (const auto &M : FProbe->On("/IoT/" + Serial + "/DADOS"))
      QVERIFY2(!Pedidas.contains(QString::fromUtf8(M.Payload).section('|', 0, 0)), M.Payload.constData());
  }

  // The test-only edge machines carry their layouts as written.
  void edgeLayouts() {
    // The six PEDGE layouts must come back exactly, including texts LayoutProblem refuses: a
    // trailing '|', kinds 0 and 13, group A after B, and an interval of 86400.
    QVERIFY(Restart({"--machines", "1", "--rate", "0", "--edge-layouts"}));
    const QStringList Esperados{
        "Dados;TEMP;Temperatura;5;°C|Dados;CARGA;Carga;4;|",
        "Dados;TEMP;Temperatura;5;°C|Nada;NADA0;Zero;0;|Nada;NADA13;Treze;13;|Dados;CARGA;Carga;4;",
        "A;K1;Um;5;|B;K2;Dois;5;|A;K3;Três;5;",
        "Spindle;RPM;Rotação;10;rpm;1;0;12000;20|Eixo;TEMP;Temperatura;10;°C|Carga;CARGALIVE;Carga;11;%",
        "Carga;CARGALIVE;Carga;11;%;0;0;0;0;0|Dados;CARGA;Carga;4;",
        "Carga;CARGALIVE;Carga;11;%;0;0;0;86400;0|Dados;CARGA;Carga;4;"};
    for (int I = 0; I < Esperados.size(); ++I)
      QCOMPARE(
          QString::fromUtf8(Retained(*FProbe, QString("/IoT/PEDGE%1/LAYOUT").arg(I + 1, 2, 10, QChar('0')))),
          Esperados[I]);
  }

  // Now and then a layout, a photo or an INFO version changes; a new INFO version comes
  // after its new photo, so that a client asking again gets the new picture.
  void metadataChanges() {
    // The subtree subscription catches both INFO and FOTO, starting with the retained ones.
    QVERIFY(Restart({"--machines", "1", "--rate", "0", "--metadata-every", "0.2", "--serial", "M1000001"}));
    QVERIFY(FProbe->Subscribe("/IoT/M1000001/#"));
    QVERIFY(FProbe->Publish("/IoT/M1000001/SUBSCRIBE", Registration("META"), true, 1));
    QVERIFY(ORBWaitUntil([&] { return FProbe->On("/IoT/M1000001/INFO").size() >= 3; }, 15000));
    const auto Infos = FProbe->On("/IoT/M1000001/INFO");
    // The last field of an INFO is its version. It must equal the number of INFO messages seen, so
    // versions start at 1 and rise by one with no gaps.
    QCOMPARE(QString::fromUtf8(Infos.last().Payload).section(';', 3).toInt(), Infos.size());
    QVERIFY(FProbe->On("/IoT/M1000001/FOTO").size() >= Infos.size()); // each version its photo
    TORBTestProbe Novo; // a newcomer gets the newest photo and INFO
    QVERIFY(Novo.Connect());
    // A probe connecting now must get, as its retained INFO, the version the watching probe saw
    // last.
    QCOMPARE(QString::fromUtf8(Retained(Novo, "/IoT/M1000001/INFO")).section(';', 3).toInt(),
             QString::fromUtf8(FProbe->On("/IoT/M1000001/INFO").last().Payload).section(';', 3).toInt());
  }
};

QTEST_GUILESS_MAIN(TTestCloudSim)
#include "tst_cloudsim.moc"
