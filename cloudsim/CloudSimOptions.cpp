/*
 * Turns the simulator's command line into a TCloudSimOptions, using QCommandLineParser with broker
 * defaults taken from ORBDeploy. Every option is checked even after one fails: each failure sets
 * Ok to false and overwrites AError, so the caller sees only the last message. The broker password
 * and the database spec may be given as "@FILE", which ValueOrFile replaces with the first line of
 * that file. Asking for help also returns false, with the help text in AError.
 */
#include "CloudSimOptions.h"

#include "ORBDeploy.h"

#include <QCommandLineParser>
#include <QFile>

namespace {
// "@FILE" stands for the first line of FILE: a secret on the command line is shown to every
// local user (ps, /proc/<pid>/cmdline), a file of mode 0600 is not.
bool ValueOrFile(const QString &AName, const QString &AValue, QString &AOut, QString &AError) {
  // A value without a leading '@' is used as given, including the empty string.
  if (!AValue.startsWith(QLatin1Char('@'))) {
    AOut = AValue;
    return true;
  }
  // A bare "@" names an empty path, so the open fails and the option is reported as unreadable.
  QFile F(AValue.mid(1));
  if (!F.open(QIODevice::ReadOnly)) {
    AError = QStringLiteral("--%1: cannot read %2: %3").arg(AName, F.fileName(), F.errorString());
    return false;
  }
  // Only the first line is read, and readLine bounds it to about 64 KiB. An empty file yields an
  // empty value and still succeeds.
  QByteArray Line = F.readLine(64 * 1024);
  // Trailing CR and LF bytes are stripped in any order, so files with "\r\n" and "\n" endings give
  // the same value.
  while (Line.endsWith('\n') || Line.endsWith('\r'))
    Line.chop(1);
  AOut = QString::fromUtf8(Line);
  return true;
}
} // namespace

