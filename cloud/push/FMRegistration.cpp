/*
 * Exchanges one APNs device token for a registration token with a single JSON POST to the
 * batch-import path of Endpoint, authorised by authKey. requestToken checks its inputs, builds the
 * body with CorpoRequisicao and keeps the pending reply in registerTask, which Ocupado reads so
 * that only one request is pending at a time. When the reply finishes, Concluir stores the body,
 * frees the slot and chooses the outcome from the HTTP status and then the first entry of
 * "results". Every failure goes through Falhar, which sets errCode and errStr before emitting
 * OnRegistrationFail.
 */
#include "FMRegistration.h"

#include "ORBDeploy.h"
#include "ORBJsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {
const char *const KCaminho = "/iid/v1:batchImport";

QString ErroDesconhecido() {
  return QStringLiteral("Erro desconhecido");
}

// The service's words for a failed request: the "error" member as text, or the "message" of
// an error object.
QString TextoDoErro(const QJsonValue &AErro) {
  if (AErro.isString() && !AErro.toString().isEmpty())
    return AErro.toString();
  if (AErro.isObject()) {
    const QJsonValue m = AErro.toObject().value(QLatin1String("message"));
    if (m.isString() && !m.toString().isEmpty())
      return m.toString();
  }
  // An empty result lets the caller try its next source and, last of all, ErroDesconhecido.
  return {};
}
} // namespace

TFCMRegistration::TFCMRegistration(QObject *AOwner)
    : QObject(AOwner), Endpoint(QString::fromUtf8(ORBDeploy::FcmEndpoint)),
      httpCli(new QNetworkAccessManager(this)) {}

TFCMRegistration::~TFCMRegistration() {
  if (registerTask) {
    // Disconnecting first keeps the finished signal that abort may raise from running Concluir on
    // an object being destroyed.
    registerTask->disconnect(this);
    registerTask->abort();
  }
}

QByteArray TFCMRegistration::CorpoRequisicao(const QString &AAppID, bool ASandbox,
                                             const QString &AApnsToken) {
  // Example: appID "a.b", sandbox true and token "t" give
  // {"application":"a.b","sandbox":true,"apns_tokens":["t"]}.
  return "{\"application\":" + TORBJsonValue::MakeString(AAppID).ToJson() +
         ",\"sandbox\":" + (ASandbox ? QByteArray("true") : QByteArray("false")) + ",\"apns_tokens\":[" +
         TORBJsonValue::MakeString(AApnsToken).ToJson() + "]}";
}

void TFCMRegistration::requestToken(const QString &AApnsToken, bool ASandbox) {
  if (AApnsToken.isEmpty())
    throw EORBError(QStringLiteral("Você precisa informar um token APNs ao usar a procedure requestToken()"));
  if (appID.isEmpty() || authKey.isEmpty())
    throw EFCMRequestTokenError(
        QStringLiteral("Não é possível requisitar um token FCM sem antes informar o appID e o authKey"));
  // The input checks come first, so bad input raises even while busy; a valid call made while a
  // reply is pending is dropped, and sandbox and apnsToken keep the earlier call's values.
  if (Ocupado())
    return;
  sandbox = ASandbox;
  apnsToken = AApnsToken;
  QUrl url = Endpoint;
  // setPath replaces any path in Endpoint, so only its scheme, host and port are used.
  url.setPath(QLatin1String(KCaminho));
  QNetworkRequest req(url);
  req.setRawHeader("authorization", "key=" + authKey.toUtf8());
  req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // A stalled transfer is aborted after TimeoutMs; the reply then finishes with no status, and
  // Concluir frees the slot.
  req.setTransferTimeout(TimeoutMs);
  if (!CaCertificates.isEmpty()) {
    // Starting from the default configuration keeps the system's roots and adds CaCertificates to
    // them.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(CaCertificates);
    req.setSslConfiguration(ssl);
  }
  QNetworkReply *reply = httpCli->post(req, CorpoRequisicao(appID, ASandbox, AApnsToken));
  registerTask = reply;
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    try {
      Concluir(reply);
    } catch (const std::exception &e) {
      // An exception from Concluir is reported as a failure with code -1, the same code as a
      // request with no HTTP answer.
      Falhar(-1, QString::fromUtf8(e.what()));
    }
  });
}

void TFCMRegistration::Falhar(int ACodigo, const QString &AMensagem) {
  errCode = ACodigo;
  errStr = AMensagem;
  emit OnRegistrationFail(this, ACodigo, AMensagem, httpResponseBody);
}

void TFCMRegistration::Concluir(QNetworkReply *AReply) {
  AReply->deleteLater();
  registerTask.clear(); // the slot is free before a handler may ask for the next token
  // An aborted or closed reply has nothing to read; the body is then empty.
  const QByteArray corpo = AReply->isOpen() ? AReply->readAll() : QByteArray();
  httpResponseBody = QString::fromUtf8(corpo);
  const QVariant status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) { // no HTTP answer at all: refused, TLS failure, time-out
    Falhar(-1, AReply->errorString());
    return;
  }
  // The status decides first: an error page need not be JSON.
  const QJsonObject resposta = QJsonDocument::fromJson(corpo).object();
  if (status.toInt() != 200) {
    const QString texto = TextoDoErro(resposta.value(QLatin1String("error")));
    Falhar(status.toInt(), texto.isEmpty() ? ErroDesconhecido() : texto);
    return;
  }
  // Only the first result is read, since one token is sent; a missing "results" array gives an
  // empty object.
  const QJsonObject primeiro = resposta.value(QLatin1String("results")).toArray().at(0).toObject();
  const QString novo = primeiro.value(QLatin1String("registration_token")).toString();
  if (novo.isEmpty()) { // a success status without a token is a failure
    QString texto = TextoDoErro(primeiro.value(QLatin1String("error")));
    // A "status" of "OK" is no error text, so that case falls through to the top-level "error".
    if (texto.isEmpty() && primeiro.value(QLatin1String("status")).toString() != QLatin1String("OK"))
      texto = TextoDoErro(primeiro.value(QLatin1String("status")));
    if (texto.isEmpty())
      texto = TextoDoErro(resposta.value(QLatin1String("error")));
    Falhar(-1, texto.isEmpty() ? ErroDesconhecido() : texto);
    return;
  }
  // The members are set before the emit, so a handler that reads token, errCode or errStr sees
  // this success.
  token = novo;
  errCode = 0;
  errStr.clear();
  emit OnTokenReceived(this, novo);
}
