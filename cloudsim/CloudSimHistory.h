#pragma once
// TCloudSimHistory: the history responder. Everything the simulator publishes that a history
// shows (state changes, alarms, spindle-override samples, program ends) is recorded in the
// simulator's own sim_ tables; the first request for a machine fills the 30 days before its
// simulation began, generated from its seed; the four history requests are answered from
// those tables in the text forms the client reads.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

struct st_mysql;
struct TSimMachine;

class TCloudSimHistory {
public:
  enum class TKind { Resumo, Consolidado, Programa, Alarme };
  struct TRequest {
    TKind Kind = TKind::Resumo;
    QString ReplyTopic;
    QString Tag;
    QChar Period;            // consolidation: 'H' hour slots, 'D' day slots
    QChar Chart;             // consolidation: 'B' bars, 'P' pie
    qint64 From = 0, To = 0; // ms since the epoch; the bounds are local wall-clock times
  };

  // ATagSerial: every answer line ends with "|<serial>" (tests tell one machine's answer
  // from another's by it; the client reads no field there).
  explicit TCloudSimHistory(bool ATagSerial = false);
  ~TCloudSimHistory();
  TCloudSimHistory(const TCloudSimHistory &) = delete;
  TCloudSimHistory &operator=(const TCloudSimHistory &) = delete;

  // ASpec: host:port:user:password:database. Creates the sim_ tables when missing.
  bool Open(const QString &ASpec, QString &AError);

  // The request on a GET topic of that kind; empty with AWhy set when it is not one.
  static std::optional<TRequest> ParseRequest(TKind AKind, const QString &APayload, QString &AWhy);
  static std::optional<TKind> KindOfTopic(const QString &ALastLevel);

  // The answer for a machine the simulator knows; false with AError when the database fails.
  bool Answer(const TSimMachine &AMachine, const TRequest &ARequest, qint64 ANow, QByteArray &AOut,
              QString &AError);

  // What the simulator publishes. AOld is the state before AMachine.Status.
  void StateChanged(const TSimMachine &AMachine, int AOld, qint64 ANow);
  void AlarmRaised(const TSimMachine &AMachine, const QString &AText, qint64 ANow);
  void ValuePublished(const TSimMachine &AMachine, const QString &AKey, const QString &AValue, qint64 ANow);
  // Writes what was recorded since the last flush.
  bool Flush(QString &AError);

  static constexpr qint64 KDayMs = 24LL * 3600 * 1000;

private:
  // What the live part of a machine's history needs between events.
  struct TLive {
    int State = 1;
    qint64 Mark = 0; // start of the current program, or the last state change after it
    QString Program;
    qint64 Spent[3] = {0, 0, 0}; // ms per state (-1, 0, 1) in the current program
  };
  TLive &Live(const TSimMachine &AMachine, int AState);
  void Spend(TLive &ALive, qint64 ANow);
  bool Backfill(const TSimMachine &AMachine, qint64 ANow, QString &AError);

  void AddState(const QString &ASerial, qint64 ATs, int AState);
  void AddAlarm(const QString &ASerial, qint64 ATs, const QString &AText, const char *AKind);
  void AddOverride(const QString &ASerial, qint64 ATs, double AValue);
  void AddProgram(const QString &ASerial, qint64 ATs, const QString &AName, const double AShares[3]);

  bool Exec(const QByteArray &ASql, QString &AError);
  QByteArray Quote(const QString &AText) const;
  bool Rows(const QByteArray &ASql, int AColumns, QList<QStringList> &ARows, QString &AError);

  static QByteArray StateShares(qint64 AFrom, qint64 ATo, const QList<QStringList> &ARows);
  static QByteArray StateBars(const TRequest &ARequest, qint64 ATo, const QList<QStringList> &ARows);

  st_mysql *FDb = nullptr;
  bool FTagSerial = false;
  QHash<QString, TLive> FLive;
  QSet<QString> FFilled; // serials whose 30 days before the run are in the tables
  // Pending rows per table, as "(...)" value lists.
  QList<QByteArray> FStates, FAlarms, FOverrides, FPrograms;
  int FFailedFlushes = 0; // in a row, for the batch held now
};
