/*
 * This is the settings screen: it builds its bands in code, then connects the theme radio buttons,
 * the cloud/local connection selector, the language list and the notices switch to handlers that
 * read and write the INI file reached through ORBNavegacao(). Theme, language and notices are
 * applied and stored as soon as they change. A connection switch applies the profile to the data
 * module's MQTT client, reconnects it and starts one five-second check. SalvarConexao stores the
 * profile only while the client is connected with exactly the host, port and user recorded at the
 * switch. If the screen's content is hidden by the application before that happens,
 * SairSemConfirmar puts back the stored profile; FUltimoStatus, fed by the client's status signal,
 * chooses the failure text.
 */
#include "ufrmConfiguracao.h"

#include "IORBNavegacao.h"
#include "ORBAvisos.h"
#include "ORBDeploy.h"
#include "ORBFMXDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "ORBSettings.h"
#include "UDM.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Delay between a profile switch and its single check. A connection that comes up sooner stops the
// timer in SalvarConexao, so no check runs.
constexpr int KVerificacaoMs = 5000;

// A band of the screen: a filled rectangle with a caption label.
QLabel *Legenda(TORBRect *ABanda, const QString &AName) {
  auto *l = new QLabel(ABanda);
  l->setObjectName(AName);
  l->setFont(ORBFonte(18));
  // Clicks on the caption pass through to the band underneath. Each caller places the returned
  // label in the band's own layout.
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

TORBIniFile *Ini() {
  // This is null when there is no navigation object, and every caller then skips reading or
  // writing settings.
  return ORBNavegacao() ? ORBNavegacao()->ArquivoIni() : nullptr;
}
} // namespace

TFormConfiguracao::TFormConfiguracao(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormConfiguracao"));
  // The widgets must exist before the connections, texts and colours below reach them.
  CriarComponentes();
  // FormCreate
  auto &idiomas = TORBLanguageManager::Instance();
  // The Portuguese and Spanish translation resources are registered with the shared language
  // manager before any texts are set.
  idiomas.RegisterTranslation(ORBLanguages::Portugues, QString::fromUtf8(ORBLanguages::RecursoPortugues));
  idiomas.RegisterTranslation(ORBLanguages::Espanhol, QString::fromUtf8(ORBLanguages::RecursoEspanhol));
  // toggled fires both for the button being checked and for the one being unchecked. Only the
  // newly checked button acts, so one switch applies one theme.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn)
      AplicarTemaClaro();
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn)
      AplicarTemaEscuro();
  });
  // retranslateUi sets the tr() texts and the texts chosen by language id. AplicarIdioma then
  // stores the current language id.
  retranslateUi();
  AplicarIdioma();
  // This runs before ComboBox1 is connected, and it blocks that combo's signals anyway, so loading
  // the profile never reconnects the client.
  MostrarPerfilSalvo();
  if (TORBIniFile *ini = Ini()) {
    // Signals are blocked so that loading the stored value cannot write it straight back through
    // chkAvisosClick.
    const QSignalBlocker bloqueioAvisos(chkAvisos);
    // Notices stay on for any stored value other than ValorFalso.
    chkAvisos->setChecked(ini->Read(ORBSettingsKeys::Notices) != QLatin1String(ORBSettingsKeys::ValorFalso));
  }
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFormConfiguracao::ComboBox1Change);
  connect(Rectangle1, &TORBRect::clicked, this, &TFormConfiguracao::Rectangle1Click);
  // Pressing Enter in the address field does the same as the connect button.
  connect(edt_conexao_local, &QLineEdit::returnPressed, this, &TFormConfiguracao::Rectangle1Click);
  // The row index is passed on. Rows 0, 1 and 2 follow the order in which CriarComponentes added
  // the items.
  connect(lb_Idiomas, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *AItem) { lb_IdiomasItemClick(lb_Idiomas->row(AItem)); });
  connect(chkAvisos, &QCheckBox::toggled, this, &TFormConfiguracao::chkAvisosClick);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true); // one check per switch
  Timer1->setInterval(KVerificacaoMs);
  connect(Timer1, &QTimer::timeout, this, &TFormConfiguracao::Timer1Timer);
  // Leaving the screen ends a pending check: its answer would be out of place. The screen's
  // content is hidden when another one takes its place (not when the window is minimised).
  layPrincipal->installEventFilter(this);
  if (DataModulePrincipal)
    connect(DataModulePrincipal->MQTTClient, &TORBMQTTClient::OnConnectedStatusChanged, this,
            [this](QObject *, bool, int AStatus) {
              // Transient connecting states do not overwrite the last final status. This lets
              // TextoFalha report a rejection even while the client is still retrying.
              if (AStatus != csConnecting && AStatus != csReconnecting)
                FUltimoStatus = AStatus;
              // The address label refreshes on every status change, connecting ones included, so
              // its "Trying:" and "in use" prefix follows the client.
              MostrarEnderecoEmUso();
            });
  // The first colours follow the navigation's current scheme, or the light one when there is no
  // navigation.
  AplicarEsquema(ORBNavegacao() && ORBNavegacao()->Escuro());
}

