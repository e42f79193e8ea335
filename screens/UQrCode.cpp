/*
 * Shows a stored serial as a QR code in one label that fills the screen, drawn again at the
 * label's size on each resize. Back opens that machine again when the data module still has it.
 */
#include "UQrCode.h"

#include "IORBNavegacao.h"
#include "ORBPalette.h"
#include "ORBQrCode.h"
#include "UDM.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

TFormQrCode::TFormQrCode(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormQrCode"));
  auto *v = new QVBoxLayout(layPrincipal);
  v->setContentsMargins(0, 0, 0, 0);
  imgQRCode = new QLabel(layPrincipal);
  imgQRCode->setObjectName(QStringLiteral("imgQRCode"));
  imgQRCode->setAlignment(Qt::AlignCenter);
  imgQRCode->setMinimumSize(1, 1);
  // Ignored size policy keeps the pixmap from setting the label's size, so only the layout sizes
  // it and redrawing cannot grow it.
  imgQRCode->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  imgQRCode->setStyleSheet(QStringLiteral("background:%1;").arg(ORBColor(TORBCor::Branco).name()));
  v->addWidget(imgQRCode);
  imgQRCode->installEventFilter(this);
}

void TFormQrCode::GerarQrCode(const QString &ASerial) {
  fserial = ASerial;
  Desenhar();
}

// Whole pixels per module at any size: the code is drawn again for the label's size.
void TFormQrCode::Desenhar() {
  imgQRCode->setPixmap(QPixmap::fromImage(ORBQrCodeImagem(fserial.trimmed(), ZonaQuieta, imgQRCode->size())));
}

bool TFormQrCode::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == imgQRCode && AEvent->type() == QEvent::Resize)
    Desenhar();
  return TFormBase::eventFilter(AWatched, AEvent);
}

void TFormQrCode::DoOnBackButton(bool &AHandled) {
  AHandled = false;
  const QString serial = fserial.trimmed();
  // A serial not found in the registry leaves AHandled false.
  if (!ORBNavegacao() || !DataModulePrincipal || !DataModulePrincipal->FindMachineBySerial(serial))
    return; // the machine is gone: the main window's own back handling applies
  // Handled only when AbrirMaquina reports success.
  AHandled = ORBNavegacao()->AbrirMaquina(serial);
}
