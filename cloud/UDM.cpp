/*
 * Implements the central data module's set-up, installation identity, broker session and topic
 * building. The constructor draws the request identifiers, configures the broker client from the
 * deployment values, loads the machine file and starts the 2 s reconnect tick and the hourly
 * registration tick; the save timer is only configured. Publish, Subscribe and Unsubscribe act
 * only while connected and refuse any topic holding a wildcard, logging why. On each connection
 * change the handler logs the status and runs each follow-up step in its own guard; on connect it
 * subscribes the default layout and version topics, publishes the token line and registers all
 * machines.
 */
#include "UDM.h"

#include "IORBScreens.h"
#include "ORBDeploy.h"
#include "ORBErrors.h"
#include "ORBTopicos.h"

#include <QRandomGenerator>
#include <QTime>
#include <QUuid>

TDataModulePrincipal *DataModulePrincipal = nullptr;

namespace {
QString NovoGuid() {
  // Braced, upper-case GUID text, different on each call.
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
} // namespace

TORBTlsProfile ORBTlsDoPerfil(const ORBDeploy::TTls &APerfil) {
  // The deployment's CA file path is a UTF-8 byte string; the other fields pass through unchanged.
  return {APerfil.Enabled, APerfil.Port, QString::fromUtf8(APerfil.CAFile), APerfil.VerifyHost};
}

TDataModulePrincipal::TDataModulePrincipal(QObject *AParent, const QString &AMachineFile)
    : QObject(AParent), MQTTClient(new TORBMQTTClient(this)), TimerConexao(new QTimer(this)),
      SolicitarH1(new QTimer(this)), TimerSalvar(new QTimer(this)), S3(new TORBS3Storage(this)) {
  // Published as the global before the machine file is loaded and the timers are wired below.
  DataModulePrincipal = this;
  // Request identifiers, made once per run.
  for (QString *g : {&FGAlarme, &FGProgHora, &FGProg24Hora, &FGProg7Dias, &FGProg30Dias, &FGStatusHora,
                     &FGStatus24Hora, &FGStatus7DiaBar, &FGStatus7DiaPizza, &FGStatusB24Horas, &FGStatus30,
                     &FGPotHora, &FGPot24Hora, &FGuidH1})
    *g = NovoGuid();
  Fprimeiravez = true;
  FLayoutPadraoValor = QString::fromUtf8(LayoutPadraoEmbutido);

  MQTTClient->BrokerHostName = QString::fromUtf8(ORBDeploy::BrokerHost);
  MQTTClient->BrokerPort = ORBDeploy::BrokerPort;
  MQTTClient->ApplyTls(ORBTlsDoPerfil(ORBDeploy::CloudTls), ORBDeploy::BrokerPort);
  MQTTClient->SetAddresses(MQTTClient->BrokerHostName); // a cluster's nodes, when it lists them
  // bounded(999999) yields 0..999998, zero-padded to eight digits: 42 becomes "ORBIOT_00000042".
  MQTTClient->ClientID =
      QStringLiteral("ORBIOT_%1").arg(QRandomGenerator::global()->bounded(999999), 8, 10, QLatin1Char('0'));
  MQTTClient->Credentials.Username = QString::fromUtf8(ORBDeploy::CloudUser);
  MQTTClient->Credentials.Password = QString::fromUtf8(ORBDeploy::CloudPassword);
  MQTTClient->KeepAliveSettings.KeepAliveInterval = 20;
  MQTTClient->KeepAliveSettings.AutoReconnectInterval = 10;
  connect(MQTTClient, &TORBMQTTClient::OnConnectedStatusChanged, this,
          &TDataModulePrincipal::MQTTClientConnectedStatusChanged);
  connect(MQTTClient, &TORBMQTTClient::OnPublishReceived, this,
          &TDataModulePrincipal::MQTTClientPublishReceived);
  // The cause of a failed attempt or a lost session goes into the log below its status.
  connect(MQTTClient, &TORBMQTTClient::OnConnectionError, this,
          [this](QObject *, const QString &AMsg) { LogInsert(AMsg); });
  connect(MQTTClient, &TORBMQTTClient::OnInboundDropped, this,
          [this](QObject *, const QString &ATopic, qint64 ASize) {
            // The topic is cut to 200 characters so a long topic still makes one short log line.
            LogInsert(QStringLiteral("Message on %1 dropped: %2 bytes, more than %3")
                          .arg(ATopic.left(200))
                          .arg(ASize)
                          .arg(MQTTClient->MaxInboundMessageBytes));
          });

  FMaquinasArquivo = AMachineFile.isEmpty() ? ArquivoMaquinasPadrao() : AMachineFile;
  MaquinaListaCarregar();
  // Never a value shared with other installations: until the app hands in the kept one,
  // an identity of this run alone.
  Fdevice_id = NovoDeviceId();

  // Conectar returns at once while a session exists or an attempt is under way, so this tick only
  // retries after a failed or lost session.
  TimerConexao->setInterval(2000);
  connect(TimerConexao, &QTimer::timeout, this, &TDataModulePrincipal::Conectar);
  TimerConexao->start();
  // 3600000 ms is one hour.
  SolicitarH1->setInterval(3600000);
  connect(SolicitarH1, &QTimer::timeout, this, &TDataModulePrincipal::MaquinaRegistrarTodas);
  SolicitarH1->start();
  // Single-shot and not started here: once started, it waits 500 ms before TimerSalvarTimer runs.
  TimerSalvar->setSingleShot(true);
  TimerSalvar->setInterval(500);
  connect(TimerSalvar, &QTimer::timeout, this, &TDataModulePrincipal::TimerSalvarTimer);
}

TDataModulePrincipal::~TDataModulePrincipal() {
  MQTTClient->Disconnect();
  if (FSalvarPendente) { // a change received just before the end, or one whose save failed
    // The direct save below takes the place of the pending timed one.
    TimerSalvar->stop();
    try {
      MaquinaListaSalvar();
    } catch (const std::exception &e) {
      qWarning("The machine file was not saved at exit: %s", e.what());
    }
  }
  // Pending queries go first, then the serial index, whose raw pointers point into FMaquinas, and
  // only then the owning list.
  FQueryProcessamentos.clear();
  FPorSerial.clear();
  FMaquinas.clear();
  // Cleared only while it still points here, so destroying an older instance does not wipe a newer
  // one's global.
  if (DataModulePrincipal == this)
    DataModulePrincipal = nullptr;
}

// ---- Identity ------------------------------------------------------------------------

QString TDataModulePrincipal::NovoDeviceId() {
  // Id128 gives 32 hexadecimal digits without braces or dashes, the form DeviceIdValido accepts.
  return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

bool TDataModulePrincipal::DeviceIdValido(const QString &AId) {
  if (AId.size() != 32)
    return false;
  for (QChar c : AId) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
      return false;
  }
  return true;
}

bool TDataModulePrincipal::DefinirDeviceId(const QString &AId) {
  if (!DeviceIdValido(AId))
    return false;
  // Upper-cased so an id handed in lower case compares equal to the current one and causes no
  // re-registration.
  const QString id = AId.toUpper();
  if (id == Fdevice_id)
    return true;
  const QString anterior = Fdevice_id;
  Fdevice_id = id;
  // While disconnected only the field changes; the next connection's handler publishes the token
  // line and registers under the new id.
  if (MQTTClient->IsConnected()) {
    // The old device topic is dropped before registering again, so the session stops receiving it.
    Unsubscribe(QStringLiteral("/IoT/") + anterior);
    MaquinaRegistrarTodas();
  }
  return true;
}

// ---- Broker session -------------------------------------------------------------------

void TDataModulePrincipal::Conectar() {
  if (!TimerConexao->isActive())
    TimerConexao->start();
  const auto st = MQTTClient->ConnectionStatus();
  // An empty host name means there is no broker to try, so the tick does nothing.
  if (MQTTClient->IsConnected() || st == csConnecting || st == csReconnecting ||
      MQTTClient->BrokerHostName.isEmpty())
    return;
  MQTTClient->Connect(true);
}

void TDataModulePrincipal::Desconectar() {
  TimerConexao->stop();
  if (MQTTClient->ConnectionStatus() != csNotConnected)
    MQTTClient->Disconnect();
}

// The last guard behind the checks of every level built from outside data: none of our
// topics holds a wildcard, so one that does came from data that slipped through; it would
// subscribe other installations' machines (or, published, end the session).
bool TDataModulePrincipal::TopicoSeguro(const QString &ATopic, const char *AOperacao) {
  // Only "+" and "#" are checked here; the other level rules are in ORBTopicos::NivelValido.
  if (!ATopic.contains(QLatin1Char('+')) && !ATopic.contains(QLatin1Char('#')))
    return true;
  LogInsert(QStringLiteral("%1 refused: %2 holds a wildcard")
                .arg(QLatin1String(AOperacao), ORBTopicos::Citar(ATopic, 120)));
  return false;
}

void TDataModulePrincipal::Publish(const QString &ATopic, const QString &APayload) {
  // Quality of service 0, not retained; while disconnected the message is dropped, not queued.
  if (MQTTClient->IsConnected() && TopicoSeguro(ATopic, "Publish"))
    MQTTClient->Publish(ATopic, APayload, 0, false);
}

void TDataModulePrincipal::Subscribe(const QString &ATopic) {
  if (MQTTClient->IsConnected() && TopicoSeguro(ATopic, "Subscribe"))
    MQTTClient->Subscribe(ATopic, 0);
}

void TDataModulePrincipal::Unsubscribe(const QString &ATopic) {
  if (MQTTClient->IsConnected() && TopicoSeguro(ATopic, "Unsubscribe"))
    MQTTClient->Unsubscribe(ATopic);
}

void TDataModulePrincipal::LogInsert(const QString &AMsg) {
  try {
    // Newest line first, stamped with the local time of day.
    FLog.prepend(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" : ") + AMsg);
    // Removing index 100 drops the oldest line, keeping the 100 newest.
    while (FLog.size() > 100)
      FLog.removeAt(100);
  } catch (...) {
  }
}

