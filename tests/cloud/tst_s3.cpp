// The photo bucket: the signer against the documented examples, a request the client really
// sent checked by an independent signer (botocore), addressing, and round trips and
// refusals through the local storage double (s3rver).
#include "ORBS3Storage.h"
#include "ORBSigV4.h"
#include "ORBTestBroker.h"
#include "ORBTestS3.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QByteArray ExampleKey = "AKIAIOSFODNN7EXAMPLE";
const QByteArray ExampleSecret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
const QByteArray EmptySha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// A server that records the first request it gets and answers it with AReply (or never).
class TCaptura : public QObject {
public:
  QTcpServer Server;
  QByteArray Pedido;
  QByteArray Resposta = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  bool Responder = true;
  TCaptura() {
    Server.listen(QHostAddress::LocalHost, 0);
    connect(&Server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket *S = Server.nextPendingConnection();
      connect(S, &QTcpSocket::readyRead, this, [this, S] {
        Pedido += S->readAll();
        const qsizetype Fim = Pedido.indexOf("\r\n\r\n");
        if (Fim < 0 || !Responder)
          return;
        const QByteArray Head = Pedido.left(Fim).toLower();
        const qsizetype L = Head.indexOf("content-length:");
        const int Tamanho = L < 0 ? 0 : Head.mid(L + 15, Head.indexOf("\r\n", L) - L - 15).trimmed().toInt();
        if (Pedido.size() >= Fim + 4 + Tamanho) {
          S->write(Resposta);
          S->disconnectFromHost();
        }
      });
    });
  }
  QString Endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(Server.serverPort()); }
  QByteArray Cabecalho(const QByteArray &ANome) const {
    for (const QByteArray &L : Pedido.left(Pedido.indexOf("\r\n\r\n")).split('\n'))
      if (L.toLower().startsWith(ANome.toLower() + ':'))
        return L.mid(ANome.size() + 1).trimmed();
    return {};
  }
};

struct TResultado {
  bool Fim = false;
  QString Chave, Erro;
  QByteArray Dados;
};

TResultado Enviar(TORBS3Storage &S, const QByteArray &ADados) {
  TResultado R;
  S.Upload(ADados, [&R](const QString &AChave, const QString &AErro) {
    R.Fim = true;
    R.Chave = AChave;
    R.Erro = AErro;
  });
  ORBWaitUntil([&] { return R.Fim; }, 30000);
  return R;
}

TResultado Baixar(TORBS3Storage &S, const QString &AChave) {
  TResultado R;
  S.Download(AChave, [&R](const QByteArray &AData, const QString &AErro) {
    R.Fim = true;
    R.Dados = AData;
    R.Erro = AErro;
  });
  ORBWaitUntil([&] { return R.Fim; }, 30000);
  return R;
}
} // namespace