// This watches only layPrincipal. The event is always passed on to TFormBase and never consumed
// here.
bool TFormConfiguracao::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == layPrincipal && AEvent->type() == QEvent::Show)
    MostrarEnderecoEmUso(); // the client may have moved to another address meanwhile
  // Spontaneous hides come from the window system, such as minimising, and are ignored. Only a
  // hide caused by the application stops the check and may restore the stored profile.
  if (AWatched == layPrincipal && AEvent->type() == QEvent::Hide && !AEvent->spontaneous()) {
    Timer1->stop();
    // An exception from restoring must not escape the event filter. It is logged when the data
    // module exists and dropped otherwise.
    try {
      SairSemConfirmar();
    } catch (const std::exception &e) {
      if (DataModulePrincipal)
        DataModulePrincipal->LogInsert(QStringLiteral("Settings: ") + QString::fromUtf8(e.what()));
    }
  }
  return TFormBase::eventFilter(AWatched, AEvent);
}

// The stored profile in the connection band: "Local" with its address, or "Cloud".
void TFormConfiguracao::MostrarPerfilSalvo() {
  TORBIniFile *ini = Ini();
  if (!ini)
    return;
  // Blocked so that setting the index does not run ComboBox1Change, which would apply the cloud
  // profile and reconnect.
  const QSignalBlocker bloqueio(ComboBox1);
  // A stored Type of 1 selects Local (index 1) and shows the address row. Any other value shows
  // Cloud (index 0).
  if (ini->ReadInteger(ORBSettingsKeys::Type) == 1) {
    ComboBox1->setCurrentIndex(1);
    // When no host is stored, the field keeps the text it already had.
    edt_conexao_local->setText(ini->ReadString(ORBSettingsKeys::BrokerHostName.Section,
                                               ORBSettingsKeys::BrokerHostName.Key, edt_conexao_local->text()));
    lyt_local->show();
  } else {
    ComboBox1->setCurrentIndex(0);
    lyt_local->hide();
  }
}

