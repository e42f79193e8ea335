#include "ORBPotenciometro.h"

#include "ORBDesenho.h"
#include "ORBErrors.h"
#include "ORBPalette.h"
#include "ORBValores.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {
constexpr qreal KDesenho = 100; // the dial's design surface is 100 x 100
// The dial inside the surface (margins 2 left and right, 5 top and bottom), its padding 3.
const QRectF KDial(2, 5, 96, 90);
constexpr qreal KPaddingDial = 3;
constexpr qreal KMargemValor = 18;    // below the value text
constexpr qreal KLarguraLegenda = 64; // the ring's inner width where a caption sits
constexpr int KColunas = 3;
constexpr int KPaddingGrade = 5;

// Every compiled-in icon, by upper-case name; read once and shared by every dial.
const QImage *Icone(const QString &ANome) {
  static const QHash<QString, QImage> LIcones = [] {
    QHash<QString, QImage> h;
    const QDir pasta(QStringLiteral(":/dashboard"));
    for (const QString &f : pasta.entryList({QStringLiteral("*.png")}, QDir::Files))
      h.insert(f.left(f.size() - 4).toUpper(), QImage(pasta.filePath(f)));
    return h;
  }();
  const auto it = LIcones.find(ANome.toUpper());
  return (it == LIcones.end() || it->isNull()) ? nullptr : &*it;
}
} // namespace

namespace ORBIcones {
QString NomePot(int ANumero, bool AEscuro) {
  return QStringLiteral("POT_%1").arg(ANumero) + (AEscuro ? QStringLiteral("_Claro") : QString());
}
} // namespace ORBIcones

// ---- TCircleBase

TCircleBase::TCircleBase(QWidget *AParent, bool AEscuro) : QWidget(AParent), FEscuro(AEscuro) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  FSufixo = QStringLiteral("%");
}

void TCircleBase::SetSufixo(const QString &AValue) {
  FSufixo = AValue;
  update();
}

QString TCircleBase::Texto() const {
  return ORBFormatarNumero(FValor, 1, 0) + FSufixo;
}

void TCircleBase::DoSetValue(const QString &AValue) {
  const double v = ORBValores::LerValor(AValue);
  if (v == FValor)
    return;
  FValor = v;
  update();
}

QRectF TCircleBase::Superficie() const {
  const qreal lado = qMin(width(), height());
  return QRectF((width() - lado) / 2, (height() - lado) / 2, lado, lado);
}

