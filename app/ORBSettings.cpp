#include "ORBSettings.h"

#include "ORBAplicativo.h"
#include "ORBDeploy.h"
#include "ORBLanguage.h"
#include "UDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString Chave(const QString &ASection, const QString &AKey) {
  return ASection + '/' + AKey;
}

} // namespace

bool TORBIniFile::PastaGravavel(const QString &APasta) {
  QTemporaryFile LTeste(APasta + QStringLiteral("/.orbiot-XXXXXX"));
  return LTeste.open();
}

TORBIniFile::TORBIniFile(const QString &APath)
    : FSettings(std::make_unique<QSettings>(APath, QSettings::IniFormat)) {
  // Replace the file as a whole or not at all (temporary file + rename).
  FSettings->setAtomicSyncRequired(true);
}

TORBIniFile::~TORBIniFile() {
  FSettings->sync();
}

QString TORBIniFile::DefaultPathFor(const QString &AExePath) {
  const QFileInfo LExe(AExePath);
  const QString LPasta = LExe.absolutePath();
  const QString LAoLado = LPasta + '/' + LExe.completeBaseName() + QStringLiteral(".ini");
  const bool LInstalado = QFileInfo::exists(LPasta + QStringLiteral("/../share/applications/") +
                                            QString::fromLatin1(ORBAplicativo::IdDesktop) +
                                            QStringLiteral(".desktop"));
  // A file already there stays in use while the folder only fails the trial write for a
  // moment (a full disk): a start must not switch to another, empty settings file.
  const bool LGravavel =
      PastaGravavel(LPasta) || (QFileInfo::exists(LAoLado) && QFileInfo(LPasta).isWritable());
  if (!LInstalado && LGravavel)
    return LAoLado;
  const QString LUsuario = UserPath();
  QDir().mkpath(QFileInfo(LUsuario).absolutePath());
  return LUsuario;
}

QString TORBIniFile::UserPath() {
  // Not AppConfigLocation: that one follows the application and organisation names, so a
  // renamed or re-branded build would no longer find the file.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
         QString::fromLatin1(ORBAplicativo::Nome) + '/' + QString::fromLatin1(ORBAplicativo::Nome) +
         QStringLiteral(".ini");
}

QString TORBIniFile::DefaultPath() {
  return DefaultPathFor(QCoreApplication::applicationFilePath());
}

QString TORBIniFile::ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const {
  const QVariant LValor = FSettings->value(Chave(ASection, AKey));
  if (!LValor.isValid())
    return ADefault;
  // An unquoted value with commas is read back by QSettings as a list: keep the text.
  if (LValor.typeId() == QMetaType::QStringList)
    return LValor.toStringList().join(',');
  return LValor.toString();
}

int TORBIniFile::ReadInteger(const QString &ASection, const QString &AKey, int ADefault) const {
  bool LOk = false;
  const int LValor = ReadString(ASection, AKey, QString()).trimmed().toInt(&LOk);
  return LOk ? LValor : ADefault;
}

void TORBIniFile::WriteString(const QString &ASection, const QString &AKey, const QString &AValue) {
  FSettings->setValue(Chave(ASection, AKey), AValue);
  FSettings->sync();
}

void TORBIniFile::UpdateFile() {
  FSettings->sync();
}

QString TORBIniFile::FileName() const {
  return FSettings->fileName();
}

QString TORBIniFile::Read(const TORBSettingKey &AKey) const {
  return ReadString(AKey.Section, AKey.Key, AKey.Default);
}

int TORBIniFile::ReadInteger(const TORBSettingKey &AKey) const {
  return ReadInteger(AKey.Section, AKey.Key, QByteArray(AKey.Default).toInt());
}

void TORBIniFile::Write(const TORBSettingKey &AKey, const QString &AValue) {
  WriteString(AKey.Section, AKey.Key, AValue);
}

// A deployment's host may list the nodes of a cluster ("host:port,host:port").
void AplicarPerfilNuvem(TORBMQTTClient &AClient) {
  AClient.BrokerHostName = QString::fromUtf8(ORBDeploy::BrokerHost);
  AClient.OtherAddresses.clear();
  AClient.Credentials.Username = QString::fromUtf8(ORBDeploy::CloudUser);
  AClient.Credentials.Password = QString::fromUtf8(ORBDeploy::CloudPassword);
  AClient.ApplyTls(ORBTlsDoPerfil(ORBDeploy::CloudTls), ORBDeploy::BrokerPort);
  AClient.SetAddresses(AClient.BrokerHostName);
}

void AplicarPerfilNuvemAlternativo(TORBMQTTClient &AClient, int APorta) {
  AClient.BrokerHostName = QString::fromUtf8(ORBDeploy::BrokerHostAlt);
  AClient.OtherAddresses.clear();
  AClient.Credentials.Username = QString::fromUtf8(ORBDeploy::AltUser);
  AClient.Credentials.Password = QString::fromUtf8(ORBDeploy::AltPassword);
  AClient.BrokerPort = APorta;
  AClient.ApplyTls(ORBTlsDoPerfil(ORBDeploy::AltTls), APorta);
  AClient.SetAddresses(AClient.BrokerHostName);
}

