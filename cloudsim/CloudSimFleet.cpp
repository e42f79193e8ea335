/*
 * Builds and indexes a fleet of simulated machines that is the same in every run for a given seed.
 * Build stores the fleet seed and model pool first, then calls Ensure for the default serial, the
 * extra serials and generated serials. Ensure derives each machine's seed from its serial, picks
 * its kind from the first letter, and takes its layout from the default layout, a per-serial
 * layout or a model. Models are created on first use in FModels, and prefix models are remembered
 * per two-letter prefix in FPrefixes. SetLayout turns a layout into keys, an alarm queue and first
 * values, and SetModelLayout passes a model's new layout to each of its machines.
 */
#include "CloudSimFleet.h"
#include "CloudSimContent.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {
// The machine seed depends only on the serial and the fleet seed, so a serial typed by the user
// gets the same seed in every run that uses the same fleet seed.
quint32 SerialSeed(const QString &ASerial, quint32 ASeed) {
  return CloudSimContent::StableHash(ASerial, ASeed);
}

// sizeof counts the terminating null, which is why the draw in NewSerial uses sizeof minus one.
const char KAlphabet[] = "0123456789ABCDEFGHJKLMNPQRSTUVXZ";
} // namespace

TSimKind TSimFleet::KindOf(const QString &ASerial) {
  // An empty serial gives a null QChar, which matches no letter, so it falls through to the
  // prefix-model kind.
  const QChar C = ASerial.isEmpty() ? QChar() : ASerial.at(0);
  if (C == 'P')
    return TSimKind::PorSerial;
  if (C == 'M' || C == 'S')
    return TSimKind::Padrao;
  if (C == 'T')
    return TSimKind::ModeloT;
  return TSimKind::ModeloPrefixo;
}

void TSimFleet::Build(int ACount, quint32 ASeed, const QStringList &AExtra) {
  FSeed = ASeed;
  // FSeed has to be set before the first Ensure, because Ensure reads it for every machine seed.
  // The pool gives one T model per 50 machines and at least 4: 1000 machines give 20 models, 100
  // give 4.
  FModelPool = qMax(4, ACount / 50);
  Ensure(DefaultSerial());
  for (const QString &S : AExtra)
    Ensure(S);
  // NewSerial only returns serials not yet indexed, so each pass adds one machine. When AExtra
  // already reaches ACount, no serial is generated.
  for (int I = 0; int(FMachines.size()) < ACount; ++I)
    Ensure(NewSerial(I));
}

QString TSimFleet::NewSerial(int AIndex) {
  // Kinds in turn, so that any fleet of five or more has every kind; the second letter of
  // the other-letter serials comes from a short list so that prefixes are shared.
  static const char KFirst[] = {'M', 'S', 'P', 'T', 'A', 'B', 'C'};
  QRandomGenerator Rng(FSeed * 7919U + quint32(AIndex));
  for (;;) {
    const char First = KFirst[AIndex % int(sizeof(KFirst))];
    QString S(QChar::fromLatin1(First));
    S += QChar::fromLatin1("ABCD"[Rng.bounded(4)]);
    for (int K = 0; K < 6; ++K)
      S += QChar::fromLatin1(KAlphabet[Rng.bounded(int(sizeof(KAlphabet)) - 1)]);
    if (!FIndex.contains(S))
      return S;
  }
}

// An existing model is returned unchanged, so ASeed only matters the first time an ID is seen.
TSimModel &TSimFleet::ModelFor(const QString &AID, quint32 ASeed) {
  auto It = FModels.find(AID);
  if (It == FModels.end()) {
    TSimModel M;
    M.ID = AID;
    M.Seed = ASeed;
    if (AID == DefaultModel()) {
      M.Nome = QStringLiteral("Padrão");
      M.Layout = CloudSimContent::DefaultLayout();
    } else if (AID == DefaultMachineModel()) {
      M.Nome = QStringLiteral("Padrão");
      M.Layout = CloudSimContent::Layout(1);
    } else {
      // The number in the name is ASeed modulo 900 plus 100, so it always lies in 100 to 999.
      M.Nome = QStringLiteral("Centro de usinagem %1").arg(ASeed % 900 + 100);
      M.Layout = CloudSimContent::OtherLayout(ASeed);
    }
    It = FModels.insert(AID, M);
  }
  return *It;
}

const TSimModel *TSimFleet::Model(const QString &AID) const {
  auto It = FModels.constFind(AID);
  return It == FModels.constEnd() ? nullptr : &*It;
}

