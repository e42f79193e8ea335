#pragma once
// The local photo bucket (s3rver, installed by scripts/setup.sh under cloudsim/storage) on a
// free loopback port, with its own data folder and the deployment's bucket, started once per
// test program on first use and stopped when the application object goes away.
#include <QString>
#include <QStringList>

class QProcess;
class QTemporaryDir;
struct TORBS3Config;

class TORBTestS3 {
public:
  static TORBTestS3 &Instance(); // QVERIFY2(Instance().Running(), Instance().ErrorText())

  bool Running() const;
  int Port() const { return FPort; }
  QString Endpoint() const; // "http://127.0.0.1:<port>"
  // Points a storage configuration at this bucket.
  void Configure(TORBS3Config &AConfig) const;
  // The file s3rver keeps an object's bytes in, empty when there is none.
  QString ObjectFile(const QString &ABucket, const QString &AKey) const;
  // The keys of the objects in ABucket.
  QStringList Objects(const QString &ABucket) const;
  QString ErrorText() const { return FError; }
  void Stop(); // stops s3rver and removes its folder

private:
  TORBTestS3();
  bool Start();
  QProcess *FProc = nullptr;
  QTemporaryDir *FDir = nullptr;
  int FPort = 0;
  QString FError;
};
