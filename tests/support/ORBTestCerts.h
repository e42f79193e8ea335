#pragma once
// Certificates for the TLS tests, made with openssl in a temporary folder: a CA ("ca.crt")
// with a server certificate for 127.0.0.1 and localhost ("server"), a certificate of the same
// CA for another host name only ("otherhost"), and a second CA ("otherca.crt") with a
// certificate for 127.0.0.1 ("foreign").
#include <QString>
#include <memory>

class QTemporaryDir;

class TORBTestCerts {
public:
  TORBTestCerts();
  ~TORBTestCerts();
  bool Ok() const { return FError.isEmpty(); }
  QString ErrorText() const { return FError; }
  QString Path(const QString &AFile) const;
  // The lines of a mosquitto TLS listener on APort presenting AServer ("server", "otherhost",
  // "foreign").
  QString Listener(int APort, const QString &AServer) const;

private:
  bool Run(const QStringList &AArgs);
  std::unique_ptr<QTemporaryDir> FDir;
  QString FError;
};