void TFormConfiguracao::CriarComponentes() {
  auto *raiz = new QVBoxLayout(layPrincipal);
  raiz->setContentsMargins(0, 0, 0, 0);
  rtg_background = new TORBRect(layPrincipal);
  rtg_background->setObjectName(QStringLiteral("rtg_background"));
  raiz->addWidget(rtg_background);
  // On a wide window the settings keep a readable column in the middle.
  auto *faixa = new QHBoxLayout(rtg_background);
  faixa->setContentsMargins(0, 0, 0, 0);
  auto *coluna = new QWidget(rtg_background);
  // The column is capped at 760 px, and the horizontal layout centres it in a wider window.
  coluna->setMaximumWidth(760);
  faixa->addWidget(coluna);
  auto *v = new QVBoxLayout(coluna);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  rtgTema = new TORBRect(rtg_background);
  rtgTema->setObjectName(QStringLiteral("rtgTema"));
  rtgTema->setFixedHeight(71);
  auto *vt = new QVBoxLayout(rtgTema);
  vt->setContentsMargins(3, 3, 3, 3);
  vt->setSpacing(0);
  rtgThema = new TORBRect(rtgTema);
  rtgThema->setObjectName(QStringLiteral("rtgThema"));
  rtgThema->setFixedHeight(25);
  auto *ht = new QHBoxLayout(rtgThema);
  ht->setContentsMargins(8, 0, 8, 0);
  txt_thema = Legenda(rtgThema, QStringLiteral("txt_thema"));
  ht->addWidget(txt_thema);
  vt->addWidget(rtgThema);
  auto *hr = new QHBoxLayout;
  hr->setContentsMargins(8, 0, 8, 0);
  RadioButton1 = new QRadioButton(rtgTema);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(rtgTema);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  // A QButtonGroup is exclusive by default, so at most one theme button stays checked. The
  // handlers also uncheck the other button with its signals blocked.
  auto *grupo = new QButtonGroup(this);
  for (QRadioButton *r : {RadioButton1, RadioButton2}) {
    r->setFixedWidth(120);
    r->setFont(ORBFonte(16));
    r->setCursor(Qt::PointingHandCursor);
    grupo->addButton(r);
  }
  hr->addWidget(RadioButton1);
  hr->addStretch();
  hr->addWidget(RadioButton2);
  vt->addLayout(hr, 1);
  v->addWidget(rtgTema);

  rtg_Selecao_connection = new TORBRect(rtg_background);
  rtg_Selecao_connection->setObjectName(QStringLiteral("rtg_Selecao_connection"));
  rtg_Selecao_connection->setFixedHeight(71);
  auto *hc = new QHBoxLayout(rtg_Selecao_connection);
  hc->setContentsMargins(12, 0, 12, 0);
  txt_selecao_conexao = Legenda(rtg_Selecao_connection, QStringLiteral("txt_selecao_conexao"));
  hc->addWidget(txt_selecao_conexao);
  v->addWidget(rtg_Selecao_connection);

  rtg_conexoes = new TORBRect(rtg_background);
  rtg_conexoes->setObjectName(QStringLiteral("rtg_conexoes"));
  rtg_conexoes->setFixedHeight(112);
  auto *vc = new QVBoxLayout(rtg_conexoes);
  vc->setContentsMargins(10, 6, 10, 6);
  vc->setSpacing(5);
  ComboBox1 = new QComboBox(rtg_conexoes);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setFont(ORBFonte(15));
  // The item texts are set in retranslateUi. Index 0 is the cloud and index 1 is local, the same
  // meaning that ComboBox1Change and MostrarPerfilSalvo give them.
  ComboBox1->addItem(QString()); // lbItem_nuvem
  ComboBox1->addItem(QString()); // lbItem_local
  ComboBox1->setCurrentIndex(0);
  vc->addWidget(ComboBox1);
  lyt_local = new QWidget(rtg_conexoes);
  lyt_local->setObjectName(QStringLiteral("lyt_local"));
  auto *hl = new QHBoxLayout(lyt_local);
  hl->setContentsMargins(0, 0, 0, 0);
  edt_conexao_local = new QLineEdit(lyt_local);
  edt_conexao_local->setObjectName(QStringLiteral("edt_conexao_local"));
  edt_conexao_local->setFont(ORBFonte(15));
  hl->addWidget(edt_conexao_local, 1);
  Rectangle1 = new TORBRect(lyt_local);
  Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
  Rectangle1->setFixedSize(36, 32);
  Rectangle1->SetRaio(4);
  Rectangle1->setCursor(Qt::PointingHandCursor);
  auto *hi = new QHBoxLayout(Rectangle1);
  hi->setContentsMargins(4, 3, 4, 3);
  auto *icone = new QLabel(Rectangle1);
  icone->setPixmap(QIcon(QStringLiteral(":/icons/connect.png")).pixmap(24, 24));
  icone->setAttribute(Qt::WA_TransparentForMouseEvents);
  hi->addWidget(icone, 0, Qt::AlignCenter);
  hl->addWidget(Rectangle1);
  // The address row stays hidden until Local is chosen or a stored local profile is shown.
  lyt_local->hide();
  vc->addWidget(lyt_local);
  txtEnderecoEmUso = new QLabel(rtg_conexoes);
  txtEnderecoEmUso->setObjectName(QStringLiteral("txtEnderecoEmUso"));
  txtEnderecoEmUso->setTextFormat(Qt::PlainText); // an address as typed, never markup
  txtEnderecoEmUso->setFont(ORBFonte(13));
  // A long list of addresses never widens the window: the text is cut at the band's edge.
  txtEnderecoEmUso->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  vc->addWidget(txtEnderecoEmUso);
  vc->addStretch();
  v->addWidget(rtg_conexoes);

  rtg_selecao_Idioma = new TORBRect(rtg_background);
  rtg_selecao_Idioma->setObjectName(QStringLiteral("rtg_selecao_Idioma"));
  rtg_selecao_Idioma->setFixedHeight(71);
  auto *hs = new QHBoxLayout(rtg_selecao_Idioma);
  hs->setContentsMargins(12, 0, 12, 0);
  txtSelecaoIdioma = Legenda(rtg_selecao_Idioma, QStringLiteral("txtSelecaoIdioma"));
  hs->addWidget(txtSelecaoIdioma);
  v->addWidget(rtg_selecao_Idioma);

  rtg_idiomas = new TORBRect(rtg_background);
  rtg_idiomas->setObjectName(QStringLiteral("rtg_idiomas"));
  auto *vi = new QVBoxLayout(rtg_idiomas);
  vi->setContentsMargins(0, 0, 0, 0);
  lb_Idiomas = new QListWidget(rtg_idiomas);
  lb_Idiomas->setObjectName(QStringLiteral("lb_Idiomas"));
  lb_Idiomas->setFont(ORBFonte(17));
  lb_Idiomas->setIconSize(QSize(36, 24));
  lb_Idiomas->setFrameShape(QFrame::NoFrame);
  lb_Idiomas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lb_Idiomas->setFocusPolicy(Qt::NoFocus);
  // Items are created as English, Portuguese, Spanish with flags in the same order. Preparar maps
  // CodLang to these same rows 0, 1 and 2.
  QListWidgetItem **itens[3] = {&ListBoxItem1, &ListBoxItem2, &ListBoxItem3};
  const char *bandeiras[3] = {":/icons/flag_us.png", ":/icons/flag_br.png", ":/icons/flag_es.png"};
  for (int i = 0; i < 3; ++i) {
    *itens[i] = new QListWidgetItem(QIcon(QLatin1String(bandeiras[i])), QString(), lb_Idiomas);
    (*itens[i])->setSizeHint(QSize(0, 48));
  }
  vi->addWidget(lb_Idiomas);
  // Stretch factor 1 gives the language list all height left over; every other band has a fixed
  // height.
  v->addWidget(rtg_idiomas, 1);

  rtg_avisos = new TORBRect(rtg_background);
  rtg_avisos->setObjectName(QStringLiteral("rtg_avisos"));
  rtg_avisos->setFixedHeight(56);
  auto *ha = new QHBoxLayout(rtg_avisos);
  ha->setContentsMargins(12, 0, 12, 0);
  chkAvisos = new QCheckBox(rtg_avisos);
  chkAvisos->setObjectName(QStringLiteral("chkAvisos"));
  chkAvisos->setFont(ORBFonte(15));
  // Checked by default; the constructor then loads the stored value over it.
  chkAvisos->setChecked(true);
  chkAvisos->setCursor(Qt::PointingHandCursor);
  ha->addWidget(chkAvisos);
  v->addWidget(rtg_avisos);
}

