#include "CloudSim.h"
#include "CloudSimBroker.h"
#include "CloudSimContent.h"
#include "CloudSimSql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringDecoder>
#include <cstdio>

namespace {
const QString KDefaultLayoutTopic = QStringLiteral("/MODELO/EEJJALB6U2IFK33/LAYOUT");
const QString KVersionTopic = QStringLiteral("/App/Torvane/Versao/Windows");
const QString KTokenTopic = QStringLiteral("/IoT/TOKEN");
constexpr int KStreamIntervalMs = 20;

// Decodes strictly; a payload that is not UTF-8 gives no text at all.
bool Utf8(const QByteArray &AData, QString &AText) {
  QStringDecoder D(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  AText = D.decode(AData);
  return !D.hasError();
}

// A device topic must be one level under /IoT/ and name no wildcard, or a registration could
// make the simulator publish on another machine's topics.
bool ValidDeviceTopic(const QString &ATopic) {
  if (!ATopic.startsWith(QLatin1String("/IoT/")) || ATopic.size() > 200)
    return false;
  const QString Id = ATopic.mid(5);
  return !Id.isEmpty() && !Id.contains('/') && !Id.contains('+') && !Id.contains('#') &&
         Id != QLatin1String("TOKEN") && Id != QLatin1String("PREFIXO");
}
} // namespace

TCloudSim::TCloudSim(const TCloudSimOptions &AOptions, QObject *AParent)
    : QObject(AParent), FOptions(AOptions), FBroker(new TCloudSimBroker(this)), FRng(AOptions.Seed) {
  FFleet.Build(FOptions.Machines, FOptions.Seed, FOptions.Serials);
  if (FOptions.EdgeLayouts)
    FFleet.BuildEdges();
  for (const QString &Serial : FOptions.Alarms)
    if (TSimMachine *M = FFleet.Find(Serial))
      M->Alarm = true;
  connect(FBroker, &TCloudSimBroker::Connected, this, &TCloudSim::BrokerConnected);
  connect(FBroker, &TCloudSimBroker::ConnectionLost, this, &TCloudSim::BrokerLost);
  connect(FBroker, &TCloudSimBroker::MessageReceived, this, &TCloudSim::MessageReceived);
  FStreamTimer.setInterval(KStreamIntervalMs);
  connect(&FStreamTimer, &QTimer::timeout, this, &TCloudSim::StreamTick);
  FLateTimer.setInterval(20);
  connect(&FLateTimer, &QTimer::timeout, this, &TCloudSim::FlushLate);
  // Now and then a machine's layout, photo or INFO version changes.
  FMetaTimer.setSingleShot(true);
  connect(&FMetaTimer, &QTimer::timeout, this, [this] {
    auto &All = FFleet.Machines();
    if (!All.empty()) // registered machines first: a client following them sees the change
      MetadataEvent(!FRegistered.empty() ? *FRegistered[FRng.bounded(quint32(FRegistered.size()))]
                                         : All[FRng.bounded(quint32(All.size()))]);
    ArmMetadata();
  });
  // What the stream publishes is written to the history tables about once a second.
  FHistoryTimer.setInterval(1000);
  connect(&FHistoryTimer, &QTimer::timeout, this, &TCloudSim::FlushHistory);
  FDropTimer.setSingleShot(true);
  connect(&FDropTimer, &QTimer::timeout, this, [this] {
    Out(QStringLiteral("drop: closing the broker connection"));
    FBroker->Drop();
  });
  FBarrierTopic = QStringLiteral("/cloudsim/ready/%1").arg(QRandomGenerator::global()->generate());
}

TCloudSim::~TCloudSim() = default;

bool TCloudSim::Start(QString &AError) {
  if (!FOptions.TokenLog.isEmpty()) {
    FTokenLog.setFileName(FOptions.TokenLog);
    // Token lines carry the installations' device ids and push tokens: for the owner only,
    // also a file an older run left readable to others.
    const QFile::Permissions Owner = QFile::ReadOwner | QFile::WriteOwner;
    if (!FTokenLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, Owner) ||
        !FTokenLog.setPermissions(Owner)) {
      AError = QStringLiteral("cannot open %1: %2").arg(FOptions.TokenLog, FTokenLog.errorString());
      return false;
    }
  }
  if (!FOptions.MariaDB.isEmpty()) {
    FSql = new TCloudSimSql(this);
    if (!FSql->Open(FOptions.MariaDB, AError))
      return false;
    FHistory = std::make_unique<TCloudSimHistory>(FOptions.TagHistory);
    if (!FHistory->Open(FOptions.MariaDB, AError))
      return false;
    FHistoryTimer.start();
    // Small fleets get their rows at once; in a large one only the machines that an
    // installation registers are seeded, when it registers them.
    if (FFleet.Machines().size() <= 200)
      for (const TSimMachine &M : FFleet.Machines())
        SeedMachine(M);
  }
  FClock.start();
  return FBroker->Start(FOptions.Host, FOptions.Port, FOptions.User, FOptions.Password, AError);
}

