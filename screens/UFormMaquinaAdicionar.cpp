#include "UFormMaquinaAdicionar.h"

#include "IORBNavegacao.h"
#include "ORBErrors.h"
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMensagemToast.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "ORBTopicos.h"
#include "UClasseMaquina.h"
#include "UDM.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The three variants of a text chosen by the current language; other ids give empty text.
QString TrimControle(const QString &A) {
  int i = 0, j = int(A.size());
  while (i < j && A.at(i).unicode() <= 0x20)
    ++i;
  while (j > i && A.at(j - 1).unicode() <= 0x20)
    --j;
  return A.mid(i, j - i);
}
} // namespace

TFormMaquinaAdicionar::TFormMaquinaAdicionar(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormMaquinaAdicionar"));
  auto *v = new QVBoxLayout(layPrincipal);
  v->setContentsMargins(0, 0, 0, 0);
  auto *layout2 = new QWidget(layPrincipal); // camera preview area (no path starts the camera)
  imgCamera = new QLabel(layout2);
  imgCamera->hide();
  v->addWidget(layout2, 1);
  auto *layout1 = new QWidget(layPrincipal);
  layout1->setFixedHeight(73);
  auto *h = new QHBoxLayout(layout1);
  h->setContentsMargins(10, 0, 10, 10);
  btnRegistrarCodigo = new TORBRect(layout1);
  btnRegistrarCodigo->setObjectName(QStringLiteral("btnRegistrarCodigo"));
  btnRegistrarCodigo->setFixedSize(143, 50);
  btnRegistrarCodigo->SetCor(ORBCor(TORBCor::Branco, false));
  btnRegistrarCodigo->SetBorda(ORBCor(TORBCor::BotaoInserir, false), 2);
  btnRegistrarCodigo->SetRaio(5);
  btnRegistrarCodigo->setCursor(Qt::PointingHandCursor);
  auto *hb = new QHBoxLayout(btnRegistrarCodigo);
  hb->setContentsMargins(5, 5, 5, 5);
  auto *icone = new QLabel(btnRegistrarCodigo);
  icone->setPixmap(QIcon(QStringLiteral(":/icons/keyboard.png")).pixmap(40, 40));
  icone->setFixedSize(40, 40);
  icone->setAttribute(Qt::WA_TransparentForMouseEvents);
  hb->addWidget(icone);
  Text1 = new QLabel(btnRegistrarCodigo);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFont(ORBFonte(20));
  Text1->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                           .arg(QColor::fromRgba(ORBCor(TORBCor::BotaoInserir, false)).name()));
  Text1->setAlignment(Qt::AlignCenter);
  Text1->setAttribute(Qt::WA_TransparentForMouseEvents);
  hb->addWidget(Text1, 1);
  h->addStretch();
  h->addWidget(btnRegistrarCodigo);
  h->addStretch();
  v->addWidget(layout1);
  connect(btnRegistrarCodigo, &TORBRect::clicked, this, &TFormMaquinaAdicionar::btnRegistrarCodigoClick);
  retranslateUi();
}

void TFormMaquinaAdicionar::retranslateUi() {
  Text1->setText(tr("Insert"));
}

void TFormMaquinaAdicionar::Inicializar() {
  FecharAvisos();
  btnRegistrarCodigoClick();
}

// A warning left open when the screen was left (the toolbar's back button is not under its
// dimming) must not greet the next opening.
void TFormMaquinaAdicionar::FecharAvisos() {
  for (QObject *o : ORBOpenPopups(layPrincipal))
    if (auto *d = qobject_cast<TORBFMXDialog *>(o); d && d->IsShowMsg())
      d->Close();
}

