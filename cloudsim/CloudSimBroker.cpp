/*
 * Wraps one libmosquitto client for the simulator. Start creates the client with a random id,
 * installs the three static callbacks and starts the library's network thread, which connects
 * asynchronously and reconnects after a 1 to 4 second delay. The callbacks run on that thread:
 * they update the atomic connected flag and pass each event to this object's thread through queued
 * invocations, so the signals are emitted there. Publish and Subscribe refuse while disconnected.
 * Stop tears the client down and runs again from Start and the destructor.
 */
#include "CloudSimBroker.h"

#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>
#include <mosquitto.h>
#include <sys/socket.h>

namespace {
struct TLibInit {
  TLibInit() { mosquitto_lib_init(); }
  ~TLibInit() { mosquitto_lib_cleanup(); }
};
// The function-local static runs mosquitto_lib_init once, on the first construction, and the
// matching cleanup at program exit.
void EnsureLib() {
  static TLibInit Init;
}
} // namespace

TCloudSimBroker::TCloudSimBroker(QObject *AParent) : QObject(AParent) {
  EnsureLib();
}

TCloudSimBroker::~TCloudSimBroker() {
  Stop();
}

bool TCloudSimBroker::Start(const QString &AHost, int APort, const QString &AUser, const QString &APassword,
                            QString &AError) {
  Stop();
  // The id is "cloudsim_" followed by a random number in [1, 2^30).
  const QByteArray Id = "cloudsim_" + QByteArray::number(QRandomGenerator::global()->bounded(1, 1 << 30));
  // Passing this as user data lets the static callbacks cast it back to reach the object.
  FMosq = mosquitto_new(Id.constData(), true, this);
  if (!FMosq) {
    AError = QStringLiteral("mosquitto_new failed");
    return false;
  }
  mosquitto_connect_callback_set(FMosq, &TCloudSimBroker::OnConnect);
  mosquitto_disconnect_callback_set(FMosq, &TCloudSimBroker::OnDisconnect);
  mosquitto_message_callback_set(FMosq, &TCloudSimBroker::OnMessage);
  mosquitto_reconnect_delay_set(FMosq, 1, 4, false);
  // Bursts of retained content at start-up must not stall on the in-flight window.
  mosquitto_max_inflight_messages_set(FMosq, 0);
  mosquitto_username_pw_set(FMosq, AUser.toUtf8().constData(), APassword.toUtf8().constData());
  int Rc = mosquitto_connect_async(FMosq, AHost.toUtf8().constData(), APort, 20);
  // MOSQ_ERR_ERRNO is not fatal here; the loop started below keeps retrying the connection.
  if (Rc != MOSQ_ERR_SUCCESS && Rc != MOSQ_ERR_ERRNO) {
    AError = QString::fromUtf8(mosquitto_strerror(Rc));
    return false;
  }
  Rc = mosquitto_loop_start(FMosq);
  if (Rc != MOSQ_ERR_SUCCESS) {
    AError = QString::fromUtf8(mosquitto_strerror(Rc));
    return false;
  }
  FLoopRunning = true;
  return true;
}

void TCloudSimBroker::Stop() {
  if (!FMosq)
    return;
  if (FLoopRunning) {
    mosquitto_disconnect(FMosq);
    mosquitto_loop_stop(FMosq, true);
    FLoopRunning = false;
  }
  mosquitto_destroy(FMosq);
  FMosq = nullptr;
  FConnected = false;
}

bool TCloudSimBroker::Publish(const QString &ATopic, const QByteArray &APayload, int AQos, bool ARetain) {
  // While disconnected, nothing is queued, so a message emitted between a loss and the next
  // connect is dropped.
  if (!FMosq || !FConnected)
    return false;
  const QByteArray Topic = ATopic.toUtf8();
  return mosquitto_publish(FMosq, nullptr, Topic.constData(), int(APayload.size()), APayload.constData(),
                           AQos, ARetain) == MOSQ_ERR_SUCCESS;
}

bool TCloudSimBroker::Subscribe(const QString &ATopic, int AQos) {
  if (!FMosq || !FConnected)
    return false;
  return mosquitto_subscribe(FMosq, nullptr, ATopic.toUtf8().constData(), AQos) == MOSQ_ERR_SUCCESS;
}

void TCloudSimBroker::Drop() {
  if (!FMosq)
    return;
  const int Fd = mosquitto_socket(FMosq);
  if (Fd >= 0)
    ::shutdown(Fd, SHUT_RDWR); // the network thread notices, reports the loss and reconnects
}

void TCloudSimBroker::OnConnect(mosquitto *, void *AObj, int ARc) {
  auto *Self = static_cast<TCloudSimBroker *>(AObj);
  // A refused connection leaves the flag false and emits no signal.
  if (ARc != 0)
    return;
  Self->FConnected = true;
  QMetaObject::invokeMethod(
      Self, [Self] { emit Self->Connected(); }, Qt::QueuedConnection);
}

void TCloudSimBroker::OnDisconnect(mosquitto *, void *AObj, int) {
  auto *Self = static_cast<TCloudSimBroker *>(AObj);
  Self->FConnected = false;
  QMetaObject::invokeMethod(
      Self, [Self] { emit Self->ConnectionLost(); }, Qt::QueuedConnection);
}

void TCloudSimBroker::OnMessage(mosquitto *, void *AObj, const mosquitto_message *AMsg) {
  auto *Self = static_cast<TCloudSimBroker *>(AObj);
  QString Topic = QString::fromUtf8(AMsg->topic);
  // Topic and payload are copied now because the message belongs to the library only for the
  // callback's duration.
  QByteArray Payload(static_cast<const char *>(AMsg->payload), AMsg->payloadlen);
  QMetaObject::invokeMethod(
      Self,
      [Self, Topic = std::move(Topic), Payload = std::move(Payload)] {
        emit Self->MessageReceived(Topic, Payload);
      },
      Qt::QueuedConnection);
}