void TCloudSim::Out(const QString &ALine) {
  const QByteArray L = ALine.toUtf8() + '\n';
  std::fwrite(L.constData(), 1, size_t(L.size()), stdout);
  std::fflush(stdout);
}

void TCloudSim::BrokerConnected() {
  Out(QStringLiteral("connected to %1:%2").arg(FOptions.Host).arg(FOptions.Port));
  // Clean session: every connection subscribes again.
  FBroker->Subscribe(QStringLiteral("/IoT/+/SUBSCRIBE"), 1);
  FBroker->Subscribe(QStringLiteral("/IoT/+/GET"), 0);
  FBroker->Subscribe(KTokenTopic, 1);
  if (FSql)
    FBroker->Subscribe(QStringLiteral("/ORBDB/ORBIOT/+"), 0); // one level: never the replies
  if (FHistory)
    for (const char *Kind : {"GETRESUMO", "GETCONSOLIDADO", "GETPROGRAMA", "GETALARME"})
      FBroker->Subscribe(QStringLiteral("/IoT/+/") + QLatin1String(Kind), 0);
  if (!FRetainedDone) {
    PublishRetained();
    FRetainedDone = true;
  }
  if (!FReady) {
    // The broker handles one connection's packets in order: when this marker comes back,
    // the subscriptions and the retained content above are in place.
    FBroker->Subscribe(FBarrierTopic, 0);
    FBroker->Publish(FBarrierTopic, "ready", 0, false);
  }
  FLastTick = FClock.elapsed();
  FStreamTimer.start();
  if (!FMetaTimer.isActive())
    ArmMetadata();
  if (FOptions.Late)
    FLateTimer.start();
  ArmDrop();
}

void TCloudSim::BrokerLost() {
  Out(QStringLiteral("connection lost"));
  FStreamTimer.stop();
  FMetaTimer.stop();
}

void TCloudSim::ArmMetadata() {
  if (FOptions.MetadataEvery > 0) // on average every MetadataEvery seconds
    FMetaTimer.start(int(FOptions.MetadataEvery * (500 + FRng.bounded(1000))));
}

void TCloudSim::ArmDrop() {
  if (FOptions.Drop)
    FDropTimer.start(1500 + int(FRng.bounded(3000)));
}

void TCloudSim::PublishRetained() {
  FBroker->Publish(KVersionTopic, FOptions.VersionText.toUtf8(), 1, true);
  FBroker->Publish(KDefaultLayoutTopic, CloudSimContent::DefaultLayout().toUtf8(), 1, true);
  for (const TSimModel &M : FFleet.Models())
    PublishModelContent(M);
  for (auto It = FFleet.Prefixes().cbegin(); It != FFleet.Prefixes().cend(); ++It)
    FBroker->Publish("/IoT/PREFIXO/" + It.key(), It.value().toUtf8(), 1, true);
  for (const TSimMachine &M : FFleet.Machines())
    PublishMachineContent(M);
}

void TCloudSim::PublishPhoto(const QString &ATopic, quint32 ASeed) {
  FBroker->Publish(ATopic, CloudSimContent::Base64Lines(CloudSimContent::DrawPhotoPng(ASeed)), 1, true);
}

