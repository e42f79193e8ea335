#include "ORBMQTTClient.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <mosquitto.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
struct TLibInit {
  TLibInit() { mosquitto_lib_init(); }
  ~TLibInit() { mosquitto_lib_cleanup(); }
};
void EnsureLibInit() {
  static TLibInit init;
}

TORBConnectionStatus StatusFromConnack(int ARc) {
  switch (ARc) {
  case 0: return csConnected;
  case 1: return csConnectionRejected_InvalidProtocolVersion;
  case 2: return csConnectionRejected_InvalidIdentifier;
  case 3: return csConnectionRejected_ServerUnavailable;
  case 4: return csConnectionRejected_InvalidCredentials;
  case 5: return csConnectionRejected_ClientNotAuthorized;
  default: return csConnectionRejected_ServerUnavailable;
  }
}

QString RefusalText(int ARc) {
  switch (ARc) {
  case 1: return QStringLiteral("the broker refused the protocol version");
  case 2: return QStringLiteral("the broker refused the client identifier");
  case 3: return QStringLiteral("the broker is unavailable");
  case 4: return QStringLiteral("login refused: wrong user name or password");
  case 5: return QStringLiteral("login refused: not authorised");
  default: return QStringLiteral("the broker refused the connection (code %1)").arg(ARc);
  }
}

// A library error line such as "OpenSSL Error[0]: error:0A000086:SSL routines::certificate
// verify failed", reduced to what a person reads: "certificate verify failed".
QString LibraryDetail(const std::string &ALine) {
  QString t = QString::fromUtf8(ALine.c_str()).trimmed();
  const qsizetype at = t.lastIndexOf(QLatin1String("::"));
  if (at >= 0)
    t = t.mid(at + 2);
  return t;
}

// Why a library call failed, in words.
QString FailureText(int ARc, int AErrno, const std::string &ALibError) {
  switch (ARc) {
  case MOSQ_ERR_EAI: return QStringLiteral("host name not found");
  case MOSQ_ERR_ERRNO: return QString::fromLocal8Bit(std::strerror(AErrno));
  case MOSQ_ERR_CONN_LOST: return QStringLiteral("closed by the broker");
  case MOSQ_ERR_KEEPALIVE: return QStringLiteral("no answer within the keep-alive time");
  case MOSQ_ERR_TLS:
  case MOSQ_ERR_TLS_HANDSHAKE: {
    const QString detail = LibraryDetail(ALibError);
    return QStringLiteral("TLS handshake failed, the broker's certificate was not accepted%1; "
                          "nothing was sent")
        .arg(detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
  }
  default: return QString::fromUtf8(mosquitto_strerror(ARc));
  }
}
} // namespace

QString ConnectionStatusText(int AStatus) {
  static const char *const names[] = {"csNotConnected",
                                      "csConnectionRejected_InvalidProtocolVersion",
                                      "csConnectionRejected_InvalidIdentifier",
                                      "csConnectionRejected_ServerUnavailable",
                                      "csConnectionRejected_InvalidCredentials",
                                      "csConnectionRejected_ClientNotAuthorized",
                                      "csConnectionLost",
                                      "csConnecting",
                                      "csReconnecting",
                                      "csConnected"};
  if (AStatus < 0 || AStatus > 9)
    return {};
  return QString::fromLatin1(names[AStatus]);
}

// What the network threads hand to the GUI thread: statuses and messages in arrival order,
// under one lock. A byte on a pipe wakes the GUI thread (a socket notifier there), so that
// nothing but this mailbox is shared between the threads. Sessions hold it too: a session
// thread that outlives the client still writes into a live object.
struct TORBMQTTClient::TMailbox {
  static constexpr int KMessage = -1;
  static constexpr int KDropped = -2;
  struct TEvent {
    int Generation = 0;
    int Status = KMessage; // a status change, KMessage, or KDropped for a message too large
    QString Text;          // the cause of a status; the topic of a message
    int Mid = 0;
    QByteArray Payload;
    qint64 Size = 0; // of a dropped message
  };
  // What a queued message holds in memory, roughly.
  static qsizetype Cost(const TEvent &AEvent) {
    return AEvent.Payload.size() + AEvent.Text.size() * 2 + qsizetype(sizeof(TEvent)) + 48;
  }

