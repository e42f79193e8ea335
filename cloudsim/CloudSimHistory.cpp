/*
 * Records the live history of simulated machines in MariaDB and answers history requests from the
 * sim_ tables. StateChanged, AlarmRaised and ValuePublished queue rows as SQL value texts in four
 * lists, and per-serial TLive entries track the current state, program and time spent in each
 * state. Flush writes all queued rows in one transaction. The first Answer for a serial runs
 * Backfill, which queues a generated past derived from the machine seed for the gap before the
 * machine was created, then flushes, queries and formats the reply by request kind and tag. When
 * no connection has been opened, recording does nothing and Answer fails.
 */
#include "CloudSimHistory.h"

#include "CloudSimContent.h"
#include "CloudSimFleet.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <mysql.h>

namespace {
// 15 minutes, which is 900000 ms per slot.
constexpr qint64 KSlotMs = 15LL * 60 * 1000; // the generated history changes state per slot
constexpr qint64 KOverrideDays = 1;          // generated override samples: the last day only
// Rows are kept for 31 days, one more than the 30 days Backfill generates.
constexpr qint64 KKeepMs = 31 * TCloudSimHistory::KDayMs;
// The number of rows per INSERT statement in Flush.
constexpr int KRowsPerInsert = 1000;

const char *const KAlarmTexts[] = {"Spindle overload", "Door open during cycle", "Axis X overtravel",
                                   "Coolant pressure low"};
const char *const KMessageTexts[] = {"Tool change requested", "Lubrication level low", "Part count reached",
                                     "Maintenance due"};
// Indexed by state + 1: -1 is POWER_OFF, 0 is STOP and 1 is ACTIVE.
const char *const KStateWords[] = {"POWER_OFF", "STOP", "ACTIVE"}; // by state + 1

// Mixes the seed, both 32-bit halves of the index and a salt. Each salt gives an independent draw
// for the same slot: state, begin offset, program end, and so on.
quint32 Hash(quint32 ASeed, qint64 AIndex, quint32 ASalt) {
  return CloudSimContent::Mix(
      ASeed ^
      CloudSimContent::Mix(quint32(AIndex) ^ CloudSimContent::Mix(quint32(quint64(AIndex) >> 32) ^ ASalt)));
}

// Reads epoch milliseconds as a time in the local time zone.
QDateTime Local(qint64 AMs) {
  return QDateTime::fromMSecsSinceEpoch(AMs);
}

// ---- The generated past: a function of the seed and of absolute time only, so that the
// same machine always had the same history, whenever it is asked for.
struct TGenerated {
  // The machine seed; every generated value is a function of it and of a slot or minute index.
  quint32 Seed;

