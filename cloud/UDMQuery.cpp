// Remote queries: a SQL text goes out on "/ORBDB/ORBIOT/<id>", the answer comes back on
// "<that>/retorno" and is routed by id through the pending-query table. The table is only
// ever touched on the GUI thread; calls from other threads are handed over and waited for.
#include "UDM.h"

#include "ORBTopicos.h"

#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace {
// Runs AFn on AObj's thread and waits for it; runs it directly when already there.
template <typename F> void NaThreadDe(QObject *AObj, F &&AFn) {
  if (QThread::currentThread() == AObj->thread())
    AFn();
  else
    QMetaObject::invokeMethod(AObj, std::forward<F>(AFn), Qt::BlockingQueuedConnection);
}
} // namespace

QString TDataModulePrincipal::NewQueryId() {
  return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(9999), 4, 10, QLatin1Char('0'));
}

void TDataModulePrincipal::SendQuery(const QString &AGUID, const QString &AQuery) {
  NaThreadDe(this, [&] {
    if (!MQTTClient->IsConnected())
      return;
    Subscribe(ORBTopicos::QueryPrefixo + AGUID + QStringLiteral("/retorno"));
    Publish(ORBTopicos::QueryPrefixo + AGUID, AQuery);
  });
}

// Draws an id that is not pending: a colliding id would steal the reply of the older query.
QString TDataModulePrincipal::IssueQuery(const QString &AQuery, TQueryReplyProc AProc, TQueryErrorProc AErro,
                                         int ATimeoutMs) {
  QString id;
  NaThreadDe(this, [&] {
    if (!MQTTClient->IsConnected() || FQueryProcessamentos.size() >= 9999)
      return;
    do
      id = NewQueryId();
    while (FQueryProcessamentos.contains(id));
    SendQuery(id, AQuery);
    if (!AProc && !AErro)
      return;
    const quint64 seq = ++FQuerySeq;
    FQueryProcessamentos.insert(id, {std::move(AProc), std::move(AErro), seq});
    if (ATimeoutMs > 0)
      QTimer::singleShot(ATimeoutMs, this, [this, id, seq, ATimeoutMs] {
        QueryFalhar(id, seq, QStringLiteral("No answer from the cloud in %1 s").arg(ATimeoutMs / 1000.0));
      });
  });
  return id;
}

void TDataModulePrincipal::QueryArmazenar(const QString &AId, TQueryReplyProc AProc) {
  NaThreadDe(this, [&] { FQueryProcessamentos.insert(AId, {std::move(AProc), {}, ++FQuerySeq}); });
}

// Ends a query that waits with an error procedure: its reply topic is dropped, so a late
// reply is ignored, and the procedure learns why. Timers and slots call this: nothing leaves.
void TDataModulePrincipal::QueryFalhar(const QString &AId, quint64 ASeq, const QString &AMessage) {
  const auto it = FQueryProcessamentos.find(AId);
  if (it == FQueryProcessamentos.end() || it->Seq != ASeq)
    return; // answered already, or the id now belongs to another query
  TQueryErrorProc erro = std::move(it->Erro);
  FQueryProcessamentos.erase(it);
  Unsubscribe(ORBTopicos::QueryPrefixo + AId + QStringLiteral("/retorno"));
  if (!erro)
    return;
  try {
    erro(AId, AMessage);
  } catch (...) {
  }
}

// The broker connection went down: clean sessions lose the reply subscriptions, so no reply
// can come. Callers that asked to hear of failures hear of it now; the others keep today's
// behaviour (their entries wait until the process ends).
void TDataModulePrincipal::QueryFalharConexao() {
  QList<QPair<QString, quint64>> falhas;
  for (auto it = FQueryProcessamentos.cbegin(); it != FQueryProcessamentos.cend(); ++it)
    if (it->Erro)
      falhas.append({it.key(), it->Seq});
  for (const auto &[id, seq] : falhas)
    QueryFalhar(id, seq, QStringLiteral("Connection to the cloud lost"));
}

int TDataModulePrincipal::QueryProcessamentosCount() const {
  int n = 0;
  NaThreadDe(const_cast<TDataModulePrincipal *>(this), [&] { n = int(FQueryProcessamentos.size()); });
  return n;
}

bool TDataModulePrincipal::QueryPendente(const QString &AId) const {
  bool r = false;
  NaThreadDe(const_cast<TDataModulePrincipal *>(this), [&] { r = FQueryProcessamentos.contains(AId); });
  return r;
}

// Reached from the dispatch for every topic under the query prefix (GUI thread).
void TDataModulePrincipal::ReplyHandler(const QStringList &ATopic, const QString &APayload) {
  const QString id = ATopic.value(3);
  // Directly on the client: the reply topic is dropped whether or not the id is pending.
  MQTTClient->Unsubscribe(ORBTopicos::QueryPrefixo + id + QStringLiteral("/retorno"));
  const auto it = FQueryProcessamentos.find(id);
  if (it == FQueryProcessamentos.end())
    return; // late, unknown or duplicate reply
  // Removed before the call: a procedure that issues a new query may reuse the id.
  TQueryPendente entry = std::move(it.value());
  FQueryProcessamentos.erase(it);
  FQueryProcessamentos.squeeze();
  // A reply the procedure cannot use (the cloud's error, a text that is not what the query
  // asked for) is a failure with its reason: for the error procedure where there is one,
  // for the session log otherwise. Nothing leaves this handler.
  QString motivo;
  if (APayload.startsWith(QLatin1String("[FireDAC]"))) {
    motivo = APayload;
  } else if (entry.Proc) {
    try {
      entry.Proc(id, APayload);
    } catch (const std::exception &E) {
      motivo = QString::fromUtf8(E.what());
    } catch (...) {
      motivo = QStringLiteral("unexpected error");
    }
  }
  if (motivo.isEmpty())
    return;
  if (!entry.Erro) {
    LogInsert(QStringLiteral("Query %1: answer not used: %2").arg(id, ORBTrecho(motivo)));
    return;
  }
  try {
    entry.Erro(id, motivo);
  } catch (...) {
  }
}

QString ORBTrecho(const QString &ATexto, int AMaximo) {
  return ATexto.size() <= AMaximo ? ATexto : ATexto.left(AMaximo) + QStringLiteral("...");
}