  std::mutex Lock;
  std::condition_variable Space; // signalled when the GUI thread took messages
  std::deque<TEvent> Events;
  qsizetype Messages = 0;
  qsizetype Bytes = 0;
  bool WakePending = false; // a wake-up byte was written and the events not yet taken
  int Pipe[2] = {-1, -1};

  TMailbox() {
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
      Pipe[0] = Pipe[1] = -1;
  }
  ~TMailbox() {
    for (int fd : Pipe)
      if (fd >= 0)
        ::close(fd);
  }
  // Under Lock.
  void Wake() {
    if (WakePending)
      return;
    WakePending = true;
    if (Pipe[1] >= 0) {
      const char c = 1;
      [[maybe_unused]] const ssize_t n = ::write(Pipe[1], &c, 1);
    }
  }
  void Post(TEvent &&AEvent) {
    std::lock_guard<std::mutex> l(Lock);
    Events.push_back(std::move(AEvent));
    Wake();
  }
  // Drops what a stopped session left, and wakes its thread if it waits for space.
  void Purge(int AGeneration) {
    {
      std::lock_guard<std::mutex> l(Lock);
      for (auto it = Events.begin(); it != Events.end();) {
        if (it->Generation != AGeneration) {
          ++it;
          continue;
        }
        if (it->Status == KMessage) {
          --Messages;
          Bytes -= Cost(*it);
        }
        it = Events.erase(it);
      }
    }
    Space.notify_all();
  }
};

// One connection attempt and its network loop. The handle lives as long as the session, so
// a call in flight on the GUI thread always has a valid one (on a closed connection the
// library answers "no connection"). The GUI thread only queues packets on it (libmosquitto
// locks its queues in threaded mode); the loop thread does the network work.
struct TORBMQTTClient::TSession {
  ~TSession() {
    if (Mosq)
      mosquitto_destroy(Mosq);
  }

  mosquitto *Mosq = nullptr;
  int Generation = 0;
  QByteArray Host, User, Password;
  int Port = 1883;
  int KeepAlive = 20;
  qsizetype MaxMessages = 0;
  qsizetype MaxBytes = 0;
  qsizetype MaxMessageBytes = 0;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Connected{false}; // the GUI thread may publish
  std::atomic<bool> InConnect{true};
  bool Accepted = false; // the broker accepted us (loop thread only): say goodbye at the end
  std::thread Thread;
  std::shared_ptr<TMailbox> Mailbox;
  std::mutex LibErrorLock;
  std::string LibError; // the library's last error line

  QString Where() const { return QString::fromUtf8(Host) + QLatin1Char(':') + QString::number(Port); }
  void Post(TORBConnectionStatus AStatus, const QString &ACause = {}) {
    Mailbox->Post({Generation,
                   int(AStatus),
                   ACause.isEmpty() ? QString() : Where() + QStringLiteral(": ") + ACause,
                   0,
                   {}});
  }
  std::string LastLibError() {
    std::lock_guard<std::mutex> l(LibErrorLock);
    return LibError;
  }

  // On the loop thread, for each message.
  void Receive(const mosquitto_message *AMsg) {
    if (AMsg->payloadlen > MaxMessageBytes) {
      // Not copied: only the library's buffer held it, and it is freed on return.
      Mailbox->Post({Generation, TMailbox::KDropped, QString::fromUtf8(AMsg->topic), AMsg->mid, {},
                     AMsg->payloadlen});
      return;
    }
    TMailbox::TEvent e{Generation, TMailbox::KMessage, QString::fromUtf8(AMsg->topic), AMsg->mid,
                       QByteArray(static_cast<const char *>(AMsg->payload), AMsg->payloadlen)};
    const qsizetype cost = TMailbox::Cost(e);
    TMailbox &m = *Mailbox;
    std::unique_lock<std::mutex> l(m.Lock);
    // Full: read nothing more until the GUI thread has taken some. Meanwhile the socket's
    // buffers fill and TCP holds the broker back.
    while (!Stop && m.Messages > 0 && (m.Messages >= MaxMessages || m.Bytes + cost > MaxBytes))
      m.Space.wait_for(l, std::chrono::milliseconds(100));
    if (Stop)
      return;
    m.Events.push_back(std::move(e));
    ++m.Messages;
    m.Bytes += cost;
    m.Wake();
  }
};