  // State of a slot: mostly running on working hours, mostly off at night (unless the
  // machine runs three shifts) and on Sundays.
  int SlotState(qint64 ASlot) const {
    const QDateTime T = Local(ASlot * KSlotMs);
    const int H = T.time().hour();
    // R is a percent draw. At night or on Sundays a slot is off 90%, stopped 6% and running 4% of
    // the time. Otherwise it is running 68%, stopped 22% and off 10%. A seed divisible by 3 runs
    // three shifts and has no night.
    const quint32 R = Hash(Seed, ASlot, 1) % 100;
    const bool ThreeShifts = Seed % 3 == 0;
    if (T.date().dayOfWeek() == 7 || (!ThreeShifts && (H < 6 || H >= 22)))
      return R < 90 ? -1 : (R < 96 ? 0 : 1);
    return R < 68 ? 1 : (R < 90 ? 0 : -1);
  }
  // A slot's state begins a little after the slot does.
  qint64 SlotBegin(qint64 ASlot) const {
    // The offset is below half a slot, so it ranges from 0 to just under 7.5 minutes.
    return ASlot * KSlotMs + qint64(Hash(Seed, ASlot, 2) % (KSlotMs / 2));
  }
  int StateAt(qint64 AMs) const {
    const qint64 K = AMs / KSlotMs;
    // Until slot K's own begin, the previous slot's state still holds. If slot K begins 200000 ms
    // in, then at 100000 ms into the slot the state is SlotState(K - 1).
    return AMs >= SlotBegin(K) ? SlotState(K) : SlotState(K - 1);
  }
  // Programs end on about every other slot.
  bool ProgramEnds(qint64 ASlot) const { return Hash(Seed, ASlot, 3) % 2 == 0; }
  // The end time falls anywhere within its slot.
  qint64 ProgramEnd(qint64 ASlot) const { return ASlot * KSlotMs + qint64(Hash(Seed, ASlot, 4) % KSlotMs); }
  QString ProgramName(qint64 ASlot) const {
    // For example, seed 50 with a draw of 2 gives 1000 + 50 + 74, which is O1124. Each seed has
    // six program names.
    return QStringLiteral("O%1").arg(1000 + Seed % 800 + (Hash(Seed, ASlot, 5) % 6) * 37);
  }
  // ms per state (-1, 0, 1) over [AFrom, ATo).
  void Spent(qint64 AFrom, qint64 ATo, double AOut[3]) const {
    AOut[0] = AOut[1] = AOut[2] = 0;
    qint64 T = AFrom;
    while (T < ATo) {
      const qint64 K = T / KSlotMs;
      // Steps from one state boundary to the next: to this slot's begin if T is still before it,
      // otherwise to the next slot's begin, clipped to ATo.
      const qint64 Next = std::min(ATo, T < SlotBegin(K) ? SlotBegin(K) : SlotBegin(K + 1));
      AOut[StateAt(T) + 1] += double(Next - T);
      T = Next;
    }
  }
  // The value is constant for each 10-minute block and is one of 80, 90, 100, 110 or 120.
  double Override(qint64 AMinute) const { return 100.0 + 10.0 * (int(Hash(Seed, AMinute / 10, 6) % 5) - 2); }
};

bool ValidReplyTopic(const QString &ATopic) {
  // A reply topic is "/IoT/" plus one level of at most 195 characters, with no "/" and no MQTT
  // wildcards. It must not be one of the TOKEN or PREFIXO levels the simulator uses itself.
  if (!ATopic.startsWith(QLatin1String("/IoT/")) || ATopic.size() > 200)
    return false;
  const QString Id = ATopic.mid(5);
  return !Id.isEmpty() && !Id.contains('/') && !Id.contains('+') && !Id.contains('#') &&
         Id != QLatin1String("TOKEN") && Id != QLatin1String("PREFIXO");
}

// "2023-09-28T14:05:00.007Z", a local wall-clock time whatever the Z says.
std::optional<qint64> ParseBound(const QString &AText) {
  static const QRegularExpression Form(
      QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));
  // The expression checks the exact shape. left(23) then drops the Z, so the time is read as
  // local.
  if (!Form.match(AText).hasMatch())
    return std::nullopt;
  const QDateTime T = QDateTime::fromString(AText.left(23), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // A text of the right shape can still name no real time, for example month 13, and is refused
  // here.
  if (!T.isValid())
    return std::nullopt;
  return T.toMSecsSinceEpoch();
}

QString Percent(double APart, double ATotal) {
  // A zero total gives "0.00" rather than a division by zero.
  return QString::number(ATotal > 0 ? 100.0 * APart / ATotal : 0.0, 'f', 2);
}

// A state segment: [Begin, End) in one state.
struct TSegment {
  qint64 Begin, End;
  int State;
};

// Segments of the state rows (ts, state in time order), clipped to [AFrom, ATo).
QList<TSegment> Segments(const QList<QStringList> &ARows, qint64 AFrom, qint64 ATo) {
  QList<TSegment> Out;
  for (qsizetype I = 0; I < ARows.size(); ++I) {
    const qint64 B = std::max(AFrom, ARows[I][0].toLongLong());
    const qint64 E = std::min(ATo, I + 1 < ARows.size() ? ARows[I + 1][0].toLongLong() : ATo);
    const int S = std::clamp(ARows[I][1].toInt(), -1, 1);
    if (B < E)
      Out.append({B, E, S});
  }
  return Out;
}
} // namespace

TCloudSimHistory::TCloudSimHistory(bool ATagSerial) : FTagSerial(ATagSerial) {}

TCloudSimHistory::~TCloudSimHistory() {
  if (FDb)
    mysql_close(FDb);
}