// ---- texts -------------------------------------------------------------------------------

void TFormConfiguracao::retranslateUi() {
  // These texts come from Qt's translation files, while the band captions and list items come from
  // PorIdioma by language id.
  ComboBox1->setItemText(0, tr("Cloud"));
  ComboBox1->setItemText(1, tr("Local"));
  edt_conexao_local->setPlaceholderText(tr("Type the connection IP"));
  chkAvisos->setText(tr("Desktop notices of alarms and offline machines"));
  // The language-change event comes after code that sets texts by the language id: those
  // texts are set here, so that the event cannot overwrite them.
  TextosPorIdioma();
}

void TFormConfiguracao::TextosPorIdioma() {
  // For a language id other than the three known ones, nothing changes and the previous texts
  // stay.
  if (LanguageId() != ORBLanguages::Ingles && LanguageId() != ORBLanguages::Portugues &&
      LanguageId() != ORBLanguages::Espanhol)
    return;
  txt_thema->setText(PorIdioma("Theme", "Tema", "Tema"));
  txtSelecaoIdioma->setText(PorIdioma("Select Language", "Selecione a linguagem", "Seleccione el idioma"));
  txt_selecao_conexao->setText(PorIdioma("Select connection", "Selecione a conexão", "seleccionar conexión"));
  RadioButton1->setText(PorIdioma("Light", "Claro", "Claro"));
  RadioButton2->setText(PorIdioma("Dark", "Escuro", "Oscuro"));
  ListBoxItem1->setText(PorIdioma("English", "Inglês", "Inglés"));
  ListBoxItem2->setText(PorIdioma("Portuguese", "Português", "Portugués"));
  ListBoxItem3->setText(PorIdioma("Spanish", "Espanhol", "Español"));
  // The address label also has a prefix that depends on the language, so it is rebuilt here.
  MostrarEnderecoEmUso();
}

void TFormConfiguracao::MostrarEnderecoEmUso() {
  const TORBMQTTClient *cliente = DataModulePrincipal ? DataModulePrincipal->MQTTClient : nullptr;
  const QString endereco = cliente ? cliente->AddressInUse() : QString();
  // The label is hidden when there is no client or the client reports no address.
  txtEnderecoEmUso->setVisible(!endereco.isEmpty());
  if (endereco.isEmpty())
    return;
  txtEnderecoEmUso->setText(
      (cliente->IsConnected() ? PorIdioma("Broker in use: ", "Broker em uso: ", "Broker en uso: ")
                              : PorIdioma("Trying: ", "Tentando: ", "Intentando: ")) +
      endereco);
}

