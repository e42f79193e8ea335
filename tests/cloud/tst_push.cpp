// Push-token registration against a loopback HTTPS double of the Instance ID service (a
// certificate made for this run, trusted through the request's CA list), and the token lines
// the data module publishes, seen by a peer on the broker.
#include "FMRegistration.h"
#include "ORBTestBroker.h"
#include "ORBTopicos.h"
#include "UDM.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One HTTP request as the double received it.
struct TPedido {
  // Method and path come from the request line. Corpo holds exactly the Content-Length bytes that
  // follow the blank line.
  QByteArray Metodo, Caminho, Corpo;
  QHash<QByteArray, QByteArray> Cabecalhos; // names in lower case
};

// The service's double: answers every request with the current reply, or holds it.
class TDuploPush : public QObject {
public:
  // Status, Tipo and Resposta are read when a reply is written. A test can therefore change them
  // before Liberar, and the held requests get the new reply.
  int Status = 200;
  QByteArray Tipo = "application/json";
  QByteArray Resposta;
  // While this is true, each complete request is still recorded but is parked in FSegurados
  // instead of answered.
  bool Segurar = false;
  // Holds each complete request in arrival order; init empties it before every test.
  QList<TPedido> Pedidos;

  // Serves TLS with the given certificate and key on a loopback port the system picks (port 0).
  // Returns whether listening started.
  bool Iniciar(const QSslCertificate &ACert, const QSslKey &AChave) {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(ACert);
    c.setPrivateKey(AChave);
    FServidor.setSslConfiguration(c);
    // QSslServer offers a connection here only after the handshake. A client that does not trust
    // the certificate therefore never reaches Ler, and no request is recorded.
    connect(&FServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket *s = FServidor.nextPendingConnection()) {
        // Parenting the socket to the double deletes any socket still open when the double itself
        // is deleted.
        s->setParent(this);
        connect(s, &QIODevice::readyRead, this, [this, s] { Ler(s); });
        connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    return FServidor.listen(QHostAddress::LocalHost, 0);
  }
  int Porta() const { return FServidor.serverPort(); }

  // Answers the held requests with the current reply.
  void Liberar() {
    Segurar = false;
    // std::exchange empties the held list before answering. QPointer skips sockets already
    // deleted, such as one the client closed after its own timeout.
    for (const QPointer<QTcpSocket> &s : std::exchange(FSegurados, {}))
      if (s)
        Responder(s);
  }

private:
  // Runs on every readyRead. Bytes accumulate per socket until the header block ends and
  // Content-Length body bytes have arrived; only then is the request parsed. For example, headers
  // ending at offset 100 with content-length 80 need at least 184 bytes.
  void Ler(QTcpSocket *ASocket) {
    QByteArray &buf = FBuffers[ASocket];
    buf += ASocket->readAll();
    const qsizetype fim = buf.indexOf("\r\n\r\n");
    if (fim < 0)
      return;
    TPedido p;
    // Splitting on '\n' leaves a '\r' at the end of each line, which trimmed() removes.
    const QList<QByteArray> linhas = buf.left(fim).split('\n');
    const QList<QByteArray> primeira = linhas.first().trimmed().split(' ');
    p.Metodo = primeira.value(0);
    p.Caminho = primeira.value(1);
    for (int i = 1; i < linhas.size(); ++i) {
      const qsizetype dp = linhas[i].indexOf(':');
      // A line with no ':' at all, or one starting with ':', is skipped.
      if (dp > 0)
        p.Cabecalhos.insert(linhas[i].left(dp).trimmed().toLower(), linhas[i].mid(dp + 1).trimmed());
    }
    // A request with no Content-Length header gets an empty body.
    const int tamanho = p.Cabecalhos.value("content-length").toInt();
    if (buf.size() < fim + 4 + tamanho)
      return; // the body is still on its way
    p.Corpo = buf.mid(fim + 4, tamanho);
    // Dropping the buffer means only one request per connection is read, which the Connection:
    // close reply matches.
    FBuffers.remove(ASocket);
    Pedidos.append(p);
    if (Segurar)
      FSegurados.append(ASocket);
    else
      Responder(ASocket);
  }
  void Responder(QTcpSocket *ASocket) {
    // The reason phrase is a fixed "X" and Content-Length comes from Resposta. The double then
    // closes the connection, so the client sees where the reply ends.
    ASocket->write("HTTP/1.1 " + QByteArray::number(Status) + " X\r\nContent-Type: " + Tipo +
                   "\r\nContent-Length: " + QByteArray::number(Resposta.size()) +
                   "\r\nConnection: close\r\n\r\n" + Resposta);
    ASocket->flush();
    ASocket->disconnectFromHost();
  }

  QSslServer FServidor;
  // Partial request bytes per socket, kept until a whole request has arrived.
  QHash<QTcpSocket *, QByteArray> FBuffers;
  // Requests parked while Segurar is set. Each QPointer turns null if its socket is deleted in the
  // meantime.
  QList<QPointer<QTcpSocket>> FSegurados;
};

// What the component reported, with the values its handlers received.
struct TResultado {
  // Each signal appends to its own lists. Total counts successes plus failures, and each request
  // is expected to add exactly one.
  QStringList Tokens;
  QList<int> Codigos;
  QStringList Mensagens, Respostas;
  int Total() const { return int(Tokens.size() + Codigos.size()); }
};

// Records both signals into AR. AReg is the context object, so the lambdas disconnect with it; AR
// is captured by reference and must outlive AReg.
void Ouvir(TFCMRegistration &AReg, TResultado &AR) {
  QObject::connect(&AReg, &TFCMRegistration::OnTokenReceived, &AReg,
                   [&AR](QObject *, const QString &t) { AR.Tokens << t; });
  QObject::connect(&AReg, &TFCMRegistration::OnRegistrationFail, &AReg,
                   [&AR](QObject *, int c, const QString &m, const QString &r) {
                     AR.Codigos << c;
                     AR.Mensagens << m;
                     AR.Respostas << r;
                   });
}

// Binds a free loopback port and releases it on return, giving an address where a connection is
// expected to be refused.
int PortaFechada() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort(); // closed again when s goes
}

} // namespace