bool TCloudSimHistory::Open(const QString &ASpec, QString &AError) {
  // Everything between the user and the last field is the password, so it may contain ":". For
  // example, "h:3306:u:a:b:db" gives the password "a:b".
  const QStringList P = ASpec.split(':');
  bool Ok = false;
  const unsigned Port = P.size() >= 5 ? P[1].toUInt(&Ok) : 0;
  if (!Ok || Port == 0 || Port > 65535) {
    AError = QStringLiteral("--mariadb wants host:port:user:password:database");
    return false;
  }
  // A connection of its own: the SQL responder runs the client's statements, which may change
  // session settings.
  FDb = mysql_init(nullptr);
  mysql_options(FDb, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const my_bool Reconnect = 1;
  // Lets the client library reconnect on its own after a lost connection, which Flush relies on
  // when it keeps rows for a retry.
  mysql_options(FDb, MYSQL_OPT_RECONNECT, &Reconnect);
  const QString Password = P.mid(3, P.size() - 4).join(':');
  if (!mysql_real_connect(FDb, P[0].toUtf8().constData(), P[2].toUtf8().constData(),
                          Password.toUtf8().constData(), P.last().toUtf8().constData(), Port, nullptr, 0)) {
    AError = QStringLiteral("history: MariaDB: %1").arg(QString::fromUtf8(mysql_error(FDb)));
    return false;
  }
  QFile Ddl(QStringLiteral(":/sim.sql"));
  if (!Ddl.open(QIODevice::ReadOnly)) {
    AError = QStringLiteral("history: the sim_ table definitions are missing");
    return false;
  }
  QString Text = QString::fromUtf8(Ddl.readAll());
  // "--" comments are stripped before splitting at ";". Each remaining non-blank statement runs in
  // order, and the first error stops Open.
  Text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
  for (const QString &Statement : Text.split(';'))
    if (!Statement.trimmed().isEmpty() && !Exec(Statement.toUtf8(), AError))
      return false;
  return true;
}

// Maps a request topic's last level to a request kind; any other level is not a history request.
std::optional<TCloudSimHistory::TKind> TCloudSimHistory::KindOfTopic(const QString &ALastLevel) {
  if (ALastLevel == QLatin1String("GETRESUMO"))
    return TKind::Resumo;
  if (ALastLevel == QLatin1String("GETCONSOLIDADO"))
    return TKind::Consolidado;
  if (ALastLevel == QLatin1String("GETPROGRAMA"))
    return TKind::Programa;
  if (ALastLevel == QLatin1String("GETALARME"))
    return TKind::Alarme;
  return std::nullopt;
}

std::optional<TCloudSimHistory::TRequest> TCloudSimHistory::ParseRequest(TKind AKind, const QString &APayload,
                                                                         QString &AWhy) {
  // The field layouts are: alarm "reply|start|end"; summary and program "reply|tag|start|end";
  // consolidation "H|D|B|P-choice, reply, tag, start, end". The bounds are always the last two
  // fields, and First marks where the reply topic is.
  const QStringList F = APayload.split('|');
  TRequest R;
  R.Kind = AKind;
  int First = 0; // index of the reply topic
  switch (AKind) {
  case TKind::Alarme:
    if (F.size() != 3) {
      AWhy = QStringLiteral("an alarm request has 3 fields");
      return std::nullopt;
    }
    break;
  case TKind::Resumo:
  case TKind::Programa:
    if (F.size() != 4) {
      AWhy = QStringLiteral("a summary or program request has 4 fields");
      return std::nullopt;
    }
    R.Tag = F[1];
    break;
  case TKind::Consolidado:
    if (F.size() != 6 || (F[0] != QLatin1String("H") && F[0] != QLatin1String("D")) ||
        (F[1] != QLatin1String("B") && F[1] != QLatin1String("P"))) {
      AWhy = QStringLiteral("a consolidation request is H|D, B|P, reply, tag, start, end");
      return std::nullopt;
    }
    // Period is 'H' (hourly bars) or 'D' (daily bars). Chart is 'B' (bars) or 'P' (shares).
    R.Period = F[0][0];
    R.Chart = F[1][0];
    R.Tag = F[3];
    First = 2;
    break;
  }
  R.ReplyTopic = F[First];
  if (!ValidReplyTopic(R.ReplyTopic)) {
    AWhy = QStringLiteral("the reply topic is not /IoT/ and one plain level");
    return std::nullopt;
  }
  const auto From = ParseBound(F[F.size() - 2]);
  const auto To = ParseBound(F[F.size() - 1]);
  if (!From || !To) {
    AWhy = QStringLiteral("a bound is not yyyy-MM-ddTHH:mm:ss.zzzZ");
    return std::nullopt;
  }
  R.From = *From;
  R.To = *To;
  return R;
}

// ---- Recording ----------------------------------------------------------------------------

QByteArray TCloudSimHistory::Quote(const QString &AText) const {
  const QByteArray S = AText.toUtf8();
  // The escape function needs room for 2n+1 bytes. The buffer is then cut to the length it returns
  // and wrapped in single quotes. It needs an open connection for its character set.
  QByteArray Esc(S.size() * 2 + 1, '\0');
  Esc.resize(qsizetype(mysql_real_escape_string(FDb, Esc.data(), S.constData(), (unsigned long)S.size())));
  return '\'' + Esc + '\'';
}

void TCloudSimHistory::AddState(const QString &ASerial, qint64 ATs, int AState) {
  FStates << '(' + Quote(ASerial.left(100)) + ',' + QByteArray::number(ATs) + ',' +
                 QByteArray::number(AState) + ')';
}

void TCloudSimHistory::AddAlarm(const QString &ASerial, qint64 ATs, const QString &AText, const char *AKind) {
  // AKind goes into the SQL unquoted, so callers pass only the fixed words "ALARME" or "MENSAGEM".
  FAlarms << '(' + Quote(ASerial.left(100)) + ',' + QByteArray::number(ATs) + ',' + Quote(AText.left(200)) +
                 ",'" + AKind + "')";
}

void TCloudSimHistory::AddOverride(const QString &ASerial, qint64 ATs, double AValue) {
  FOverrides << '(' + Quote(ASerial.left(100)) + ',' + QByteArray::number(ATs) + ',' +
                    QByteArray::number(AValue) + ')';
}

void TCloudSimHistory::AddProgram(const QString &ASerial, qint64 ATs, const QString &AName,
                                  const double AShares[3]) {
  // The columns ativo, parado and desligado take the shares of states 1, 0 and -1, which is why
  // the array is read backwards, each with one decimal.
  FPrograms << '(' + Quote(ASerial.left(100)) + ',' + QByteArray::number(ATs) + ',' + Quote(AName.left(100)) +
                   ',' + QByteArray::number(AShares[2], 'f', 1) + ',' +
                   QByteArray::number(AShares[1], 'f', 1) + ',' + QByteArray::number(AShares[0], 'f', 1) +
                   ')';
}

// On a machine's first event in this run, its entry is created with AState in force since Created,
// and a state row is queued at Created. The time before this first event is then recorded under
// that state.
TCloudSimHistory::TLive &TCloudSimHistory::Live(const TSimMachine &AMachine, int AState) {
  auto It = FLive.find(AMachine.Serial);
  if (It == FLive.end()) {
    // First event of this machine in this run: its state since its simulation began.
    TLive L;
    L.State = AState;
    L.Mark = AMachine.Created;
    L.Program = AMachine.Values.value(QStringLiteral("PROGRAMA"));
    AddState(AMachine.Serial, AMachine.Created, AState);
    It = FLive.insert(AMachine.Serial, L);
  }
  return *It;
}

void TCloudSimHistory::Spend(TLive &ALive, qint64 ANow) {
  // Adds the time since Mark to the bucket of the current state; a clock that went back adds
  // nothing.
  ALive.Spent[ALive.State + 1] += std::max<qint64>(0, ANow - ALive.Mark);
  ALive.Mark = ANow;
}

void TCloudSimHistory::StateChanged(const TSimMachine &AMachine, int AOld, qint64 ANow) {
  if (!FDb)
    return;
  // Passing the old state makes a first event record the state the machine had before this change.
  TLive &L = Live(AMachine, AOld);
  Spend(L, ANow);
  L.State = std::clamp(AMachine.Status, -1, 1);
  AddState(AMachine.Serial, ANow, L.State);
}

void TCloudSimHistory::AlarmRaised(const TSimMachine &AMachine, const QString &AText, qint64 ANow) {
  if (!FDb)
    return;
  // Makes sure the machine's initial state row is queued before its first alarm.
  Live(AMachine, AMachine.Status);
  AddAlarm(AMachine.Serial, ANow, AText, "ALARME");
}

void TCloudSimHistory::ValuePublished(const TSimMachine &AMachine, const QString &AKey, const QString &AValue,
                                      qint64 ANow) {
  if (!FDb)
    return;
  if (AKey == QLatin1String("SPINDLE")) {
    bool Ok = false;
    // A non-numeric SPINDLE value records no sample, but it still starts the live entry.
    const double V = AValue.toDouble(&Ok);
    Live(AMachine, AMachine.Status);
    if (Ok)
      AddOverride(AMachine.Serial, ANow, V);
  } else if (AKey == QLatin1String("PROGRAMA")) {
    TLive &L = Live(AMachine, AMachine.Status);
    // A republished unchanged program name ends nothing.
    if (AValue == L.Program)
      return;
    Spend(L, ANow);
    // A new program on the machine: the previous one ended now.
    const double Total = double(L.Spent[0] + L.Spent[1] + L.Spent[2]);
    // No row is written when no program was known yet, because the first value is only remembered.
    // No row is written either when no time has passed.
    if (!L.Program.isEmpty() && Total > 0) {
      const double Shares[3] = {100.0 * L.Spent[0] / Total, 100.0 * L.Spent[1] / Total,
                                100.0 * L.Spent[2] / Total};
      AddProgram(AMachine.Serial, ANow, L.Program, Shares);
    }
    L.Program = AValue;
    L.Spent[0] = L.Spent[1] = L.Spent[2] = 0;
  }
}

bool TCloudSimHistory::Flush(QString &AError) {
  if (!FDb)
    return true;
  struct {
    QList<QByteArray> *Rows;
    const char *Insert;
  } Tables[] = {
      {&FStates, "INSERT INTO sim_estado (serial, ts, estado) VALUES "},
      {&FAlarms, "INSERT INTO sim_alarme (serial, ts, texto, tipo) VALUES "},
      {&FOverrides, "INSERT INTO sim_potenciometro (serial, ts, valor) VALUES "},
      {&FPrograms, "INSERT INTO sim_programa (serial, ts, nome, ativo, parado, desligado) VALUES "}};
  bool Any = false;
  // With nothing queued, no transaction is started.
  for (const auto &T : Tables)
    Any = Any || !T.Rows->isEmpty();
  if (!Any)
    return true;
  // One transaction: one write to the log for the whole batch.
  bool Ok = Exec("START TRANSACTION", AError);
  for (const auto &T : Tables) {
    // Rows go in batches of KRowsPerInsert per statement: 2500 rows become statements of 1000,
    // 1000 and 500. After a failure Ok stays false and no further statement runs.
    for (qsizetype I = 0; Ok && I < T.Rows->size(); I += KRowsPerInsert) {
      QByteArray Sql = T.Insert;
      const qsizetype N = std::min<qsizetype>(KRowsPerInsert, T.Rows->size() - I);
      for (qsizetype J = 0; J < N; ++J)
        Sql += (J ? "," : "") + T.Rows->at(I + J);
      Ok = Exec(Sql, AError);
    }
  }
  if (Ok && Exec("COMMIT", AError)) {
    for (const auto &T : Tables)
      T.Rows->clear();
    FFailedFlushes = 0;
    return true;
  }
  QString Ignored;
  // Its own error is ignored; the failure reported is the one already in AError.
  Exec("ROLLBACK", Ignored);
  // A passing fault (a lost connection) keeps the rows for the next write: a lost state row
  // would misplace every later answer. A batch refused again and again is given up, or
  // nothing would be recorded any more.
  if (++FFailedFlushes >= 3) {
    for (const auto &T : Tables)
      T.Rows->clear();
    FFailedFlushes = 0;
  }
  return false;
}

// ---- The generated past -------------------------------------------------------------------

bool TCloudSimHistory::Backfill(const TSimMachine &AMachine, qint64 ANow, QString &AError) {
  const QByteArray S = Quote(AMachine.Serial);
  // The generated past ends where the live simulation of this machine began.
  const qint64 To = AMachine.Created;
  // Rows of an earlier run reach up to where that run stopped: fill only the gap after them.
  QList<QStringList> Covered;
  const QByteArray Before = QByteArray::number(To);
  // The newest row before Created in any of the four tables, or 0 when there is none.
  if (!Rows("SELECT GREATEST("
            "COALESCE((SELECT MAX(ts) FROM sim_estado WHERE serial = " +
                S + " AND ts < " + Before +
                "), 0),"
                "COALESCE((SELECT MAX(ts) FROM sim_alarme WHERE serial = " +
                S + " AND ts < " + Before +
                "), 0),"
                "COALESCE((SELECT MAX(ts) FROM sim_potenciometro WHERE serial = " +
                S + " AND ts < " + Before +
                "), 0),"
                "COALESCE((SELECT MAX(ts) FROM sim_programa WHERE serial = " +
                S + " AND ts < " + Before + "), 0))",
            1, Covered, AError))
    return false;
  // From is 30 days before To, or 1 ms after rows of an earlier run, whichever is later. If
  // Created is T and earlier rows reach T - 2 days, generation starts at T - 2 days + 1 ms.
  const qint64 From = std::max(To - 30 * KDayMs, Covered.value(0).value(0).toLongLong() + 1);
  const TGenerated G{AMachine.Seed};
  if (From < To) {
    // One row gives the state at From; after that, rows are written only where the state changes,
    // so equal neighbouring slots merge.
    int Last = G.StateAt(From);
    AddState(AMachine.Serial, From, Last);
    // K covers every slot that overlaps [From, To), starting with the slot that contains From.
    for (qint64 K = From / KSlotMs; K * KSlotMs < To; ++K) {
      const qint64 Begin = G.SlotBegin(K);
      if (Begin > From && Begin < To && G.SlotState(K) != Last) {
        Last = G.SlotState(K);
        AddState(AMachine.Serial, Begin, Last);
      }
      // Alarms and messages now and then while the machine is on.
      const quint32 R = Hash(AMachine.Seed, K, 7) % 1000;
      // About 6% of slots get an event: R below 30 is an alarm, 30 to 59 a message. R = 10 gives
      // an alarm with the third alarm text, 79190 ms into the slot.
      const qint64 At = K * KSlotMs + qint64(R) * 7919 % KSlotMs;
      if (R < 60 && At >= From && At < To && G.StateAt(At) != -1) {
        if (R < 30)
          AddAlarm(AMachine.Serial, At, QString::fromLatin1(KAlarmTexts[R % 4]), "ALARME");
        else
          AddAlarm(AMachine.Serial, At, QString::fromLatin1(KMessageTexts[R % 4]), "MENSAGEM");
      }
      // Program ends, with the shares of the program's run.
      const qint64 End = G.ProgramEnd(K);
      if (G.ProgramEnds(K) && End >= From && End < To) {
        qint64 P = K - 1;
        // Searches back at most 15 slots for the previous program end; if none is found, the run
        // starts at slot K - 16's end time.
        while (!G.ProgramEnds(P) && P > K - 16)
          --P;
        double Spent[3];
        G.Spent(G.ProgramEnd(P), End, Spent);
        const double Total = Spent[0] + Spent[1] + Spent[2];
        // A program that never ran gets no row.
        if (Spent[2] > 0 && Total > 0) {
          const double Shares[3] = {100 * Spent[0] / Total, 100 * Spent[1] / Total, 100 * Spent[2] / Total};
          AddProgram(AMachine.Serial, End, G.ProgramName(P), Shares);
        }
      }
    }
    const qint64 OverrideFrom = std::max(From, To - KOverrideDays * KDayMs);
    // Samples are taken at whole minutes strictly after OverrideFrom, over the last day at most,
    // and only while the machine is running.
    for (qint64 M = OverrideFrom / 60000 + 1; M * 60000 < To; ++M)
      if (G.StateAt(M * 60000) == 1)
        AddOverride(AMachine.Serial, M * 60000, G.Override(M));
  }
  // Rows older than 31 days before ANow are deleted for this serial. The generated rows are only
  // queued, and Answer flushes them.
  const QByteArray Old = QByteArray::number(ANow - KKeepMs);
  for (const char *Table : {"sim_estado", "sim_alarme", "sim_potenciometro", "sim_programa"})
    if (!Exec(QByteArray("DELETE FROM ") + Table + " WHERE serial = " + S + " AND ts < " + Old, AError))
      return false;
  return true;
}

// ---- Answers ------------------------------------------------------------------------------

bool TCloudSimHistory::Exec(const QByteArray &ASql, QString &AError) {
  if (mysql_real_query(FDb, ASql.constData(), (unsigned long)ASql.size()) != 0) {
    AError = QString::fromUtf8(mysql_error(FDb));
    return false;
  }
  // Any result set is read and freed, otherwise the next query on the connection would fail.
  if (MYSQL_RES *R = mysql_store_result(FDb))
    mysql_free_result(R);
  return true;
}

bool TCloudSimHistory::Rows(const QByteArray &ASql, int AColumns, QList<QStringList> &ARows,
                            QString &AError) {
  if (mysql_real_query(FDb, ASql.constData(), (unsigned long)ASql.size()) != 0) {
    AError = QString::fromUtf8(mysql_error(FDb));
    return false;
  }
  // The result is freed on every return path.
  std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES *)> Res(mysql_store_result(FDb), &mysql_free_result);
  // A statement that returns no result set, or a different number of columns, is an error.
  if (!Res || int(mysql_num_fields(Res.get())) != AColumns) {
    AError = QStringLiteral("unexpected result");
    return false;
  }
  ARows.reserve(qsizetype(mysql_num_rows(Res.get())));
  while (MYSQL_ROW Row = mysql_fetch_row(Res.get())) {
    const unsigned long *Len = mysql_fetch_lengths(Res.get());
    QStringList L;
    for (int I = 0; I < AColumns; ++I)
      L << QString::fromUtf8(Row[I], qsizetype(Len[I]));
    ARows << L;
  }
  return true;
}

