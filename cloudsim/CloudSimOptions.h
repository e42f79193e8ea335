#pragma once
// Command line of the simulator.
#include <QString>
#include <QStringList>

struct TCloudSimOptions {
  QString Host;
  int Port = 0;
  QString User;
  QString Password;
  int Machines = 20;
  double Rate = 20.0; // device-stream messages per second, whole fleet
  quint32 Seed = 1;
  bool Malformed = false;
  bool Duplicate = false;
  bool Late = false;
  bool Drop = false;
  QString VersionText;
  QString TokenLog;
  QStringList Serials;       // machines that must exist besides the generated ones
  QStringList Alarms;        // machines that start in alarm (they exist too)
  bool EdgeLayouts = false;  // the test-only machines PEDGE01... with edge layouts
  double MetadataEvery = 20; // mean seconds between layout/photo/INFO changes; 0 = none
  QString MariaDB;           // host:port:user:password:database, empty = no SQL or history responder
  bool TagHistory = false;   // every history answer line ends with "|<serial>"
  bool PrintCredentials = false;
};

// Parses AArgs (program name first). Returns false with AError set on a bad command line.
bool ParseCloudSimOptions(const QStringList &AArgs, TCloudSimOptions &AOptions, QString &AError);