void TFormConfiguracao::AplicarIdioma() {
  const int id = LanguageId();
  // An unknown id is neither stored nor applied.
  if (id != ORBLanguages::Ingles && id != ORBLanguages::Portugues && id != ORBLanguages::Espanhol)
    return;
  // The id is written as a decimal string. Nothing flushes the file here; the theme handler called
  // by lb_IdiomasItemClick does that.
  if (TORBIniFile *ini = Ini())
    ini->Write(ORBSettingsKeys::CodLang, QString::number(id));
  TextosPorIdioma();
}

void TFormConfiguracao::lb_IdiomasItemClick(int ARow) {
  // A negative row is clamped to 0, the first language.
  TORBLanguageManager::Instance().SetCurrentLanguage(
      TORBLanguageManager::Instance().LanguageIdAt(qMax(0, ARow)));
  AplicarIdioma();
  // The checked one applies its theme again and so flushes the file with the new language.
  AplicarTemaClaro();
  AplicarTemaEscuro();
}

// ---- theme -------------------------------------------------------------------------------

void TFormConfiguracao::AplicarTemaClaro() {
  // The guard lets both handlers be called in a row while only the checked one acts.
  if (!RadioButton1->isChecked())
    return;
  if (ORBNavegacao())
    ORBNavegacao()->AplicarEsquema(false); // the frame and every screen, this one included
  if (TORBIniFile *ini = Ini()) {
    ini->Write(ORBSettingsKeys::Theme, QString::fromLatin1(ORBSettingsKeys::ValorFalso));
    // UpdateFile writes the stored values out at once, including anything written just before,
    // such as CodLang.
    ini->UpdateFile();
  }
  // Unchecking the other button with signals blocked keeps its toggled handler from running for
  // this change.
  const QSignalBlocker bloqueio(RadioButton2);
  RadioButton2->setChecked(false);
}

void TFormConfiguracao::AplicarTemaEscuro() {
  if (!RadioButton2->isChecked())
    return;
  if (ORBNavegacao())
    ORBNavegacao()->AplicarEsquema(true);
  if (TORBIniFile *ini = Ini()) {
    ini->Write(ORBSettingsKeys::Theme, QString::fromLatin1(ORBSettingsKeys::ValorVerdadeiro));
    ini->UpdateFile();
  }
  const QSignalBlocker bloqueio(RadioButton1);
  RadioButton1->setChecked(false);
}

void TFormConfiguracao::AplicarEsquema(bool AEscuro) {
  // The scheme is recorded, then every band, label and control gets colours for it.
  FEscuro = AEscuro;
  rtgTema->SetCor(ORBCor(TORBCor::ConfigFundo, AEscuro));
  rtg_background->SetCor(ORBCor(TORBCor::ConfigFundo, AEscuro));
  for (TORBRect *r : {rtgThema, rtg_idiomas, rtg_conexoes, rtg_avisos})
    r->SetCor(ORBCor(TORBCor::ConfigFaixa, AEscuro));
  for (TORBRect *r : {rtg_Selecao_connection, rtg_selecao_Idioma})
    r->SetCor(ORBCor(TORBCor::ConfigCabecalho, AEscuro));
  Rectangle1->SetCor(ORBCor(TORBCor::ConfigCabecalho, AEscuro));
  // Captions are white in both schemes; only band colours and radio text change with AEscuro.
  const QString branco = ORBColor(TORBCor::Branco).name();
  for (QLabel *l : {txt_thema, txt_selecao_conexao, txtSelecaoIdioma, txtEnderecoEmUso})
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(branco));
  const QString radio = ORBColor(TORBCor::ConfigRadioTexto, AEscuro).name();
  for (QRadioButton *r : {RadioButton1, RadioButton2})
    r->setStyleSheet(
        QStringLiteral(
            "QRadioButton{color:%1;background:transparent;spacing:8px;}"
            "QRadioButton::indicator{width:14px;height:14px;border-radius:9px;border:2px solid %1;}"
            "QRadioButton::indicator:checked{background:qradialgradient(cx:0.5,cy:0.5,radius:0.5,"
            "fx:0.5,fy:0.5,stop:0 %1,stop:0.5 %1,stop:0.6 transparent,stop:1 transparent);}")
            .arg(radio));
  chkAvisos->setStyleSheet(
      QStringLiteral("QCheckBox{color:%1;background:transparent;spacing:10px;}"
                     "QCheckBox::indicator{width:14px;height:14px;border-radius:3px;border:2px solid %1;}"
                     "QCheckBox::indicator:checked{background:qradialgradient(cx:0.5,cy:0.5,radius:0.7,"
                     "fx:0.5,fy:0.5,stop:0 %1,stop:0.55 %1,stop:0.6 transparent,stop:1 transparent);}")
          .arg(branco));
  const QString selecao = ORBColor(TORBCor::MenuItem, AEscuro).name();
  lb_Idiomas->setStyleSheet(QStringLiteral("QListWidget{background:transparent;color:%1;outline:none;}"
                                           "QListWidget::item{padding-left:10px;border:none;}"
                                           "QListWidget::item:!selected{padding-left:10px;}"
                                           "QListWidget::item:selected{background:%2;color:%1;}")
                                .arg(branco, selecao));
  // The input fields use one style in both schemes, since these ORBColor calls do not take
  // AEscuro.
  const QString campo =
      QStringLiteral("background:%1;color:%2;border:1px solid %3;border-radius:4px;padding:2px 6px;")
          .arg(ORBColor(TORBCor::Branco).name(), ORBColor(TORBCor::Preto).name(),
               ORBColor(TORBCor::ConfigCabecalho).name());
  ComboBox1->setStyleSheet(QStringLiteral("QComboBox{%1}").arg(campo));
  edt_conexao_local->setStyleSheet(QStringLiteral("QLineEdit{%1}").arg(campo));
}