// Numeric options go through Int or a double check, and each bad value is reported with its option
// name.
bool ParseCloudSimOptions(const QStringList &AArgs, TCloudSimOptions &AOptions, QString &AError) {
  QCommandLineParser P;
  P.setApplicationDescription(
      QStringLiteral("Local cloud simulator: machines, responders, token collector."));
  P.addHelpOption();
  const QCommandLineOption Host("host", "Broker host.", "host", QStringLiteral("127.0.0.1"));
  const QCommandLineOption Port("port", "Broker port.", "port", QString::number(ORBDeploy::BrokerPort));
  const QCommandLineOption User("user", "Broker user.", "user", QString::fromUtf8(ORBDeploy::CloudUser));
  const QCommandLineOption Password("password", "Broker password, or @FILE to read it from FILE.", "password",
                                    QString::fromUtf8(ORBDeploy::CloudPassword));
  const QCommandLineOption Machines("machines", "Number of simulated machines.", "n", "20");
  const QCommandLineOption Rate("rate", "Device-stream messages per second (whole fleet).", "r", "20");
  const QCommandLineOption Seed("seed", "Seed of the fleet and of the stream.", "s", "1");
  const QCommandLineOption Failure("failure", "Failure mode: malformed, duplicate, late, drop (repeatable).",
                                   "mode");
  const QCommandLineOption Version("version-text", "Retained version text.", "text", "2.1.17.95");
  const QCommandLineOption TokenLog("token-log", "Append every token line to this file.", "file");
  const QCommandLineOption Serial("serial", "A machine that must exist (repeatable).", "serial");
  const QCommandLineOption Alarm("alarm", "A machine that exists and starts in alarm (repeatable).",
                                 "serial");
  const QCommandLineOption MariaDB(
      "mariadb", "SQL responder database: host:port:user:password:db, or @FILE to read it from FILE.", "spec");
  const QCommandLineOption TagHistory("tag-history",
                                      "End every history answer line with \"|<serial>\" (for tests).");
  const QCommandLineOption Edge(
      "edge-layouts", "Add the test-only machines PEDGE01... whose layouts sit on the edges of the format.");
  const QCommandLineOption Metadata(
      "metadata-every", "Mean seconds between a machine's layout, photo or INFO changes (0: none).",
      "seconds", "20");
  const QCommandLineOption Credentials("print-credentials",
                                       "Print the broker profiles' \"user password\" lines and exit.");
  P.addOptions({Host, Port, User, Password, Machines, Rate, Seed, Failure, Version, TokenLog, Serial, Alarm,
                MariaDB, TagHistory, Credentials, Edge, Metadata});
  // Fails on an unknown option or an option given without its value; the parser's own message is
  // returned.
  if (!P.parse(AArgs)) {
    AError = P.errorText();
    return false;
  }
  // Checked before any validation, so "--help" with otherwise bad values still yields only the
  // help text.
  if (P.isSet("help")) {
    AError = P.helpText();
    return false;
  }
  bool Ok = true;
  // Returns the parsed number even when it is rejected, which is 0 for non-numeric text. For
  // example, "--port 70000" leaves 70000 in Port but sets "bad value for --port: 70000".
  auto Int = [&](const QCommandLineOption &O, int AMin, int AMax) {
    bool ThisOk = false;
    const int V = P.value(O).toInt(&ThisOk);
    if (!ThisOk || V < AMin || V > AMax) {
      AError = QStringLiteral("bad value for --%1: %2").arg(O.names().first(), P.value(O));
      Ok = false;
    }
    return V;
  };
  AOptions.Host = P.value(Host);
  AOptions.Port = Int(Port, 1, 65535);
  AOptions.User = P.value(User);
  if (!ValueOrFile(QStringLiteral("password"), P.value(Password), AOptions.Password, AError))
    Ok = false;
  AOptions.Machines = Int(Machines, 0, 1000000);
  // The bounds keep the seed non-negative, so the cast to quint32 never wraps.
  AOptions.Seed = quint32(Int(Seed, 0, 2147483647));
  bool RateOk = false;
  // The rate may be fractional, and 0 is accepted.
  AOptions.Rate = P.value(Rate).toDouble(&RateOk);
  if (!RateOk || AOptions.Rate < 0) {
    AError = QStringLiteral("bad value for --rate: %1").arg(P.value(Rate));
    Ok = false;
  }
  // Repeated --failure options accumulate; each known mode sets its own flag.
  for (const QString &Mode : P.values(Failure)) {
    if (Mode == QLatin1String("malformed"))
      AOptions.Malformed = true;
    else if (Mode == QLatin1String("duplicate"))
      AOptions.Duplicate = true;
    else if (Mode == QLatin1String("late"))
      AOptions.Late = true;
    else if (Mode == QLatin1String("drop"))
      AOptions.Drop = true;
    else {
      AError = QStringLiteral("unknown failure mode: %1").arg(Mode);
      Ok = false;
    }
  }
  // Alarm serials are recorded here and also added to Serials by the next loop, so a machine that
  // starts in alarm is also one that must exist.
  for (const QString &S : P.values(Alarm))
    AOptions.Alarms << S;
  for (const QString &S : P.values(Serial) + P.values(Alarm)) {
    // These characters separate or match levels in broker topic names. A rejected serial is still
    // appended, but Ok stays false.
    if (S.isEmpty() || S.contains('/') || S.contains('+') || S.contains('#')) {
      AError = QStringLiteral("bad serial: %1").arg(S);
      Ok = false;
    }
    AOptions.Serials << S;
  }
  AOptions.VersionText = P.value(Version);
  AOptions.TokenLog = P.value(TokenLog);
  // An empty spec passes through unchanged.
  if (!ValueOrFile(QStringLiteral("mariadb"), P.value(MariaDB), AOptions.MariaDB, AError))
    Ok = false;
  AOptions.TagHistory = P.isSet(TagHistory);
  AOptions.PrintCredentials = P.isSet(Credentials);
  AOptions.EdgeLayouts = P.isSet(Edge);
  bool MetaOk = false;
  // As with --rate, any non-negative value is accepted; 0 turns metadata changes off.
  AOptions.MetadataEvery = P.value(Metadata).toDouble(&MetaOk);
  if (!MetaOk || AOptions.MetadataEvery < 0) {
    AError = QStringLiteral("bad value for --metadata-every: %1").arg(P.value(Metadata));
    Ok = false;
  }
  return Ok;
}