// A handler of the client's signal: an error of one step (a screen that cannot save or build)
// goes to the session log and the steps after it still run.
void TDataModulePrincipal::MQTTClientConnectedStatusChanged(QObject *, bool AConnected, int AStatus) {
  const auto passo = [this](const char *AOnde, const auto &AFazer) {
    try {
      AFazer();
    } catch (const std::exception &e) {
      LogInsert(QLatin1String(AOnde) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
      LogInsert(QLatin1String(AOnde) + QStringLiteral(": unknown error"));
    }
  };
  LogInsert(ConnectionStatusText(AStatus));
  if (AStatus == csConnecting && FScreenHost)
    passo("StatusConnecting", [this] { FScreenHost->StatusConnecting(); });
  if (AStatus == csConnected && FScreenHost)
    if (auto *cfg = FScreenHost->CurrentSettings())
      passo("SalvarConexao", [cfg] { cfg->SalvarConexao(); });
  // On a lost connection the pending queries are failed, since their reply topics are gone, and no
  // other step runs.
  if (!AConnected) {
    passo("QueryFalharConexao", [this] { QueryFalharConexao(); });
    return;
  }
  passo("Connected", [this] {
    Subscribe(ORBTopicos::LayoutPadrao);
    Subscribe(ORBTopicos::Versao);
    // Token line: the push token, this installation's id and a first-run flag (-1 while
    // Fprimeiravez holds, else 0), joined by "|".
    Publish(ORBTopicos::Token, fdevice_token + QLatin1Char('|') + Fdevice_id + QLatin1Char('|') +
                                   (Fprimeiravez ? QStringLiteral("-1") : QStringLiteral("0")));
    MaquinaRegistrarTodas();
  });
  // The dashboard reloads its structure only after the subscriptions, token and registrations
  // above were sent.
  if (FScreenHost)
    if (auto *dash = FScreenHost->CurrentDashboard())
      passo("CarregarEstrutura", [dash] { dash->CarregarEstrutura(); });
}

// ---- Topics ----------------------------------------------------------------------------

QString TDataModulePrincipal::TopicoMaquina(int AIndex, const TMaquina *AMaquina) {
  // Every "<serial>" and "<modelo>" is filled from the machine; a template without one of them
  // keeps the rest as it is.
  return ORBTopicos::Preencher(ORBTopicos::TemplateMaquina(AIndex), AMaquina->Serial(), AMaquina->ModeloID());
}

QString TDataModulePrincipal::TopicoRequisicao(int AIndex, const TMaquina *AMaquina) {
  return ORBTopicos::Preencher(ORBTopicos::TemplateRequisicao(AIndex), AMaquina->Serial(),
                               AMaquina->ModeloID());
}

QString TDataModulePrincipal::TopicoLayout(const TMaquina *AMaquina) {
  // mlPadraoIoT breaks out to the shared default layout topic, and so would any value outside the
  // listed cases.
  switch (AMaquina->GetLayout()) {
  case TMaquinaLayout::mlModelo: return TopicoMaquina(ORBTopicos::tmModeloLayout, AMaquina);
  case TMaquinaLayout::mlSerial: return TopicoMaquina(ORBTopicos::tmLayout, AMaquina);
  case TMaquinaLayout::mlPadraoIoT: break;
  }
  return ORBTopicos::LayoutPadrao;
}

QString TDataModulePrincipal::TopicoFoto(const TMaquina *AMaquina) {
  // Only a model layout uses the model's photo topic; a serial or default-IoT layout uses the
  // machine's own.
  return TopicoMaquina(AMaquina->GetLayout() == TMaquinaLayout::mlModelo ? ORBTopicos::tmModeloFoto
                                                                         : ORBTopicos::tmFoto,
                       AMaquina);
}
