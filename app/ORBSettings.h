#pragma once
// The settings file ("ArquivoINI"): an INI file with the executable's name next to it, or
// ~/.config/orbiot/orbiot.ini when the executable's folder is not writable or the program is
// installed (see DefaultPathFor). Every key with its
// section and default is declared once in ORBSettingsKeys; ConfigurarIni reads and applies it
// at start-up. Each write is flushed at once and replaces the file atomically (QSettings
// writes a temporary file and renames it over the old one).
#include <QString>
#include <memory>

class QSettings;
class TDataModulePrincipal;
class TORBMQTTClient;

// One key of the settings file.
struct TORBSettingKey {
  const char *Section;
  const char *Key;
  const char *Default; // what reading a missing key gives
};

namespace ORBSettingsKeys {
// "True" dark / "False" light; any other value is rewritten as "True". The default is the
// integer text of the current flag (see ConfigurarIni), never a valid value.
inline constexpr TORBSettingKey Theme{"Settings", "Theme", "0"};
// "1" = local broker profile; other non-empty values = cloud profile; empty = first run.
inline constexpr TORBSettingKey Type{"connection", "Type", ""};
// The broker host of the local profile (informative for the cloud profile).
inline constexpr TORBSettingKey BrokerHostName{"connection", "BrokerHostName", ""};
// Desktop notices of alarms and machines going offline: "False" turns them off.
inline constexpr TORBSettingKey Notices{"Settings", "Notices", "True"};
// Integer: 1033 English, 1046 Portuguese, 22538 Spanish; anything else is English.
inline constexpr TORBSettingKey CodLang{"Language", "CodLang", "1033"};
// This installation's identity towards the cloud (its device topic, token and registration
// lines): 32 upper-case hexadecimal digits drawn at the first start and kept; a missing or
// malformed value is replaced by a new one.
inline constexpr TORBSettingKey DeviceId{"Settings", "DeviceId", ""};
// The window as it was left: QWidget::saveGeometry in Base64 (size, position, maximised),
// the view ("list" or "board") and whether the board filled the screen ("True"). Read at
// start; anything unreadable gives the default window.
inline constexpr TORBSettingKey WindowGeometry{"Window", "Geometry", ""};
inline constexpr TORBSettingKey WindowView{"Window", "View", "list"};
inline constexpr TORBSettingKey WindowFullScreen{"Window", "FullScreen", "False"};

inline constexpr const char *ValorVerdadeiro = "True";
inline constexpr const char *ValorFalso = "False";
inline constexpr const char *TipoNuvem = "0";
inline constexpr const char *TipoLocal = "1";
} // namespace ORBSettingsKeys

class TORBIniFile {
public:
  explicit TORBIniFile(const QString &APath);
  ~TORBIniFile();
  TORBIniFile(const TORBIniFile &) = delete;
  TORBIniFile &operator=(const TORBIniFile &) = delete;

  // The executable's path with ".ini" where its folder is writable (a build, a copy on a
  // stick); else, and always for an installed program (its desktop entry in
  // <exe folder>/../share/applications: root could write to /usr/bin, which belongs to the
  // package manager), UserPath(). The same folder state gives the same file at every start.
  static QString DefaultPath();
  // Same rule for a given executable path (testable without moving the executable).
  static QString DefaultPathFor(const QString &AExePath);
  // ~/.config/orbiot/orbiot.ini: fixed, whatever the executable is called or linked as.
  static QString UserPath();
  // A file can really be created in the folder (permissions alone do not tell: read-only
  // mounts, sandboxed install folders).
  static bool PastaGravavel(const QString &APasta);

  QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const;
  // Text that is not an integer reads as ADefault.
  int ReadInteger(const QString &ASection, const QString &AKey, int ADefault) const;
  void WriteString(const QString &ASection, const QString &AKey, const QString &AValue);
  void UpdateFile();
  QString FileName() const;

  // Shorthands for the declared keys.
  QString Read(const TORBSettingKey &AKey) const;
  int ReadInteger(const TORBSettingKey &AKey) const;
  void Write(const TORBSettingKey &AKey, const QString &AValue);

private:
  std::unique_ptr<QSettings> FSettings;
};

// The broker connection profiles put on the client.
void AplicarPerfilNuvem(TORBMQTTClient &AClient); // primary cloud host
// Chosen on the settings screen; takes the cloud's port back after a local profile.
void AplicarPerfilNuvemAlternativo(TORBMQTTClient &AClient, int APorta);
void AplicarPerfilLocal(TORBMQTTClient &AClient, const QString &AHost, int APorta);

// The device id kept in the file; a new one is drawn and written when it has none (or one
// that is not 32 hexadecimal digits).
QString IdentidadeInstalacao(TORBIniFile &AArquivoINI);

// One address as typed: "host", "host:port" or "[IPv6]:port" (a bare IPv6 address has no
// port). Without a port APortaPadrao is used. False (AHost and APorta left as they are) for
// an empty host or a port that is not a number from 1 to 65535.
bool LerEnderecoBroker(const QString &ATexto, int APortaPadrao, QString &AHost, int &APorta);
// The local profile for an address as typed, or for a list of them separated by commas or
// semicolons (a cluster's nodes, tried in turn when one fails); a port typed there
// wins over the deployment's (TLS too). False, and nothing applied, when an address cannot
// be read.
bool AplicarEnderecoLocal(TORBMQTTClient &AClient, const QString &AEndereco, int APortaPadrao);

// Puts the stored connection profile on the client (no connection made); false when the
// file holds none yet.
bool AplicarPerfilSalvo(const TORBIniFile &AArquivoINI, TDataModulePrincipal &ADM);

// Reads and applies the settings file at start-up: the device id first (before the first
// connection), then language, connection profile and theme;
// writes the first-run keys. Returns the new FEscuro.
bool ConfigurarIni(TORBIniFile &AArquivoINI, TDataModulePrincipal &ADM, bool AEscuro);