void TCloudSim::PublishModelContent(const TSimModel &AModel) {
  const QString Base = "/MODELO/" + AModel.ID;
  // The default model's layout topic is the default-layout topic, published once above.
  if (AModel.ID != TSimFleet::DefaultModel())
    FBroker->Publish(Base + "/LAYOUT", AModel.Layout.toUtf8(), 1, true);
  PublishPhoto(Base + "/FOTO", AModel.Seed);
}

QString TCloudSim::LayoutTopic(const TSimMachine &AMachine) const {
  switch (AMachine.Kind) {
  case TSimKind::Padrao: return KDefaultLayoutTopic;
  case TSimKind::PorSerial: return "/IoT/" + AMachine.Serial + "/LAYOUT";
  default: return "/MODELO/" + AMachine.ModeloID + "/LAYOUT";
  }
}

QString TCloudSim::PhotoTopic(const TSimMachine &AMachine) const {
  if (AMachine.Kind == TSimKind::Padrao || AMachine.Kind == TSimKind::PorSerial)
    return "/IoT/" + AMachine.Serial + "/FOTO";
  return "/MODELO/" + AMachine.ModeloID + "/FOTO";
}

QString TCloudSim::ModelName(const TSimMachine &AMachine) const {
  const TSimModel *Model = FFleet.Model(AMachine.ModeloID);
  return Model ? Model->Nome : QStringLiteral("Sensor IoT");
}

QByteArray TCloudSim::InfoText(const TSimMachine &AMachine) const {
  return QStringLiteral("%1;0;%2;%3")
      .arg(AMachine.Nome, ModelName(AMachine))
      .arg(AMachine.InfoVersion)
      .toUtf8();
}

void TCloudSim::PublishMachineContent(const TSimMachine &AMachine) {
  const QString Base = "/IoT/" + AMachine.Serial;
  FBroker->Publish(Base + "/INFO", InfoText(AMachine), 1, true);
  switch (AMachine.Kind) {
  case TSimKind::PorSerial:
    FBroker->Publish(Base + "/LAYOUT", AMachine.Layout.toUtf8(), 1, true);
    PublishPhoto(Base + "/FOTO", AMachine.PhotoSeed);
    break;
  case TSimKind::Padrao:
    PublishPhoto(Base + "/FOTO", AMachine.PhotoSeed);
    for (const char *K : {"C1", "D1", "HORIMETRO"})
      FBroker->Publish(Base + "/" + QLatin1String(K), ChartText(AMachine, QLatin1String(K)), 1, true);
    break;
  case TSimKind::ModeloT: FBroker->Publish(Base + "/MODELO", AMachine.ModeloID.toUtf8(), 1, true); break;
  case TSimKind::ModeloPrefixo: break; // the prefix answer is published per prefix
  }
}

void TCloudSim::Emit(const QString &ATopic, const QByteArray &APayload, bool ARetain) {
  const int Copies = FOptions.Duplicate ? 2 : 1;
  for (int I = 0; I < Copies; ++I) {
    if (FOptions.Late)
      FLate.emplace(FClock.elapsed() + FRng.bounded(1500), TLate{ATopic, APayload, ARetain});
    else
      Send(ATopic, APayload, ARetain);
  }
}

void TCloudSim::Send(const QString &ATopic, const QByteArray &APayload, bool ARetain) {
  FBroker->Publish(ATopic, APayload, ARetain ? 1 : 0, ARetain);
}

void TCloudSim::FlushLate() {
  const qint64 Now = FClock.elapsed();
  while (!FLate.empty() && FLate.begin()->first <= Now) {
    const TLate L = FLate.begin()->second;
    FLate.erase(FLate.begin());
    Send(L.Topic, L.Payload, L.Retain);
  }
}