void TFormMaquinaAdicionar::btnRegistrarCodigoClick() {
  const QString prompt = PorIdioma("Enter the machine serial", "Insira o serial da máquina",
                                   "Ingrese el número de serie de la máquina");
  QWidget *dono = ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal;
  TORBFMXInputDialog::InputBox(dono, QStringLiteral("QRCode"), prompt, QString(),
                               [this](TORBDialogModalResult AResult, const QString &AText) {
                                 if (AResult != TORBDialogModalResult::mrOk || AText.trimmed().isEmpty())
                                   return;
                                 QString s = AText;
                                 for (QChar &c : s) // ASCII letters only, as the cloud stores them
                                   if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                                     c = QChar(c.unicode() - 32);
                                 RegistrarQRCode(s);
                               });
}

QString TFormMaquinaAdicionar::ValidarSerial(const QString &ASerial) {
  bool imprimivel = true;
  for (QChar c : ASerial)
    imprimivel = imprimivel && c.isPrint();
  // The serial is a level of the machine's topics and a field of the token lines.
  if (!ASerial.isEmpty() && ASerial.size() <= SerialMaximo && imprimivel && ORBTopicos::NivelValido(ASerial))
    return {};
  switch (LanguageId()) {
  case 1046:
    return QStringLiteral("Serial inválido: use de 1 a %1 caracteres imprimíveis, sem + # / ou |.")
        .arg(SerialMaximo);
  case 22538:
    return QStringLiteral("Número de serie inválido: use de 1 a %1 caracteres imprimibles, sin + # / ni |.")
        .arg(SerialMaximo);
  default:
    return QStringLiteral("Invalid serial: use 1 to %1 printable characters, without + # / or |.")
        .arg(SerialMaximo);
  }
}

void TFormMaquinaAdicionar::RegistrarQRCode(const QString &ASerial) {
  const QString serial = TrimControle(ASerial);
  DesativarCamera();
  // A serial the machine file cannot store, or one with control characters, would only
  // fail later (or travel to the cloud as a broken topic): refuse it here.
  const QString invalido = ValidarSerial(serial);
  if (!invalido.isEmpty()) {
    ShowWarning(layPrincipal, invalido);
    return;
  }
  if (DataModulePrincipal->FindMachineBySerial(serial)) {
    const QString aviso =
        PorIdioma("Key already registered!", "Chave já registrada!", "Clave ya registrada!");
    if (!aviso.isEmpty())
      ShowWarning(layPrincipal, aviso);
    return;
  }
  auto *maquina = new TMaquina;
  maquina->SetSerial(serial);
  maquina->SetNome(PorIdioma("Register on the site!", "Cadastre-se no site!", "Regístrese en el sitio"));
  maquina->SetFoto(QImage(QStringLiteral(":/pictures/MAQ_PADRAO.png")));
  try {
    DataModulePrincipal->MaquinaAdicionar(maquina); // the registry owns it from here
  } catch (const EORBError &e) {
    ShowWarning(layPrincipal, e.Message()); // the machine stays listed for this run, unsaved
    return;
  } catch (const std::exception &e) {
    ShowWarning(layPrincipal, QString::fromLocal8Bit(e.what()));
    return;
  }
  // Straight to the new machine's dashboard: its INFO subscribed, its layout asked for.
  if (ORBNavegacao())
    ORBNavegacao()->IrParaMaquina(maquina);
  QWidget *dono = ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal;
  TORBFMXMensagem::ShowToast(
      dono, [] { return PorIdioma("Machine added!", "Máquina adicionada!", "¡Máquina agregada!"); }, 1500);
  DataModulePrincipal->Publish(QStringLiteral("/IoT/TOKEN"),
                               QStringLiteral("ADD|") + DataModulePrincipal->Fdevice_id + QLatin1Char('|') +
                                   serial + QLatin1Char('|') + DataModulePrincipal->fdevice_token);
}

void TFormMaquinaAdicionar::DesativarCamera() {
  try {
    imgCamera->hide();
    imgCamera->clear();
  } catch (...) {
  }
}

void TFormMaquinaAdicionar::DoOnBackButton(bool &AHandled) {
  DesativarCamera();
  FecharAvisos();
  if (ORBNavegacao())
    ORBNavegacao()->IrParaMaquinaLista();
  AHandled = true;
}