// ---- notices -----------------------------------------------------------------------------

void TFormConfiguracao::chkAvisosClick(bool AAtivo) {
  if (TORBIniFile *ini = Ini()) {
    // Stored as ValorVerdadeiro or ValorFalso, the values the constructor compares against. The
    // file is flushed at once.
    ini->Write(ORBSettingsKeys::Notices,
               QString::fromLatin1(AAtivo ? ORBSettingsKeys::ValorVerdadeiro : ORBSettingsKeys::ValorFalso));
    ini->UpdateFile();
  }
  // Applied to the running window at once, not only at the next start.
  if (ORBNavegacao())
    ORBNavegacao()->AvisosAtivar(AAtivo);
}

// ---- connection --------------------------------------------------------------------------

// The new profile is tried at once, and the reconnect tick keeps trying it afterwards.
void TFormConfiguracao::Reconectar() {
  if (!DataModulePrincipal)
    return;
  // The client is disconnected and connected again so that it takes the host and port just
  // applied. Starting TimerConexao keeps it retrying after a failed attempt.
  DataModulePrincipal->Desconectar();
  DataModulePrincipal->Conectar();
  DataModulePrincipal->TimerConexao->start();
}

void TFormConfiguracao::IniciarVerificacao() {
  // Resetting to -1 keeps a status from before the switch from explaining this switch's failure.
  // Starting the single-shot timer again restarts the five seconds.
  FUltimoStatus = -1;
  FMensagemFalha.clear();
  Timer1->start();
}

bool TFormConfiguracao::Verificando() const {
  return Timer1->isActive();
}

void TFormConfiguracao::ComboBox1Change(int AIndex) {
  // Choosing Local only shows the address row; the client is untouched until Rectangle1Click.
  if (AIndex == 1) { // nothing connects until the connect button is pressed
    lyt_local->show();
    return;
  }
  lyt_local->hide();
  if (!DataModulePrincipal)
    return;
  TORBMQTTClient &cliente = *DataModulePrincipal->MQTTClient;
  // Choosing the cloud applies and connects at once, with no confirm button.
  AplicarPerfilNuvemAlternativo(cliente, DataModulePrincipal->PortaNuvem);
  FPerfilAplicado = TPerfil::Nuvem;
  FPerfilPendente = true;
  // The host, port and user recorded here are what SalvarConexao compares with the client. For the
  // cloud the applied address is the host itself.
  FHostAplicado = cliente.BrokerHostName;
  FEnderecoAplicado = FHostAplicado;
  FPortaAplicada = cliente.BrokerPort;
  FUsuarioAplicado = cliente.Credentials.Username;
  Reconectar();
  IniciarVerificacao();
}

