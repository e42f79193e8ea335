// The settings file and ConfigurarIni: first run, theme/type/language cases, bad files,
// atomic replacement; the language switch.
#include "ORBDeploy.h"
#include "ORBLanguage.h"
#include "ORBMQTTClient.h"
#include "ORBSettings.h"
#include "ORBTestBroker.h"
#include "UDM.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <unistd.h>

namespace {

QString Valor(const QString &APath, const QString &AChave) {
  return QSettings(APath, QSettings::IniFormat).value(AChave).toString();
}

// Counts the LanguageChange events Qt sends when the translator changes.
class TTela : public QWidget {
public:
  int Mudancas = 0;

protected:
  void changeEvent(QEvent *AEvent) override {
    if (AEvent->type() == QEvent::LanguageChange)
      ++Mudancas;
    QWidget::changeEvent(AEvent);
  }
};

} // namespace

class TstSettings : public QObject {
  Q_OBJECT

  QTemporaryDir *FDir = nullptr;
  TDataModulePrincipal *FDM = nullptr;

  QString Ini() const { return FDir->filePath("orbiot.ini"); }
  void Escrever(const QByteArray &AConteudo) {
    QFile f(Ini());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(AConteudo);
  }

private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    FDir = new QTemporaryDir;
    QVERIFY(FDir->isValid());
    FDM = new TDataModulePrincipal(nullptr, FDir->filePath("mtbMaquinas.xml"));
    // A client state that tells which profile fields ConfigurarIni touched.
    FDM->MQTTClient->BrokerHostName = "before";
    FDM->MQTTClient->BrokerPort = 8883;
    FDM->MQTTClient->UseSSL = true;
    FDM->MQTTClient->Credentials = {"u0", "p0"};
  }
  void cleanup() {
    delete FDM;
    FDM = nullptr;
    delete FDir;
    FDir = nullptr;
  }

  void ConfigurarIniCases_data() {
    QTest::addColumn<QByteArray>("Conteudo"); // "-" = no file
    QTest::addColumn<bool>("Escuro");
    QTest::addColumn<QString>("Tema");    // Theme in the file afterwards
    QTest::addColumn<QString>("Perfil");  // "" unchanged, "cloud", "local"
    QTest::addColumn<QString>("Host");    // client host afterwards
    QTest::addColumn<bool>("Conectando"); // Conectar started an attempt
    QTest::addColumn<int>("Idioma");
    QTest::addColumn<QString>("Tipo");        // Type in the file afterwards
    QTest::addColumn<QString>("HostArquivo"); // BrokerHostName in the file afterwards
    const QString LNuvem = QString::fromUtf8(ORBDeploy::BrokerHost);
    QTest::newRow("first run") << QByteArray("-") << true << "True"
                               << ""
                               << "before" << false << 1033 << "0" << LNuvem;
    QTest::newRow("empty file") << QByteArray("") << true << "True"
                                << ""
                                << "before" << false << 1033 << "0" << LNuvem;
    QTest::newRow("dark, cloud, Portuguese")
        << QByteArray("[Settings]\nTheme=True\n[connection]\nType=0\nBrokerHostName=10.0.0.5\n"
                      "[Language]\nCodLang=1046\n")
        << true << "True"
        << "cloud" << LNuvem << true << 1046 << "0"
        << "10.0.0.5";
    QTest::newRow("light, local, Spanish")
        << QByteArray("[Settings]\nTheme=False\n[connection]\nType=1\nBrokerHostName=127.0.0.1\n"
                      "[Language]\nCodLang=22538\n")
        << false << "False"
        << "local"
        << "127.0.0.1" << true << 22538 << "1"
        << "127.0.0.1";
    QTest::newRow("lower-case false is rewritten as True")
        << QByteArray("[Settings]\nTheme=false\n[connection]\nType=0\n") << true << "True"
        << "cloud" << LNuvem << true << 1033 << "0"
        << "";
    QTest::newRow("upper-case TRUE is rewritten too")
        << QByteArray("[Settings]\nTheme=TRUE\n[connection]\nType=0\n") << true << "True"
        << "cloud" << LNuvem << true << 1033 << "0"
        << "";
    QTest::newRow("local with a port")
        << QByteArray("[Settings]\nTheme=False\n[connection]\nType=1\nBrokerHostName=127.0.0.1:1884\n")
        << false << "False"
        << "local 1884"
        << "127.0.0.1" << true << 1033 << "1"
        << "127.0.0.1:1884";
    QTest::newRow("local with an unreadable address: put as it is")
        << QByteArray("[Settings]\nTheme=False\n[connection]\nType=1\nBrokerHostName=h:99999\n")
        << false << "False"
        << "local"
        << "h:99999" << true << 1033 << "1"
        << "h:99999";
    QTest::newRow("local with empty host: no attempt")
        << QByteArray("[Settings]\nTheme=False\n[connection]\nType=1\nBrokerHostName=\n") << false << "False"
        << "local"
        << "" << false << 1033 << "1"
        << "";
    QTest::newRow("other type is the cloud")
        << QByteArray("[Settings]\nTheme=True\n[connection]\nType=7\nBrokerHostName=h\n") << true << "True"
        << "cloud" << LNuvem << true << 1033 << "7"
        << "h";
    QTest::newRow("unknown language is English")
        << QByteArray("[Settings]\nTheme=True\n[Language]\nCodLang=9999\n") << true << "True"
        << ""
        << "before" << false << 1033 << "0" << LNuvem;
    QTest::newRow("language not a number is English")
        << QByteArray("[Settings]\nTheme=True\n[Language]\nCodLang=pt\n") << true << "True"
        << ""
        << "before" << false << 1033 << "0" << LNuvem;
    QByteArray LLixo;
    for (int i = 0; i < 3000; ++i)
      LLixo.append(char((i * 7919 + 13) % 256));
    QTest::newRow("garbage file") << LLixo + "\n[Settings\nTheme\n=\n[]\n"
                                  << true << "True"
                                  << ""
                                  << "before" << false << 1033 << "0" << LNuvem;
  }
  void ConfigurarIniCases() {
    QFETCH(QByteArray, Conteudo);
    QFETCH(bool, Escuro);
    QFETCH(QString, Tema);
    QFETCH(QString, Perfil);
    QFETCH(QString, Host);
    QFETCH(bool, Conectando);
    QFETCH(int, Idioma);
    QFETCH(QString, Tipo);
    QFETCH(QString, HostArquivo);
    if (Conteudo != "-")
      Escrever(Conteudo);
    // A language left over from an earlier row must not leak into this one.
    TORBLanguageManager::Instance().SetCurrentLanguage(Idioma == 1046 ? 22538 : 1046);
    {
      TORBIniFile LIni(Ini());
      QCOMPARE(ConfigurarIni(LIni, *FDM, false), Escuro);
    }
    TORBMQTTClient &C = *FDM->MQTTClient;
    QCOMPARE(C.BrokerHostName, Host);
    if (Perfil == "cloud") {
      QCOMPARE(C.Credentials.Username, QString::fromUtf8(ORBDeploy::CloudUser));
      QCOMPARE(C.Credentials.Password, QString::fromUtf8(ORBDeploy::CloudPassword));
      QCOMPARE(C.BrokerPort, 8883); // port and TLS are left as they were
      QCOMPARE(C.UseSSL, true);
    } else if (Perfil.startsWith("local")) {
      QCOMPARE(C.Credentials.Username, QString::fromUtf8(ORBDeploy::LocalUser));
      QCOMPARE(C.Credentials.Password, QString::fromUtf8(ORBDeploy::LocalPassword));
      QCOMPARE(C.BrokerPort, Perfil == "local" ? 1883 : Perfil.section(' ', 1).toInt());
      QCOMPARE(C.UseSSL, false);
    } else {
      QCOMPARE(C.Credentials.Username, QStringLiteral("u0"));
      QCOMPARE(C.BrokerPort, 8883);
    }
    QVERIFY(FDM->TimerConexao->isActive()); // whatever was applied, the reconnect tick runs
    QCOMPARE(C.ConnectionStatus() == csConnecting, Conectando);
    QCOMPARE(LanguageId(), Idioma);
    QCOMPARE(Valor(Ini(), "Settings/Theme"), Tema);
    QCOMPARE(Valor(Ini(), "connection/Type"), Tipo);
    QCOMPARE(Valor(Ini(), "connection/BrokerHostName"), HostArquivo);
  }

  // The local profile's address: a bare host keeps the default port; a port must be a number
  // from 1 to 65535.
  void BrokerAddress_data() {
    QTest::addColumn<QString>("Texto");
    QTest::addColumn<bool>("Valido");
    QTest::addColumn<QString>("Host");
    QTest::addColumn<int>("Porta");
    QTest::newRow("bare address") << " 192.168.0.10 " << true << "192.168.0.10" << 1883;
    QTest::newRow("host name") << "broker.local" << true << "broker.local" << 1883;
    QTest::newRow("with a port") << "192.168.0.10:1884" << true << "192.168.0.10" << 1884;
    QTest::newRow("blanks around the colon") << "h : 2000" << true << "h" << 2000;
    QTest::newRow("highest port") << "h:65535" << true << "h" << 65535;
    QTest::newRow("bare IPv6") << "::1" << true << "::1" << 1883;
    QTest::newRow("IPv6 with a port") << "[::1]:1884" << true << "::1" << 1884;
    QTest::newRow("IPv6 in brackets, no port") << "[fe80::1]" << true << "fe80::1" << 1883;
    QTest::newRow("port 0") << "h:0" << false << "" << 0;
    QTest::newRow("port too high") << "h:65536" << false << "" << 0;
    QTest::newRow("port not a number") << "h:mqtt" << false << "" << 0;
    QTest::newRow("signed port") << "h:+1884" << false << "" << 0;
    QTest::newRow("long digits") << "h:0000001884" << false << "" << 0;
    QTest::newRow("colon, no port") << "h:" << false << "" << 0;
    QTest::newRow("port, no host") << ":1884" << false << "" << 0;
    QTest::newRow("empty") << "  " << false << "" << 0;
    QTest::newRow("unclosed bracket") << "[::1:1884" << false << "" << 0;
    QTest::newRow("text after the bracket") << "[::1]x1884" << false << "" << 0;
  }
  void BrokerAddress() {
    QFETCH(QString, Texto);
    QFETCH(bool, Valido);
    QFETCH(QString, Host);
    QFETCH(int, Porta);
    QString LHost = QStringLiteral("before");
    int LPorta = -1;
    QCOMPARE(LerEnderecoBroker(Texto, 1883, LHost, LPorta), Valido);
    QCOMPARE(LHost, Valido ? Host : QStringLiteral("before"));
    QCOMPARE(LPorta, Valido ? Porta : -1);
  }

  // A list of addresses (a cluster's nodes): separated by commas or semicolons, each
  // read as above with the profile's port where none is typed; one bad entry refuses the
  // whole list and leaves the client as it was.
  void BrokerAddressList_data() {
    QTest::addColumn<QString>("Texto");
    QTest::addColumn<bool>("Valido");
    QTest::addColumn<QString>("Primeiro"); // host:port put on the client
    QTest::addColumn<QStringList>("Outros");
    QTest::newRow("one address: as before") << "10.0.0.1" << true << "10.0.0.1:1883" << QStringList{};
    QTest::newRow("two nodes") << "10.0.0.1:1884, 10.0.0.2" << true << "10.0.0.1:1884"
                               << QStringList{"10.0.0.2:0"};
    QTest::newRow("semicolons, blanks around") << " a:1; b : 2 ,c ;" << true << "a:1" << QStringList{"b:2", "c:0"};
    QTest::newRow("a blank is no separator") << "a b" << true << "a b:1883" << QStringList{};
    QTest::newRow("IPv6 among them") << "[::1]:1884,[fe80::1]" << true << "::1:1884"
                                     << QStringList{"fe80::1:0"};
    QTest::newRow("a bad port in the second") << "a:1,b:70000" << false << "" << QStringList{};
    QTest::newRow("only separators") << " , ;" << false << "" << QStringList{};
    QTest::newRow("seventeen addresses") << QStringList(17, "h").join(',') << false << "" << QStringList{};
  }
  void BrokerAddressList() {
    QFETCH(QString, Texto);
    QFETCH(bool, Valido);
    QFETCH(QString, Primeiro);
    QFETCH(QStringList, Outros);
    TORBMQTTClient c;
    c.BrokerHostName = "before";
    c.OtherAddresses = {{"x", 9}};
    QCOMPARE(AplicarEnderecoLocal(c, Texto, 1883), Valido);
    QStringList outros;
    for (const auto &a : std::as_const(c.OtherAddresses))
      outros << a.Host + ':' + QString::number(a.Port);
    if (!Valido) {
      QCOMPARE(c.BrokerHostName, QStringLiteral("before"));
      QCOMPARE(outros, QStringList{"x:9"});
      return;
    }
    QCOMPARE(c.BrokerHostName + ':' + QString::number(c.BrokerPort), Primeiro);
    QCOMPARE(outros, Outros);
    // The single-address profile takes the list away.
    AplicarPerfilLocal(c, "h", 1);
    QVERIFY(c.OtherAddresses.isEmpty());
  }

  void FirstRunFileText() {
    {
      TORBIniFile LIni(Ini());
      QVERIFY(ConfigurarIni(LIni, *FDM, false));
    }
    QFile f(Ini());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString LTexto = QString::fromUtf8(f.readAll());
    // The installation's identity is drawn at the first start and kept with the theme.
    QVERIFY2(QRegularExpression("\\[Settings\\]\nDeviceId=[0-9A-F]{32}\nTheme=True\n").match(LTexto).hasMatch(),
             qPrintable(LTexto));
    QCOMPARE(Valor(Ini(), "Settings/DeviceId"), FDM->Fdevice_id);
    QVERIFY2(LTexto.contains(QString("[connection]\nBrokerHostName=%1\nType=0\n")
                                 .arg(QString::fromUtf8(ORBDeploy::BrokerHost))),
             qPrintable(LTexto));
    QVERIFY(!LTexto.contains("[Language]")); // English is the default, nothing written
    QVERIFY(LTexto.indexOf("[connection]") >= 0);
  }

  // The device id is per installation: drawn once, kept across restarts, never shared by
  // two settings files; a file without one (or with a malformed one) gets one and writes it,
  // leaving the other keys alone.
  void DeviceIdPerInstallation() {
    const QString LOutro = FDir->filePath("other.ini");
    QString LId;
    {
      TORBIniFile LIni(Ini());
      ConfigurarIni(LIni, *FDM, false);
      LId = FDM->Fdevice_id;
    }
    QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(LId).hasMatch(), qPrintable(LId));
    QCOMPARE(Valor(Ini(), "Settings/DeviceId"), LId);
    {
      // A restart: a new data module (which starts with an identity of its own run) and
      // the same file.
      TDataModulePrincipal LDm(nullptr, FDir->filePath("m2.xml"));
      QVERIFY(LDm.Fdevice_id != LId);
      TORBIniFile LIni(Ini());
      ConfigurarIni(LIni, LDm, false);
      QCOMPARE(LDm.Fdevice_id, LId);
    }
    {
      TDataModulePrincipal LDm(nullptr, FDir->filePath("m3.xml"));
      TORBIniFile LIni(LOutro);
      ConfigurarIni(LIni, LDm, false);
      QVERIFY(LDm.Fdevice_id != LId);
      QCOMPARE(Valor(LOutro, "Settings/DeviceId"), LDm.Fdevice_id);
    }
    QCOMPARE(Valor(Ini(), "Settings/DeviceId"), LId);
  }

  void DeviceIdMissingOrMalformed_data() {
    QTest::addColumn<QByteArray>("Guardado"); // the DeviceId line, "-" = none
    QTest::addColumn<QString>("Mantido");     // the id kept, "" = a new one
    QTest::newRow("no key") << QByteArray("-") << "";
    QTest::newRow("empty") << QByteArray("DeviceId=") << "";
    QTest::newRow("wildcard") << QByteArray("DeviceId=+") << "";
    QTest::newRow("31 digits") << QByteArray("DeviceId=") + QByteArray(31, 'A') << "";
    QTest::newRow("33 digits") << QByteArray("DeviceId=") + QByteArray(33, 'A') << "";
    QTest::newRow("not hex") << QByteArray("DeviceId=5F0C2A9E7B1D4C3A8E6F0B2D9A7C1E4G") << "";
    QTest::newRow("kept") << QByteArray("DeviceId=5F0C2A9E7B1D4C3A8E6F0B2D9A7C1E42")
                          << "5F0C2A9E7B1D4C3A8E6F0B2D9A7C1E42";
    QTest::newRow("lower case kept, upper-cased") << QByteArray("DeviceId=5f0c2a9e7b1d4c3a8e6f0b2d9a7c1e42")
                                                  << "5F0C2A9E7B1D4C3A8E6F0B2D9A7C1E42";
  }
  void DeviceIdMissingOrMalformed() {
    QFETCH(QByteArray, Guardado);
    QFETCH(QString, Mantido);
    Escrever("[Settings]\nTheme=False\n" + (Guardado == "-" ? QByteArray() : Guardado + "\n") +
             "[connection]\nType=0\nBrokerHostName=h1\n[Language]\nCodLang=1046\n");
    const QString LAntes = FDM->Fdevice_id;
    {
      TORBIniFile LIni(Ini());
      QCOMPARE(ConfigurarIni(LIni, *FDM, true), false);
    }
    const QString LId = Valor(Ini(), "Settings/DeviceId");
    QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(LId).hasMatch(), qPrintable(LId));
    QCOMPARE(FDM->Fdevice_id, LId);
    if (!Mantido.isEmpty())
      QCOMPARE(LId, Mantido);
    else
      QVERIFY(LId != LAntes); // drawn for the file, not this run's own
    // The other keys are as they were.
    QCOMPARE(Valor(Ini(), "Settings/Theme"), QStringLiteral("False"));
    QCOMPARE(Valor(Ini(), "connection/Type"), QStringLiteral("0"));
    QCOMPARE(Valor(Ini(), "connection/BrokerHostName"), QStringLiteral("h1"));
    QCOMPARE(Valor(Ini(), "Language/CodLang"), QStringLiteral("1046"));
    // And the next start keeps it.
    TORBIniFile LIni(Ini());
    QCOMPARE(IdentidadeInstalacao(LIni), LId);
  }

  // The device stream the data module subscribes is the one of the file's identity.
  void DeviceStreamUsesTheKeptId() {
    QVERIFY(TORBTestBroker::Instance().Running());
    Escrever("[Settings]\nDeviceId=0123456789ABCDEF0123456789ABCDEF\n");
    {
      TORBIniFile LIni(Ini());
      ConfigurarIni(LIni, *FDM, false);
    }
    FDM->Desconectar();
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->MQTTClient->UseSSL = false;
    FDM->Conectar();
    QVERIFY(ORBWaitUntil([&] { return FDM->MQTTClient->IsConnected(); }, 5000));
    const QString LTopico = QStringLiteral("/IoT/0123456789ABCDEF0123456789ABCDEF");
    QVERIFY(ORBWaitUntil([&] {
      return TORBTestBroker::Instance().Assinaturas(FDM->MQTTClient->ClientID).contains("+" + LTopico);
    }));
    TORBTestProbe LNuvem;
    QVERIFY(LNuvem.Connect());
    QVERIFY(LNuvem.Publish(LTopico, "STATUS|TC9MYVUY|0"));
    QVERIFY(ORBWaitUntil([&] { return FDM->FindMachineBySerial("TC9MYVUY")->Status() == TMaquinaStatus::Stopped; }));
    FDM->Desconectar();
  }

  void RegistersBothTranslations() {
    TORBIniFile LIni(Ini());
    ConfigurarIni(LIni, *FDM, false);
    auto &L = TORBLanguageManager::Instance();
    QCOMPARE(L.LanguageIdAt(0), 1033);
    QCOMPARE(L.LanguageIdAt(1), 1046);
    QCOMPARE(L.LanguageIdAt(2), 22538);
    // Registering again (the settings screen does) keeps the positions.
    ConfigurarIni(LIni, *FDM, false);
    QCOMPARE(L.LanguageCount(), 3);
    QCOMPARE(L.LanguageIdAt(2), 22538);
  }

  void PathThatCannotBeReadOrWritten() {
    // A folder where the file should be: nothing can be read or written, and nothing breaks.
    QVERIFY(QDir().mkpath(Ini()));
    TORBIniFile LIni(Ini());
    QVERIFY(ConfigurarIni(LIni, *FDM, false));
    QCOMPARE(LanguageId(), 1033);
    QVERIFY(QFileInfo(Ini()).isDir());
  }

  void WritesReplaceTheFileAtomically() {
    Escrever("[Settings]\nTheme=False\n");
    // A second name for the old file: an in-place write would change what it shows, a
    // replace-by-rename leaves it alone.
    const QString LAntigo = FDir->filePath("old-copy.ini");
    QCOMPARE(::link(QFile::encodeName(Ini()).constData(), QFile::encodeName(LAntigo).constData()), 0);
    TORBIniFile LIni(Ini());
    LIni.WriteString("Settings", "Theme", "True");
    QCOMPARE(Valor(Ini(), "Settings/Theme"), QStringLiteral("True"));
    QCOMPARE(Valor(LAntigo, "Settings/Theme"), QStringLiteral("False"));
    // Each write reaches the file at once, and no temporary file is left behind.
    LIni.WriteString("Language", "CodLang", "1046");
    QCOMPARE(Valor(Ini(), "Language/CodLang"), QStringLiteral("1046"));
    QStringList LArquivos = QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden);
    LArquivos.removeAll("mtbMaquinas.xml"); // the data module's own file
    QCOMPARE(LArquivos, (QStringList{"old-copy.ini", "orbiot.ini"}));
  }

  void ReadValues_data() {
    QTest::addColumn<QByteArray>("Linha");
    QTest::addColumn<QString>("Texto");
    QTest::addColumn<int>("Inteiro");
    QTest::newRow("number") << QByteArray("K=1046") << "1046" << 1046;
    QTest::newRow("spaces") << QByteArray("K = 22538 ") << "22538" << 22538;
    QTest::newRow("text") << QByteArray("K=abc") << "abc" << -1;
    QTest::newRow("commas stay text") << QByteArray("K=a,b") << "a,b" << -1;
    QTest::newRow("empty") << QByteArray("K=") << "" << -1;
    QTest::newRow("missing") << QByteArray("Other=1") << "dflt" << -1;
  }
  void ReadValues() {
    QFETCH(QByteArray, Linha);
    QFETCH(QString, Texto);
    QFETCH(int, Inteiro);
    Escrever("[S]\n" + Linha + "\n");
    TORBIniFile LIni(Ini());
    QCOMPARE(LIni.ReadString("S", "K", "dflt"), Texto);
    QCOMPARE(LIni.ReadInteger("S", "K", -1), Inteiro);
  }

  // Where the settings file of a start is: beside the executable in a writable folder that is
  // no install; else the user's file, whatever the executable is called. Every start with the
  // same folders finds the file the previous one wrote.
  void DefaultPath_data() {
    QTest::addColumn<QString>("Exe");     // relative to the temporary folder, or absolute
    QTest::addColumn<bool>("Instalado");  // <exe folder>/../share/applications/<id>.desktop
    QTest::addColumn<bool>("AoLado");     // expected beside the executable
    QTest::newRow("build folder") << "build/app/orbiot" << false << true;
    QTest::newRow("Windows name") << "orbiot.exe" << false << true;
    QTest::newRow("installed, folder writable (root)") << "usr/bin/orbiot" << true << false;
    QTest::newRow("installed under another name") << "usr/bin/orbiot-2" << true << false;
    // A folder nobody can write to (not even root).
    QTest::newRow("folder not writable") << "/proc/self/orbiot" << false << false;
  }
  void DefaultPath() {
    QFETCH(QString, Exe);
    QFETCH(bool, Instalado);
    QFETCH(bool, AoLado);
    const QString LExe = QDir::isAbsolutePath(Exe) ? Exe : FDir->filePath(Exe);
    if (!Exe.startsWith('/'))
      QVERIFY(QDir().mkpath(QFileInfo(LExe).path()));
    if (Instalado) {
      const QString LEntrada = QFileInfo(LExe).path() + "/../share/applications/" + ORB_APP_ID ".desktop";
      QVERIFY(QDir().mkpath(QFileInfo(LEntrada).path()));
      QFile f(LEntrada);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString LUsuario =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/orbiot/orbiot.ini";
    QCOMPARE(TORBIniFile::UserPath(), LUsuario);
    QFile::remove(LUsuario);

    const QString LPrimeira = TORBIniFile::DefaultPathFor(LExe);
    QCOMPARE(LPrimeira, AoLado ? QFileInfo(LExe).path() + '/' + QFileInfo(LExe).completeBaseName() + ".ini"
                               : LUsuario);
    // The trial write leaves nothing behind.
    QCOMPARE(QDir(QFileInfo(LExe).path()).entryList({".orbiot-*"}, QDir::Files | QDir::Hidden), QStringList());
    {
      TORBIniFile LIni(LPrimeira);
      LIni.Write(ORBSettingsKeys::Theme, "False");
    }
    // The next start: the same file, with what the first one stored.
    const QString LSegunda = TORBIniFile::DefaultPathFor(LExe);
    QCOMPARE(LSegunda, LPrimeira);
    QCOMPARE(TORBIniFile(LSegunda).Read(ORBSettingsKeys::Theme), QStringLiteral("False"));
    QFile::remove(LUsuario);
  }

  void LanguageManager() {
    auto &L = TORBLanguageManager::Instance();
    L.RegisterTranslation(1033, "ignored");
    L.RegisterTranslation(1046, ORBLanguages::RecursoPortugues);
    L.RegisterTranslation(22538, ORBLanguages::RecursoEspanhol);
    QCOMPARE(L.LanguageIdAt(0), 1033);
    QCOMPARE(L.LanguageIdAt(-1), 1033);
    QCOMPARE(L.LanguageIdAt(99), 1033);
    L.SetCurrentLanguage(4242);
    QCOMPARE(L.CurrentLanguage(), 1033);
    L.SetCurrentLanguage(22538);
    QCOMPARE(L.CurrentLanguage(), 22538);
    L.SetCurrentLanguage(1033);
    QCOMPARE(LanguageId(), 1033);
  }

  void SwitchRetranslatesOpenWidgets() {
    if (!QFile::exists(ORBLanguages::RecursoPortugues))
      QSKIP("the Portuguese translation is not built into this binary");
    auto &L = TORBLanguageManager::Instance();
    L.RegisterTranslation(1046, ORBLanguages::RecursoPortugues);
    L.SetCurrentLanguage(1033);
    TTela LTela;
    L.SetCurrentLanguage(1046);
    QCoreApplication::processEvents();
    QVERIFY(LTela.Mudancas >= 1);
    QCOMPARE(QCoreApplication::translate("TFormPrincipal", "Machines"), QStringLiteral("Máquinas"));
    const int LAntes = LTela.Mudancas;
    L.SetCurrentLanguage(1046); // the current one again: nothing happens
    QCoreApplication::processEvents();
    QCOMPARE(LTela.Mudancas, LAntes);
    L.SetCurrentLanguage(1033);
    QCoreApplication::processEvents();
    QVERIFY(LTela.Mudancas > LAntes);
    QCOMPARE(QCoreApplication::translate("TFormPrincipal", "Machines"), QStringLiteral("Machines"));
  }
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
