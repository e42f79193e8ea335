/*
 * Shows the serial's QR code in a fixed, centred square label. The code is drawn at device-pixel
 * size and tagged with the screen's pixel ratio, so it appears at Lado logical pixels without
 * scaling.
 */
#include "ORBPainelQRCode.h"

#include "ORBQrCode.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TORBPainelQRCode::TORBPainelQRCode(QWidget *AParent) : QWidget(AParent) {
  imgQRCode = new QLabel(this);
  imgQRCode->setObjectName(QStringLiteral("imgQRCode"));
  imgQRCode->setFixedSize(Lado, Lado);
  imgQRCode->setAlignment(Qt::AlignCenter);
  auto *v = new QVBoxLayout(this);
  v->addStretch();
  v->addWidget(imgQRCode, 0, Qt::AlignCenter);
  v->addStretch();
}

void TORBPainelQRCode::DesenhaQRCode(const QString &ASerial) {
  const qreal s = imgQRCode->devicePixelRatioF();
  // At a ratio of 2 the image is 600 x 600 device pixels.
  const QSize area(qRound(Lado * s), qRound(Lado * s));
  FImagem = ORBQrCodeImagem(ASerial, ZonaQuieta, area);
  QPixmap pm = QPixmap::fromImage(FImagem);
  pm.setDevicePixelRatio(s); // one image pixel per device pixel: no smoothing
  imgQRCode->setPixmap(pm);
}