void TFormConfiguracao::Rectangle1Click() {
  const QString endereco = edt_conexao_local->text().trimmed();
  // The trimmed text is written back so that the field shows exactly what is applied.
  edt_conexao_local->setText(endereco);
  if (endereco.isEmpty()) {
    // Nothing could connect to an empty address: the working connection stays as it is.
    ShowWarning(ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal,
                PorIdioma("Type the address of the broker on your network.",
                          "Digite o endereço do broker da sua rede.",
                          "Escriba la dirección del broker de su red."));
    return;
  }
  if (!DataModulePrincipal)
    return;
  TORBMQTTClient &cliente = *DataModulePrincipal->MQTTClient;
  // A false result means the address was not applied and the working connection stays as it is. As
  // the warning text says, this happens for example with a port outside 1 to 65535.
  if (!AplicarEnderecoLocal(cliente, endereco, DataModulePrincipal->PortaLocal)) {
    // Nothing could connect to it either: the working connection stays as it is.
    ShowWarning(ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal,
                PorIdioma("The address cannot be used. Type the broker's address, or address:port "
                          "with a port from 1 to 65535 (for example 192.168.0.10:1884).",
                          "O endereço não pode ser usado. Digite o endereço do broker, ou endereço:porta "
                          "com uma porta de 1 a 65535 (por exemplo 192.168.0.10:1884).",
                          "La dirección no se puede usar. Escriba la dirección del broker, o dirección:puerto "
                          "con un puerto de 1 a 65535 (por ejemplo 192.168.0.10:1884)."));
    return;
  }
  FPerfilAplicado = TPerfil::Local;
  FPerfilPendente = true;
  FHostAplicado = cliente.BrokerHostName;
  FEnderecoAplicado = endereco;
  FPortaAplicada = cliente.BrokerPort;
  FUsuarioAplicado = cliente.Credentials.Username;
  Reconectar();
  // Only the local switch tells the navigation that a check is running; the cloud switch does not.
  if (ORBNavegacao())
    ORBNavegacao()->ConexaoVerificando();
  IniciarVerificacao();
}

QString TFormConfiguracao::TextoFalha() const {
  QString motivo;
  // FUltimoStatus holds the last final status since IniciarVerificacao. Credential and
  // authorisation rejections give one text, protocol, identifier and availability rejections
  // another.
  switch (FUltimoStatus) {
  case csConnectionRejected_InvalidCredentials:
  case csConnectionRejected_ClientNotAuthorized:
    motivo =
        PorIdioma("The broker refused the user name or password.", "O broker recusou o usuário ou a senha.",
                  "El broker rechazó el usuario o la contraseña.");
    break;
  case csConnectionRejected_InvalidProtocolVersion:
  case csConnectionRejected_InvalidIdentifier:
  case csConnectionRejected_ServerUnavailable:
    motivo = PorIdioma("The broker refused the connection.", "O broker recusou a conexão.",
                       "El broker rechazó la conexión.");
    break;
  case -1: // no answer yet: something accepts the connection and stays silent, or drops it
    motivo =
        PorIdioma("The address does not answer.", "O endereço não responde.", "La dirección no responde.");
    break;
  // Any other final status, such as a refused connection, means nothing is listening.
  default:
    motivo = PorIdioma("Nothing accepts connections at this address.", "Nada aceita conexões neste endereço.",
                       "Nada acepta conexiones en esta dirección.");
    break;
  }
  const QString endereco = QStringLiteral("%1:%2").arg(FHostAplicado).arg(FPortaAplicada);
  return PorIdioma("Could not connect", "Não foi possível se conectar", "No fue posible conectarse") +
         QStringLiteral(" (") + endereco + QStringLiteral(").\n") + motivo + QLatin1Char('\n') +
         PorIdioma("The saved connection is unchanged; the client keeps trying.",
                   "A conexão salva não mudou; o aplicativo continua tentando.",
                   "La conexión guardada no cambió; la aplicación sigue intentando.");
}

void TFormConfiguracao::Timer1Timer() {
  Timer1->stop();
  if (!ORBNavegacao() || !DataModulePrincipal)
    return;
  // The check looks only at the state at the moment it fires. A connection made and lost within
  // the five seconds counts as a failure.
  if (DataModulePrincipal->MQTTClient->IsConnected()) {
    ORBNavegacao()->ConexaoVerificada(true);
    return;
  }
  // The client keeps trying; the user corrects the address or goes back to the cloud.
  ORBNavegacao()->ConexaoVerificada(false);
  // The text is kept so that MensagemFalha() can return it after the warning is gone.
  FMensagemFalha = TextoFalha();
  ShowWarning(ORBNavegacao()->DonoPopups(), FMensagemFalha);
}

void TFormConfiguracao::SalvarConexao() {
  // Nothing is stored while the client is disconnected.
  if (!DataModulePrincipal || !DataModulePrincipal->MQTTClient->IsConnected())
    return;
  const TORBMQTTClient &cliente = *DataModulePrincipal->MQTTClient;
  // Only the profile this screen applied, and only while the client really uses it: a routine
  // reconnect of another profile must never be stored under this screen's choice.
  if (FPerfilAplicado == TPerfil::Nenhum || cliente.BrokerHostName != FHostAplicado ||
      cliente.BrokerPort != FPortaAplicada || cliente.Credentials.Username != FUsuarioAplicado)
    return;
  // Stopping here makes Verificando() false once the profile is confirmed.
  Timer1->stop(); // the check has its answer
  TORBIniFile *ini = Ini();
  if (!ini)
    return;
  using namespace ORBSettingsKeys;
  if (FPerfilAplicado == TPerfil::Local) {
    ini->Write(Type, QString::fromLatin1(TipoLocal));
    ini->Write(BrokerHostName, FEnderecoAplicado); // with the port when one was typed
  } else {
    // For the cloud the alternate cloud host from ORBDeploy is stored, not the client's current
    // host.
    ini->Write(BrokerHostName, QString::fromUtf8(ORBDeploy::BrokerHostAlt));
    ini->Write(Type, QString::fromLatin1(TipoNuvem));
  }
  ini->UpdateFile();
  // Clearing the flag tells SairSemConfirmar that nothing remains to restore.
  FPerfilPendente = false;
}

