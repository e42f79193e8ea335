/*
 * Puts and gets objects in the photo bucket. Enviar builds the object's URL and signs the request
 * with TORBSigV4 over the exact Host, body hash and extra headers it sends. It then starts the
 * request on the QNetworkAccessManager this object owns. Upload and Download attach a finished
 * handler that reads the reply, turns a failure into a message through Falha, and passes the
 * result to the caller's procedure. FTransferindo counts the requests started and not yet
 * finished.
 */
#include "ORBS3Storage.h"

#include "ORBDeploy.h"
#include "ORBFunctions.h"
#include "ORBSigV4.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
// The <Code> and <Message> of a service's error document, when it has one.
QString ErroServico(const QByteArray &ACorpo) {
  // The last Code and the last Message found anywhere in the body win. A body that is not XML
  // stops the reader and keeps whatever was read before that point.
  QXmlStreamReader X(ACorpo);
  QString Code, Message;
  while (!X.atEnd()) {
    if (X.readNext() != QXmlStreamReader::StartElement)
      continue;
    if (X.name() == QLatin1String("Code"))
      Code = X.readElementText();
    else if (X.name() == QLatin1String("Message"))
      Message = X.readElementText();
  }
  if (Code.isEmpty())
    return {};
  return Message.isEmpty() ? Code : Code + QStringLiteral(": ") + Message;
}

bool NomeDns(const QString &ABucket) {
  // From 3 to 63 lowercase letters, digits or hyphens, starting and ending with a letter or digit;
  // only such a name can serve as a host label.
  static const QRegularExpression Re(QStringLiteral("^[a-z0-9][a-z0-9-]{1,61}[a-z0-9]$"));
  return Re.match(ABucket).hasMatch();
}
} // namespace

TORBS3Config TORBS3Config::Deploy() {
  TORBS3Config C;
  C.Endpoint = QString::fromUtf8(ORBDeploy::S3Endpoint);
  C.PublicEndpoint = QString::fromUtf8(ORBDeploy::S3PublicEndpoint);
  C.Region = QString::fromUtf8(ORBDeploy::S3Region);
  C.Bucket = QString::fromUtf8(ORBDeploy::S3Bucket);
  C.AccessKey = QString::fromUtf8(ORBDeploy::S3AccessKey);
  C.SecretKey = QString::fromUtf8(ORBDeploy::S3SecretKey);
  return C;
}

TORBS3Storage::TORBS3Storage(QObject *AParent)
    : QObject(AParent), Config(TORBS3Config::Deploy()),
      Relogio([] { return QDateTime::currentDateTimeUtc(); }), FNam(new QNetworkAccessManager(this)) {}

QUrl TORBS3Storage::ObjectUrl(const QString &AKey) const {
  QUrl U(Config.Endpoint.contains(QLatin1String("://")) ? Config.Endpoint
                                                        : QStringLiteral("https://") + Config.Endpoint);
  const QString Chave = QString::fromLatin1(TORBSigV4::UriEncode(AKey.toUtf8(), true));
  // Virtual-hosted only on the public host with a DNS-safe bucket: key K gives host bucket.host
  // and path /K. Otherwise the path is /bucket/K on the endpoint's host. The key is
  // percent-encoded first, with slashes kept.
  if (U.host().compare(Config.PublicEndpoint, Qt::CaseInsensitive) == 0 && NomeDns(Config.Bucket)) {
    U.setHost(Config.Bucket + QLatin1Char('.') + U.host());
    U.setPath(QLatin1Char('/') + Chave, QUrl::StrictMode);
  } else {
    U.setPath(QLatin1Char('/') + Config.Bucket + QLatin1Char('/') + Chave, QUrl::StrictMode);
  }
  return U;
}

