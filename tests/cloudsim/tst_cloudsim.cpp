// The simulator through the real broker: retained content of every layout kind, the device
// stream after a registration, GET answers, the token collector and each failure mode.
#include "ORBDeploy.h"
#include "ORBMQTTClient.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QtTest>
#include <memory>

namespace {
const QStringList KSerials{"M1000001", "S1000001", "P1000001", "T1000001", "AB100001", "AB200002"};

QStringList DefaultArgs() {
  QStringList A{"--machines", "12", "--rate", "200", "--seed", "5"};
  for (const QString &S : KSerials)
    A << "--serial" << S;
  return A;
}

// What the dashboard would refuse in a layout text; empty when it builds completely.
QString LayoutProblem(const QString &ALayout) {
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
    if (F.size() >= 9 && Kind == 11) {
      const int Interval = F[8].toInt(&Ok);
      if (!Ok || Interval < 0 || Interval >= 86400)
        return "bad interval in " + Item;
    }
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

QByteArray Registration(const QString &ADevice) {
  return ("/IoT/" + ADevice + "|" + QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss.zzzZ"))
      .toUtf8();
}

QByteArray Retained(TORBTestProbe &AProbe, const QString &ATopic) {
  if (!AProbe.Subscribe(ATopic) || !AProbe.WaitFor(ATopic, 3000))
    return {};
  return AProbe.On(ATopic).constFirst().Payload;
}
} // namespace

class TTestCloudSim : public QObject {
  Q_OBJECT
  std::unique_ptr<TORBTestCloudSim> FSim;
  std::unique_ptr<TORBTestProbe> FProbe;

  bool Restart(const QStringList &AArgs) {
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
    FProbe = std::make_unique<TORBTestProbe>();
    QVERIFY(FProbe->Connect());
  }

  void cleanup() { FProbe.reset(); }

  void commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("credentials") << QStringList{"--print-credentials"} << 0;
    QTest::newRow("unknown failure mode") << QStringList{"--failure", "slow"} << 2;
    QTest::newRow("port zero") << QStringList{"--port", "0"} << 2;
    QTest::newRow("serial with a slash") << QStringList{"--serial", "M1/DADOS"} << 2;
    QTest::newRow("negative rate") << QStringList{"--rate", "-1"} << 2;
    QTest::newRow("database spec too short") << QStringList{"--mariadb", "127.0.0.1:3307"} << 1;
  }

  void commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QProcess P;
    P.start(ORB_CLOUDSIM_PATH, args);
    QVERIFY(P.waitForFinished(10000));
    QCOMPARE(P.exitCode(), exitCode);
    if (args.first() == "--print-credentials") {
      const QString Expected = QString("%1 %2\n%3 %4\n%5 %6\n")
                                   .arg(ORBDeploy::CloudUser, ORBDeploy::CloudPassword, ORBDeploy::LocalUser,
                                        ORBDeploy::LocalPassword, ORBDeploy::AltUser, ORBDeploy::AltPassword);
      QCOMPARE(QString::fromUtf8(P.readAllStandardOutput()), Expected);
    }
  }

  void retainedTexts_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("version") << "/App/Torvane/Versao/Windows"
                             << "^2\\.1\\.17\\.95$";
    QTest::newRow("default model of the default machine") << "/IoT/TC9MYVUY/MODELO"
                                                          << "^EEJJALB6U2IFK33$";
    QTest::newRow("INFO of the default machine") << "/IoT/TC9MYVUY/INFO"
                                                 << "^[^;]+;[^;]*;[^;]+;[^;]+$";
    for (const QString &S : KSerials)
      QTest::addRow("INFO of %s", qPrintable(S)) << "/IoT/" + S + "/INFO"
                                                 << "^[^;]+;[^;]*;[^;]+;[^;]+$";
    for (const char *K : {"C1", "D1", "HORIMETRO"})
      QTest::addRow("%s of a standard sensor", K) << QString("/IoT/M1000001/") + K << "^\\d+$";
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