void TCloudSim::MessageReceived(const QString &ATopic, const QByteArray &APayload) {
  if (ATopic == FBarrierTopic) {
    if (!FReady) {
      FReady = true;
      Out(QStringLiteral("cloudsim ready"));
    }
    return;
  }
  if (ATopic == KTokenTopic) {
    HandleToken(APayload);
    return;
  }
  if (FSql) {
    const QString Reply = TCloudSimSql::ReplyTopic(ATopic);
    if (!Reply.isEmpty()) {
      Emit(Reply, FSql->Answer(APayload));
      return;
    }
  }
  const QStringList T = ATopic.split('/');
  if (T.size() != 4 || T[1] != QLatin1String("IoT"))
    return;
  if (T[3] == QLatin1String("SUBSCRIBE"))
    HandleRegistration(T[2], APayload);
  else if (T[3] == QLatin1String("GET"))
    HandleGet(T[2], APayload);
  else if (const auto Kind = TCloudSimHistory::KindOfTopic(T[3]); Kind && FHistory)
    HandleHistory(T[2], *Kind, APayload);
}

// One answer per request, on the reply topic it names, through the failure modes.
void TCloudSim::HandleHistory(const QString &ASerial, TCloudSimHistory::TKind AKind,
                              const QByteArray &APayload) {
  const TSimMachine *M = FFleet.Find(ASerial);
  if (!M)
    return; // the cloud knows no such machine: no answer
  QString Text, Why;
  if (!Utf8(APayload, Text)) {
    Out(QStringLiteral("ignored history request for %1: not UTF-8").arg(ASerial));
    return;
  }
  const auto Request = TCloudSimHistory::ParseRequest(AKind, Text, Why);
  if (!Request) {
    Out(QStringLiteral("ignored history request for %1: %2").arg(ASerial, Why));
    return;
  }
  QByteArray Answer;
  QString Error;
  try {
    if (!FHistory->Answer(*M, *Request, QDateTime::currentMSecsSinceEpoch(), Answer, Error)) {
      Out(QStringLiteral("history answer for %1 failed: %2").arg(ASerial, Error));
      return;
    }
  } catch (const std::exception &E) {
    Out(QStringLiteral("history answer for %1 failed: %2").arg(ASerial, QString::fromLocal8Bit(E.what())));
    return;
  }
  if (FOptions.Malformed && FRng.bounded(4) == 0)
    Answer = Malformed(Answer);
  Emit(Request->ReplyTopic, Answer);
}

// A broken answer, as a faulty cloud might send one: a value that is no number, a line cut
// short, a truncated text or bytes that are not UTF-8.
QByteArray TCloudSim::Malformed(QByteArray AAnswer) {
  switch (FRng.bounded(4)) {
  case 0: {
    const qsizetype Bar = AAnswer.indexOf('|');
    return Bar < 0 ? QByteArray("ACTIVE|x") : AAnswer.insert(Bar + 1, "x?");
  }
  case 1: {
    const qsizetype Nl = AAnswer.indexOf('\n');
    return (Nl < 0 ? AAnswer : AAnswer.left(Nl + 1)) + "ACTIVE\r\nSTOP|";
  }
  case 2: return AAnswer.left(qsizetype(FRng.bounded(quint32(AAnswer.size() + 1))));
  default: return AAnswer + "\r\n\xff\xfe|1|\xc3";
  }
}

void TCloudSim::FlushHistory() {
  QString Error;
  try {
    if (FHistory && !FHistory->Flush(Error))
      Out(QStringLiteral("history: recording failed: %1").arg(Error));
  } catch (const std::exception &E) {
    Out(QStringLiteral("history: recording failed: %1").arg(QString::fromLocal8Bit(E.what())));
  }
}

