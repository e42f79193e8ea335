#pragma once
// The simulated machines and models. A serial's first letter decides where its layout and
// photo come from, the same way the client decides it: P per serial, M and S the standard
// sensor layout, T a model named on "/IoT/<serial>/MODELO", any other letter a model named
// per two-letter prefix on "/IoT/PREFIXO/<prefix>".
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>

enum class TSimKind { Padrao, PorSerial, ModeloT, ModeloPrefixo };

struct TSimModel {
  QString ID;
  QString Nome;
  QString Layout;
  quint32 Seed = 0;
};

struct TSimMachine {
  QString Serial;
  QString Nome;
  TSimKind Kind = TSimKind::Padrao;
  QString ModeloID;   // empty for per-serial and standard machines
  QString Layout;     // the layout this machine shows (its own or its model's)
  QString AlarmQueue; // topic segment of the layout's alarm block, may be empty
  // Every alarm-queue key its layouts have had: a client may still ask for one of an older
  // layout (its GET crossed a layout change), and a queue never holds a number.
  QSet<QString> AlarmQueues;
  QStringList Keys; // data keys of the layout
  QHash<QString, QString> Values;
  quint32 Seed = 0;
  quint64 Tick = 0;
  int Status = 1; // -1 off, 0 stopped, 1 running
  bool Alarm = false;
  int InfoVersion = 1;        // the version field of its INFO; a bump makes clients fetch again
  quint32 PhotoSeed = 0;      // what its photo is drawn from
  QSet<QString> DeviceTopics; // installations that registered this machine
  qint64 Created = 0;         // ms since the epoch when its simulation began
};

class TSimFleet {
public:
  static QString DefaultSerial() { return QStringLiteral("TC9MYVUY"); }
  static QString DefaultModel() { return QStringLiteral("EEJJALB6U2IFK33"); }
  // The default machine's model. Not the default layout's model: that layout draws charts
  // from topics a model-kind machine never subscribes.
  static QString DefaultMachineModel() { return QStringLiteral("MDLTPADRAO"); }
  // Serials of the test-only machines with edge layouts (EdgeLayout(i) of CloudSimContent).
  static QString EdgeSerial(int AIndex) {
    return QStringLiteral("PEDGE%1").arg(AIndex + 1, 2, 10, QChar('0'));
  }
  static TSimKind KindOf(const QString &ASerial);

  // The default machine, then AExtra, then generated serials until ACount machines exist.
  void Build(int ACount, quint32 ASeed, const QStringList &AExtra);
  // The machine with this serial, created on demand (the user may type any serial).
  TSimMachine &Ensure(const QString &ASerial);
  // Adds the test-only machines with edge layouts.
  void BuildEdges();
  // Gives a machine (per serial) or a model another layout of the pool.
  void SetLayout(TSimMachine &AMachine, const QString &ALayout);
  void SetModelLayout(const QString &AID, const QString &ALayout);
  TSimMachine *Find(const QString &ASerial);

  std::deque<TSimMachine> &Machines() { return FMachines; }
  const QHash<QString, TSimModel> &Models() const { return FModels; }
  // Prefix -> model id of the machines named per prefix.
  const QHash<QString, QString> &Prefixes() const { return FPrefixes; }
  const TSimModel *Model(const QString &AID) const;

private:
  TSimModel &ModelFor(const QString &AID, quint32 ASeed);
  QString NewSerial(int AIndex);

  std::deque<TSimMachine> FMachines; // stable addresses: machines are never removed
  QHash<QString, qsizetype> FIndex;
  QHash<QString, TSimModel> FModels;
  QHash<QString, QString> FPrefixes;
  quint32 FSeed = 1;
  int FModelPool = 4;
};