QNetworkReply *TORBS3Storage::Enviar(const QByteArray &AMetodo, const QString &AKey, const QByteArray &ACorpo,
                                     const QList<QPair<QByteArray, QByteArray>> &AExtras) {
  const QUrl Url = ObjectUrl(AKey);
  // The Host header is set here so that what is signed is what goes out.
  QByteArray Host = Url.host(QUrl::FullyEncoded).toLatin1();
  const int Porta = Url.port(-1);
  // The port is named only when it is not the scheme's default: http on port 9000 gives host:9000,
  // while https on 443 gives just the host.
  if (Porta >= 0 && Porta != (Url.scheme() == QLatin1String("https") ? 443 : 80))
    Host += ':' + QByteArray::number(Porta);

  TORBSigV4::TPedido P;
  P.Metodo = AMetodo;
  // The path is decoded back to raw bytes because CanonicalRequest encodes it again with
  // UriEncode; the encoded form would have its percent signs encoded twice.
  P.Caminho = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1());
  P.HashCorpo = TORBSigV4::Sha256Hex(ACorpo);
  P.Cabecalhos.append({"host", Host});
  P.Cabecalhos.append(AExtras);
  TORBSigV4 Assinador(Config.AccessKey.toUtf8(), Config.SecretKey.toUtf8(), Config.Region.toUtf8());
  const QByteArray Autorizacao = Assinador.Assinar(P, Relogio());

  QNetworkRequest R(Url);
  R.setTransferTimeout(Config.TimeoutMs);
  R.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // Assinar has added x-amz-date and x-amz-content-sha256 to P.Cabecalhos, so this loop sends them
  // too, with the values that were signed.
  for (const auto &[K, V] : P.Cabecalhos)
    R.setRawHeader(K == "host" ? QByteArray("Host") : K, V);
  R.setRawHeader("Authorization", Autorizacao);
  ++FTransferindo;
  QNetworkReply *Reply = FNam->sendCustomRequest(R, AMetodo, ACorpo);
  connect(Reply, &QNetworkReply::finished, this, [this] { --FTransferindo; });
  return Reply;
}

QString TORBS3Storage::Falha(QNetworkReply *AReply, const QByteArray &ACorpo) const {
  const int Status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // A stalled transfer ends as OperationCanceledError or TimeoutError. The message states the
  // limit in seconds, so 20000 ms shows as 20.
  if (AReply->error() == QNetworkReply::OperationCanceledError ||
      AReply->error() == QNetworkReply::TimeoutError)
    return QStringLiteral("The storage did not answer in %1 s").arg(Config.TimeoutMs / 1000.0);
  if (Status > 0) {
    const QString Servico = ErroServico(ACorpo);
    return QStringLiteral("The storage refused the photo (HTTP %1%2)")
        .arg(Status)
        .arg(Servico.isEmpty() ? QString() : QStringLiteral(", ") + Servico);
  }
  return QStringLiteral("The storage cannot be reached: ") + AReply->errorString();
}

QString TORBS3Storage::Upload(const QByteArray &AData, TUploadProc ADone) {
  // The key is chosen and returned at once, before the transfer ends; the caller's procedure
  // receives it only if the store accepted the object.
  const QString Key = TORBGuid::New();
  // The metadata entry the cloud's readers expect, and the content type of a PNG.
  QNetworkReply *Reply = Enviar(
      "PUT", Key, AData,
      {{"content-type", "image/png"}, {"x-amz-acl", "private"}, {"x-amz-meta-Content-type", "text/xml"}});
  connect(Reply, &QNetworkReply::finished, this, [this, Reply, Key, ADone = std::move(ADone)] {
    Reply->deleteLater();
    const QByteArray Corpo = Reply->isOpen() ? Reply->readAll() : QByteArray();
    const int Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status is 0 when no HTTP answer came. Any 2xx with no network error counts as stored.
    const bool Aceito = Reply->error() == QNetworkReply::NoError && Status / 100 == 2;
    // An exception from the caller's procedure is swallowed so that it never leaves through the
    // event loop.
    try {
      if (Aceito)
        ADone(Key, QString());
      else
        ADone(QString(), Falha(Reply, Corpo));
    } catch (...) {
    }
  });
  return Key;
}

void TORBS3Storage::Download(const QString &AKey, TDownloadProc ADone) {
  QNetworkReply *Reply = Enviar("GET", AKey, {}, {});
  connect(Reply, &QNetworkReply::finished, this, [this, Reply, ADone = std::move(ADone)] {
    Reply->deleteLater();
    const QByteArray Corpo = Reply->isOpen() ? Reply->readAll() : QByteArray();
    const int Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    try {
      // A get counts only on exactly 200; the body then goes to Falha, which may find the
      // service's error document in it.
      if (Reply->error() == QNetworkReply::NoError && Status == 200)
        ADone(Corpo, QString());
      else
        ADone({}, Falha(Reply, Corpo));
    } catch (...) {
    }
  });
}