void TCloudSim::HandleRegistration(const QString &ASerial, const QByteArray &APayload) {
  QString Text;
  if (APayload.isEmpty() || !Utf8(APayload, Text))
    return; // a cleared retained registration, or bytes that are not text
  const QString DeviceTopic = Text.section('|', 0, 0);
  if (!ValidDeviceTopic(DeviceTopic)) {
    Out(QStringLiteral("ignored registration of %1: bad device topic").arg(ASerial));
    return;
  }
  const bool Known = FFleet.Find(ASerial) != nullptr;
  TSimMachine &M = FFleet.Ensure(ASerial);
  if (!Known) {
    if (const TSimModel *Model = FFleet.Model(M.ModeloID))
      PublishModelContent(*Model);
    if (M.Kind == TSimKind::ModeloPrefixo)
      FBroker->Publish("/IoT/PREFIXO/" + ASerial.left(2), M.ModeloID.toUtf8(), 1, true);
    PublishMachineContent(M);
  }
  if (!M.DeviceTopics.contains(DeviceTopic)) {
    if (M.DeviceTopics.isEmpty()) {
      FRegistered.push_back(&M);
      SeedMachine(M);
    }
    M.DeviceTopics.insert(DeviceTopic);
    Out(QStringLiteral("registered %1 %2").arg(ASerial, DeviceTopic));
  }
  // The installation sees the machine's state at once instead of at its next change.
  SendStatus(M);
  if (M.Alarm)
    SendAlarm(M);
}

void TCloudSim::SeedMachine(const TSimMachine &AMachine) {
  QString Error;
  if (FSql && !FSql->SeedMachine(AMachine.Serial, Error))
    Out(QStringLiteral("seeding %1 failed: %2").arg(AMachine.Serial, Error));
}

// The chart text of a whole-payload topic of a standard sensor, as of now.
QByteArray TCloudSim::ChartText(const TSimMachine &AMachine, const QString &AKey) const {
  return CloudSimContent::ChartText(AKey, AMachine.Seed, AMachine.Tick, QDateTime::currentDateTime())
      .toUtf8();
}

bool TCloudSim::WholePayloadKey(const TSimMachine &AMachine, const QString &AKey) {
  return AMachine.Kind == TSimKind::Padrao &&
         (AKey == QLatin1String("C1") || AKey == QLatin1String("D1") || AKey == QLatin1String("HORIMETRO"));
}

void TCloudSim::HandleGet(const QString &ASerial, const QByteArray &APayload) {
  TSimMachine *M = FFleet.Find(ASerial);
  QString Key;
  if (!M || !Utf8(APayload, Key))
    return;
  Key = Key.trimmed();
  if (Key.startsWith('_'))
    Key.remove(0, 1);
  if (Key.isEmpty() || Key.contains('|'))
    return;
  // The alarm block's key is a queue of lines, not a value: nothing to answer, also for the
  // queue of a layout the machine had before (the GET crossed a layout change).
  if (M->AlarmQueues.contains(Key) && !M->Keys.contains(Key))
    return;
  // A chart text cannot travel in a DADOS line (one value field): it comes on its own topic.
  if (WholePayloadKey(*M, Key)) {
    Emit("/IoT/" + ASerial + "/" + Key, ChartText(*M, Key), true);
    return;
  }
  auto It = M->Values.find(Key);
  if (It == M->Values.end())
    It = M->Values.insert(Key, CloudSimContent::ValueFor(Key, M->Seed, M->Tick));
  Emit("/IoT/" + ASerial + "/DADOS", (Key + "|" + *It).toUtf8());
}

void TCloudSim::HandleToken(const QByteArray &APayload) {
  // One payload, one line: line breaks inside it are written escaped.
  QString Line = QString::fromUtf8(APayload);
  Line.replace('\\', QLatin1String("\\\\"))
      .replace('\r', QLatin1String("\\r"))
      .replace('\n', QLatin1String("\\n"));
  Out("token " + Line);
  if (FTokenLog.isOpen()) {
    FTokenLog.write(Line.toUtf8() + '\n');
    FTokenLog.flush();
  }
}

void TCloudSim::SendStatus(const TSimMachine &AMachine) {
  const QByteArray Line = QStringLiteral("STATUS|%1|%2").arg(AMachine.Serial).arg(AMachine.Status).toUtf8();
  for (const QString &Topic : AMachine.DeviceTopics)
    Emit(Topic, Line);
}

