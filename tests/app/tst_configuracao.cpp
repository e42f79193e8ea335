// The settings screen driven like a user: theme and language reach every screen at once in
// both directions, the settings file after each choice, and the broker switch: to a second
// private broker (the local profile) and back to the cloud, across later starts, and the
// failures (refused login, a listener that never answers, a closed port, an empty address).
#include "ORBAvisos.h"
#include "ORBDeploy.h"
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "ORBTopicos.h"
#include "UDM.h"
#include "UFormInstrucoes.h"
#include "UFormMaquinaAdicionar.h"
#include "UFormMaquinaLista.h"
#include "UFormSobre.h"
#include "UQrCode.h"
#include "ufrmConfiguracao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A tap through the window, so that hit testing (and the overlay) decides who gets it.
void Tocar(QWidget *AWidget, QPoint APonto = {}) {
  QWidget *w = AWidget->window();
  const QPoint p = APonto.isNull() ? AWidget->rect().center() : APonto;
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, AWidget->mapTo(w, p));
}

int PortaFechada() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}
} // namespace

class TstConfiguracao : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;
  TORBTestBroker *FLocal = nullptr;  // the second broker: the local profile's
  TORBTestBroker *FRecusa = nullptr; // refuses the local profile's login
  QTcpServer FMudo;                  // accepts and never answers

  QString Ini() const { return FDir.filePath(QStringLiteral("orbiot.ini")); }
  QString Valor(const QString &AChave) const {
    return QSettings(Ini(), QSettings::IniFormat).value(AChave).toString();
  }
  TFormConfiguracao *Config() const {
    return qobject_cast<TFormConfiguracao *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormConfiguracao::staticMetaObject));
  }
  TFormBase *Tela(const QMetaObject &AClasse) const {
    return FJanela->tbcPrincipal->GetFormInMemory(AClasse);
  }

  // APortaLocal: the local profile's deployment port (0: the second broker's).
  void NovaSessao(int APortaLocal = 0) {
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    FDM->PortaNuvem = TORBTestBroker::Instance().Port();
    FDM->PortaLocal = APortaLocal ? APortaLocal : FLocal->Port();
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FJanela = new TFormPrincipal(Ini());
    FJanela->show();
    FDM->TimerConexao->start();
    FDM->Conectar();
  }
  void FecharSessao() {
    delete FJanela;
    FJanela = nullptr;
    delete FDM;
    FDM = nullptr;
  }
  void FecharPopups() {
    for (auto *d : FJanela->layMain->findChildren<TORBFMXInputDialog *>())
      delete d;
    for (QObject *o : ORBOpenPopups(FJanela->layMain))
      delete o;
  }
  // A peer on a broker that waits for this installation's connection line there.
  bool LinhaDeConexaoEm(TORBTestProbe &AProbe, int AMs = 10000) {
    return AProbe.WaitFor(ORBTopicos::Token, AMs, ("|" + FDM->Fdevice_id + "|").toUtf8());
  }
  // Back to the cloud from the settings screen, connected.
  void VoltarParaNuvem() {
    FecharPopups();
    FJanela->IrParaConfiguracao();
    Config()->ComboBox1->setCurrentIndex(1);
    Config()->ComboBox1->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    QCOMPARE(FDM->MQTTClient->BrokerPort, TORBTestBroker::Instance().Port());
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(TORBTestBroker::Instance().Running());
    FLocal = new TORBTestBroker(TORBTestBroker::TodosPerfis);
    FRecusa = new TORBTestBroker(TORBTestBroker::SemPerfilLocal);
    QVERIFY(FLocal->Running() && FRecusa->Running());
    QVERIFY(FMudo.listen(QHostAddress::LocalHost, 0));
    QSettings ini(Ini(), QSettings::IniFormat);
    ini.setValue("Settings/Theme", "False");
    ini.setValue("connection/Type", "0");
    ini.setValue("connection/BrokerHostName", QString::fromUtf8(ORBDeploy::BrokerHost));
    ini.sync();
    NovaSessao();
    QVERIFY(QTest::qWaitForWindowExposed(FJanela));
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
  }
  void cleanupTestCase() {
    FecharSessao();
    delete FLocal;
    delete FRecusa;
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
  }
  // A failed case must not leave the next one without its cloud connection.
  void cleanup() {
    FecharPopups();
    FDM->PortaLocal = FLocal->Port();
    FDM->MQTTClient->ConnectTimeoutMs = 15000;
    if (!FDM->MQTTClient->IsConnected() || FDM->MQTTClient->BrokerPort != TORBTestBroker::Instance().Port())
      VoltarParaNuvem();
  }

  // A routine reconnect of the cloud session while "Local" is merely selected stores nothing.
  void MereSelectionStoresNothing() {
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    c->ComboBox1->setCurrentIndex(1);
    QVERIFY(c->lyt_local->isVisible());
    QVERIFY(FDM->MQTTClient->IsConnected()); // choosing "Local" connects nothing
    c->edt_conexao_local->setText(QStringLiteral("10.9.9.9"));
    FDM->MQTTClient->Disconnect();
    FDM->Conectar();
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    QTest::qWait(100);
    QCOMPARE(Valor("connection/Type"), QStringLiteral("0"));
    QCOMPARE(Valor("connection/BrokerHostName"), QString::fromUtf8(ORBDeploy::BrokerHost));
    c->ComboBox1->setCurrentIndex(0); // the cloud, applied: back to a known profile
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
  }

  // Every screen takes the scheme at once, both ways, and the file holds it.
  void ThemeReachesEveryScreen() {
    FJanela->IrParaMaquinaLista();
    FJanela->IrParaMaquinaAdicionar();
    FecharPopups();
    FJanela->IrParaInstrucao();
    FJanela->IrParaSobre();
    FJanela->AbrirQrCode(QStringLiteral("  QR1"));
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    for (bool escuro : {true, false, true, false}) {
      QRadioButton *botao = escuro ? c->RadioButton2 : c->RadioButton1;
      Tocar(botao, QPoint(10, botao->height() / 2));
      QCOMPARE(FJanela->FEscuro, escuro);
      QCOMPARE(c->RadioButton1->isChecked(), !escuro);
      QCOMPARE(Valor("Settings/Theme"), escuro ? QStringLiteral("True") : QStringLiteral("False"));
      QCOMPARE(FJanela->rtgToolBarFundo->Cor(), ORBCor(TORBCor::ToolBar, escuro));
      QCOMPARE(FJanela->rtgMaquinas->Cor(), ORBCor(TORBCor::MenuItem, escuro));
      QCOMPARE(c->rtgTema->Cor(), ORBCor(TORBCor::ConfigFundo, escuro));
      QCOMPARE(c->rtg_conexoes->Cor(), ORBCor(TORBCor::ConfigFaixa, escuro));
      auto *lista = qobject_cast<TFormMaquinaLista *>(Tela(TFormMaquinaLista::staticMetaObject));
      QCOMPARE(lista->Escuro(), escuro);
      QCOMPARE(lista->RecPesquisar->Cor(), ORBCor(TORBCor::ListaFundo, escuro));
      auto *ajuda = qobject_cast<TFormInstrucao *>(Tela(TFormInstrucao::staticMetaObject));
      QCOMPARE(ajuda->layEscuro->isHidden(), !escuro);
      QCOMPARE(ajuda->layClaro->isHidden(), escuro);
      auto *sobre = qobject_cast<TFormSobre *>(Tela(TFormSobre::staticMetaObject));
      QCOMPARE(sobre->ListBoxItem16->Cor(), ORBCor(TORBCor::ListaFundo, escuro));
    }
    // Back to the list: the list shows the scheme chosen here.
    bool handled = false;
    c->DoOnBackButton(handled);
    QVERIFY(handled);
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
    QCOMPARE(FJanela->rtgToolBarFundo->Cor(), ORBCor(TORBCor::ToolBar, false));
  }

  // Opening the screen checks the current scheme's button; a button already checked emits
  // nothing, yet its handler runs and rewrites the file.
  void OpeningRunsTheCheckedButtonsHandler() {
    FJanela->IrParaConfiguracao();
    QVERIFY(Config()->RadioButton1->isChecked());
    QSettings(Ini(), QSettings::IniFormat).setValue("Settings/Theme", "stale");
    FJanela->IrParaMaquinaLista();
    FJanela->IrParaConfiguracao();
    QCOMPARE(Valor("Settings/Theme"), QStringLiteral("False"));
  }

  void LanguageReachesEveryScreen_data() {
    QTest::addColumn<int>("Linha");
    QTest::addColumn<int>("Idioma");
    QTest::addColumn<QStringList>("Textos"); // title, theme caption, cloud, search, insert, help, about
    QTest::newRow("Portuguese") << 1 << 1046
                                << QStringList{"Configuração",
                                               "Tema",
                                               "Nuvem",
                                               "Pesquisar",
                                               "Inserir",
                                               "Indicadores de status",
                                               "Siga-nos nas mídias sociais"};
    QTest::newRow("Spanish") << 2 << 22538 << QStringList{"Configuración",
                                                          "Tema",
                                                          "Nube",
                                                          "Buscar",
                                                          "Insertar",
                                                          "Indicador de estatus",
                                                          "Síguenos en Redes sociales"};
    QTest::newRow("English") << 0 << 1033 << QStringList{"Configuration",
                                                         "Theme",
                                                         "Cloud",
                                                         "Search",
                                                         "Insert",
                                                         "Status indicator",
                                                         "Follow us on Social Media"};
  }
  void LanguageReachesEveryScreen() {
    QFETCH(int, Linha);
    QFETCH(int, Idioma);
    QFETCH(QStringList, Textos);
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    QListWidget *lb = c->lb_Idiomas;
    QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(Linha)).center());
    QCoreApplication::processEvents(); // the language-change events
    QCOMPARE(LanguageId(), Idioma);
    QCOMPARE(Valor("Language/CodLang"), QString::number(Idioma));
    QCOMPARE(Valor("Settings/Theme"), QStringLiteral("False")); // written again with it
    QCOMPARE(FJanela->txtCabecalho->text(), Textos[0]);
    QCOMPARE(c->txt_thema->text(), Textos[1]);
    QCOMPARE(c->ComboBox1->itemText(0), Textos[2]);
    auto *lista = qobject_cast<TFormMaquinaLista *>(Tela(TFormMaquinaLista::staticMetaObject));
    QCOMPARE(lista->edtPesquisar->placeholderText(), Textos[3]);
    auto *novo = qobject_cast<TFormMaquinaAdicionar *>(Tela(TFormMaquinaAdicionar::staticMetaObject));
    QCOMPARE(novo->Text1->text(), Textos[4]);
    auto *ajuda = qobject_cast<TFormInstrucao *>(Tela(TFormInstrucao::staticMetaObject));
    QCOMPARE(ajuda->Titulo(false, 1), Textos[5]);
    QCOMPARE(ajuda->Titulo(true, 1), Textos[5]);
    auto *sobre = qobject_cast<TFormSobre *>(Tela(TFormSobre::staticMetaObject));
    QCOMPARE(TFormSobre::Texto(sobre->ListBoxGroupHeader4), Textos[6]);
    // The list's title follows once the list shows.
    FJanela->IrParaMaquinaLista();
    QCOMPARE(FJanela->txtCabecalho->text(),
             Idioma == 1033 ? QStringLiteral("Machines") : QStringLiteral("Máquinas"));
  }

  void NoticesSwitch() {
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    QVERIFY(c->chkAvisos->isChecked());
    QVERIFY(FJanela->Avisos->Ativo());
    Tocar(c->chkAvisos, QPoint(10, c->chkAvisos->height() / 2));
    QCOMPARE(Valor("Settings/Notices"), QStringLiteral("False"));
    QVERIFY(!FJanela->Avisos->Ativo());
    Tocar(c->chkAvisos, QPoint(10, c->chkAvisos->height() / 2));
    QCOMPARE(Valor("Settings/Notices"), QStringLiteral("True"));
    QVERIFY(FJanela->Avisos->Ativo());
  }

  // To the second private broker as the local profile and back to the cloud, with what the
  // file holds after each, and what the next start makes of it.
  void SwitchToLocalBrokerAndBack() {
    TORBTestProbe noLocal, naNuvem;
    noLocal.Client->BrokerPort = FLocal->Port();
    QVERIFY(noLocal.Connect() && naNuvem.Connect());
    QVERIFY(noLocal.Subscribe(ORBTopicos::Token) && naNuvem.Subscribe(ORBTopicos::Token));
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    c->ComboBox1->setCurrentIndex(1);
    c->edt_conexao_local->clear();
    QTest::keyClicks(c->edt_conexao_local, QStringLiteral("  127.0.0.1 "));
    Tocar(c->Rectangle1);
    QCOMPARE(c->edt_conexao_local->text(), QStringLiteral("127.0.0.1")); // trimmed
    QVERIFY(LinhaDeConexaoEm(noLocal));
    QTRY_VERIFY(FDM->MQTTClient->IsConnected());
    QCOMPARE(FDM->MQTTClient->BrokerPort, FLocal->Port());
    QCOMPARE(FDM->MQTTClient->Credentials.Username, QString::fromUtf8(ORBDeploy::LocalUser));
    QCOMPARE(Valor("connection/Type"), QStringLiteral("1"));
    QCOMPARE(Valor("connection/BrokerHostName"), QStringLiteral("127.0.0.1"));
    QVERIFY(!c->Verificando()); // connected: no failure is told later
    QTest::qWait(c->Timer1->interval() + 300);
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());

    // The next start comes back to the local broker.
    FecharSessao();
    noLocal.Messages.clear();
    NovaSessao();
    QVERIFY(LinhaDeConexaoEm(noLocal));
    QCOMPARE(FDM->MQTTClient->Credentials.Username, QString::fromUtf8(ORBDeploy::LocalUser));
    FJanela->IrParaConfiguracao();
    c = Config();
    QCOMPARE(c->ComboBox1->currentIndex(), 1); // the stored choice, with its address
    QCOMPARE(c->edt_conexao_local->text(), QStringLiteral("127.0.0.1"));
    QVERIFY(c->lyt_local->isVisible());

    // Back to the cloud.
    naNuvem.Messages.clear();
    c->ComboBox1->setCurrentIndex(0);
    QVERIFY(!c->lyt_local->isVisible());
    QVERIFY(LinhaDeConexaoEm(naNuvem));
    QTRY_VERIFY(FDM->MQTTClient->IsConnected());
    QCOMPARE(FDM->MQTTClient->Credentials.Username, QString::fromUtf8(ORBDeploy::AltUser));
    QCOMPARE(FDM->MQTTClient->BrokerPort, TORBTestBroker::Instance().Port());
    QCOMPARE(Valor("connection/Type"), QStringLiteral("0"));
    QCOMPARE(Valor("connection/BrokerHostName"), QString::fromUtf8(ORBDeploy::BrokerHostAlt));

    // And the start after that uses the primary cloud profile.
    FecharSessao();
    naNuvem.Messages.clear();
    NovaSessao();
    QVERIFY(LinhaDeConexaoEm(naNuvem));
    QCOMPARE(FDM->MQTTClient->Credentials.Username, QString::fromUtf8(ORBDeploy::CloudUser));
  }

  // A switch that cannot connect: one clear message, the saved profile kept, the overlay out
  // of the way, and the client still trying.
  void FailedSwitch_data() {
    QTest::addColumn<QString>("Caso");
    QTest::addColumn<QString>("Motivo");
    QTest::newRow("refused login") << "refused"
                                   << "The broker refused the user name or password.";
    QTest::newRow("silent listener") << "silent"
                                     << "The address does not answer.";
    QTest::newRow("closed port") << "closed"
                                 << "Nothing accepts connections at this address.";
  }
  void FailedSwitch() {
    QFETCH(QString, Caso);
    QFETCH(QString, Motivo);
    const int porta = Caso == "refused"  ? FRecusa->Port()
                      : Caso == "silent" ? FMudo.serverPort()
                                         : PortaFechada();
    FDM->PortaLocal = porta;
    // A silent listener is given up on after the check, sooner than usual, so that the next
    // attempt comes within the test.
    FDM->MQTTClient->ConnectTimeoutMs = 4000;
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    const QString tipo = Valor("connection/Type"), host = Valor("connection/BrokerHostName");
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    c->Timer1->setInterval(2500);
    c->ComboBox1->setCurrentIndex(1);
    c->edt_conexao_local->setText(QStringLiteral("127.0.0.1"));
    int tentativas = 0;
    auto conexao = connect(FDM->MQTTClient, &TORBMQTTClient::OnConnectedStatusChanged, this,
                           [&tentativas](QObject *, bool, int s) { tentativas += s == csConnecting; });
    Tocar(c->Rectangle1);
    QVERIFY(FJanela->modalCarregando->isVisible()); // during the check the overlay shows
    QTRY_COMPARE_WITH_TIMEOUT(ORBDialogosAbertos(FJanela->layMain).size(), 1, 6000);
    const QString texto = ORBDialogosAbertos(FJanela->layMain).first()->Text;
    QVERIFY2(texto.startsWith(QStringLiteral("Could not connect (127.0.0.1:%1).").arg(porta)),
             qPrintable(texto));
    QVERIFY2(texto.contains(Motivo), qPrintable(texto));
    QCOMPARE(Valor("connection/Type"), tipo);
    QCOMPARE(Valor("connection/BrokerHostName"), host);
    QVERIFY(!FDM->MQTTClient->IsConnected());
    // The client keeps trying, and the screen stays usable meanwhile.
    const int antes = tentativas;
    QTRY_VERIFY_WITH_TIMEOUT(tentativas > antes, 6000);
    QVERIFY(FDM->TimerConexao->isActive());
    QVERIFY(!FJanela->modalCarregando->isVisible());
    QTest::qWait(c->Timer1->interval());
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain).size(), 1); // one check per switch
    disconnect(conexao);
    FecharPopups();
    // Nothing covers the way back to the cloud.
    QWidget *tocado = FJanela->childAt(c->ComboBox1->mapTo(FJanela, c->ComboBox1->rect().center()));
    QVERIFY(tocado == c->ComboBox1 || c->ComboBox1->isAncestorOf(tocado));
    c->ComboBox1->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    QCOMPARE(Valor("connection/Type"), QStringLiteral("0"));
    QCOMPARE(Valor("connection/BrokerHostName"), QString::fromUtf8(ORBDeploy::BrokerHostAlt));
    FDM->PortaLocal = FLocal->Port();
  }

  // An empty address is refused at once: the working connection is never dropped for it.
  void EmptyAddress() {
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    const int porta = FDM->MQTTClient->BrokerPort;
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    c->ComboBox1->setCurrentIndex(1);
    c->edt_conexao_local->setText(QStringLiteral("   "));
    Tocar(c->Rectangle1);
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain).size(), 1);
    QCOMPARE(ORBDialogosAbertos(FJanela->layMain).first()->Text,
             QStringLiteral("Type the address of the broker on your network."));
    QVERIFY(!c->Verificando());
    QVERIFY(FDM->MQTTClient->IsConnected());
    QCOMPARE(FDM->MQTTClient->BrokerPort, porta);
    QCOMPARE(Valor("connection/Type"), QStringLiteral("0"));
    FecharPopups();
    c->ComboBox1->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
  }

  // Leaving the screen without a connection gives the switch up: the stored profile comes
  // back at once (connected, the overlay gone, the screen showing it) and a notice says so.
  void LeavingWithoutAConnectionRestoresTheStoredProfile_data() {
    QTest::addColumn<QString>("Como");
    QTest::addColumn<int>("Idioma");
    QTest::addColumn<QString>("Aviso");
    QTest::newRow("back after the warning, English")
        << "warning" << 1033 << "Not connected: back to the saved connection.";
    QTest::newRow("Escape during the check, Portuguese")
        << "escape" << 1046 << "Sem conexão: de volta à conexão salva.";
    QTest::newRow("another screen during the check, Spanish")
        << "screen" << 22538 << "Sin conexión: de vuelta a la conexión guardada.";
  }
  void LeavingWithoutAConnectionRestoresTheStoredProfile() {
    QFETCH(QString, Como);
    QFETCH(int, Idioma);
    QFETCH(QString, Aviso);
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    const QString tipo = Valor("connection/Type"), host = Valor("connection/BrokerHostName");
    QCOMPARE(tipo, QStringLiteral("0"));
    TORBLanguageManager::Instance().SetCurrentLanguage(Idioma);
    FDM->PortaLocal = PortaFechada();
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    c->Timer1->setInterval(1500);
    c->ComboBox1->setCurrentIndex(1);
    c->edt_conexao_local->setText(QStringLiteral("127.0.0.1"));
    Tocar(c->Rectangle1);
    QVERIFY(c->PerfilPendente());
    QVERIFY(FJanela->modalCarregando->isVisible());
    if (Como == "warning") {
      QTRY_COMPARE_WITH_TIMEOUT(ORBDialogosAbertos(FJanela->layMain).size(), 1, 5000);
      FecharPopups();
      Tocar(FJanela->btnVoltar);
    } else if (Como == "escape") {
      QTest::keyClick(FJanela->windowHandle(), Qt::Key_Escape);
    } else {
      FJanela->IrParaSobre();
    }
    QVERIFY(FJanela->tbcPrincipal->ActualForm() != c);
    QVERIFY(!c->PerfilPendente());
    QVERIFY(TORBFMXMensagem::Toast());
    QTRY_COMPARE(TORBFMXMensagem::Toast()->TextoAtual(), Aviso);
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    QCOMPARE(FDM->MQTTClient->BrokerPort, TORBTestBroker::Instance().Port());
    QCOMPARE(FDM->MQTTClient->Credentials.Username, QString::fromUtf8(ORBDeploy::CloudUser));
    QTRY_VERIFY_WITH_TIMEOUT(!FJanela->modalCarregando->isVisible(), 3000);
    QTest::qWait(2000); // later status ticks and the (stopped) check change nothing
    QVERIFY(FDM->MQTTClient->IsConnected());
    QVERIFY(!FJanela->modalCarregando->isVisible());
    QCOMPARE(Valor("connection/Type"), tipo);
    QCOMPARE(Valor("connection/BrokerHostName"), host);
    FJanela->IrParaConfiguracao();
    QCOMPARE(c->ComboBox1->currentIndex(), 0); // the stored choice again
    QVERIFY(!c->lyt_local->isVisible());
    FJanela->IrParaMaquinaLista();
    FDM->PortaLocal = FLocal->Port();
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
  }

  // "address:port" reaches a broker on another port than the deployment's, and the next
  // start uses it again; a port that cannot be one is refused before anything changes.
  void LocalAddressWithAPort() {
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    FDM->PortaLocal = PortaFechada(); // the deployment's local port: nothing answers there
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    c->ComboBox1->setCurrentIndex(1);
    for (const char *ruim : {"127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:mqtt"}) {
      c->edt_conexao_local->setText(QString::fromLatin1(ruim));
      Tocar(c->Rectangle1);
      QCOMPARE(ORBDialogosAbertos(FJanela->layMain).size(), 1);
      const QString texto = ORBDialogosAbertos(FJanela->layMain).first()->Text;
      QVERIFY2(texto.startsWith(QStringLiteral("The address cannot be used.")), qPrintable(texto));
      QVERIFY(!c->Verificando());
      QVERIFY(FDM->MQTTClient->IsConnected());
      QCOMPARE(FDM->MQTTClient->BrokerPort, TORBTestBroker::Instance().Port());
      FecharPopups();
    }
    const QString endereco = QStringLiteral("127.0.0.1:%1").arg(FLocal->Port());
    c->edt_conexao_local->setText(endereco);
    Tocar(c->Rectangle1);
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    QCOMPARE(FDM->MQTTClient->BrokerHostName, QStringLiteral("127.0.0.1"));
    QCOMPARE(FDM->MQTTClient->BrokerPort, FLocal->Port());
    QTRY_COMPARE(Valor("connection/Type"), QStringLiteral("1"));
    QCOMPARE(Valor("connection/BrokerHostName"), endereco);
    // The next start, with the deployment's local port still closed, uses the stored one.
    FecharSessao();
    NovaSessao(PortaFechada());
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    QCOMPARE(FDM->MQTTClient->BrokerPort, FLocal->Port());
    QCOMPARE(FDM->MQTTClient->Credentials.Username, QString::fromUtf8(ORBDeploy::LocalUser));
    FJanela->IrParaConfiguracao();
    QCOMPARE(Config()->edt_conexao_local->text(), endereco);
    FDM->PortaLocal = FLocal->Port();
    VoltarParaNuvem();
  }

  // A list of addresses (a cluster's nodes): the dead first one is passed over, the list is
  // stored as typed, the screen tells the address in use, and the next start uses the list.
  void LocalAddressList() {
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 10000);
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    QCOMPARE(c->txtEnderecoEmUso->text(),
             QStringLiteral("Broker in use: 127.0.0.1:%1").arg(TORBTestBroker::Instance().Port()));
    c->ComboBox1->setCurrentIndex(1);
    const QString lista = QStringLiteral("127.0.0.1:%1, 127.0.0.1:%2").arg(PortaFechada()).arg(FLocal->Port());
    c->edt_conexao_local->setText(lista);
    Tocar(c->Rectangle1);
    const QString emUso = QStringLiteral("127.0.0.1:%1").arg(FLocal->Port());
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected() && FDM->MQTTClient->AddressInUse() == emUso, 15000);
    QTRY_COMPARE(c->txtEnderecoEmUso->text(), QStringLiteral("Broker in use: ") + emUso);
    QTRY_COMPARE(Valor("connection/BrokerHostName"), lista);
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty()); // no failure told: it connected
    FecharSessao();
    NovaSessao();
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected() && FDM->MQTTClient->AddressInUse() == emUso, 15000);
    QCOMPARE(FDM->MQTTClient->OtherAddresses.size(), 1);
    VoltarParaNuvem();
  }

  // Leaving the screen ends the pending check: no message on another screen.
  void LeavingEndsTheCheck() {
    FDM->PortaLocal = PortaFechada();
    FJanela->IrParaConfiguracao();
    TFormConfiguracao *c = Config();
    c->Timer1->setInterval(1500);
    c->ComboBox1->setCurrentIndex(1);
    c->edt_conexao_local->setText(QStringLiteral("127.0.0.1"));
    Tocar(c->Rectangle1);
    QVERIFY(c->Verificando());
    FJanela->IrParaSobre();
    QVERIFY(!c->Verificando());
    QTest::qWait(2000);
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
    FDM->PortaLocal = FLocal->Port();
    VoltarParaNuvem();
  }
};

QTEST_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