class TstPush : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  // The double's certificate, made for this run. It is the only CA that Preparar trusts.
  QSslCertificate FCert;
  // FDuplo and FDM are created in initTestCase and deleted in cleanupTestCase.
  TDuploPush *FDuplo = nullptr;
  TDataModulePrincipal *FDM = nullptr;

  // Points the registration at the double and trusts only FCert. Replies checks that authKey
  // travels as "key=..." in the authorization header.
  void Preparar(TFCMRegistration &AReg) {
    AReg.appID = QStringLiteral("com.example.orbiot.test1");
    AReg.authKey = QStringLiteral("proj1234567:secret-key");
    AReg.Endpoint = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(FDuplo->Porta()));
    AReg.CaCertificates = {FCert};
  }

private slots:
  void initTestCase() {
    // Test mode keeps standard-path files in test locations, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QSslSocket::supportsSsl(), "no TLS backend");
    // A certificate for 127.0.0.1 made for this run only.
    const QString chave = FDir.filePath("key.pem"), cert = FDir.filePath("cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-keyout", chave, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1"});
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    QFile fc(cert), fk(chave);
    QVERIFY(fc.open(QIODevice::ReadOnly) && fk.open(QIODevice::ReadOnly));
    FCert = QSslCertificate(fc.readAll(), QSsl::Pem);
    const QSslKey key(fk.readAll(), QSsl::Ec, QSsl::Pem);
    QVERIFY(!FCert.isNull() && !key.isNull());
    FDuplo = new TDuploPush;
    QVERIFY(FDuplo->Iniciar(FCert, key));
    // The MQTT test broker must already be running before the data module is built.
    QVERIFY(TORBTestBroker::Instance().Running());
    // The data module keeps its machine file in the temporary directory.
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath("maq.xml"));
    // With the timer stopped, connecting is left to the tests; TokenLinesSeenByAPeer calls
    // Conectar itself.
    FDM->TimerConexao->stop();
  }
  void cleanupTestCase() {
    delete FDM;
    delete FDuplo;
  }
  // Runs before every test function and every data row, so a hold or a recorded request never
  // carries over into the next case.
  void init() {
    FDuplo->Pedidos.clear();
    FDuplo->Segurar = false;
  }

  // Every reply of the service, and what the component makes of it.
  void Replies_data() {
    QTest::addColumn<int>("Status");
    QTest::addColumn<QByteArray>("Tipo");
    QTest::addColumn<QByteArray>("Resposta");
    QTest::addColumn<QString>("Token");    // empty: a failure is expected
    QTest::addColumn<int>("Codigo");       // of the failure
    QTest::addColumn<QString>("Mensagem"); // of the failure
    const QByteArray json = "application/json";
    QTest::newRow("200 with a token")
        << 200 << json
        << QByteArray(
               "{\"results\":[{\"apns_token\":\"A1\",\"status\":\"OK\",\"registration_token\":\"tok:1\"}]}")
        << "tok:1" << 0 << "";
    QTest::newRow("200 with a per-token error")
        << 200 << json
        << QByteArray("{\"results\":[{\"apns_token\":\"A1\",\"status\":\"INVALID_ARGUMENT\"}]}") << "" << -1
        << "INVALID_ARGUMENT";
    QTest::newRow("200 with an empty token")
        << 200 << json
        << QByteArray("{\"results\":[{\"apns_token\":\"A1\",\"status\":\"OK\",\"registration_token\":\"\"}]}")
        << "" << -1 << "Erro desconhecido";
    QTest::newRow("200 with empty results")
        << 200 << json << QByteArray("{\"results\":[]}") << "" << -1 << "Erro desconhecido";
    QTest::newRow("200 that is not JSON")
        << 200 << json << QByteArray("ok") << "" << -1 << "Erro desconhecido";
    QTest::newRow("400 with an error text")
        << 400 << json << QByteArray("{\"error\":\"InvalidApnsToken\"}") << "" << 400 << "InvalidApnsToken";
    QTest::newRow("400 without an error")
        << 400 << json << QByteArray("{}") << "" << 400 << "Erro desconhecido";
    QTest::newRow("401 with an error object")
        << 401 << json
        << QByteArray("{\"error\":{\"code\":401,\"message\":\"Request is missing a valid "
                      "key.\",\"status\":\"UNAUTHENTICATED\"}}")
        << "" << 401 << "Request is missing a valid key.";
    QTest::newRow("502 with HTML") << 502 << QByteArray("text/html")
                                   << QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>") << ""
                                   << 502 << "Erro desconhecido";
  }
  void Replies() {
    QFETCH(int, Status);
    QFETCH(QByteArray, Tipo);
    QFETCH(QByteArray, Resposta);
    QFETCH(QString, Token);
    QFETCH(int, Codigo);
    QFETCH(QString, Mensagem);
    FDuplo->Status = Status;
    FDuplo->Tipo = Tipo;
    FDuplo->Resposta = Resposta;
    TFCMRegistration reg;
    Preparar(reg);
    TResultado r;
    Ouvir(reg, r);
    reg.requestToken(QStringLiteral("A1"), true);
    // Waits up to 10 seconds for the one outcome of the one request.
    QTRY_COMPARE_WITH_TIMEOUT(r.Total(), 1, 10000);
    QCOMPARE(FDuplo->Pedidos.size(), 1);
    const TPedido &p = FDuplo->Pedidos.first();
    QCOMPARE(p.Metodo, QByteArray("POST"));
    QCOMPARE(p.Caminho, QByteArray("/iid/v1:batchImport"));
    QCOMPARE(p.Cabecalhos.value("authorization"), QByteArray("key=proj1234567:secret-key"));
    QCOMPARE(p.Cabecalhos.value("content-type"), QByteArray("application/json"));
    // The body is compact JSON with the APNs token in a one-element array; sandbox mirrors the
    // second argument of requestToken.
    QCOMPARE(p.Corpo,
             QByteArray(
                 "{\"application\":\"com.example.orbiot.test1\",\"sandbox\":true,\"apns_tokens\":[\"A1\"]}"));
    if (!Token.isEmpty()) {
      QCOMPARE(r.Tokens, QStringList{Token});
      QCOMPARE(reg.token, Token);
    } else {
      QVERIFY(r.Tokens.isEmpty());
      QCOMPARE(r.Codigos, QList<int>{Codigo});
      QCOMPARE(r.Mensagens, QStringList{Mensagem});
      // The failure handler also receives the raw reply body as text.
      QCOMPARE(r.Respostas, QStringList{QString::fromUtf8(Resposta)});
      QVERIFY(reg.token.isEmpty());
    }
    // After either outcome the component is free again.
    QVERIFY(!reg.Ocupado());
  }

  // Quotes, backslashes and control characters in the two texts stay inside their strings.
  void BodyIsEscapedInOrder() {
    // The token holds a backslash, a newline and a quoted "],", which unescaped would close the
    // array early. In the expected bytes the backslash is doubled once (x\y becomes x\\y), the
    // newline becomes \n and each quote becomes \". The backslashes added before quotes are not
    // doubled again.
    QCOMPARE(
        TFCMRegistration::CorpoRequisicao(QStringLiteral("a\"b"), false, QStringLiteral("x\\y\n\"],\"z")),
        QByteArray(
            "{\"application\":\"a\\\"b\",\"sandbox\":false,\"apns_tokens\":[\"x\\\\y\\n\\\"],\\\"z\"]}"));
  }

  void HeldReplyRefusesASecondRequest() {
    FDuplo->Status = 200;
    FDuplo->Resposta = "{\"results\":[{\"registration_token\":\"first\"}]}";
    // Holding the reply keeps the first request open, so the component stays busy.
    FDuplo->Segurar = true;
    TFCMRegistration reg;
    Preparar(reg);
    TResultado r;
    Ouvir(reg, r);
    reg.requestToken(QStringLiteral("A1"), false);
    // Waiting until the request is recorded makes sure it is in flight before the second call.
    QTRY_COMPARE_WITH_TIMEOUT(FDuplo->Pedidos.size(), 1, 10000);
    QVERIFY(reg.Ocupado());
    reg.requestToken(QStringLiteral("A2"), false); // nothing happens, nothing is raised
    QTest::qWait(300);
    QCOMPARE(FDuplo->Pedidos.size(), 1);
    QCOMPARE(r.Total(), 0);
    FDuplo->Liberar();
    QTRY_COMPARE_WITH_TIMEOUT(r.Tokens, QStringList{"first"}, 10000);
    // The short wait shows that the refused second call was not queued and sent later.
    QTest::qWait(200);
    QCOMPARE(FDuplo->Pedidos.size(), 1);
    QVERIFY(!reg.Ocupado());
    // The slot is free again: a new request goes out.
    FDuplo->Resposta = "{\"results\":[{\"registration_token\":\"second\"}]}";
    reg.requestToken(QStringLiteral("A3"), false);
    QTRY_COMPARE_WITH_TIMEOUT(r.Tokens, (QStringList{"first", "second"}), 10000);
  }

  // A handler that asks again at once still reads its own result.
  void HandlersReceiveTheirValues() {
    // The handler asks again from inside the first signal. The appends after that call show each
    // handler call still reads the token of the request that raised it.
    FDuplo->Status = 200;
    FDuplo->Resposta = "{\"results\":[{\"registration_token\":\"one\"}]}";
    TFCMRegistration reg;
    Preparar(reg);
    QStringList vistos;
    connect(&reg, &TFCMRegistration::OnTokenReceived, this, [&](QObject *, const QString &t) {
      if (vistos.isEmpty()) {
        FDuplo->Resposta = "{\"results\":[{\"registration_token\":\"two\"}]}";
        reg.requestToken(QStringLiteral("B"), false);
      }
      vistos << t + "/" + reg.apnsToken;
    });
    reg.requestToken(QStringLiteral("A"), false);
    QTRY_COMPARE_WITH_TIMEOUT(vistos.size(), 2, 10000);
    // Only the token is checked for the first call. By then the handler has already started
    // request "B", so apnsToken may read B.
    QCOMPARE(vistos.first().section('/', 0, 0), QStringLiteral("one"));
    QCOMPARE(vistos.last(), QStringLiteral("two/B"));
  }

  void NetworkFailures_data() {
    QTest::addColumn<QString>("Caso");
    QTest::newRow("connection refused") << "refused";
    QTest::newRow("certificate not trusted") << "untrusted";
    QTest::newRow("silent service") << "silent";
  }
  void NetworkFailures() {
    QFETCH(QString, Caso);
    TFCMRegistration reg;
    Preparar(reg);
    if (Caso == "refused")
      reg.Endpoint = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(PortaFechada()));
    if (Caso == "untrusted") // errors are never ignored: without our CA the double is refused
      reg.CaCertificates.clear();
    if (Caso == "silent") {
      FDuplo->Segurar = true;
      // The double never answers, so the 500 ms timeout is what ends the request.
      reg.TimeoutMs = 500;
    }
    TResultado r;
    Ouvir(reg, r);
    reg.requestToken(QStringLiteral("A1"), false);
    QTRY_COMPARE_WITH_TIMEOUT(r.Total(), 1, 10000);
    QVERIFY(r.Tokens.isEmpty());
    // Every network failure is reported with code -1 and a non-empty message.
    QCOMPARE(r.Codigos, QList<int>{-1});
    QVERIFY(!r.Mensagens.first().isEmpty());
    QVERIFY(!reg.Ocupado());
    if (Caso == "untrusted")
      QCOMPARE(FDuplo->Pedidos.size(), 0); // the key never went to an untrusted service
    // Releases the request held in the silent case so it does not stay parked; in the other cases
    // the held list is empty.
    FDuplo->Liberar();
  }

  void ArgumentErrors() {
    TFCMRegistration reg;
    Preparar(reg);
    try {
      // The narrower catch comes first, so an EFCMRequestTokenError fails the test even if it
      // derives from EORBError.
      reg.requestToken(QString(), false);
      QFAIL("an empty token was accepted");
    } catch (const TFCMRegistration::EFCMRequestTokenError &) {
      QFAIL("wrong error class");
    } catch (const EORBError &e) {
      QCOMPARE(e.Message(),
               QStringLiteral("Você precisa informar um token APNs ao usar a procedure requestToken()"));
    }
    for (int i = 0; i < 2; ++i) {
      TFCMRegistration sem;
      Preparar(sem);
      (i == 0 ? sem.appID : sem.authKey).clear();
      QVERIFY_THROWS_EXCEPTION(TFCMRegistration::EFCMRequestTokenError,
                               sem.requestToken(QStringLiteral("A"), false));
    }
    // None of the refused calls sent a request to the double.
    QCOMPARE(FDuplo->Pedidos.size(), 0);
  }

  // The token lines, as a peer on the broker sees them.
  void TokenLinesSeenByAPeer() {
    // The probe is a second broker client that records what arrives on the token topic.
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe(ORBTopicos::Token));
    const QString dev = FDM->Fdevice_id;
    FDM->fdevice_token.clear();
    // Not connected: the token is kept and goes out with the next connection line.
    FDM->pushTokenReceived(nullptr, QStringLiteral("T0"));
    QCOMPARE(FDM->fdevice_token, QStringLiteral("T0"));
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->Conectar();
    // The expected line after connecting is the token, the device id and -1, joined by '|'.
    QVERIFY(probe.WaitFor(ORBTopicos::Token, 10000, ("T0|" + dev + "|-1").toUtf8()));
    // The service's token reaches the cloud with the previous one.
    FDuplo->Status = 200;
    FDuplo->Resposta = "{\"results\":[{\"registration_token\":\"T1\"}]}";
    Preparar(*FDM->push);
    FDM->push->requestToken(QStringLiteral("apns-1"), false);
    // A token from the service publishes the new token, the device, the previous token and -1.
    QVERIFY(probe.WaitFor(ORBTopicos::Token, 10000, ("T1|" + dev + "|T0|-1").toUtf8()));
    QCOMPARE(FDM->fdevice_token, QStringLiteral("T1"));
    FDM->pushTokenReceived(nullptr, QStringLiteral("T2"));
    QVERIFY(probe.WaitFor(ORBTopicos::Token, 10000, ("T2|" + dev + "|T1|-1").toUtf8()));
    // A failure changes nothing.
    FDuplo->Status = 500;
    FDuplo->Resposta = "{}";
    QSignalSpy falhas(FDM->push, &TFCMRegistration::OnRegistrationFail);
    FDM->push->requestToken(QStringLiteral("apns-2"), false);
    QVERIFY(falhas.wait(10000));
    QCOMPARE(FDM->fdevice_token, QStringLiteral("T2"));
    // One line per machine, in registry order.
    for (const char *s : {"PSER1", "PSER2"}) {
      auto *m = new TMaquina;
      m->SetSerial(QString::fromLatin1(s));
      FDM->MaquinaAdicionar(m);
    }
    QStringList esperado;
    // Expected lines follow the order Maquinas() returns, each as "serial|proj|dev-tok".
    for (const auto &m : FDM->Maquinas())
      esperado << m->Serial() + "|proj|dev-tok";
    FDM->RegistrarToken(QStringLiteral("proj"), QStringLiteral("dev-tok"));
    // Waiting for the last line and then filtering every received payload with that suffix checks
    // both the count and the order.
    QVERIFY(probe.WaitFor(ORBTopicos::Token, 10000, esperado.last().toUtf8()));
    QStringList vistos;
    for (const auto &m : probe.On(ORBTopicos::Token))
      if (m.Payload.endsWith("|proj|dev-tok"))
        vistos << QString::fromUtf8(m.Payload);
    QCOMPARE(vistos, esperado);
    // The log records each registration by serial.
    QVERIFY(FDM->Log().join('\n').contains("Registrando Push: PSER2"));
    // Disconnects so the broker connection does not outlive the test.
    FDM->Desconectar();
  }
};

QTEST_MAIN(TstPush)
#include "tst_push.moc"
