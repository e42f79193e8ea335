#include "ORBChartGauge.h"

#include "ORBChartDesenho.h"
#include "ORBPalette.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

// The design surface and its parts, in its own coordinates.
constexpr qreal KLargura = 300, KAltura = 160;
const QRectF KTrilho(8, 8, 285, 276);        // grey track and value arc (upper half shown)
const QRectF KInterno(38, 38, 225, 246);     // inner half-disc: what is left of the arcs is the band
const QPointF KEixo(151, 147);               // the pointer turns around this point
constexpr qreal KPonteiroIni = 102;          // the pointer wedge starts this far from the axis
constexpr qreal KPonteiroRaio = 45;          // and is this long, 30 degrees wide
const QRectF KTexto(88, 98, 73, 50);         // figures, right-aligned (light)
const QRectF KTextoCentro(114, 136, 73, 50); // figures centred in the inner half-disc (dark)
constexpr qreal KFonte = 20;

// Upper half-ellipse arc from the left over the top, to AAngulo (180..360, clockwise from
// pointing right, as the screen's y grows downwards).
void Fatia(QPainter &APainter, const QRectF &ARect, int AAngulo, QRgb ACor) {
  APainter.setBrush(QColor::fromRgba(ACor));
  APainter.drawPie(ARect, 180 * 16, -(AAngulo - 180) * 16);
}

} // namespace

TChartGauge::TChartGauge(bool AEscuro, QWidget *AParent)
    : TChartBase(AEscuro, AParent), FBarColor(ORBCor(TORBCor::GaugeBarra, AEscuro)),
      FSufix(QStringLiteral("...")) {}

void TChartGauge::SetValue(double AValue) {
  FValue = AValue;
  update();
}

void TChartGauge::SetMinValue(double AValue) {
  FMinValue = AValue >= 0 ? AValue : 0;
  update();
}

void TChartGauge::SetMaxValue(double AValue) {
  FMaxValue = (AValue > 0 || std::isnan(AValue)) ? AValue : 100;
  update();
}

void TChartGauge::SetBarColor(QRgb AValue) {
  FBarColor = AValue;
  update();
}

void TChartGauge::SetSufix(const QString &AValue) {
  FSufix = AValue;
  update();
}

QString TChartGauge::GetSubTitle() const {
  QLocale l = Idioma();
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  const auto g = [&](double x) { return l.toString(x, 'g', QLocale::FloatingPointShortest); };
  return QCoreApplication::translate("ORBChart", "From %1 to %2 %3").arg(g(FMinValue), g(FMaxValue), FSufix);
}

int TChartGauge::Angulo() const {
  // A scale without room (max not above min, or not a number) and a value that is not a
  // number put the pointer at the start: there is no angle to compute.
  if (!std::isfinite(FMinValue) || !std::isfinite(FMaxValue) || !(FMaxValue > FMinValue) ||
      std::isnan(FValue))
    return 180;
  const double x = qBound(FMinValue, FValue, FMaxValue);
  const double a = std::trunc((x - FMinValue) / (FMaxValue - FMinValue) * 180 + 180);
  return qBound(180, static_cast<int>(a), 360);
}

QString TChartGauge::TextoValor() const {
  double v = std::isfinite(FValue) ? FValue : 0;
  v = std::round(v * 1e4) / 1e4;
  const bool negativo = v < 0;
  // Round half away from zero on the decimal digits of the 4-decimal value, not on its binary
  // form (12.345 is 12.3449999... in binary and must still show 12.35).
  qint64 inteiro, centesimos;
  if (std::abs(v) < 1e12) {
    const qint64 dezmil = std::llround(std::abs(v) * 1e4);
    const qint64 c = (dezmil + 50) / 100;
    inteiro = c / 100;
    centesimos = c % 100;
  } else {
    inteiro = -1; // beyond the exact range: plain rounding is all the digits can carry
    centesimos = 0;
  }
  QLocale l = Idioma();
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  QString s;
  if (inteiro < 0)
    s = l.toString(std::abs(v), 'f', 2);
  else
    s = QStringLiteral("%1%2%3")
            .arg(inteiro, 2, 10, QLatin1Char('0'))
            .arg(l.decimalPoint())
            .arg(centesimos, 2, 10, QLatin1Char('0'));
  if (negativo && s != QStringLiteral("00") + l.decimalPoint() + QStringLiteral("00"))
    s.prepend(l.negativeSign());
  return s;
}

void TChartGauge::Pintar(QPainter &APainter, const QRectF &ARect) const {
  const bool escuro = Escuro();
  APainter.save();
  // The design surface, scaled to fit keeping its proportions, centred. The dark figures sit
  // lower, below the arcs' base line: the fitted height includes them.
  const qreal altura = escuro ? KTextoCentro.bottom() : KAltura;
  const qreal esc = qMin(ARect.width() / KLargura, ARect.height() / altura);
  if (esc <= 0) {
    APainter.restore();
    return;
  }
  APainter.translate(ARect.center().x() - KLargura * esc / 2, ARect.center().y() - altura * esc / 2);
  APainter.scale(esc, esc);
  APainter.setClipRect(QRectF(0, 0, KLargura, KAltura));
  APainter.setPen(Qt::NoPen);
  APainter.fillRect(QRectF(0, 0, KLargura, KAltura), QColor::fromRgba(ORBCor(TORBCor::GaugeFundo, escuro)));

  const int angulo = Angulo();
  Fatia(APainter, KTrilho, 360, ORBCor(TORBCor::GaugeTrilho, escuro));
  Fatia(APainter, KTrilho, angulo, FBarColor);
  Fatia(APainter, KInterno, 360, ORBCor(TORBCor::GaugeFundo, escuro));

  // The pointer: a grey wedge across the band, its tip towards the centre.
  APainter.save();
  APainter.translate(KEixo);
  APainter.rotate(angulo);
  const QRectF circulo(KPonteiroIni - KPonteiroRaio, 1 - KPonteiroRaio, 2 * KPonteiroRaio, 2 * KPonteiroRaio);
  QPainterPath cunha;
  cunha.moveTo(KPonteiroIni, 1);
  cunha.arcTo(circulo, 15, -30);
  cunha.closeSubpath();
  APainter.setPen(QPen(QColor::fromRgba(ORBCor(TORBCor::GaugeMarcadorBorda, escuro)), 5));
  APainter.setBrush(QColor::fromRgba(ORBCor(TORBCor::GaugeMarcador, escuro)));
  APainter.drawPath(cunha);
  APainter.restore();

  // Figures and suffix. Dark: the figures' box is centred in the inner half-disc.
  APainter.setClipping(false);
  APainter.setFont(ORBChartDesenho::Fonte(KFonte, true));
  const QRectF caixa = escuro ? KTextoCentro : KTexto;
  APainter.setPen(QColor::fromRgba(ORBCor(TORBCor::GaugeTexto, escuro)));
  APainter.drawText(caixa, (escuro ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter, TextoValor());
  APainter.setPen(QColor::fromRgba(ORBCor(TORBCor::GaugeSufixo, escuro)));
  APainter.drawText(caixa.translated(caixa.width() + 2, 0), Qt::AlignLeft | Qt::AlignVCenter, FSufix);
  APainter.restore();
}