void TFormConfiguracao::SairSemConfirmar() {
  if (!FPerfilPendente || !DataModulePrincipal)
    return;
  // SalvarConexao clears FPerfilPendente when the applied profile is connected, and the next test
  // then returns early.
  SalvarConexao(); // connected meanwhile with the profile applied here: that one stays
  if (!FPerfilPendente)
    return;
  // Leaving without a confirmed connection would leave the client trying an address that
  // does not answer, and the window under the overlay: back to the profile that is stored.
  FPerfilPendente = false;
  FPerfilAplicado = TPerfil::Nenhum;
  TORBIniFile *ini = Ini();
  TORBMQTTClient &cliente = *DataModulePrincipal->MQTTClient;
  // If the stored profile cannot be applied, or there is no INI file, the client falls back to the
  // cloud profile.
  if (ini && AplicarPerfilSalvo(*ini, *DataModulePrincipal)) {
    // A port taken from a typed local address may still be set on the client. Without TLS, a
    // stored non-local profile gets the cloud port back.
    if (ini->Read(ORBSettingsKeys::Type) != QLatin1String(ORBSettingsKeys::TipoLocal) && !cliente.UseSSL)
      cliente.BrokerPort = DataModulePrincipal->PortaNuvem; // the cloud's, after a local port
  } else {
    AplicarPerfilNuvem(cliente);
    if (!cliente.UseSSL)
      cliente.BrokerPort = DataModulePrincipal->PortaNuvem;
  }
  // The client reconnects with the stored profile, and the combo box and address field are reset
  // to match it.
  Reconectar();
  MostrarPerfilSalvo();
  DataModulePrincipal->LogInsert(QStringLiteral("Settings left without a connection: back to the saved profile (%1:%2)")
                                     .arg(cliente.BrokerHostName)
                                     .arg(cliente.BrokerPort));
  if (ORBNavegacao())
    TORBFMXMensagem::ShowToast(ORBNavegacao()->DonoPopups(), &AvisoPerfilRestaurado, 4000);
}

QString TFormConfiguracao::AvisoPerfilRestaurado() {
  return PorIdioma("Not connected: back to the saved connection.",
                   "Sem conexão: de volta à conexão salva.",
                   "Sin conexión: de vuelta a la conexión guardada.");
}

void TFormConfiguracao::DoOnBackButton(bool &AHandled) {
  // With no navigation, AHandled stays false so that the default back handling runs.
  AHandled = false;
  // Any pending check ends here. The hide that follows can still restore the stored profile
  // through eventFilter.
  Timer1->stop();
  if (!ORBNavegacao())
    return;
  ORBNavegacao()->IrParaMaquinaLista();
  // The scheme follows the dark button as the screen closes, so the list screen opens with it.
  ORBNavegacao()->AplicarEsquema(RadioButton2->isChecked());
  AHandled = true;
}

void TFormConfiguracao::Preparar() {
  if (!ORBNavegacao())
    return;
  // Checking a button that is already checked emits nothing: its handler runs anyway.
  QRadioButton *botao = ORBNavegacao()->Escuro() ? RadioButton2 : RadioButton1;
  if (botao->isChecked()) {
    if (botao == RadioButton2)
      AplicarTemaEscuro();
    else
      AplicarTemaClaro();
  } else {
    botao->setChecked(true);
  }
  // -1 means no row: a CodLang that is none of the three known ids selects nothing.
  int linha = -1;
  // Without an INI file, 0 is used as the language code.
  switch (Ini() ? Ini()->ReadInteger(ORBSettingsKeys::CodLang) : 0) {
  case ORBLanguages::Ingles: linha = 0; break;
  case ORBLanguages::Portugues: linha = 1; break;
  case ORBLanguages::Espanhol: linha = 2; break;
  default: break;
  }
  lb_Idiomas->setCurrentRow(linha);
  // setCurrentRow(-1) clears the current item; clearSelection also removes any row still shown as
  // selected.
  if (linha < 0)
    lb_Idiomas->clearSelection();
}