TORBMQTTClient::TORBMQTTClient(QObject *AParent) : QObject(AParent), FMailbox(std::make_shared<TMailbox>()) {
  EnsureLibInit();
  if (FMailbox->Pipe[0] >= 0) {
    auto *wake = new QSocketNotifier(FMailbox->Pipe[0], QSocketNotifier::Read, this);
    connect(wake, &QSocketNotifier::activated, this, [this] { Deliver(); });
  } else {
    // No pipe to be had (descriptors exhausted): look at the mailbox on a timer instead.
    auto *poll = new QTimer(this);
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, this, [this] { Deliver(); });
    poll->start();
  }
}

TORBMQTTClient::~TORBMQTTClient() {
  StopSession();
}

void TORBMQTTClient::ApplyTls(const TORBTlsProfile &AProfile, int APlainPort) {
  if (AProfile.Enabled) {
    UseSSL = true;
    BrokerPort = AProfile.Port;
    CAFile = AProfile.CAFile;
    TLSVerifyHost = AProfile.VerifyHost;
    FTlsFromProfile = true;
    return;
  }
  if (!FTlsFromProfile)
    return;
  FTlsFromProfile = false;
  UseSSL = false;
  BrokerPort = APlainPort;
  CAFile.clear();
  TLSVerifyHost = true;
}

bool TORBMQTTClient::ParseAddress(const QString &AText, int ADefaultPort, QString &AHost, int &APort) {
  const QString texto = AText.trimmed();
  QString host = texto;
  QString porta;
  if (texto.startsWith(QLatin1Char('['))) {
    const qsizetype fim = texto.indexOf(QLatin1Char(']'));
    if (fim < 0)
      return false;
    host = texto.mid(1, fim - 1);
    const QString resto = texto.mid(fim + 1);
    if (!resto.isEmpty()) {
      if (!resto.startsWith(QLatin1Char(':')))
        return false;
      porta = resto.mid(1);
      if (porta.isEmpty())
        return false;
    }
  } else if (texto.count(QLatin1Char(':')) == 1) { // more than one: a bare IPv6 address
    const qsizetype dp = texto.indexOf(QLatin1Char(':'));
    host = texto.left(dp).trimmed();
    porta = texto.mid(dp + 1).trimmed();
    if (porta.isEmpty())
      return false;
  }
  if (host.isEmpty())
    return false;
  int numero = ADefaultPort;
  if (!porta.isEmpty()) {
    bool ok = porta.size() <= 5;
    for (QChar c : porta)
      ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    numero = ok ? porta.toInt(&ok) : 0;
    if (!ok || numero < 1 || numero > 65535)
      return false;
  }
  AHost = host;
  APort = numero;
  return true;
}

bool TORBMQTTClient::ParseAddressList(const QString &AText, QList<TAddress> &AList) {
  // A cut-off bound before splitting: typed or deployed text, never a long list.
  if (AText.size() > MaxAddresses * 300)
    return false;
  // Commas or semicolons only: blanks stay allowed inside one address ("host : port").
  static const QRegularExpression KSeparadores(QStringLiteral("[,;]"));
  QStringList partes = AText.split(KSeparadores);
  partes.removeIf([](const QString &p) { return p.trimmed().isEmpty(); });
  if (partes.isEmpty() || partes.size() > MaxAddresses)
    return false;
  QList<TAddress> lista;
  for (const QString &p : std::as_const(partes)) {
    TAddress a;
    if (!ParseAddress(p, 0, a.Host, a.Port))
      return false;
    lista.append(a);
  }
  AList = lista;
  return true;
}