void AplicarPerfilLocal(TORBMQTTClient &AClient, const QString &AHost, int APorta) {
  AClient.BrokerHostName = AHost;
  AClient.OtherAddresses.clear();
  AClient.Credentials.Username = QString::fromUtf8(ORBDeploy::LocalUser);
  AClient.Credentials.Password = QString::fromUtf8(ORBDeploy::LocalPassword);
  AClient.UseSSL = false;
  AClient.BrokerPort = APorta;
  AClient.ApplyTls(ORBTlsDoPerfil(ORBDeploy::LocalTls), APorta);
}

QString IdentidadeInstalacao(TORBIniFile &AArquivoINI) {
  const QString LGuardado = AArquivoINI.Read(ORBSettingsKeys::DeviceId).trimmed();
  QString LId = LGuardado.toUpper();
  if (!TDataModulePrincipal::DeviceIdValido(LId))
    LId = TDataModulePrincipal::NovoDeviceId();
  if (LId != LGuardado)
    AArquivoINI.Write(ORBSettingsKeys::DeviceId, LId);
  return LId;
}

bool LerEnderecoBroker(const QString &ATexto, int APortaPadrao, QString &AHost, int &APorta) {
  return TORBMQTTClient::ParseAddress(ATexto, APortaPadrao, AHost, APorta);
}

bool AplicarEnderecoLocal(TORBMQTTClient &AClient, const QString &AEndereco, int APortaPadrao) {
  QList<TORBMQTTClient::TAddress> lista;
  if (!TORBMQTTClient::ParseAddressList(AEndereco, lista))
    return false;
  const int porta = lista.front().Port; // 0: none typed
  AplicarPerfilLocal(AClient, lista.front().Host, porta ? porta : APortaPadrao);
  if (porta)
    AClient.BrokerPort = porta; // typed by the user: also with TLS
  AClient.OtherAddresses = lista.mid(1);
  return true;
}

bool AplicarPerfilSalvo(const TORBIniFile &AArquivoINI, TDataModulePrincipal &ADM) {
  using namespace ORBSettingsKeys;
  const QString LTipo = AArquivoINI.Read(Type);
  if (LTipo.isEmpty())
    return false;
  if (LTipo == TipoLocal) {
    // "host:port" as the settings screen stored it; an address it cannot read is put on the
    // client as it is and simply does not connect.
    const QString LHost = AArquivoINI.Read(BrokerHostName);
    if (!AplicarEnderecoLocal(*ADM.MQTTClient, LHost, ADM.PortaLocal))
      AplicarPerfilLocal(*ADM.MQTTClient, LHost.trimmed(), ADM.PortaLocal);
  } else {
    AplicarPerfilNuvem(*ADM.MQTTClient);
  }
  return true;
}

bool ConfigurarIni(TORBIniFile &AArquivoINI, TDataModulePrincipal &ADM, bool AEscuro) {
  using namespace ORBSettingsKeys;
  bool LEscuro = AEscuro;
  // The identity first: a profile applied below may connect, and the first connection
  // already announces the device topic.
  try {
    const QString LGuardado = AArquivoINI.Read(DeviceId);
    const QString LId = IdentidadeInstalacao(AArquivoINI);
    if (!LGuardado.isEmpty() && LGuardado.trimmed().toUpper() != LId)
      ADM.LogInsert(QStringLiteral("Settings: the stored device id was not 32 hexadecimal digits; a new one "
                                   "was drawn"));
    ADM.DefinirDeviceId(LId);
  } catch (...) {
    // the data module keeps this run's own identity
  }
  try {
    // The default is the flag as an integer text ("0" / "-1"): never a valid theme value, so
    // a missing key is rewritten as "True" below.
    const QString LTema = AArquivoINI.ReadString(Theme.Section, Theme.Key, QString::number(AEscuro ? -1 : 0));
    const QString LTipo = AArquivoINI.Read(Type);
    const int LIdioma = AArquivoINI.ReadInteger(CodLang);

    auto &LIdiomas = TORBLanguageManager::Instance();
    LIdiomas.RegisterTranslation(ORBLanguages::Portugues, ORBLanguages::RecursoPortugues);
    LIdiomas.RegisterTranslation(ORBLanguages::Espanhol, ORBLanguages::RecursoEspanhol);
    LIdiomas.SetCurrentLanguage(LIdioma);

    if (AplicarPerfilSalvo(AArquivoINI, ADM)) {
      ADM.Desconectar();
      ADM.Conectar();
    }

    if (LTema == ValorVerdadeiro) {
      LEscuro = true;
    } else if (LTema == ValorFalso) {
      LEscuro = false;
    } else {
      AArquivoINI.Write(Theme, ValorVerdadeiro);
      LEscuro = true;
    }

    if (LTipo.isEmpty()) {
      // First run: the data module already uses the cloud profile, no reconnection.
      AArquivoINI.Write(BrokerHostName, QString::fromUtf8(ORBDeploy::BrokerHost));
      AArquivoINI.Write(Type, TipoNuvem);
    }
  } catch (...) {
    AArquivoINI.Write(Theme, ValorVerdadeiro);
  }
  return LEscuro;
}