class TstS3 : public QObject {
  Q_OBJECT
private slots:
  // The four header-based examples of the public documentation (bucket "examplebucket",
  // 24 May 2013), each one signature.
  void documentedExamples_data() {
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<QByteArray>("caminho");
    QTest::addColumn<TORBSigV4::TPares>("consulta");
    QTest::addColumn<TORBSigV4::TPares>("cabecalhos");
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<QByteArray>("assinados");
    QTest::addColumn<QByteArray>("assinatura");
    const QPair<QByteArray, QByteArray> Host{"Host", "examplebucket.s3.amazonaws.com"};
    QTest::newRow("GET object with a range")
        << QByteArray("GET") << QByteArray("/test.txt") << TORBSigV4::TPares{}
        << TORBSigV4::TPares{Host, {"Range", "bytes=0-9"}} << EmptySha
        << QByteArray("host;range;x-amz-content-sha256;x-amz-date")
        << QByteArray("f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
    QTest::newRow("PUT object, a key with $")
        << QByteArray("PUT") << QByteArray("/test$file.text") << TORBSigV4::TPares{}
        << TORBSigV4::TPares{{"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                             Host,
                             {"x-amz-storage-class", "REDUCED_REDUNDANCY"}}
        << TORBSigV4::Sha256Hex("Welcome to Amazon S3.")
        << QByteArray("date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class")
        << QByteArray("98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd");
    QTest::newRow("GET bucket lifecycle, a parameter without value")
        << QByteArray("GET") << QByteArray("/") << TORBSigV4::TPares{{"lifecycle", ""}}
        << TORBSigV4::TPares{Host} << EmptySha << QByteArray("host;x-amz-content-sha256;x-amz-date")
        << QByteArray("fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543");
    QTest::newRow("GET bucket list, parameters sorted")
        << QByteArray("GET") << QByteArray("/") << TORBSigV4::TPares{{"prefix", "J"}, {"max-keys", "2"}}
        << TORBSigV4::TPares{Host} << EmptySha << QByteArray("host;x-amz-content-sha256;x-amz-date")
        << QByteArray("34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7");
  }
  void documentedExamples() {
    QFETCH(QByteArray, metodo);
    QFETCH(QByteArray, caminho);
    QFETCH(TORBSigV4::TPares, consulta);
    QFETCH(TORBSigV4::TPares, cabecalhos);
    QFETCH(QByteArray, hash);
    QFETCH(QByteArray, assinados);
    QFETCH(QByteArray, assinatura);
    TORBSigV4 S(ExampleKey, ExampleSecret, "us-east-1");
    TORBSigV4::TPedido P{metodo, caminho, consulta, cabecalhos, hash};
    const QByteArray A = S.Assinar(P, QDateTime(QDate(2013, 5, 24), QTime(0, 0), Qt::UTC));
    QCOMPARE(A, "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,"
                "SignedHeaders=" +
                    assinados + ",Signature=" + assinatura);
  }

  // The same instant written from another zone signs the same: the date is always UTC.
  void amzDateIsUtc() {
    const QDateTime Utc(QDate(2013, 5, 24), QTime(0, 0), Qt::UTC);
    QCOMPARE(TORBSigV4::AmzDate(Utc.toOffsetFromUtc(-3 * 3600)), QByteArray("20130524T000000Z"));
    QCOMPARE(TORBSigV4::AmzDate(Utc.toLocalTime()), QByteArray("20130524T000000Z"));
  }

  void addressing_data() {
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("url");
    QTest::newRow("local double, path-style") << "http://127.0.0.1:4569"
                                              << "orbiot-fotos"
                                              << "http://127.0.0.1:4569/orbiot-fotos/K1";
    QTest::newRow("host:port without scheme is https") << "storage.example:9000"
                                                       << "orbiot-fotos"
                                                       << "https://storage.example:9000/orbiot-fotos/K1";
    QTest::newRow("public endpoint, virtual-hosted") << "s3.amazonaws.com"
                                                     << "orbiot-fotos"
                                                     << "https://orbiot-fotos.s3.amazonaws.com/K1";
    QTest::newRow("public endpoint, bucket with dots") << "s3.amazonaws.com"
                                                       << "fotos.orb"
                                                       << "https://s3.amazonaws.com/fotos.orb/K1";
  }
  void addressing() {
    QFETCH(QString, endpoint);
    QFETCH(QString, bucket);
    QFETCH(QString, url);
    TORBS3Storage S;
    S.Config.Endpoint = endpoint;
    S.Config.PublicEndpoint = "s3.amazonaws.com";
    S.Config.Bucket = bucket;
    QCOMPARE(S.ObjectUrl("K1").toString(), url);
  }

  // What the client really sent, signed again by botocore from the signed headers alone.
  void botocoreAgreesWithASentRequest() {
    TCaptura C;
    TORBS3Storage S;
    S.Config.Endpoint = C.Endpoint();
    S.Config.AccessKey = "AKIDEXAMPLE00000000X";
    S.Config.SecretKey = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
    S.Config.Region = "sa-east-1";
    QByteArray Png(100 * 1024, '\0');
    for (int I = 0; I < Png.size(); ++I)
      Png[I] = char(I * 7 + 3);
    const QDateTime Antes = QDateTime::currentDateTimeUtc();
    const TResultado R = Enviar(S, Png);
    QVERIFY2(R.Erro.isEmpty(), qPrintable(R.Erro));
    QCOMPARE(R.Chave.size(), 15);
    QVERIFY(C.Pedido.startsWith("PUT /orbiot-fotos/" + R.Chave.toLatin1() + " HTTP/1.1\r\n"));
    QCOMPARE(C.Pedido.mid(C.Pedido.indexOf("\r\n\r\n") + 4), Png);
    QCOMPARE(C.Cabecalho("x-amz-content-sha256"), TORBSigV4::Sha256Hex(Png));
    QCOMPARE(C.Cabecalho("x-amz-acl"), QByteArray("private"));
    QCOMPARE(C.Cabecalho("Content-Type"), QByteArray("image/png"));
    QCOMPARE(C.Cabecalho("x-amz-meta-Content-type"), QByteArray("text/xml"));
    const QDateTime Enviado =
        QDateTime::fromString(QString::fromLatin1(C.Cabecalho("x-amz-date")), "yyyyMMdd'T'HHmmss'Z'");
    QVERIFY(Enviado.isValid());
    QVERIFY2(qAbs(QDateTime(Enviado.date(), Enviado.time(), Qt::UTC).secsTo(Antes)) < 60,
             C.Cabecalho("x-amz-date").constData());
    QVERIFY(C.Cabecalho("Authorization")
                .contains("SignedHeaders=content-type;host;x-amz-acl;"
                          "x-amz-content-sha256;x-amz-date;x-amz-meta-content-type,"));

    QTemporaryDir Dir;
    QFile F(Dir.filePath("pedido"));
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(C.Pedido);
    F.close();
    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    P.start("/usr/bin/python3", {ORB_SOURCE_DIR "/tests/support/sigv4_check.py", F.fileName(),
                                 S.Config.AccessKey, S.Config.SecretKey, S.Config.Region});
    QVERIFY(P.waitForFinished(60000));
    const QByteArray Saida = P.readAll();
    QVERIFY2(P.exitCode() == 0 && Saida.trimmed() == "ok", Saida.constData());

    // The check can fail: a request signed with another secret is refused by botocore.
    P.start("/usr/bin/python3", {ORB_SOURCE_DIR "/tests/support/sigv4_check.py", F.fileName(),
                                 S.Config.AccessKey, "another-secret", S.Config.Region});
    QVERIFY(P.waitForFinished(60000));
    QCOMPARE(P.exitCode(), 1);
  }

  void roundTripThroughTheBucket() {
    TORBTestS3 &B = TORBTestS3::Instance();
    QVERIFY2(B.Running(), qPrintable(B.ErrorText()));
    TORBS3Storage S;
    B.Configure(S.Config);
    const QByteArray Dados = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'x');
    const TResultado R = Enviar(S, Dados);
    QVERIFY2(R.Erro.isEmpty(), qPrintable(R.Erro));
    QFile Objeto(B.ObjectFile(S.Config.Bucket, R.Chave));
    QVERIFY(Objeto.open(QIODevice::ReadOnly));
    QCOMPARE(Objeto.readAll(), Dados);
    QFile Meta(QString(Objeto.fileName()).replace("_S3rver_object", "_S3rver_metadata.json"));
    QVERIFY(Meta.open(QIODevice::ReadOnly));
    const QJsonObject M = QJsonDocument::fromJson(Meta.readAll()).object();
    QCOMPARE(M.value("content-type").toString(), QStringLiteral("image/png"));
    QCOMPARE(M.value("x-amz-meta-content-type").toString(), QStringLiteral("text/xml"));
    const TResultado D = Baixar(S, R.Chave);
    QVERIFY2(D.Erro.isEmpty(), qPrintable(D.Erro));
    QCOMPARE(D.Dados, Dados);
    const TResultado Nada = Baixar(S, "NOSUCHKEY000000");
    QVERIFY(Nada.Erro.contains("NoSuchKey"));
  }

  // Refused uploads give no key and say why.
  void refusals_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("wrong key") << "key"
                               << "InvalidAccessKeyId";
    QTest::newRow("missing bucket") << "bucket"
                                    << "NoSuchBucket";
    QTest::newRow("clock 20 minutes ahead") << "ahead"
                                            << "HTTP 403";
    QTest::newRow("clock 20 minutes behind") << "behind"
                                             << "HTTP 403";
    QTest::newRow("nobody listening") << "closed"
                                      << "cannot be reached";
    QTest::newRow("a server that never answers") << "stalled"
                                                 << "did not answer";
  }
  void refusals() {
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    TORBTestS3 &B = TORBTestS3::Instance();
    QVERIFY2(B.Running(), qPrintable(B.ErrorText()));
    TORBS3Storage S;
    B.Configure(S.Config);
    TCaptura Mudo;
    Mudo.Responder = false;
    if (caso == "key")
      S.Config.AccessKey = "WRONGKEY";
    else if (caso == "bucket")
      S.Config.Bucket = "no-such-bucket";
    else if (caso == "ahead")
      S.Relogio = [] { return QDateTime::currentDateTimeUtc().addSecs(20 * 60); };
    else if (caso == "behind")
      S.Relogio = [] { return QDateTime::currentDateTimeUtc().addSecs(-20 * 60); };
    else if (caso == "closed") {
      QTcpServer Livre;
      Livre.listen(QHostAddress::LocalHost, 0);
      S.Config.Endpoint = QStringLiteral("http://127.0.0.1:%1").arg(Livre.serverPort());
    } else if (caso == "stalled") {
      S.Config.Endpoint = Mudo.Endpoint();
      S.Config.TimeoutMs = 500;
    }
    const TResultado R = Enviar(S, "bytes");
    QVERIFY(R.Fim);
    QVERIFY(R.Chave.isEmpty());
    QVERIFY2(R.Erro.contains(motivo), qPrintable(R.Erro));
  }
};

QTEST_GUILESS_MAIN(TstS3)
#include "tst_s3.moc"