void TCloudSim::SendAlarm(const TSimMachine &AMachine) {
  const QString Text = AMachine.Alarm ? QStringLiteral("Spindle overload") : QStringLiteral("NORMAL");
  const QByteArray Line = QStringLiteral("ALARME|%1|%2").arg(AMachine.Serial, Text).toUtf8();
  for (const QString &Topic : AMachine.DeviceTopics)
    Emit(Topic, Line);
}

void TCloudSim::StreamTick() {
  const qint64 Now = FClock.elapsed();
  FBudget += FOptions.Rate * double(Now - FLastTick) / 1000.0;
  FLastTick = Now;
  // A stalled loop must not turn into one huge burst.
  FBudget = qMin(FBudget, qMax(1.0, FOptions.Rate));
  auto &All = FFleet.Machines();
  while (FBudget >= 1.0 && !All.empty()) {
    FBudget -= 1.0;
    // Half of the stream goes to registered machines, so that a client following a few
    // machines of a large fleet still sees them live.
    TSimMachine &M = (!FRegistered.empty() && FRng.bounded(2) == 0)
                         ? *FRegistered[FRng.bounded(quint32(FRegistered.size()))]
                         : All[FRng.bounded(quint32(All.size()))];
    if (FOptions.Malformed && FRng.bounded(4) == 0)
      MalformedEvent(M);
    else
      StreamEvent(M);
  }
}

void TCloudSim::StreamEvent(TSimMachine &AMachine) {
  ++AMachine.Tick;
  const int R = int(FRng.bounded(100));
  const QString Base = "/IoT/" + AMachine.Serial;
  const qint64 Now = QDateTime::currentMSecsSinceEpoch();
  if (R < 15) {
    static const int KStates[] = {1, 1, 1, 0, 0, -1};
    const int Old = AMachine.Status;
    AMachine.Status = KStates[FRng.bounded(6)];
    if (FHistory && Old != AMachine.Status)
      FHistory->StateChanged(AMachine, Old, Now);
    SendStatus(AMachine);
  } else if (R < 22) {
    AMachine.Alarm = !AMachine.Alarm;
    if (FHistory && AMachine.Alarm)
      FHistory->AlarmRaised(AMachine, QStringLiteral("Spindle overload"), Now);
    SendAlarm(AMachine);
    if (!AMachine.AlarmQueue.isEmpty())
      Emit(Base + "/" + AMachine.AlarmQueue,
           AMachine.Alarm ? QByteArray("Spindle overload") : QByteArray("[vazio]"));
  } else if (R < 40 && AMachine.Kind == TSimKind::Padrao) {
    static const char *const KTopics[] = {"C1", "D1", "HORIMETRO"};
    const QString Key = QLatin1String(KTopics[FRng.bounded(3)]);
    Emit(Base + "/" + Key, ChartText(AMachine, Key), true);
  } else if (R < 44) {
    HeaderEvent(AMachine);
  } else if (!AMachine.Keys.isEmpty()) {
    const QString Key = AMachine.Keys[FRng.bounded(quint32(AMachine.Keys.size()))];
    const QString V = CloudSimContent::ValueFor(Key, AMachine.Seed, AMachine.Tick);
    if (FHistory) // before the value changes: a new program ends the previous one
      FHistory->ValuePublished(AMachine, Key, V, Now);
    AMachine.Values[Key] = V;
    Emit(Base + "/DADOS", ("_" + Key + "|" + V).toUtf8());
  }
}

// The header's own keys on DADOS: name, model, status words and the photo as a parameter
// document (the header reads its FOTO parameter).
void TCloudSim::HeaderEvent(TSimMachine &AMachine) {
  const QString Base = "/IoT/" + AMachine.Serial + "/DADOS";
  switch (FRng.bounded(4)) {
  case 0: Emit(Base, ("NOME|" + AMachine.Nome).toUtf8()); break;
  case 1: Emit(Base, ("MODELO|" + ModelName(AMachine)).toUtf8()); break;
  case 2: {
    // The status words of the machine's state; "OK" now and then for a machine that is on.
    static const char *const KPalavras[3][2] = {{"-1", "OFFLINE"}, {"0", "STOPPED"}, {"1", "ACTIVE"}};
    const char *Palavra = KPalavras[AMachine.Status + 1][FRng.bounded(2)];
    if (AMachine.Status >= 0 && FRng.bounded(4) == 0)
      Palavra = "OK";
    Emit(Base, "_H1|" + QByteArray(Palavra));
    break;
  }
  default: Emit(Base, ("FOTO|" + CloudSimContent::FotoValue(AMachine.PhotoSeed)).toUtf8()); break;
  }
}

