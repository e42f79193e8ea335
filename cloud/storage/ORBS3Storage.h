#pragma once
// TORBS3Storage: the photo bucket. Puts and gets objects with Signature V4 over
// QNetworkAccessManager, asynchronously on the thread that owns it (the GUI thread): no
// call blocks, and every answer comes back through the caller's procedure, never from
// inside the call that started the transfer.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

struct TORBS3Config {
  // "[scheme://]host[:port]"; https when no scheme is given.
  QString Endpoint;
  // The service's public host: there buckets are addressed as "<bucket>.<host>"; any other
  // endpoint (a private service, the local double) gets the bucket in the path.
  QString PublicEndpoint;
  QString Region;
  QString Bucket;
  QString AccessKey;
  QString SecretKey;
  int TimeoutMs = 20000;        // a transfer that stalls this long fails
  static TORBS3Config Deploy(); // the build's deployment values
};

class TORBS3Storage : public QObject {
  Q_OBJECT
public:
  // AKey is empty exactly when AErro says why the object was not stored.
  using TUploadProc = std::function<void(const QString &AKey, const QString &AErro)>;
  using TDownloadProc = std::function<void(const QByteArray &AData, const QString &AErro)>;

  explicit TORBS3Storage(QObject *AParent = nullptr);

  TORBS3Config Config;
  // The current time in UTC; tests put the clock off to see the service refuse.
  std::function<QDateTime()> Relogio;

  // Stores AData as a private PNG object under a new TORBGuid key; returns that key.
  QString Upload(const QByteArray &AData, TUploadProc ADone);
  void Download(const QString &AKey, TDownloadProc ADone);
  // Where an object lives: path-style or virtual-hosted (see Config.PublicEndpoint).
  QUrl ObjectUrl(const QString &AKey) const;
  int Transferindo() const { return FTransferindo; }

private:
  QNetworkReply *Enviar(const QByteArray &AMetodo, const QString &AKey, const QByteArray &ACorpo,
                        const QList<QPair<QByteArray, QByteArray>> &AExtras);
  QString Falha(QNetworkReply *AReply, const QByteArray &ACorpo) const;

  QNetworkAccessManager *FNam;
  int FTransferindo = 0;
};