// Percentages are of the covered time and are listed running, stopped, off, leaving out states
// with no time. For example, 45 minutes running and 15 stopped give ACTIVE|75.00 and STOP|25.00.
QByteArray TCloudSimHistory::StateShares(qint64 AFrom, qint64 ATo, const QList<QStringList> &ARows) {
  double Spent[3] = {0, 0, 0};
  for (const TSegment &Seg : Segments(ARows, AFrom, ATo))
    Spent[Seg.State + 1] += double(Seg.End - Seg.Begin);
  const double Total = Spent[0] + Spent[1] + Spent[2];
  QStringList Lines;
  for (int S : {1, 0, -1})
    if (Spent[S + 1] > 0)
      Lines << QString::fromLatin1(KStateWords[S + 1]) + '|' + Percent(Spent[S + 1], Total);
  return Lines.join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray TCloudSimHistory::StateBars(const TRequest &ARequest, qint64 ATo,
                                       const QList<QStringList> &ARows) {
  const QList<TSegment> Segs = Segments(ARows, ARequest.From, ATo);
  const bool Hours = ARequest.Period == QLatin1Char('H');
  // Slots on the local clock: whole hours, or days from midnight.
  QDateTime Slot = Local(ARequest.From);
  // Rounds the window start down to the hour or to midnight, so that bars line up with the clock.
  Slot = Hours ? QDateTime(Slot.date(), QTime(Slot.time().hour(), 0)) : QDateTime(Slot.date(), QTime(0, 0));
  QStringList Lines;
  qsizetype First = 0;
  while (Slot.isValid() && Slot.toMSecsSinceEpoch() < ATo) {
    const QDateTime Next = Hours ? Slot.addSecs(3600) : Slot.addDays(1);
    const qint64 B = std::max(ARequest.From, Slot.toMSecsSinceEpoch());
    const qint64 E = std::min(ATo, Next.toMSecsSinceEpoch());
    double Spent[3] = {0, 0, 0};
    // Segments are in time order, so First only moves forward across slots.
    while (First < Segs.size() && Segs[First].End <= B)
      ++First;
    for (qsizetype I = First; I < Segs.size() && Segs[I].Begin < E; ++I)
      Spent[Segs[I].State + 1] += double(std::min(E, Segs[I].End) - std::max(B, Segs[I].Begin));
    const double Total = Spent[0] + Spent[1] + Spent[2];
    if (Total > 0) {
      // Each state's time as a percent of the whole slot (an hour, or that day's length), so
      // that a slot the window or the record covers in part adds up to less than 100.
      const double Length = double(Next.toMSecsSinceEpoch() - Slot.toMSecsSinceEpoch());
      const QString Label =
          Slot.toString(Hours ? QStringLiteral("dd-MM HH:00") : QStringLiteral("dd/MM/yyyy"));
      for (int S : {1, 0, -1})
        Lines << QString::fromLatin1(KStateWords[S + 1]) + '|' +
                     Percent(Spent[S + 1], Length).replace('.', ',') + '|' + Label;
    }
    if (Next <= Slot)
      break; // a clock that does not advance
    Slot = Next;
  }
  return Lines.join(QStringLiteral("\r\n")).toUtf8();
}

bool TCloudSimHistory::Answer(const TSimMachine &AMachine, const TRequest &ARequest, qint64 ANow,
                              QByteArray &AOut, QString &AError) {
  AOut.clear();
  if (!FDb) {
    AError = QStringLiteral("no database");
    return false;
  }
  // Backfill runs once per serial per process. Live then queues the initial state row at Created,
  // so the generated past and live rows meet there.
  if (!FFilled.contains(AMachine.Serial)) {
    if (!Backfill(AMachine, ANow, AError))
      return false;
    Live(AMachine, AMachine.Status);
    FFilled.insert(AMachine.Serial);
  }
  // Rows queued by Backfill and by live events must be in the tables before they are queried.
  if (!Flush(AError))
    return false;
  const QByteArray S = Quote(AMachine.Serial);
  // State answers stop at now; the other tables are read up to the requested end.
  const qint64 To = std::min(ARequest.To, ANow);
  const QByteArray From = QByteArray::number(ARequest.From);
  const QByteArray Upto = QByteArray::number(ARequest.To);
  QList<QStringList> R;
  // Tag 99 asks for machine states; it is answered for consolidation and summary requests.
  const bool States = ARequest.Tag == QLatin1String("99") &&
                      (ARequest.Kind == TKind::Consolidado || ARequest.Kind == TKind::Resumo);
  if (States) {
    if (To > ARequest.From) {
      const QByteArray End = QByteArray::number(To);
      // The first row is the last one at or before From, which is the state in force at From;
      // without one, the search starts at From. Ties on ts keep insert order through id.
      if (!Rows("SELECT ts, estado FROM sim_estado WHERE serial = " + S + " AND ts < " + End +
                    " AND ts >= COALESCE((SELECT MAX(ts) FROM sim_estado WHERE serial = " + S +
                    " AND ts <= " + From + "), " + From + ") ORDER BY ts, id",
                2, R, AError))
        return false;
      AOut =
          ARequest.Chart == QLatin1Char('B') ? StateBars(ARequest, To, R) : StateShares(ARequest.From, To, R);
    }
  } else if (ARequest.Kind == TKind::Resumo && ARequest.Tag == QLatin1String("320")) {
    // Tag 320 of a summary is the spindle series, answered as "320|value|time|value|time...",
    // oldest first.
    if (!Rows("SELECT ts, valor FROM sim_potenciometro WHERE serial = " + S + " AND ts >= " + From +
                  " AND ts <= " + Upto + " ORDER BY ts, id",
              2, R, AError))
      return false;
    if (!R.isEmpty()) {
      QString Line = ARequest.Tag;
      for (const QStringList &Row : R)
        Line += '|' + QString::number(Row[1].toDouble(), 'g', 10) + '|' +
                Local(Row[0].toLongLong()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
      AOut = Line.toUtf8();
    }
  } else if (ARequest.Kind == TKind::Programa && ARequest.Tag == QLatin1String("700")) {
    // Programs newest first, one line each: name|end time|running|stopped|off percent.
    if (!Rows("SELECT ts, nome, ativo, parado, desligado FROM sim_programa WHERE serial = " + S +
                  " AND ts >= " + From + " AND ts <= " + Upto + " ORDER BY ts DESC, id DESC",
              5, R, AError))
      return false;
    QStringList Lines;
    for (const QStringList &Row : R)
      Lines << Row[1] + '|' + Local(Row[0].toLongLong()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   '|' + QString::number(Row[2].toDouble(), 'f', 1) + '|' +
                   QString::number(Row[3].toDouble(), 'f', 1) + '|' +
                   QString::number(Row[4].toDouble(), 'f', 1);
    AOut = Lines.join(QStringLiteral("\r\n")).toUtf8();
  } else if (ARequest.Kind == TKind::Alarme) {
    if (!Rows("SELECT ts, texto, tipo FROM sim_alarme WHERE serial = " + S + " AND ts >= " + From +
                  " AND ts <= " + Upto + " ORDER BY ts DESC, id DESC",
              3, R, AError))
      return false;
    QStringList Lines;
    for (const QStringList &Row : R)
      Lines << Row[1] + '|' + Local(Row[0].toLongLong()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   '|' + Row[2];
    AOut = Lines.join(QStringLiteral("\r\n")).toUtf8();
  }
  // Other tags: a machine without such data, an empty answer.
  if (FTagSerial && !AOut.isEmpty()) {
    // Each line gets "|serial": "A|1\r\nB|2" becomes "A|1|S\r\nB|2|S" for serial S. Empty answers
    // stay empty.
    const QByteArray Tag = '|' + AMachine.Serial.toUtf8();
    AOut.replace("\r\n", Tag + "\r\n");
    AOut += Tag;
  }
  return true;
}
