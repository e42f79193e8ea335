#include "ORBMQTTClient.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>
#include <mosquitto.h>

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

// One connection attempt and its network loop. The loop thread owns the mosquitto handle
// and destroys it; the GUI thread only queues packets (libmosquitto locks its queues in
// threaded mode). The owner pointer is cleared under a lock when the session is abandoned,
// so a late callback never posts to a destroyed client.
struct TORBMQTTClient::TSession {
  mosquitto *Mosq = nullptr;
  int Generation = 0;
  QByteArray Host, User, Password;
  int Port = 1883;
  int KeepAlive = 20;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Connected{false};
  std::atomic<bool> InConnect{true};
  std::thread Thread;
  QMutex OwnerLock;
  TORBMQTTClient *Owner = nullptr;

  void PostStatus(TORBConnectionStatus AStatus) {
    QMutexLocker lock(&OwnerLock);
    if (Owner)
      Owner->PostStatus(Generation, AStatus);
  }
};

TORBMQTTClient::TORBMQTTClient(QObject *AParent) : QObject(AParent) {
  EnsureLibInit();
}

TORBMQTTClient::~TORBMQTTClient() {
  StopSession();
}

void TORBMQTTClient::Connect(bool ACleanSession) {
  StopSession();
  auto s = std::make_shared<TSession>();
  s->Generation = ++FGeneration;
  s->Host = BrokerHostName.toUtf8();
  s->User = Credentials.Username.toUtf8();
  s->Password = Credentials.Password.toUtf8();
  s->Port = BrokerPort;
  s->KeepAlive = KeepAliveSettings.KeepAliveInterval;
  s->Owner = this;
  s->Mosq = mosquitto_new(ClientID.toUtf8().constData(), ACleanSession, s.get());
  if (!s->Mosq) {
    SetStatus(s->Generation, csNotConnected);
    return;
  }
  mosquitto_int_option(s->Mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_threaded_set(s->Mosq, true);
  if (!s->User.isEmpty())
    mosquitto_username_pw_set(s->Mosq, s->User.constData(), s->Password.constData());
  mosquitto_connect_callback_set(s->Mosq, [](mosquitto *, void *AObj, int ARc) {
    auto *ss = static_cast<TSession *>(AObj);
    ss->Connected = (ARc == 0);
    ss->PostStatus(StatusFromConnack(ARc));
    if (ARc != 0)
      ss->Stop = true; // refused: this attempt is over, the owner's timer tries again
  });
  mosquitto_message_callback_set(s->Mosq, [](mosquitto *, void *AObj, const mosquitto_message *AMsg) {
    auto *ss = static_cast<TSession *>(AObj);
    TInbound in{ss->Generation, AMsg->mid, QString::fromUtf8(AMsg->topic),
                QByteArray(static_cast<const char *>(AMsg->payload), AMsg->payloadlen)};
    QMutexLocker lock(&ss->OwnerLock);
    if (ss->Owner)
      ss->Owner->PostMessage(std::move(in));
  });
  FSession = s;
  SetStatus(s->Generation, csConnecting);
  const int gen = s->Generation;
  QTimer::singleShot(ConnectTimeoutMs, this, [this, gen] { ConnectTimeout(gen); });
  // DNS and the TCP handshake happen on the loop thread: Connect never blocks the caller.
  s->Thread = std::thread(&TORBMQTTClient::RunSession, s);
}

void TORBMQTTClient::RunSession(std::shared_ptr<TSession> s) {
  int rc = mosquitto_connect(s->Mosq, s->Host.constData(), s->Port, s->KeepAlive);
  s->InConnect = false;
  if (rc != MOSQ_ERR_SUCCESS) {
    if (!s->Stop)
      s->PostStatus(csNotConnected);
  } else {
    while (!s->Stop) {
      rc = mosquitto_loop(s->Mosq, 100, 1);
      if (rc != MOSQ_ERR_SUCCESS)
        break;
    }
    if (s->Stop) {
      if (s->Connected) {
        mosquitto_disconnect(s->Mosq);
        for (int i = 0; i < 5 && mosquitto_want_write(s->Mosq); ++i)
          mosquitto_loop_write(s->Mosq, 1);
      }
    } else {
      s->PostStatus(s->Connected ? csConnectionLost : csNotConnected);
    }
  }
  s->Connected = false;
  mosquitto_destroy(s->Mosq);
  s->Mosq = nullptr;
}

void TORBMQTTClient::StopSession() {
  auto s = std::move(FSession);
  if (!s)
    return;
  {
    QMutexLocker lock(&s->OwnerLock);
    s->Owner = nullptr;
  }
  s->Stop = true;
  s->Connected = false;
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
  StopSession();
  SetStatus(FGeneration, csNotConnected);
}

void TORBMQTTClient::Disconnect() {
  const bool had = FSession != nullptr;
  StopSession();
  ++FGeneration; // late events of the stopped session are dropped
  if (had || FStatus != csNotConnected)
    SetStatus(FGeneration, csNotConnected);
}

void TORBMQTTClient::SetStatus(int AGeneration, TORBConnectionStatus AStatus) {
  if (AGeneration != FGeneration || AStatus == FStatus)
    return;
  FStatus = AStatus;
  emit OnConnectedStatusChanged(this, AStatus == csConnected, AStatus);
}

void TORBMQTTClient::PostStatus(int AGeneration, TORBConnectionStatus AStatus) {
  QMetaObject::invokeMethod(
      this, [this, AGeneration, AStatus] { SetStatus(AGeneration, AStatus); }, Qt::QueuedConnection);
}

// Messages are batched: one queued call drains everything that arrived meanwhile, so a
// burst costs one event-loop wake-up instead of one per message.
void TORBMQTTClient::PostMessage(TInbound &&AMsg) {
  QMutexLocker lock(&FInboundLock);
  FInbound.push_back(std::move(AMsg));
  if (!FDrainPosted) {
    FDrainPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { DrainInbound(); }, Qt::QueuedConnection);
  }
}

void TORBMQTTClient::DrainInbound() {
  std::deque<TInbound> batch;
  {
    QMutexLocker lock(&FInboundLock);
    batch.swap(FInbound);
    FDrainPosted = false;
  }
  for (auto &m : batch) {
    if (m.Generation != FGeneration)
      continue; // from a session that was stopped meanwhile
    emit OnPublishReceived(this, m.Mid, m.Payload, m.Topic);
  }
}

bool TORBMQTTClient::Publish(const QString &ATopic, const QByteArray &APayload, int AQos, bool ARetain) {
  auto s = FSession;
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
  auto s = FSession;
  if (!s || !s->Connected)
    return false;
  return mosquitto_subscribe(s->Mosq, nullptr, ATopic.toUtf8().constData(), AQos) == MOSQ_ERR_SUCCESS;
}

bool TORBMQTTClient::Unsubscribe(const QString &ATopic) {
  auto s = FSession;
  if (!s || !s->Connected)
    return false;
  return mosquitto_unsubscribe(s->Mosq, nullptr, ATopic.toUtf8().constData()) == MOSQ_ERR_SUCCESS;
}
