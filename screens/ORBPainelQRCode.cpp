#include "ORBPainelQRCode.h"

#include "ORBPalette.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <memory>
#include <qrencode.h>

QImage ORBDesenharQRCode(const QString &ATexto, int AZonaQuieta, const QSize &AArea) {
  QImage img(AArea.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  img.fill(ORBCor(TORBCor::Branco));
  const QByteArray bytes = ATexto.toUtf8();
  if (bytes.isEmpty())
    return img;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (!qr)
    return img;
  const int modulos = qr->width + 2 * qMax(0, AZonaQuieta);
  const int escala = qMin(AArea.width(), AArea.height()) / modulos;
  if (escala < 1)
    return img;
  const int x0 = (AArea.width() - modulos * escala) / 2 + AZonaQuieta * escala;
  const int y0 = (AArea.height() - modulos * escala) / 2 + AZonaQuieta * escala;
  QPainter p(&img);
  const QColor escuro = ORBColor(TORBCor::Preto);
  for (int linha = 0; linha < qr->width; ++linha)
    for (int coluna = 0; coluna < qr->width; ++coluna)
      if (qr->data[linha * qr->width + coluna] & 1) // bit 0: a dark module
        p.fillRect(x0 + coluna * escala, y0 + linha * escala, escala, escala, escuro);
  return img;
}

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
  const QSize area(qRound(Lado * s), qRound(Lado * s));
  FImagem = ORBDesenharQRCode(ASerial, ZonaQuieta, area);
  QPixmap pm = QPixmap::fromImage(FImagem);
  pm.setDevicePixelRatio(s); // one image pixel per device pixel: no smoothing
  imgQRCode->setPixmap(pm);
}
