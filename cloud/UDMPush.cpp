// The data module's push-token part: the registration component and the token lines on
// "/IoT/TOKEN" that tell the cloud where to send this installation's alarm notifications.
#include "UDM.h"

#include "FMRegistration.h"
#include "ORBDeploy.h"
#include "ORBTopicos.h"

TFCMRegistration *TDataModulePrincipal::CriarPush() {
  auto *p = new TFCMRegistration(this);
  p->setObjectName(QStringLiteral("push"));
  p->authKey = QString::fromUtf8(ORBDeploy::FcmAuthKey);
  p->appID = QString::fromUtf8(ORBDeploy::FcmAppId);
  connect(p, &TFCMRegistration::OnTokenReceived, this, &TDataModulePrincipal::pushTokenReceived);
  connect(p, &TFCMRegistration::OnRegistrationFail, this, &TDataModulePrincipal::pushRegistrationFail);
  return p;
}

// The line carries the previous token so that the cloud can replace it.
void TDataModulePrincipal::pushTokenReceived(QObject *, const QString &AFcmToken) {
  Publish(ORBTopicos::Token, AFcmToken + QLatin1Char('|') + Fdevice_id + QLatin1Char('|') + fdevice_token +
                                 QLatin1Char('|') +
                                 (Fprimeiravez ? QStringLiteral("-1") : QStringLiteral("0")));
  fdevice_token = AFcmToken;
}

// The installation keeps its previous token.
void TDataModulePrincipal::pushRegistrationFail(QObject *, int, const QString &, const QString &) {}

void TDataModulePrincipal::RegistrarToken(const QString &AProjectID, const QString &ADeviceToken) {
  for (const auto &m : FMaquinas) {
    LogInsert(QStringLiteral("Registrando Push: ") + m->Serial());
    Publish(ORBTopicos::Token, m->Serial() + QLatin1Char('|') + AProjectID + QLatin1Char('|') + ADeviceToken);
  }
}