TSimMachine *TSimFleet::Find(const QString &ASerial) {
  auto It = FIndex.constFind(ASerial);
  // FIndex holds positions in FMachines. push_back on a deque keeps earlier elements in place, so
  // the returned pointer stays valid while machines are added.
  return It == FIndex.constEnd() ? nullptr : &FMachines[size_t(*It)];
}

TSimMachine &TSimFleet::Ensure(const QString &ASerial) {
  if (TSimMachine *M = Find(ASerial))
    return *M;
  TSimMachine M;
  M.Serial = ASerial;
  M.Seed = SerialSeed(ASerial, FSeed);
  M.Kind = KindOf(ASerial);
  M.Nome = QStringLiteral("Máquina %1").arg(ASerial);
  // Status is -1, 0 or 1: a seed of 7 gives 7 % 3 - 1 = 0, which is stopped.
  M.Status = int(M.Seed % 3) - 1;
  // Wall-clock time, so this is the one field that differs between runs.
  M.Created = QDateTime::currentMSecsSinceEpoch();
  switch (M.Kind) {
  case TSimKind::Padrao: M.Layout = CloudSimContent::DefaultLayout(); break;
  case TSimKind::PorSerial: M.Layout = CloudSimContent::OtherLayout(M.Seed); break;
  case TSimKind::ModeloT: {
    // Worked example: seed 1234 with a pool of 20 gives 1234 % 20 = 14, which is the ID MDLT0014.
    const QString ID = ASerial == DefaultSerial()
                           ? DefaultMachineModel()
                           : QStringLiteral("MDLT%1").arg(M.Seed % quint32(FModelPool), 4, 10, QChar('0'));
    M.ModeloID = ID;
    M.Layout = ModelFor(ID, CloudSimContent::StableHash(ID, FSeed)).Layout;
    break;
  }
  case TSimKind::ModeloPrefixo: {
    const QString Prefix = ASerial.left(2);
    // operator[] inserts an empty entry for a new prefix, and it is filled once. For example, "AB"
    // becomes MDLP4142, the upper-case hex of its UTF-8 bytes.
    QString &ID = FPrefixes[Prefix];
    if (ID.isEmpty())
      ID = QStringLiteral("MDLP%1").arg(QString::fromLatin1(Prefix.toUtf8().toHex().toUpper()));
    M.ModeloID = ID;
    M.Layout = ModelFor(ID, CloudSimContent::StableHash(ID, FSeed)).Layout;
    break;
  }
  }
  M.PhotoSeed = M.Seed;
  // Fills AlarmQueue, AlarmQueues, Keys and first Values from the layout chosen above.
  SetLayout(M, M.Layout);
  FIndex.insert(ASerial, qsizetype(FMachines.size()));
  FMachines.push_back(std::move(M));
  return FMachines.back();
}

// Keys, alarm queue and first values of the layout the machine shows. The whole-payload
// topics of a standard sensor carry chart texts and are published on their own topics.
void TSimFleet::SetLayout(TSimMachine &AMachine, const QString &ALayout) {
  AMachine.Layout = ALayout;
  AMachine.AlarmQueue = CloudSimContent::LayoutAlarmQueue(ALayout);
  if (!AMachine.AlarmQueue.isEmpty())
    AMachine.AlarmQueues.insert(AMachine.AlarmQueue);
  AMachine.Keys = CloudSimContent::LayoutKeys(ALayout);
  if (AMachine.Kind == TSimKind::Padrao)
    for (const char *K : {"C1", "D1", "HORIMETRO"})
      AMachine.Keys.removeAll(QLatin1String(K));
  // Values of keys the machine already has are kept across layout changes; only new keys get a
  // first value. Values of keys dropped from the layout stay in the hash.
  for (const QString &K : AMachine.Keys)
    if (!AMachine.Values.contains(K))
      AMachine.Values.insert(K, CloudSimContent::ValueFor(K, AMachine.Seed, AMachine.Tick));
}

// An unknown model ID changes nothing. Otherwise every machine whose ModeloID matches is moved to
// the new layout.
void TSimFleet::SetModelLayout(const QString &AID, const QString &ALayout) {
  auto It = FModels.find(AID);
  if (It == FModels.end())
    return;
  It->Layout = ALayout;
  for (TSimMachine &M : FMachines)
    if (M.ModeloID == AID)
      SetLayout(M, ALayout);
}

// Edge serials begin with P, so Ensure first gives each one a per-serial layout and values;
// SetLayout then replaces that layout with the edge layout.
void TSimFleet::BuildEdges() {
  for (int I = 0; I < CloudSimContent::EdgeLayoutCount(); ++I)
    SetLayout(Ensure(EdgeSerial(I)), CloudSimContent::EdgeLayout(I));
}