  void defaultLayoutIsTheBuiltInOne() {
    const QString L = QString::fromUtf8(Retained(*FProbe, "/MODELO/EEJJALB6U2IFK33/LAYOUT"));
    QCOMPARE(L, QString("Dados;C1;C1;5;|Dados;HORIMETRO;Horimetro;5;|Peça;PPH;PPH;5;|Peça;PPD;PPD;5;|"
                        "Peça;IEP;IEP;5;|Peça;MPPH;Velocidade;5;/hr"));
  }

  // Layout and photo of each kind, found the way the client finds them.
  void layoutAndPhotoByKind_data() {
    QTest::addColumn<QString>("layoutTopic");
    QTest::addColumn<QString>("photoTopic");
    QTest::addColumn<QString>("modelTopic"); // where the model id comes from, if any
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
    const QString Device = "DEV" + serial;
    QVERIFY(FProbe->Subscribe("/IoT/" + Device));
    QVERIFY(FProbe->Publish("/IoT/" + serial + "/SUBSCRIBE", Registration(Device), true, 1));
    // The state comes at once; alarms follow with the stream (200 per second, half of them
    // for registered machines).
    QVERIFY(FProbe->WaitFor("/IoT/" + Device, 3000, "STATUS|" + serial.toUtf8() + "|"));
    QVERIFY(FProbe->WaitFor("/IoT/" + Device, 8000, "ALARME|" + serial.toUtf8() + "|"));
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
    const int From = int(FSim->Output().size());
    QVERIFY(FProbe->Publish("/IoT/S1000001/SUBSCRIBE", payload, false, 1));
    QVERIFY(FSim->WaitForLine("ignored registration of S1000001", 3000, From));
    for (const QString &L : FSim->Output().mid(From))
      QVERIFY2(!L.startsWith("registered S1000001"), qPrintable(L));
  }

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
    QVERIFY(FProbe->Publish("/IoT/" + Serial + "/SUBSCRIBE", Registration("ALARMQ"), true, 1));
    QVERIFY(FProbe->WaitFor(Topic, 8000, "Spindle overload"));
    QVERIFY(FProbe->WaitFor(Topic, 8000, "[vazio]"));
  }

  void failureDuplicate() {
    QVERIFY(Restart({"--rate", "0", "--failure", "duplicate"}));
    QVERIFY(FProbe->Subscribe("/IoT/TC9MYVUY/DADOS"));
    QVERIFY(FProbe->Publish("/IoT/TC9MYVUY/GET", "PPD"));
    QVERIFY(ORBWaitUntil([&] { return FProbe->On("/IoT/TC9MYVUY/DADOS").size() >= 2; }, 3000));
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

  void failureMalformed() {
    QStringList Args = DefaultArgs();
    Args << "--failure"
         << "malformed";
    Args[Args.indexOf("200")] = "400";
    QVERIFY(Restart(Args));
    QVERIFY(FProbe->Subscribe("/IoT/#"));
    QVERIFY(FProbe->Subscribe("/MODELO/#"));
    QVERIFY(FProbe->Publish("/IoT/M1000001/SUBSCRIBE", Registration("MALF"), true, 1));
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
    QVERIFY(Restart({"--rate", "100", "--failure", "drop"}));
    QVERIFY(FProbe->Subscribe("/IoT/DROPDEV"));
    QVERIFY(FProbe->Publish("/IoT/TC9MYVUY/SUBSCRIBE", Registration("DROPDEV"), true, 1));
    QVERIFY(FSim->WaitForLine("connection lost", 8000));
    const int Lost = int(FSim->Output().lastIndexOf(QRegularExpression("^connection lost")));
    QVERIFY(FSim->WaitForLine("connected to", 8000, Lost));
    const qsizetype Before = FProbe->On("/IoT/DROPDEV").size();
    QVERIFY2(ORBWaitUntil([&] { return FProbe->On("/IoT/DROPDEV").size() > Before; }, 5000),
             "the stream did not resume after the reconnection");
  }

  void thousandsOfMachines() {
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
          After.Messages.clear();
          return New.size() >= 2999; // the default machine was there before
        },
        20000));
  }
};

QTEST_GUILESS_MAIN(TTestCloudSim)
#include "tst_cloudsim.moc"