void TCircleBase::paintEvent(QPaintEvent *) {
  try {
    const QRectF sup = Superficie();
    if (sup.width() <= 0)
      return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(sup.topLeft());
    p.scale(sup.width() / KDesenho, sup.height() / KDesenho);
    // A circle (not an ellipse) centred in the dial's box, its ring inside it.
    const qreal d = qMin(KDial.width(), KDial.height());
    const QRectF circulo(KDial.center().x() - d / 2, KDial.center().y() - d / 2, d, d);
    p.setPen(QPen(QColor::fromRgba(ORBCor(TORBCor::DialAnel, FEscuro)), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circulo.adjusted(1.5, 1.5, -1.5, -1.5));
    const QRectF dentro = KDial.adjusted(KPaddingDial, KPaddingDial, -KPaddingDial, -KPaddingDial);
    const QRectF cima(dentro.left(), dentro.top(), dentro.width(), dentro.height() / 2);
    const QRectF baixo(dentro.left(), cima.bottom(), dentro.width(), dentro.height() / 2 - KMargemValor);
    PintarSimbolo(p, cima);
    p.setFont(ORBFonteDesenho(25, true));
    p.setPen(QColor::fromRgba(ORBCor(TORBCor::DialTexto, FEscuro)));
    ORBDesenharTexto(p, baixo.toAlignedRect(), Qt::AlignCenter, Texto());
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}

// ---- the icon dials

TGrupoPotenciometroDesenho::TDashBoardPotenciometroBase::TDashBoardPotenciometroBase(QWidget *AParent,
                                                                                     bool AEscuro,
                                                                                     const QString &AIcone)
    : TCircleBase(AParent, AEscuro) {
  LoadImageFromResource(AIcone);
  SetSufixo(QStringLiteral("%"));
}

void TGrupoPotenciometroDesenho::TDashBoardPotenciometroBase::LoadImageFromResource(
    const QString &AResourceName) {
  const QImage *img = Icone(AResourceName);
  if (!img)
    throw EORBError(QStringLiteral("Resource %1 not found").arg(AResourceName));
  FImage = *img;
  FEscalada = QPixmap();
}

void TGrupoPotenciometroDesenho::TDashBoardPotenciometroBase::PintarSimbolo(QPainter &APainter,
                                                                            const QRectF &ACelula) {
  // Fit keeping proportions, centred; scaled once per size rather than on every paint.
  const QSizeF tam = QSizeF(FImage.size()).scaled(ACelula.size(), Qt::KeepAspectRatio);
  const QRectF alvo(ACelula.center().x() - tam.width() / 2, ACelula.center().y() - tam.height() / 2,
                    tam.width(), tam.height());
  // The size in device pixels depends on the scale only, not on where the dial sits.
  const qreal escala = APainter.transform().m11() * devicePixelRatioF();
  const QSize px = (tam * escala).toSize();
  if (px.isEmpty())
    return;
  if (FEscalada.size() != px) {
    FEscalada = QPixmap::fromImage(FImage.scaled(px, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    FEscalada.setDevicePixelRatio(devicePixelRatioF());
  }
  // Drawn 1:1 at whole device pixels: the picture is already at the device size.
  const QPointF canto = APainter.transform().map(alvo.topLeft());
  APainter.save();
  APainter.resetTransform();
  APainter.drawPixmap(QPoint(qRound(canto.x()), qRound(canto.y())), FEscalada);
  APainter.restore();
}

TGrupoPotenciometroDesenho::TPot1::TPot1(QWidget *AParent, bool AEscuro)
    : TDashBoardPotenciometroBase(AParent, AEscuro, ORBIcones::NomePot(1, AEscuro)) {}
TGrupoPotenciometroDesenho::TPot2::TPot2(QWidget *AParent, bool AEscuro)
    : TDashBoardPotenciometroBase(AParent, AEscuro, ORBIcones::NomePot(2, AEscuro)) {}
TGrupoPotenciometroDesenho::TPot3::TPot3(QWidget *AParent, bool AEscuro)
    : TDashBoardPotenciometroBase(AParent, AEscuro, ORBIcones::NomePot(3, AEscuro)) {}

// ---- TPotTexto

TGrupoPotenciometroDesenho::TPotTexto::TPotTexto(QWidget *AParent, bool AEscuro)
    : TCircleBase(AParent, AEscuro) {}

void TGrupoPotenciometroDesenho::TPotTexto::SetTitulo(const QString &AValue) {
  FTitulo = AValue;
  FTamanhoTitulo = 0;
  update();
}

void TGrupoPotenciometroDesenho::TPotTexto::PintarSimbolo(QPainter &APainter, const QRectF &ACelula) {
  // The caption stays inside the ring: a long one takes a smaller font (down to 10) before
  // it is cut.
  const QRectF texto(ACelula.center().x() - KLarguraLegenda / 2, ACelula.top(), KLarguraLegenda,
                     ACelula.height());
  if (FTamanhoTitulo == 0) { // measured in design units, so once per caption
    FTamanhoTitulo = 16;
    for (; FTamanhoTitulo > 10; --FTamanhoTitulo)
      if (QFontMetricsF(ORBFonteDesenho(FTamanhoTitulo, true)).horizontalAdvance(FTitulo) <= texto.width())
        break;
  }
  APainter.setFont(ORBFonteDesenho(FTamanhoTitulo, true));
  APainter.setPen(QColor::fromRgba(ORBCor(TORBCor::TextoRotulo, Escuro())));
  ORBDesenharTexto(APainter, texto.toAlignedRect(), Qt::AlignCenter, FTitulo);
}

// ---- TGrupoPotenciometroDesenho

TGrupoPotenciometroDesenho::TGrupoPotenciometroDesenho(QWidget *AParent, bool AEscuro)
    : TBaseDesenho(AParent, AEscuro) {
  SetAltura(AlturaGrupoPotenciometro + 10);
}

template <class T> T *TGrupoPotenciometroDesenho::Adicionar(T *ADial) {
  FDials.append(ADial);
  SetAltura(Linhas() * AlturaGrupoPotenciometro + 10);
  Posicionar();
  ADial->show();
  return ADial;
}

TGrupoPotenciometroDesenho::TPot1 *TGrupoPotenciometroDesenho::AddPot1(const QString &) {
  return Adicionar(new TPot1(this, Escuro()));
}
TGrupoPotenciometroDesenho::TPot2 *TGrupoPotenciometroDesenho::AddPot2(const QString &) {
  return Adicionar(new TPot2(this, Escuro()));
}
TGrupoPotenciometroDesenho::TPot3 *TGrupoPotenciometroDesenho::AddPot3(const QString &) {
  return Adicionar(new TPot3(this, Escuro()));
}

TGrupoPotenciometroDesenho::TPotTexto *
TGrupoPotenciometroDesenho::AddPotTexto(const QString &, const QString &ATitulo, const QString &ASufixo) {
  auto *dial = new TPotTexto(this, Escuro());
  dial->SetTitulo(ATitulo);
  dial->SetSufixo(ASufixo);
  return Adicionar(dial);
}

void TGrupoPotenciometroDesenho::Posicionar() {
  // Three cells per row, left to right then top to bottom; the rows share the height below
  // the title, so the last row is never cut off.
  const QRect area = Containner().adjusted(KPaddingGrade, KPaddingGrade, -KPaddingGrade, -KPaddingGrade);
  const int linhas = qMax(1, Linhas());
  for (int i = 0; i < FDials.size(); ++i) {
    const int l = i / KColunas, c = i % KColunas;
    const int x0 = area.left() + area.width() * c / KColunas,
              x1 = area.left() + area.width() * (c + 1) / KColunas;
    const int y0 = area.top() + area.height() * l / linhas,
              y1 = area.top() + area.height() * (l + 1) / linhas;
    FDials[i]->setGeometry(x0, y0, x1 - x0, y1 - y0);
  }
}

void TGrupoPotenciometroDesenho::resizeEvent(QResizeEvent *) {
  Posicionar();
}