bool TORBMQTTClient::SetAddresses(const QString &AText) {
  QList<TAddress> lista;
  if (!ParseAddressList(AText, lista))
    return false;
  BrokerHostName = lista.front().Host;
  if (lista.front().Port)
    BrokerPort = lista.front().Port;
  OtherAddresses = lista.mid(1);
  return true;
}

void TORBMQTTClient::Connect(bool ACleanSession) {
  StopSession();
  // Failover: another list starts at its first address; after a failed attempt or a lost
  // session of the same list, the next one is tried.
  QString chave = BrokerHostName + QLatin1Char(':') + QString::number(BrokerPort);
  for (const TAddress &a : std::as_const(OtherAddresses))
    chave += QLatin1Char(',') + a.Host + QLatin1Char(':') + QString::number(a.Port);
  if (chave != FAddressListKey) {
    FAddressListKey = chave;
    FAddressIndex = 0;
  } else if (FNextAddress && !OtherAddresses.isEmpty()) {
    FAddressIndex = (FAddressIndex + 1) % int(OtherAddresses.size() + 1);
  }
  FNextAddress = false;
  const bool primeiro = FAddressIndex == 0 || FAddressIndex > OtherAddresses.size();
  const TAddress endereco = primeiro ? TAddress{BrokerHostName, BrokerPort} : OtherAddresses[FAddressIndex - 1];
  auto s = std::make_shared<TSession>();
  s->Generation = ++FGeneration;
  s->Host = endereco.Host.toUtf8();
  s->User = Credentials.Username.toUtf8();
  s->Password = Credentials.Password.toUtf8();
  s->Port = endereco.Port ? endereco.Port : BrokerPort;
  FAddressInUse = s->Where();
  s->KeepAlive = KeepAliveSettings.KeepAliveInterval;
  s->MaxMessages = qMax<qsizetype>(1, MaxInboundMessages);
  s->MaxBytes = qMax<qsizetype>(1, MaxInboundBytes);
  s->MaxMessageBytes = qMax<qsizetype>(0, MaxInboundMessageBytes);
  s->Mailbox = FMailbox;
  s->Mosq = mosquitto_new(ClientID.toUtf8().constData(), ACleanSession, s.get());
  if (!s->Mosq) {
    SetStatus(s->Generation, csNotConnected, s->Where() + QStringLiteral(": cannot make an MQTT client"));
    return;
  }
  mosquitto_int_option(s->Mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_threaded_set(s->Mosq, true);
  if (!s->User.isEmpty())
    mosquitto_username_pw_set(s->Mosq, s->User.constData(), s->Password.constData());
  if (UseSSL) {
    if (!CAFile.isEmpty() && !QFileInfo(CAFile).isReadable()) {
      SetStatus(s->Generation, csNotConnected,
                s->Where() + QStringLiteral(": TLS: the CA file \"%1\" cannot be read").arg(CAFile));
      return;
    }
    // The certificate is checked during the handshake, before the login is sent.
    int rc = CAFile.isEmpty() ? mosquitto_int_option(s->Mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
                              : mosquitto_tls_set(s->Mosq, CAFile.toLocal8Bit().constData(), nullptr, nullptr,
                                                  nullptr, nullptr);
    if (rc == MOSQ_ERR_SUCCESS)
      rc = mosquitto_tls_opts_set(s->Mosq, 1 /* verify the peer */, nullptr, nullptr);
    if (rc == MOSQ_ERR_SUCCESS)
      rc = mosquitto_tls_insecure_set(s->Mosq, !TLSVerifyHost);
    if (rc != MOSQ_ERR_SUCCESS) {
      SetStatus(s->Generation, csNotConnected,
                s->Where() + QStringLiteral(": TLS cannot be set up with the CA file \"%1\" (%2)")
                                 .arg(CAFile, QString::fromUtf8(mosquitto_strerror(rc))));
      return;
    }
  }
  mosquitto_log_callback_set(s->Mosq, [](mosquitto *, void *AObj, int ALevel, const char *AText) {
    if (ALevel != MOSQ_LOG_ERR || !AText)
      return;
    auto *ss = static_cast<TSession *>(AObj);
    std::lock_guard<std::mutex> l(ss->LibErrorLock);
    ss->LibError = AText;
  });
  mosquitto_connect_callback_set(s->Mosq, [](mosquitto *, void *AObj, int ARc) {
    auto *ss = static_cast<TSession *>(AObj);
    ss->Accepted = (ARc == 0);
    ss->Connected = (ARc == 0);
    ss->Post(StatusFromConnack(ARc), ARc == 0 ? QString() : RefusalText(ARc));
    if (ARc != 0)
      ss->Stop = true; // refused: this attempt is over, the owner's timer tries again
  });
  mosquitto_message_callback_set(s->Mosq, [](mosquitto *, void *AObj, const mosquitto_message *AMsg) {
    static_cast<TSession *>(AObj)->Receive(AMsg);
  });
  FSession = s;
  SetStatus(s->Generation, csConnecting);
  const int gen = s->Generation;
  QTimer::singleShot(ConnectTimeoutMs, this, [this, gen] { ConnectTimeout(gen); });
  // DNS, TCP and the TLS handshake happen on the loop thread: Connect never blocks the caller.
  s->Thread = std::thread(&TORBMQTTClient::RunSession, s);
}

void TORBMQTTClient::RunSession(std::shared_ptr<TSession> s) {
  int rc = mosquitto_connect(s->Mosq, s->Host.constData(), s->Port, s->KeepAlive);
  int err = errno;
  s->InConnect = false;
  if (rc != MOSQ_ERR_SUCCESS) {
    if (!s->Stop)
      s->Post(csNotConnected, FailureText(rc, err, s->LastLibError()));
  } else {
    while (!s->Stop) {
      rc = mosquitto_loop(s->Mosq, 100, 1);
      err = errno;
      if (rc != MOSQ_ERR_SUCCESS)
        break;
    }
    if (s->Stop) {
      if (s->Accepted) {
        mosquitto_disconnect(s->Mosq);
        for (int i = 0; i < 5 && mosquitto_want_write(s->Mosq); ++i)
          mosquitto_loop_write(s->Mosq, 1);
      }
    } else if (s->Accepted) {
      s->Connected = false;
      s->Post(csConnectionLost,
              QStringLiteral("connection lost (%1)").arg(FailureText(rc, err, s->LastLibError())));
    } else {
      s->Post(csNotConnected, FailureText(rc, err, s->LastLibError()));
    }
  }
  s->Connected = false;
}

void TORBMQTTClient::StopSession() {
  auto s = std::move(FSession);
  if (!s)
    return;
  s->Stop = true;
  s->Connected = false;
  FMailbox->Purge(s->Generation); // also wakes a loop thread waiting for room
  if (!s->Thread.joinable())
    return;
  // A thread still inside the TCP connect may hang for long on an unreachable host: let it
  // finish on its own rather than block the GUI thread. A looping thread ends within 100 ms.
  if (s->InConnect)
    s->Thread.detach();
  else
    s->Thread.join();
}

void TORBMQTTClient::ConnectTimeout(int AGeneration) {
  if (AGeneration != FGeneration || FStatus != csConnecting)
    return;
  const QString where = FSession ? FSession->Where() : BrokerHostName;
  StopSession();
  SetStatus(FGeneration, csNotConnected,
            where + QStringLiteral(": no answer from the broker within %1 s").arg(ConnectTimeoutMs / 1000.0));
}

void TORBMQTTClient::Disconnect() {
  const bool had = FSession != nullptr;
  StopSession();
  ++FGeneration; // late events of the stopped session are dropped
  if (had || FStatus != csNotConnected)
    SetStatus(FGeneration, csNotConnected);
  FNextAddress = false; // an end asked for is no failure of the address
}

void TORBMQTTClient::SetStatus(int AGeneration, TORBConnectionStatus AStatus, const QString &AReason) {
  if (AGeneration != FGeneration)
    return;
  if (AStatus == csConnected)
    FLastError.clear();
  // Refused, unanswered or lost: the next attempt goes to the next address of the list.
  FNextAddress = AStatus != csConnected && AStatus != csConnecting && AStatus != csReconnecting;
  if (!AReason.isEmpty())
    FLastError = AReason;
  if (AStatus != FStatus) {
    FStatus = AStatus;
    emit OnConnectedStatusChanged(this, AStatus == csConnected, AStatus);
  }
  if (!AReason.isEmpty())
    emit OnConnectionError(this, AReason);
}

// Hands what the network threads queued to the handlers, in order. A burst is delivered in
// slices of a few milliseconds, so painting, input and timers get their turn in between.
void TORBMQTTClient::Deliver() {
  FDeliveryScheduled = false;
  if (FMailbox->Pipe[0] >= 0) {
    char buf[64];
    while (::read(FMailbox->Pipe[0], buf, sizeof buf) > 0) {
    }
  }
  QElapsedTimer slice;
  slice.start();
  bool more = true;
  while (more && slice.elapsed() < 10) {
    std::deque<TMailbox::TEvent> batch;
    {
      std::lock_guard<std::mutex> l(FMailbox->Lock);
      auto &events = FMailbox->Events;
      for (int i = 0; i < 256 && !events.empty(); ++i) {
        TMailbox::TEvent &e = events.front();
        if (e.Status == TMailbox::KMessage) {
          --FMailbox->Messages;
          FMailbox->Bytes -= TMailbox::Cost(e);
        }
        batch.push_back(std::move(e));
        events.pop_front();
      }
      more = !events.empty();
      if (!more)
        FMailbox->WakePending = false; // the next event writes a byte again
    }
    FMailbox->Space.notify_all();
    for (TMailbox::TEvent &e : batch) {
      if (e.Generation != FGeneration)
        continue; // from a session that was stopped meanwhile
      // One message's failure never stops the others, nor leaves this event handler.
      try {
        if (e.Status >= 0)
          SetStatus(e.Generation, TORBConnectionStatus(e.Status), e.Text);
        else if (e.Status == TMailbox::KDropped)
          emit OnInboundDropped(this, e.Text, e.Size);
        else
          emit OnPublishReceived(this, e.Mid, e.Payload, e.Text);
      } catch (...) {
      }
    }
  }
  if (more && !FDeliveryScheduled) {
    FDeliveryScheduled = true;
    QTimer::singleShot(0, this, &TORBMQTTClient::Deliver);
  }
}

qsizetype TORBMQTTClient::InboundQueued() const {
  std::lock_guard<std::mutex> l(FMailbox->Lock);
  return FMailbox->Messages;
}

qsizetype TORBMQTTClient::InboundQueuedBytes() const {
  std::lock_guard<std::mutex> l(FMailbox->Lock);
  return FMailbox->Bytes;
}

bool TORBMQTTClient::Publish(const QString &ATopic, const QByteArray &APayload, int AQos, bool ARetain) {
  const auto s = FSession;
  if (!s || !s->Connected)
    return false;
  const QByteArray topic = ATopic.toUtf8();
  return mosquitto_publish(s->Mosq, nullptr, topic.constData(), int(APayload.size()), APayload.constData(),
                           AQos, ARetain) == MOSQ_ERR_SUCCESS;
}

bool TORBMQTTClient::Publish(const QString &ATopic, const QString &APayload, int AQos, bool ARetain) {
  return Publish(ATopic, APayload.toUtf8(), AQos, ARetain);
}

bool TORBMQTTClient::Subscribe(const QString &ATopic, int AQos) {
  const auto s = FSession;
  if (!s || !s->Connected)
    return false;
  return mosquitto_subscribe(s->Mosq, nullptr, ATopic.toUtf8().constData(), AQos) == MOSQ_ERR_SUCCESS;
}

bool TORBMQTTClient::Unsubscribe(const QString &ATopic) {
  const auto s = FSession;
  if (!s || !s->Connected)
    return false;
  return mosquitto_unsubscribe(s->Mosq, nullptr, ATopic.toUtf8().constData()) == MOSQ_ERR_SUCCESS;
}
