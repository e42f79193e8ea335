#pragma once
// TFCMRegistration: converts an APNs device token into a push registration token through the
// Instance ID batch-import service (HTTPS POST "/iid/v1:batchImport"). The exchange runs on
// the GUI thread through QNetworkAccessManager; the result reaches OnTokenReceived or
// OnRegistrationFail with its values, so a later request can never change what a handler reads.
#include "ORBErrors.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class TFCMRegistration : public QObject {
  Q_OBJECT
public:
  class EFCMRequestTokenError : public EORBError {
  public:
    using EORBError::EORBError;
  };

  explicit TFCMRegistration(QObject *AOwner = nullptr);
  ~TFCMRegistration() override;

  QString authKey; // "key=" + authKey goes into the authorization header
  QString appID;   // reverse-domain application id
  // Scheme, host and port of the service; the path is fixed.
  QUrl Endpoint;
  // Certificates trusted besides the system's (a private service, the test double).
  QList<QSslCertificate> CaCertificates;
  // A service that accepts the connection and never answers frees the slot after this long.
  int TimeoutMs = 30000;

  // Starts the conversion and returns at once; nothing happens while one is running.
  // Raises EORBError for an empty token and EFCMRequestTokenError without appID or authKey.
  void requestToken(const QString &AApnsToken, bool ASandbox);
  bool Ocupado() const { return !registerTask.isNull(); }

  // The request body: members in this order, both texts JSON-escaped.
  static QByteArray CorpoRequisicao(const QString &AAppID, bool ASandbox, const QString &AApnsToken);

  // Outcome of the last request (the handlers receive the same values as arguments).
  int errCode = 0;
  QString errStr;
  QString httpResponseBody;
  QString token;
  bool sandbox = false;
  QString apnsToken;

signals:
  void OnTokenReceived(QObject *ASender, const QString &AFcmToken);
  void OnRegistrationFail(QObject *ASender, int AErrorCode, const QString &AErrorMsg,
                          const QString &AResponse);

private:
  void Concluir(QNetworkReply *AReply);
  void Falhar(int ACodigo, const QString &AMensagem);

  QNetworkAccessManager *httpCli;
  QPointer<QNetworkReply> registerTask;
};
