// History requests of the dashboard and its reply identifiers. The answers come back on
// "/IoT/" + identifier and are routed by the dispatch's chart routing list.
#include "UDM.h"

#include "ORBHistoricoRequisicao.h"
#include "ORBTopicos.h"

#include <QUuid>

namespace {
// A reply identifier is one plain topic level: anything else would subscribe other topics.
bool GuidValido(const QString &AGuid) {
  // An empty identifier is refused as well, since it would subscribe "/IoT/" itself.
  return !AGuid.isEmpty() && !AGuid.contains(QLatin1Char('/')) && !AGuid.contains(QLatin1Char('+')) &&
         !AGuid.contains(QLatin1Char('#'));
}
} // namespace

// An empty function sets Agora() back to the system clock.
void TDataModulePrincipal::SetRelogio(TRelogio ARelogio) {
  FRelogio = std::move(ARelogio);
}

// The reply topic is subscribed before the request is published, so the answer's topic is already
// held when the request leaves.
void TDataModulePrincipal::SolicitarHistorico(const QString &AGuid,
                                              const std::optional<TORBRequisicao> &ARequisicao) {
  if (!GuidValido(AGuid))
    return;
  Subscribe(QStringLiteral("/IoT/") + AGuid);
  // A request the builder refused (an empty optional) publishes nothing but leaves the reply topic
  // subscribed.
  if (ARequisicao)
    Publish(ARequisicao->Topico, ARequisicao->Payload);
}

// Each operation reads the clock once: both bounds of a window come from the same instant.
void TDataModulePrincipal::MaquinaSolicitarAlarme(const QString &ASerial, double Ahora,
                                                  const QString &AGuid) {
  SolicitarHistorico(AGuid, ORBHistoricoRequisicao::Alarme(ASerial, Ahora, AGuid, Agora()));
}

// The time argument is ignored: this window comes only from Agora().
void TDataModulePrincipal::MaquinaSolicitarResumo(const QString &ASerial, double, const QString &Atag,
                                                  const QString &AGuid) {
  SolicitarHistorico(AGuid, ORBHistoricoRequisicao::Resumo(ASerial, Atag, AGuid, Agora()));
}

void TDataModulePrincipal::MaquinaSolicitarProgramasHora(const QString &ASerial, double, const QString &Atag,
                                                         const QString &AGuid) {
  SolicitarHistorico(AGuid, ORBHistoricoRequisicao::ProgramasHora(ASerial, Atag, AGuid, Agora()));
}

void TDataModulePrincipal::MaquinaSolicitarConsolidadoHora(const QString &ASerial, double Ahora,
                                                           const QString &Atag, const QString &AtipoChart,
                                                           const QString &AGuid) {
  SolicitarHistorico(
      AGuid, ORBHistoricoRequisicao::ConsolidadoHora(ASerial, Ahora, Atag, AtipoChart, AGuid, Agora()));
}

void TDataModulePrincipal::MaquinaSolicitarConsolidadoDia(const QString &ASerial, double Adia,
                                                          const QString &Atag, const QString &AtipoChart,
                                                          const QString &AGuid) {
  SolicitarHistorico(AGuid,
                     ORBHistoricoRequisicao::ConsolidadoDia(ASerial, Adia, Atag, AtipoChart, AGuid, Agora()));
}

// Returns the new identifier, or an empty string when the client is disconnected, the serial is
// not a valid topic level or the builder refuses the request.
QString TDataModulePrincipal::MaquinaSolicitarParticipacaoHoje(const QString &ASerial, TRespostaProc AResposta) {
  if (!MQTTClient->IsConnected() || !ORBTopicos::NivelValido(ASerial))
    return {};
  // Braced upper-case hex with hyphens holds none of "/", "+" or "#", so it always passes
  // GuidValido.
  const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  const auto req = ORBHistoricoRequisicao::ConsolidadoHoje(ASerial, QStringLiteral("99"), QStringLiteral("P"),
                                                           guid, Agora());
  if (!req)
    return {};
  // The answer procedure is stored only after the request was built, so a refused request leaves
  // no entry, and it is stored before publishing so the reply finds it.
  FRespostasAvulsas.insert(guid, std::move(AResposta));
  SolicitarHistorico(guid, req);
  return guid;
}

void TDataModulePrincipal::CancelarResposta(const QString &AGuid) {
  // An unknown or already removed identifier does nothing, so its topic is not touched twice.
  if (FRespostasAvulsas.remove(AGuid) > 0)
    Unsubscribe(QStringLiteral("/IoT/") + AGuid);
}

QDateTime TDataModulePrincipal::Agora() const {
  return FRelogio ? FRelogio() : QDateTime::currentDateTime();
}

// Each of the thirteen identifiers loses its reply topic and gets a fresh one; the new topic is
// subscribed only when a request uses it, so late answers to the old identifiers are no longer
// received.
void TDataModulePrincipal::RenovarGuids() {
  for (QString *g :
       {&FGAlarme, &FGProgHora, &FGProg24Hora, &FGProg7Dias, &FGProg30Dias, &FGStatusHora, &FGStatus24Hora,
        &FGStatus7DiaBar, &FGStatus7DiaPizza, &FGStatusB24Horas, &FGStatus30, &FGPotHora, &FGPot24Hora}) {
    Unsubscribe(QStringLiteral("/IoT/") + *g);
    *g = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  }
}