// Now and then a machine's metadata changes: a new layout (per serial or of its model), or a
// new photo announced by an INFO version bump (the photo first, so that a client that asks
// again on the new version gets the new picture).
void TCloudSim::MetadataEvent(TSimMachine &AMachine) {
  const QString Base = "/IoT/" + AMachine.Serial;
  if (FRng.bounded(2) == 0 && AMachine.Kind == TSimKind::PorSerial && !AMachine.Serial.startsWith("PEDGE")) {
    FFleet.SetLayout(AMachine, CloudSimContent::OtherLayout(FRng.generate()));
    Emit(Base + "/LAYOUT", AMachine.Layout.toUtf8(), true);
    Out(QStringLiteral("layout of %1 changed").arg(AMachine.Serial));
    return;
  }
  if (FRng.bounded(2) == 0 && !AMachine.ModeloID.isEmpty() &&
      AMachine.ModeloID != TSimFleet::DefaultModel()) {
    const QString Layout = CloudSimContent::OtherLayout(FRng.generate());
    FFleet.SetModelLayout(AMachine.ModeloID, Layout);
    Emit("/MODELO/" + AMachine.ModeloID + "/LAYOUT", Layout.toUtf8(), true);
    Out(QStringLiteral("layout of model %1 changed").arg(AMachine.ModeloID));
    return;
  }
  AMachine.PhotoSeed = FRng.generate();
  ++AMachine.InfoVersion;
  if (AMachine.ModeloID.isEmpty())
    Emit(Base + "/FOTO", CloudSimContent::Base64Lines(CloudSimContent::DrawPhotoPng(AMachine.PhotoSeed)),
         true);
  Emit(Base + "/INFO", InfoText(AMachine), true);
  Out(QStringLiteral("INFO of %1 now version %2").arg(AMachine.Serial).arg(AMachine.InfoVersion));
}

void TCloudSim::MalformedEvent(TSimMachine &AMachine) {
  const QString Base = "/IoT/" + AMachine.Serial;
  // Bad device lines go where the good ones go: to every installation of the machine.
  const auto ToDevices = [&](const QByteArray &APayload) {
    if (AMachine.DeviceTopics.isEmpty())
      Emit(Base + "/DADOS", APayload);
    for (const QString &Topic : AMachine.DeviceTopics)
      Emit(Topic, APayload);
  };
  // Malformed copies are never retained: the good retained content stays on the broker.
  switch (FRng.bounded(8)) {
  case 0: // not UTF-8
    ToDevices(QByteArray("STATUS|") + AMachine.Serial.toUtf8() + "|\xff\xfe\xc3");
    break;
  case 1: // missing fields
    ToDevices(("STATUS|" + AMachine.Serial).toUtf8());
    break;
  case 2: Emit(Base + "/DADOS", FRng.bounded(2) ? QByteArray() : QByteArray("_")); break;
  case 3: Emit(Base + "/INFO", QByteArray("only a name")); break;
  case 4: // bad Base64
    Emit(PhotoTopic(AMachine), QByteArray("@@not*base64!!\r\n%%"));
    break;
  case 5: // Base64 of bytes that are no picture
    Emit(PhotoTopic(AMachine), CloudSimContent::Base64Lines("\x89PNG\r\n\x1a\n but no picture"));
    break;
  case 6: // garbage layout; never on the default-layout topic shared by every client
    if (AMachine.Kind != TSimKind::Padrao)
      Emit(LayoutTopic(AMachine), QByteArray("x;y|;;;|Grupo;K;T;abc|\xff\xfe;;;5|||"));
    break;
  default: Emit(Base + "/C1", QByteArray("\xc3\x28")); break;
  }
}
