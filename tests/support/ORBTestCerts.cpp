/*
 * Makes the TLS test certificates with the openssl command line in a private temporary folder. Two
 * local helpers in the constructor make a self-signed CA and a CA-signed server certificate, and
 * five calls are chained with && so that the first failing openssl run stops the rest. Run records
 * that failure in FError; Path and Listener only build names and text inside the folder.
 */
#include "ORBTestCerts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Key options of every request: a new prime256v1 EC key, written unencrypted.
const QStringList KChaveEc{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
} // namespace

TORBTestCerts::TORBTestCerts() : FDir(std::make_unique<QTemporaryDir>()) {
  // A self-signed CA valid for 30 days, written to <name>.key and <name>.crt and allowed to sign
  // certificates and revocation lists.
  const auto ca = [this](const QString &ANome, const QString &ACn) {
    return Run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + KChaveEc +
               QStringList{QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-keyout"),
                           Path(ANome + QStringLiteral(".key")), QStringLiteral("-out"),
                           Path(ANome + QStringLiteral(".crt")), QStringLiteral("-subj"),
                           QStringLiteral("/CN=") + ACn, QStringLiteral("-addext"),
                           QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                           QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
  };
  const auto servidor = [this](const QString &ANome, const QString &ACa, const QString &ANomes) {
    QFile ext(Path(ANome + QStringLiteral(".ext")));
    if (!ext.open(QIODevice::WriteOnly))
      return false;
    ext.write("subjectAltName=" + ANomes.toUtf8() +
              "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    return Run(QStringList{QStringLiteral("req")} + KChaveEc +
               QStringList{QStringLiteral("-keyout"), Path(ANome + QStringLiteral(".key")),
                           QStringLiteral("-out"), Path(ANome + QStringLiteral(".csr")),
                           QStringLiteral("-subj"), QStringLiteral("/CN=") + ANome}) &&
           Run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                Path(ANome + QStringLiteral(".csr")), QStringLiteral("-CA"),
                Path(ACa + QStringLiteral(".crt")), QStringLiteral("-CAkey"),
                Path(ACa + QStringLiteral(".key")), QStringLiteral("-CAcreateserial"),
                QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-extfile"),
                Path(ANome + QStringLiteral(".ext")), QStringLiteral("-out"),
                Path(ANome + QStringLiteral(".crt"))});
  };
  if (!FDir->isValid()) {
    FError = QStringLiteral("no temporary folder");
    return;
  }
  // Each server certificate needs its CA's key, so "ca" comes before "server" and "otherhost", and
  // "otherca" comes before "foreign".
  ca(QStringLiteral("ca"), QStringLiteral("ORB test CA")) &&
      servidor(QStringLiteral("server"), QStringLiteral("ca"),
               QStringLiteral("IP:127.0.0.1,DNS:localhost")) &&
      servidor(QStringLiteral("otherhost"), QStringLiteral("ca"),
               QStringLiteral("DNS:broker.other.example")) &&
      ca(QStringLiteral("otherca"), QStringLiteral("Another CA")) &&
      servidor(QStringLiteral("foreign"), QStringLiteral("otherca"),
               QStringLiteral("IP:127.0.0.1,DNS:localhost"));
}

TORBTestCerts::~TORBTestCerts() = default;

QString TORBTestCerts::Path(const QString &AFile) const {
  return FDir->filePath(AFile);
}

// Listener(8883, "server") gives a loopback listener on 8883 with cafile ca.crt, certfile
// server.crt and keyfile server.key from the folder; cafile is ca.crt whatever AServer is.
QString TORBTestCerts::Listener(int APort, const QString &AServer) const {
  return QStringLiteral("listener %1 127.0.0.1\ncafile %2\ncertfile %3\nkeyfile %4\n")
      .arg(APort)
      .arg(Path(QStringLiteral("ca.crt")), Path(AServer + QStringLiteral(".crt")),
           Path(AServer + QStringLiteral(".key")));
}

bool TORBTestCerts::Run(const QStringList &AArgs) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("openssl"), AArgs);
  // A run fails after 30 s, on a crash or on a nonzero exit; the merged output puts openssl's
  // messages into the error, e.g. "openssl req: ...".
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    FError = QStringLiteral("openssl %1: %2").arg(AArgs.first(), QString::fromLocal8Bit(p.readAll()));
    return false;
  }
  return true;
}
