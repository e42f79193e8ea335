// The chart kit, checked on the pictures it paints (offscreen, into a QImage): the gauge's
// needle and arc, pie shares, stacked bar proportions, the live chart's window with a clock
// of our own; plus the texts the charts show and the merging of bursts into one paint.
#include "ORBChartBar.h"
#include "ORBChartDesenho.h"
#include "ORBChartGauge.h"
#include "ORBChartLine.h"
#include "ORBChartLive.h"
#include "ORBChartPizza.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QtMath>
#include <QtTest>
#include <cmath>

namespace {

// The gauge's design surface painted at scale 1 (300 x 160). A point in the middle of the
// band at a given angle (degrees clockwise from pointing right; 270 is straight up), between
// the outer track ellipse and the inner half-disc that cuts the band out of it.
QPoint Banda(double AAngulo) {
  const double a = qDegreesToRadians(AAngulo);
  const QPointF fora(150.5 + 142.5 * std::cos(a), 146 + 138 * std::sin(a));
  const QPointF dentro(150.5 + 112.5 * std::cos(a), 161 + 123 * std::sin(a));
  return ((fora + dentro) / 2).toPoint();
}

// A point of the pointer wedge: it lies across the band, 125 px from the axis it turns on.
QPoint Ponteiro(double AAngulo) {
  const double a = qDegreesToRadians(AAngulo);
  return QPointF(151 + 125 * std::cos(a) - std::sin(a), 147 + 125 * std::sin(a) + std::cos(a)).toPoint();
}

// A point of a pie drawn in a square image: at AFracao of the radius, at a clock position
// given as the share of the full turn from twelve o'clock, clockwise.
QPoint NaPizza(const QSize &ALado, double AVolta, double AFracao = 0.6) {
  const double r = (qMin(ALado.width(), ALado.height()) - 12 - 8) / 2.0 * AFracao;
  const double a = qDegreesToRadians(AVolta * 360 - 90);
  return QPointF(ALado.width() / 2.0 + r * std::cos(a), ALado.height() / 2.0 + r * std::sin(a)).toPoint();
}

// Shares of the colours along one image row (pixels of each exact colour / all coloured ones).
QHash<QRgb, double> Parcelas(const QImage &AImagem, int AY, const QList<QRgb> &ACores) {
  QHash<QRgb, int> n;
  int total = 0;
  for (int x = 0; x < AImagem.width(); ++x) {
    const QRgb p = AImagem.pixel(x, AY);
    if (ACores.contains(p)) {
      ++n[p];
      ++total;
    }
  }
  QHash<QRgb, double> r;
  for (QRgb c : ACores)
    r[c] = total ? double(n.value(c)) / total : 0;
  return r;
}

int Contar(const QImage &AImagem, QRgb ACor) {
  int n = 0;
  for (int y = 0; y < AImagem.height(); ++y)
    for (int x = 0; x < AImagem.width(); ++x)
      n += AImagem.pixel(x, y) == ACor;
  return n;
}

// Pixels of about that colour (antialiased lines and text rarely hit it exactly).
bool Perto(QRgb APixel, QRgb ACor) {
  return qAlpha(APixel) > 200 && std::abs(qRed(APixel) - qRed(ACor)) +
                                         std::abs(qGreen(APixel) - qGreen(ACor)) +
                                         std::abs(qBlue(APixel) - qBlue(ACor)) <
                                     40;
}
int ContarPerto(const QImage &AImagem, QRgb ACor) {
  int n = 0;
  for (int y = 0; y < AImagem.height(); ++y)
    for (int x = 0; x < AImagem.width(); ++x)
      n += Perto(AImagem.pixel(x, y), ACor);
  return n;
}

// A clock the test moves by hand: monotonic and wall time in ms.
struct TRelogio {
  qint64 Mono = 1'000'000;
  qint64 Parede = QDateTime(QDate(2024, 3, 5), QTime(14, 5, 0)).toMSecsSinceEpoch();
  void Avancar(qint64 AMs) {
    Mono += AMs;
    Parede += AMs;
  }
  void Ligar(TChartLive &AChart) {
    AChart.SetRelogios([this] { return Mono; }, [this] { return Parede; });
  }
};

QList<double> Valores(const TChartLive &AChart) {
  QList<double> r;
  for (const TLineValue &p : AChart.Pontos())
    r << p.Value;
  return r;
}

} // namespace

class TstChartKit : public QObject {
  Q_OBJECT
private slots:
  void GaugeAngulo_data();
  void GaugeAngulo();
  void GaugeTextos_data();
  void GaugeTextos();
  void GaugeEscuro();
  void PizzaFatias_data();
  void PizzaFatias();
  void PizzaTexto();
  void BarrasProporcoes_data();
  void BarrasProporcoes();
  void BarraDeUmaLinha();
  void BarrasTexto();
  void BarrasEmpilhadasComoSao();
  void BarrasNaEscalaDaFaixa_data();
  void BarrasNaEscalaDaFaixa();
  void LinhaTexto();
  void LinhaTempo_data();
  void LinhaTempo();
  void EixosSemSobreposicao_data();
  void EixosSemSobreposicao();
  void CorDosEixos_data();
  void CorDosEixos();
  void ReducaoPorColuna();
  void LiveJanela();
  void LiveOciosoExpiraNoTick();
  void LiveRelogioDeParede();
  void LiveMemoriaLimitada();
  void LiveTipos();
  void LiveTextos_data();
  void LiveTextos();
  void TextosNoIdioma_data();
  void TextosNoIdioma();
  void UmaPinturaPorRajada();
  void EntradasQuaisquer();
};

// ---- Gauge ---------------------------------------------------------------------------

void TstChartKit::GaugeAngulo_data() {
  QTest::addColumn<double>("minimo");
  QTest::addColumn<double>("maximo");
  QTest::addColumn<double>("valor");
  QTest::addColumn<int>("angulo");
  const double nan = qQNaN();
  QTest::newRow("half: straight up") << 0.0 << 100.0 << 50.0 << 270;
  QTest::newRow("start") << 0.0 << 100.0 << 0.0 << 180;
  QTest::newRow("end") << 0.0 << 100.0 << 100.0 << 360;
  QTest::newRow("quarter of 3000") << 0.0 << 3000.0 << 750.0 << 225;
  QTest::newRow("below min") << 0.0 << 100.0 << -5.0 << 180;
  QTest::newRow("above max") << 0.0 << 200.0 << 250.0 << 360;
  QTest::newRow("min above 0") << 20.0 << 120.0 << 70.0 << 270;
  QTest::newRow("min = max") << 100.0 << 100.0 << 100.0 << 180;
  QTest::newRow("min > max") << 150.0 << 100.0 << 120.0 << 180;
  QTest::newRow("NaN max") << 0.0 << nan << 50.0 << 180;
  QTest::newRow("NaN value") << 0.0 << 100.0 << nan << 180;
  QTest::newRow("infinite value") << 0.0 << 100.0 << qInf() << 360;
}

void TstChartKit::GaugeAngulo() {
  QFETCH(double, minimo);
  QFETCH(double, maximo);
  QFETCH(double, valor);
  QFETCH(int, angulo);
  TChartGauge g;
  g.SetMinValue(minimo);
  g.SetMaxValue(maximo);
  g.SetValue(valor);
  QCOMPARE(g.Angulo(), angulo);

  // The picture: the value arc runs from the left up to the angle, the grey track beyond it,
  // and the pointer wedge sits across the band at the angle.
  const QImage img = g.Renderizar(QSize(300, 160));
  const QRgb vermelho = ORBCor(TORBCor::GaugeBarra), cinza = ORBCor(TORBCor::GaugeTrilho);
  if (angulo > 195)
    QCOMPARE(img.pixel(Banda(angulo - 15)), vermelho);
  if (angulo < 345)
    QCOMPARE(img.pixel(Banda(angulo + 15)), cinza);
  if (angulo == 180)
    QCOMPARE(img.pixel(Banda(200)), cinza); // no arc at all at the start
  QCOMPARE(img.pixel(Ponteiro(angulo)), ORBCor(TORBCor::GaugeMarcador));
}

void TstChartKit::GaugeTextos_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<double>("valor");
  QTest::addColumn<QString>("texto");
  QTest::newRow("50") << "en_US" << 50.0 << "50.00";
  QTest::newRow("negative pads") << "en_US" << -5.0 << "-05.00";
  QTest::newRow("half away from zero") << "en_US" << 12.345 << "12.35";
  QTest::newRow("half away, negative") << "en_US" << -12.345 << "-12.35";
  QTest::newRow("rounded to 4 first") << "en_US" << 0.00499999 << "00.01";
  QTest::newRow("tiny negative") << "en_US" << -0.004 << "00.00";
  QTest::newRow("no group separator") << "en_US" << 1234.5 << "1234.50";
  QTest::newRow("comma language") << "pt_BR" << 12.5 << "12,50";
  QTest::newRow("comma language big") << "es_ES" << 3000.0 << "3000,00";
  QTest::newRow("not a number") << "en_US" << qQNaN() << "00.00";
}

void TstChartKit::GaugeTextos() {
  QFETCH(QString, locale);
  QFETCH(double, valor);
  QFETCH(QString, texto);
  // The figures follow the default locale as it is when they are shown, even one set after
  // the gauge was made (the language switch sets it).
  TChartGauge g;
  g.SetValue(valor);
  const QLocale anterior;
  QLocale::setDefault(QLocale(locale));
  const QString t = g.TextoValor();
  QLocale::setDefault(anterior);
  QCOMPARE(t, texto);
}

void TstChartKit::GaugeEscuro() {
  // Scale setters.
  TChartGauge g(true);
  g.SetMinValue(-1);
  QCOMPARE(g.MinValue(), 0.0);
  g.SetMaxValue(0);
  QCOMPARE(g.MaxValue(), 100.0);
  g.SetMaxValue(-3);
  QCOMPARE(g.MaxValue(), 100.0);
  g.SetSufix(QStringLiteral("rpm"));
  g.SetMaxValue(3000);
  g.setLocale(QLocale(QStringLiteral("en_US")));
  QCOMPARE(g.GetSubTitle(), QStringLiteral("From 0 to 3000 rpm"));
  g.setLocale(QLocale(QStringLiteral("pt_BR")));
  g.SetMinValue(0.5);
  QCOMPARE(g.GetSubTitle(), QStringLiteral("From 0,5 to 3000 rpm"));

  // The dark twin: dark background, white figures centred below the arcs; the light one has
  // dark figures above the base line.
  g.SetMinValue(0);
  g.SetMaxValue(100);
  g.SetValue(88.88);
  g.SetBarColor(0xFF00AA00);
  const QImage escuro = g.Renderizar(QSize(300, 186));
  QCOMPARE(escuro.pixel(2, 2), ORBCor(TORBCor::GaugeFundo, true));
  QCOMPARE(escuro.pixel(Banda(200)), 0xFF00AA00u); // the bar colour paints the arc
  const QRect abaixo(100, 150, 100, 36), acima(80, 100, 80, 40);
  QVERIFY(ContarPerto(escuro.copy(abaixo), 0xFFFFFFFF) > 20);
  TChartGauge claro(false);
  claro.SetValue(88.88);
  const QImage imgClaro = claro.Renderizar(QSize(300, 160));
  QCOMPARE(imgClaro.pixel(2, 2), ORBCor(TORBCor::GaugeFundo, false));
  QVERIFY(ContarPerto(imgClaro.copy(acima), ORBCor(TORBCor::GaugeTexto, false)) > 20);
}

// ---- Pie -----------------------------------------------------------------------------

void TstChartKit::PizzaFatias_data() {
  QTest::addColumn<QList<double>>("valores"); // slices: green, red, grey in that order
  QTest::addColumn<QList<double>>("voltas");  // where to look (share of a turn from twelve)
  QTest::addColumn<QList<int>>("cores");      // what to find: 0 green, 1 red, 2 grey, -1 none
  QTest::newRow("60/40") << QList<double>{60, 40, 0} << QList<double>{0.05, 0.55, 0.62, 0.95}
                         << QList<int>{0, 0, 1, 1};
  QTest::newRow("thirds") << QList<double>{1, 1, 1} << QList<double>{0.3, 0.36, 0.64, 0.7}
                          << QList<int>{0, 1, 1, 2};
  QTest::newRow("one slice") << QList<double>{5, 0, 0} << QList<double>{0.1, 0.5, 0.9} << QList<int>{0, 0, 0};
  QTest::newRow("negative takes no room")
      << QList<double>{-10, 30, 10} << QList<double>{0.05, 0.7, 0.8} << QList<int>{1, 1, 2};
  QTest::newRow("zero sum: no pie") << QList<double>{0, 0, 0} << QList<double>{0.1, 0.5}
                                    << QList<int>{-1, -1};
  QTest::newRow("negative sum: no pie")
      << QList<double>{-1, -2, 0} << QList<double>{0.1, 0.5} << QList<int>{-1, -1};
}

void TstChartKit::PizzaFatias() {
  QFETCH(QList<double>, valores);
  QFETCH(QList<double>, voltas);
  QFETCH(QList<int>, cores);
  const QRgb paleta[] = {ORBCor(TORBCor::EstadoAtivo), ORBCor(TORBCor::EstadoParado),
                         ORBCor(TORBCor::EstadoDesligado)};
  const char *nomes[] = {"ACTIVE", "STOP", "POWER OFF"};
  QList<TChartPizzaValue> fatias;
  for (int i = 0; i < 3; ++i)
    fatias.append({QString::fromLatin1(nomes[i]), valores[i], paleta[i]});
  TChartPizza p;
  p.SetValues(fatias);
  const QSize lado(200, 200);
  const QImage img = p.Renderizar(lado);
  for (int i = 0; i < voltas.size(); ++i)
    QCOMPARE(img.pixel(NaPizza(lado, voltas[i])), cores[i] < 0 ? QRgb(0) : paleta[cores[i]]);
}

void TstChartKit::PizzaTexto() {
  TChartPizza p;
  QVERIFY(p.FromString(QStringLiteral("2024-03-01T23:30:00-03:00|2024-03-07T10:00:00Z|active cutting ;60|"
                                      "STOP ALARM;40")));
  QCOMPARE(p.Values().size(), 2);
  QCOMPARE(p.Values()[0].Color, ORBCor(TORBCor::EstadoAtivo)); // trimmed, upper-cased
  QCOMPARE(p.Values()[1].Color, ORBCor(TORBCor::EstadoParadoAlarme));
  QCOMPARE(p.GetSubTitle(), QStringLiteral("01/03/24 to 07/03/24")); // dates as written

  // Every state name's colour.
  const struct {
    const char *nome;
    TORBCor cor;
  } estados[] = {{"ACTIVE", TORBCor::EstadoAtivo},
                 {"ACTIVE CUTTING", TORBCor::EstadoAtivo},
                 {"ACTIVE NOT CUTTING", TORBCor::EstadoAtivoSemCorte},
                 {"STOP", TORBCor::EstadoParado},
                 {" stop stand by", TORBCor::EstadoParado},
                 {"STOP ALARM", TORBCor::EstadoParadoAlarme},
                 {"STOP SETUP", TORBCor::EstadoParadoSetup},
                 {"POWER OFF", TORBCor::EstadoDesligado},
                 {"POWER_OFF", TORBCor::TextoValor},
                 {"", TORBCor::TextoValor}};
  for (const auto &e : estados)
    QCOMPARE(TChartPizza::CorEstado(QString::fromLatin1(e.nome)), ORBCor(e.cor));

  // A text that does not parse changes nothing, not even half the picture.
  const QImage antes = p.Renderizar(QSize(200, 120));
  QString erro;
  QVERIFY(!p.FromString(QStringLiteral("2024-03-08|never|ACTIVE;1"), &erro));
  QVERIFY(!erro.isEmpty());
  QCOMPARE(p.Values().size(), 2);
  QCOMPARE(p.Renderizar(QSize(200, 120)), antes);
  QCOMPARE(p.GetSubTitle(), QStringLiteral("01/03/24 to 07/03/24"));

  // A text without a period empties the pie and keeps the period.
  QVERIFY(p.FromString(QStringLiteral("ACTIVE;60")));
  QVERIFY(p.Values().isEmpty());
  QCOMPARE(p.GetSubTitle(), QStringLiteral("01/03/24 to 07/03/24"));
  QCOMPARE(Contar(p.Renderizar(QSize(200, 120)), ORBCor(TORBCor::EstadoAtivo)), 0);

  // The legend lists the slices in their colours when it is on.
  p.FromString(QStringLiteral("2024-03-01|2024-03-02|ACTIVE;50|STOP;50"));
  const QImage sem = p.Renderizar(QSize(300, 150));
  p.SetShowLegend(true);
  const QImage com = p.Renderizar(QSize(300, 150));
  const QRect direita(200, 0, 100, 150);
  QCOMPARE(Contar(sem.copy(direita), ORBCor(TORBCor::EstadoParado)), 0);
  QVERIFY(Contar(com.copy(direita), ORBCor(TORBCor::EstadoParado)) >= 64); // its 10 x 10 square

  // Labels beside the slices ("ACTIVE 50%"), only when asked for.
  p.SetShowLegend(false);
  const QRgb texto = ORBCor(TORBCor::ChartLegenda);
  const auto ladosDoDisco = [&](const QImage &AImg) { // the label columns, clear of the ring
    return ContarPerto(AImg.copy(0, 0, 70, 150), texto) + ContarPerto(AImg.copy(230, 0, 70, 150), texto);
  };
  QCOMPARE(ladosDoDisco(p.Renderizar(QSize(300, 150))), 0);
  p.SetRotulos(true);
  QVERIFY(ladosDoDisco(p.Renderizar(QSize(300, 150))) > 20);
}

// ---- Bars ----------------------------------------------------------------------------

void TstChartKit::BarrasProporcoes_data() {
  QTest::addColumn<QString>("entradas");
  QTest::addColumn<QList<double>>("parcelas"); // green, red, grey of the first bar
  QTest::newRow("5/3/2") << "D1;5;3;2" << QList<double>{0.5, 0.3, 0.2};
  QTest::newRow("no off part") << "D1;1;1" << QList<double>{0.5, 0.5, 0};
  QTest::newRow("all off") << "D1;0;0;8" << QList<double>{0, 0, 1};
  QTest::newRow("negative takes no room") << "D1;-4;2;2" << QList<double>{0, 0.5, 0.5};
  QTest::newRow("zero sum: no bar") << "D1;0;0;0" << QList<double>{0, 0, 0};
  QTest::newRow("decimal comma") << "D1;0,25;0.75;0" << QList<double>{0.25, 0.75, 0};
}

void TstChartKit::BarrasProporcoes() {
  QFETCH(QString, entradas);
  QFETCH(QList<double>, parcelas);
  TChartBar b;
  QVERIFY(b.FromString(QStringLiteral("2024-03-01|2024-03-02|") + entradas));
  const QImage img = b.Renderizar(QSize(400, 60));
  const QList<QRgb> cores{ORBCor(TORBCor::EstadoAtivo), ORBCor(TORBCor::EstadoParado),
                          ORBCor(TORBCor::EstadoDesligado)};
  const auto r = Parcelas(img, 30, cores);
  for (int i = 0; i < 3; ++i)
    QVERIFY2(
        std::abs(r[cores[i]] - parcelas[i]) < 0.015,
        qPrintable(QStringLiteral("colour %1: %2 instead of %3").arg(i).arg(r[cores[i]]).arg(parcelas[i])));
  // The bar spans the chart's width (less the key label) when it has a sum.
  int pintados = 0;
  for (int x = 0; x < img.width(); ++x)
    pintados += cores.contains(img.pixel(x, 30));
  QVERIFY(parcelas[0] + parcelas[1] + parcelas[2] == 0 ? pintados == 0 : pintados > 330);
}

void TstChartKit::BarraDeUmaLinha() {
  // A list row's share bar: segments in order, edges exact, labels only where they fit.
  QImage img(200, 20, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    TChartBar::PintarBarra(p, QRectF(0, 0, 200, 20),
                           {{QString(), QString(), 55, 0xFF00FF00},
                            {QString(), QString(), 0, 0xFF0000FF},
                            {QString(), QString(), 45, 0xFFFF0000}},
                           true);
  }
  QCOMPARE(img.pixel(1, 2), 0xFF00FF00u);
  QCOMPARE(img.pixel(109, 2), 0xFF00FF00u);
  QCOMPARE(img.pixel(110, 2), 0xFFFF0000u);
  QCOMPARE(img.pixel(199, 2), 0xFFFF0000u);
  QVERIFY(ContarPerto(img, 0xFFFFFFFF) > 10); // "55%" and "45%" in white
}

void TstChartKit::BarrasTexto() {
  TChartBar b;
  QVERIFY(b.FromString(QStringLiteral("2024-03-01|2024-03-07|Mon;5;3;2|Tue;1;1|Mon;1;1;1")));
  QCOMPARE(b.Chaves(), (QStringList{QStringLiteral("Mon"), QStringLiteral("Tue")}));
  QCOMPARE(b.Series(),
           (QStringList{QStringLiteral("ACTIVE"), QStringLiteral("STOP"), QStringLiteral("POWER OFF")}));
  QCOMPARE(b.GetSubTitle(), QStringLiteral("01/03/24 to 07/03/24"));
  QCOMPARE(TChartBar::CorEstado(QStringLiteral("power off")), ORBCor(TORBCor::EstadoDesligado));
  QCOMPARE(TChartBar::CorEstado(QStringLiteral(" STOP")), ORBCor(TORBCor::EstadoOutroBarra)); // not trimmed
  // A bad text keeps the previous bars.
  QVERIFY(!b.FromString(QStringLiteral("x|y|Wed;1;1;1")));
  QCOMPARE(b.Chaves().size(), 2);
  // Key labels: the dark scheme writes them in its axis colour.
  TChartBar escuro(true);
  escuro.FromString(QStringLiteral("2024-03-01|2024-03-07|MONDAY;5;3;2"));
  const QImage img = escuro.Renderizar(QSize(300, 40));
  QVERIFY(ContarPerto(img.copy(0, 0, 80, 40), ORBCor(TORBCor::ChartEixoBarra, true)) > 10);
  QCOMPARE(ContarPerto(img.copy(0, 0, 80, 40), ORBCor(TORBCor::ChartEixoBarra, false)), 0);
}

void TstChartKit::BarrasEmpilhadasComoSao() {
  // Stacked as they are: a bar with half the sum of the longest is half as long; in 100 %
  // mode both span the width.
  TChartBar b;
  b.SetValues({{QStringLiteral("ACTIVE"), QStringLiteral("K1"), 6, 0xFF00FF00},
               {QStringLiteral("STOP"), QStringLiteral("K1"), 4, 0xFFFF0000},
               {QStringLiteral("ACTIVE"), QStringLiteral("K2"), 5, 0xFF00FF00}});
  const auto comprimento = [&](const QImage &AImg, int AY) {
    int n = 0;
    for (int x = 0; x < AImg.width(); ++x)
      n += AImg.pixel(x, AY) == 0xFF00FF00u || AImg.pixel(x, AY) == 0xFFFF0000u;
    return n;
  };
  const QImage cem = b.Renderizar(QSize(400, 100));
  QVERIFY(std::abs(comprimento(cem, 29) - comprimento(cem, 71)) <= 2);
  b.SetCemPorCento(false);
  const QImage absoluto = b.Renderizar(QSize(400, 100));
  const int k1 = comprimento(absoluto, 29), k2 = comprimento(absoluto, 71);
  QVERIFY2(k1 > 300 && std::abs(k2 * 2 - k1) <= 3, qPrintable(QStringLiteral("%1 %2").arg(k1).arg(k2)));
  QVERIFY(std::abs(Parcelas(absoluto, 29, {0xFF00FF00u, 0xFFFF0000u}).value(0xFF00FF00u) - 0.6) < 0.01);
}

void TstChartKit::BarrasNaEscalaDaFaixa_data() {
  QTest::addColumn<QList<double>>("valores"); // active, stop, off of the slot, percent
  QTest::addColumn<double>("comprimento");    // of a full slot's bar
  QTest::newRow("10 minutes of an hour") << QList<double>{16.67, 0, 0} << 1.0 / 6;
  QTest::newRow("half, in two states") << QList<double>{30, 0, 20} << 0.5;
  QTest::newRow("whole slot") << QList<double>{60, 30, 10} << 1.0;
  QTest::newRow("past the slot: cut") << QList<double>{80, 40, 0} << 1.0;
  QTest::newRow("nothing recorded") << QList<double>{0, 0, 0} << 0.0;
}

void TstChartKit::BarrasNaEscalaDaFaixa() {
  // Stacked against the slot's whole length (100): a slot recorded in part is part of a bar,
  // on a track as long as a full one.
  QFETCH(QList<double>, valores);
  QFETCH(double, comprimento);
  const QRgb cores[] = {0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu};
  const char *nomes[] = {"ACTIVE", "STOP", "POWER OFF"};
  QList<TChartBarValue> v;
  for (int i = 0; i < 3; ++i)
    v.append({QLatin1String(nomes[i]), QStringLiteral("14h"), i == 0 ? 100.0 : 0.0, cores[i]});
  for (int i = 0; i < 3; ++i)
    v.append({QLatin1String(nomes[i]), QStringLiteral("15h"), valores[i], cores[i]});
  TChartBar b;
  b.SetCemPorCento(false);
  b.SetEscala(100);
  b.SetValues(v);
  const QImage img = b.Renderizar(QSize(400, 100));
  const auto pintados = [&](int AY) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
      n += img.pixel(x, AY) == cores[0] || img.pixel(x, AY) == cores[1] || img.pixel(x, AY) == cores[2];
    return n;
  };
  const int cheia = pintados(29), barra = pintados(71);
  QVERIFY(cheia > 300);
  QVERIFY2(std::abs(barra - comprimento * cheia) <= 2,
           qPrintable(QStringLiteral("%1 of %2 instead of %3").arg(barra).arg(cheia).arg(comprimento)));
  // The rest of the slot's length shows as the track.
  const int trilho = Contar(img.copy(0, 70, 400, 3), ORBCor(TORBCor::ChartVazio));
  QVERIFY2(std::abs(trilho / 3 - (cheia - barra)) <= 3, qPrintable(QString::number(trilho)));
}

// ---- Line ----------------------------------------------------------------------------

void TstChartKit::LinhaTexto() {
  TChartLine l;
  QVERIFY(l.FromString(QStringLiteral("2024-03-01|2024-03-02|A;1|B;2|C;3")));
  QCOMPARE(l.Values().size(), 3);
  QCOMPARE(l.Values()[2].Key, QStringLiteral("C"));
  QCOMPARE(l.Values()[2].Value, 3.0);
  QCOMPARE(l.GetSubTitle(), QStringLiteral("01/03/24 to 02/03/24"));
  QVERIFY(!l.FromString(QStringLiteral("2024-03-01|garbage|A;9")));
  QCOMPARE(l.Values().size(), 3);
  // The line goes up to the right: its colour is found higher at the right end than at the
  // left.
  const QImage img = l.Renderizar(QSize(300, 150));
  const auto topo = [&](int AX) {
    for (int y = 0; y < img.height(); ++y)
      if (Perto(img.pixel(AX, y), l.CorLinha()))
        return y;
    return -1;
  };
  const int esquerda = topo(60), direita = topo(270);
  QVERIFY(esquerda > 0 && direita > 0);
  QVERIFY2(direita < esquerda - 40, qPrintable(QStringLiteral("%1 %2").arg(esquerda).arg(direita)));
}

void TstChartKit::LinhaTempo_data() {
  QTest::addColumn<qint64>("duracao"); // ms
  QTest::addColumn<int>("maximo");     // ticks that fit
  QTest::addColumn<QString>("primeiro");
  QTest::addColumn<QString>("segundo");
  QTest::addColumn<int>("quantos");
  QTest::newRow("hour, 7 fit") << 3600'000LL << 7 << "13:00"
                               << "13:10" << 7;
  QTest::newRow("hour, 3 fit") << 3600'000LL << 3 << "13:00"
                               << "13:30" << 3;
  QTest::newRow("minute") << 60'000LL << 5 << "13:00:00"
                          << "13:00:15" << 5;
  QTest::newRow("day") << 24 * 3600'000LL << 5 << "18:00"
                       << "00:00" << 4;
  QTest::newRow("30 days") << 30 * 24 * 3600'000LL << 6 << "07/03"
                           << "14/03" << 5;
}

void TstChartKit::LinhaTempo() {
  QFETCH(qint64, duracao);
  QFETCH(int, maximo);
  QFETCH(QString, primeiro);
  QFETCH(QString, segundo);
  QFETCH(int, quantos);
  // Ticks at round times of the zone the points were written in (here -03:00).
  const QDateTime ini(QDate(2024, 3, 5), QTime(13, 0), Qt::OffsetFromUTC, -3 * 3600);
  const qint64 t0 = ini.toMSecsSinceEpoch();
  const auto ticks = ORBChartDesenho::TicksTempo(t0, t0 + duracao, maximo, -3 * 3600);
  QVERIFY(ticks.size() <= maximo);
  QCOMPARE(ticks.size(), quantos);
  QCOMPARE(ticks[0].Texto, primeiro);
  QCOMPARE(ticks[1].Texto, segundo);

  // The chart in time mode: an hour of samples, one a second, gets a handful of labels.
  QList<TChartTimeValue> pontos;
  for (qint64 t = 0; t <= duracao && pontos.size() < 5000; t += qMax<qint64>(1000, duracao / 3600))
    pontos.append({ini.addMSecs(t), double(t % 7)});
  TChartLine l;
  l.SetTimeValues(pontos);
  QVERIFY(l.ModoTempo());
  QVERIFY(ContarPerto(l.Renderizar(QSize(400, 150)), l.CorLinha()) > 100);
}

void TstChartKit::EixosSemSobreposicao_data() {
  QTest::addColumn<bool>("valoresEmBaixo");
  QTest::addColumn<double>("menor");
  QTest::addColumn<double>("maior");
  QTest::addColumn<QStringList>("outros"); // labels of the other axis, the first at its start
  QTest::addColumn<QSize>("tamanho");
  QTest::newRow("override line, times") << false << 80.0 << 120.0
                                        << QStringList{"13:30", "13:40", "13:50", "14:00"} << QSize(400, 178);
  QTest::newRow("live chart, seconds") << false << 25.0 << 75.0 << QStringList{"14:30:00", "14:30:15", "14:30:30"}
                                       << QSize(300, 150);
  QTest::newRow("short chart") << false << 0.0 << 1000.0 << QStringList{"00/00", "07/03"} << QSize(300, 60);
  QTest::newRow("values along the bottom") << true << 0.0 << 100.0 << QStringList{"MONDAY", "TUESDAY", "SUNDAY"}
                                           << QSize(300, 120);
}

void TstChartKit::EixosSemSobreposicao() {
  // No value label runs into a label of the other axis: the lowest value sits at the corner
  // where the first time (or the last key) is written.
  QFETCH(bool, valoresEmBaixo);
  QFETCH(double, menor);
  QFETCH(double, maior);
  QFETCH(QStringList, outros);
  QFETCH(QSize, tamanho);
  using namespace ORBChartDesenho;
  QString exemplo;
  for (const QString &o : outros)
    exemplo = o.size() > exemplo.size() ? o : exemplo;
  const TEixos eixos(QRectF(QPointF(4, 4), QSizeF(tamanho) - QSizeF(8, 8)), menor, maior, valoresEmBaixo, exemplo,
                     QLocale::c());
  const QRectF &area = eixos.Area();
  QList<TRotulo> rotulos;
  for (qsizetype i = 0; i < outros.size(); ++i) {
    const double f = double(i) / double(outros.size() - 1);
    rotulos.append({valoresEmBaixo ? area.bottom() - f * area.height() : area.left() + f * area.width(), outros[i]});
  }
  const QList<TEixos::TCaixa> caixas = eixos.Caixas(rotulos);
  int valores = 0;
  for (const TEixos::TCaixa &v : caixas) {
    if (!v.Valor)
      continue;
    ++valores;
    for (const TEixos::TCaixa &o : caixas)
      if (!o.Valor)
        QVERIFY2(!v.Caixa.intersects(o.Caixa), qPrintable(QStringLiteral("\"%1\" on \"%2\"").arg(v.Texto, o.Texto)));
  }
  QVERIFY(valores >= 2);
  QCOMPARE(caixas.size() - valores, outros.size());
}

void TstChartKit::CorDosEixos_data() {
  QTest::addColumn<bool>("escuro");
  QTest::addColumn<bool>("historico");
  QTest::addColumn<QRgb>("cor");
  QTest::newRow("dashboard line, light") << false << false << ORBCor(TORBCor::ChartEixo, false);
  QTest::newRow("dashboard line, dark") << true << false << ORBCor(TORBCor::ChartEixo, true);
  QTest::newRow("history, light: black") << false << true << QRgb(0xFF000000);
  QTest::newRow("history, dark") << true << true << QRgb(0xFFF0F8FF);
}

namespace {
// Pixels of text written in about that colour on a transparent image: small antialiased
// glyphs have few fully covered pixels and their edges drift in colour, so any fair cover of
// a near colour counts (the colours told apart here are far from each other).
int Tinta(const QImage &AImagem, QRgb ACor) {
  int n = 0;
  for (int y = 0; y < AImagem.height(); ++y)
    for (int x = 0; x < AImagem.width(); ++x) {
      const QRgb p = AImagem.pixel(x, y);
      n += qAlpha(p) > 60 && std::abs(qRed(p) - qRed(ACor)) + std::abs(qGreen(p) - qGreen(ACor)) +
                                     std::abs(qBlue(p) - qBlue(ACor)) <
                                 100;
    }
  return n;
}
} // namespace

void TstChartKit::CorDosEixos() {
  // The history charts write their axes in the screen's colours (black on light, #F0F8FF on
  // dark); the dashboard's line keeps its own.
  QFETCH(bool, escuro);
  QFETCH(bool, historico);
  QFETCH(QRgb, cor);
  TChartLine l(escuro);
  TChartBar b(escuro);
  if (historico) {
    l.SetCorEixo(TORBCor::HistoricoEixo);
    b.SetCorEixo(TORBCor::HistoricoEixo);
    QCOMPARE(ORBCor(TORBCor::HistoricoEixo, escuro), cor);
  }
  l.SetValues({{QStringLiteral("13:30"), 80}, {QStringLiteral("13:40"), 120}});
  const QImage linha = l.Renderizar(QSize(300, 150));
  // The value labels' column and the time labels' row.
  const QImage rotulos = linha.copy(0, 0, 30, 150), tempos = linha.copy(0, 125, 300, 25);
  QVERIFY(Tinta(rotulos, cor) > 10);
  QVERIFY(Tinta(tempos, cor) > 10);
  if (historico) // nothing left in the dashboard's axis colour
    QCOMPARE(Tinta(rotulos, ORBCor(TORBCor::ChartEixo, escuro)) + Tinta(tempos, ORBCor(TORBCor::ChartEixo, escuro)),
             0);
  b.SetValues({{QStringLiteral("ACTIVE"), QStringLiteral("MONDAY"), 50, 0xFF00FF00}});
  const QImage barras = b.Renderizar(QSize(300, 40)).copy(0, 0, 70, 40);
  const QRgb corChaves = historico ? cor : ORBCor(TORBCor::ChartEixoBarra, escuro);
  QVERIFY(Tinta(barras, corChaves) > 10);
  if (historico)
    QCOMPARE(Tinta(barras, ORBCor(TORBCor::ChartEixoBarra, escuro)), 0);
}

void TstChartKit::ReducaoPorColuna() {
  // 10 000 points over 100 pixel columns come down to one entry a column, keeping each
  // column's first, last, highest and lowest point.
  ORBChartDesenho::TReducao r;
  const auto y = [](int i) { return double((i * 7919) % 1000); };
  for (int i = 0; i < 10000; ++i)
    r.Adicionar(QPointF(i / 100.0, y(i)));
  const QList<ORBChartDesenho::TColuna> c = r.Concluir();
  QCOMPARE(c.size(), 100);
  for (int k = 0; k < 100; ++k) {
    double m = 1e9, M = -1e9;
    for (int i = k * 100; i < k * 100 + 100; ++i) {
      m = qMin(m, y(i));
      M = qMax(M, y(i));
    }
    QCOMPARE(c[k].Primeiro, QPointF(k, y(k * 100)));
    QCOMPARE(c[k].Ultimo, QPointF((k * 100 + 99) / 100.0, y(k * 100 + 99)));
    QCOMPARE(c[k].Topo, m);
    QCOMPARE(c[k].Fundo, M);
  }
  QVERIFY(r.Concluir().isEmpty()); // starts over
}

// ---- Live ----------------------------------------------------------------------------

void TstChartKit::LiveJanela() {
  // 10-second window: values at 0 s, 4 s and 12 s leave the 4 s and 12 s points.
  TRelogio relogio;
  TChartLive c;
  relogio.Ligar(c);
  c.SetDiscardInterval(10);
  c.FromString(QStringLiteral("1"));
  relogio.Avancar(4000);
  c.FromString(QStringLiteral("2"));
  relogio.Avancar(8000);
  c.FromString(QStringLiteral("3"));
  QCOMPARE(Valores(c), (QList<double>{2, 3}));
  // A 0-second window keeps only the point just added.
  c.SetDiscardInterval(0);
  relogio.Avancar(1);
  c.FromString(QStringLiteral("4"));
  QCOMPARE(Valores(c), (QList<double>{4}));
}

void TstChartKit::LiveOciosoExpiraNoTick() {
  // With no new values the one-second tick still lets old points go, and the picture with
  // them.
  TRelogio relogio;
  TChartLive c;
  relogio.Ligar(c);
  c.SetChartType(TChartType::tgBarra);
  c.SetDiscardInterval(10);
  c.resize(300, 150);
  c.show();
  c.FromString(QStringLiteral("50"));
  relogio.Avancar(5000);
  c.FromString(QStringLiteral("80"));
  const QRgb cor = ORBCor(TORBCor::ChartLinha);
  QVERIFY(Contar(c.Renderizar(c.size()), cor) > 0);
  relogio.Avancar(6000); // the first point is 11 s old
  QTRY_COMPARE_WITH_TIMEOUT(c.Pontos().size(), size_t(1), 2500);
  relogio.Avancar(5000); // the second one too
  QTRY_VERIFY_WITH_TIMEOUT(c.Pontos().empty(), 2500);
  QCOMPARE(Contar(c.Renderizar(c.size()), cor), 0);
}

void TstChartKit::LiveRelogioDeParede() {
  // The wall clock going back an hour (or ahead a day) neither wipes nor freezes the window:
  // only the monotonic clock decides. Titles are the wall time the point came.
  TRelogio relogio;
  TChartLive c;
  relogio.Ligar(c);
  c.SetDiscardInterval(10);
  c.FromString(QStringLiteral("1"));
  QCOMPARE(c.Pontos().back().Title, QDateTime::fromMSecsSinceEpoch(relogio.Parede).toString("hh:mm:ss"));
  relogio.Mono += 2000;
  relogio.Parede -= 3600'000;
  c.FromString(QStringLiteral("2"));
  relogio.Mono += 2000;
  relogio.Parede += 24 * 3600'000;
  c.FromString(QStringLiteral("3"));
  QCOMPARE(Valores(c), (QList<double>{1, 2, 3}));
  relogio.Mono += 9000; // 13 s after the first point, 11 after the second
  c.FromString(QStringLiteral("4"));
  QCOMPARE(Valores(c), (QList<double>{3, 4}));
}

void TstChartKit::LiveMemoriaLimitada() {
  // 100 values a second into a 10-second window: never more than the window holds.
  TRelogio relogio;
  TChartLive c;
  relogio.Ligar(c);
  c.SetDiscardInterval(10);
  size_t maior = 0;
  for (int i = 0; i < 20000; ++i) {
    relogio.Avancar(10);
    c.ValueAdd(i, QString());
    maior = qMax(maior, c.Pontos().size());
  }
  QVERIFY2(maior <= 1001, qPrintable(QString::number(maior)));
  QCOMPARE(c.Pontos().back().Value, 19999.0);
}

void TstChartKit::LiveTipos() {
  TRelogio relogio;
  TChartLive c;
  relogio.Ligar(c);
  c.SetChartType(static_cast<TChartType>(7)); // not a style on a new chart: a line
  QCOMPARE(c.ChartType(), TChartType::tgLinha);
  c.SetChartType(TChartType::tgArea);
  c.SetChartType(static_cast<TChartType>(4)); // not a style: keeps the area
  QCOMPARE(c.ChartType(), TChartType::tgArea);
  for (int i = 0; i < 20; ++i) {
    relogio.Avancar(500);
    c.FromString(QString::number(i % 5 * 10));
  }
  // Every style draws the same points (the type switch keeps them).
  for (TChartType t :
       {TChartType::tgLinha, TChartType::tgBarra, TChartType::tgBarraHorizontal, TChartType::tgArea}) {
    c.SetChartType(t);
    QCOMPARE(c.Pontos().size(), size_t(20));
    QVERIFY2(ContarPerto(c.Renderizar(QSize(300, 150)), ORBCor(TORBCor::ChartLinha)) > 30,
             qPrintable(QString::number(int(t))));
  }
}

void TstChartKit::LiveTextos_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<bool>("escuro");
  QTest::addColumn<int>("segundos");
  QTest::addColumn<QString>("subtitulo");
  for (const char *loc : {"en_US", "pt_BR", "es_ES"}) {
    QTest::addRow("%s light 90", loc) << QString::fromLatin1(loc) << false << 90 << "Last 90 s";
    QTest::addRow("%s dark 10", loc) << QString::fromLatin1(loc) << true << 10 << "Last 00:00:10";
    QTest::addRow("%s dark 3725", loc) << QString::fromLatin1(loc) << true << 3725 << "Last 01:02:05";
  }
}

void TstChartKit::LiveTextos() {
  QFETCH(QString, locale);
  QFETCH(bool, escuro);
  QFETCH(int, segundos);
  QFETCH(QString, subtitulo);
  const QLocale anterior;
  QLocale::setDefault(QLocale(locale));
  TChartLive c(escuro);
  c.SetDiscardInterval(segundos);
  const QString s = c.GetSubTitle();
  // Values read the same on every locale.
  TRelogio relogio;
  relogio.Ligar(c);
  for (const char *t : {"12.5", "12,5", "1.000", "abc"})
    c.FromString(QString::fromLatin1(t));
  QLocale::setDefault(anterior);
  QCOMPARE(s, subtitulo);
  QCOMPARE(Valores(c), (QList<double>{12.5, 12.5, 1, 0}));
}

// The subtitles and the state words are in the user's language, and follow a switch.
void TstChartKit::TextosNoIdioma_data() {
  QTest::addColumn<int>("idioma");
  QTest::addColumn<QStringList>("textos"); // gauge, period, live light, live dark, pie legend
  QTest::newRow("en") << ORBLanguages::Ingles
                      << QStringList{"From 0 to 3000 rpm", "01/03/24 to 07/03/24", "Last 90 s", "Last 00:01:30",
                                     "ACTIVE|STOP|POWER OFF|OTHER"};
  QTest::newRow("pt") << ORBLanguages::Portugues
                      << QStringList{"De 0 até 3000 rpm", "01/03/24 até 07/03/24", "Últimos 90 seg.",
                                     "Últimos 00:01:30", "ATIVA|PARADA|DESLIGADA|OTHER"};
  QTest::newRow("es") << ORBLanguages::Espanhol
                      << QStringList{"De 0 a 3000 rpm", "01/03/24 a 07/03/24", "Últimos 90 seg.", "Últimos 00:01:30",
                                     "ACTIVA|PARADA|APAGADA|OTHER"};
}

void TstChartKit::TextosNoIdioma() {
  QFETCH(int, idioma);
  QFETCH(QStringList, textos);
  TORBLanguageManager &idiomas = TORBLanguageManager::Instance();
  idiomas.RegisterTranslation(ORBLanguages::Portugues, ORBLanguages::RecursoPortugues);
  idiomas.RegisterTranslation(ORBLanguages::Espanhol, ORBLanguages::RecursoEspanhol);
  TChartGauge g;
  g.SetSufix(QStringLiteral("rpm"));
  g.SetMaxValue(3000);
  g.setLocale(QLocale(QStringLiteral("en_US")));
  TChartPizza p;
  QVERIFY(p.FromString(QStringLiteral("2024-03-01T10:00:00Z|2024-03-07T10:00:00Z|ACTIVE;60|STOP;30|POWER OFF;5|OTHER;5")));
  TChartLive claro(false), escuro(true);
  claro.SetDiscardInterval(90);
  escuro.SetDiscardInterval(90);
  // Made in English, then switched: what is drawn next speaks the new language.
  idiomas.SetCurrentLanguage(idioma);
  QStringList legenda;
  for (const TChartPizzaValue &v : p.Values())
    legenda << ORBChartDesenho::NomeEstado(v.Name);
  const QStringList vistos{g.GetSubTitle(), p.GetSubTitle(), claro.GetSubTitle(), escuro.GetSubTitle(),
                           legenda.join(QLatin1Char('|'))};
  idiomas.SetCurrentLanguage(ORBLanguages::Ingles);
  QCOMPARE(vistos, textos);
  QCOMPARE(p.Values().first().Name, QStringLiteral("ACTIVE")); // the key itself stays
}

// ---- Painting ------------------------------------------------------------------------

void TstChartKit::UmaPinturaPorRajada() {
  // A burst of values costs one paint, not one per value.
  TChartGauge g;
  TChartLive l;
  for (TChartBase *w : {static_cast<TChartBase *>(&g), static_cast<TChartBase *>(&l)}) {
    w->resize(300, 160);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
  }
  QTRY_VERIFY(g.Pinturas() > 0 && l.Pinturas() > 0);
  const quint64 g0 = g.Pinturas(), l0 = l.Pinturas();
  for (int i = 0; i < 1000; ++i) {
    g.SetValue(i % 100);
    l.FromString(QString::number(i));
  }
  QTRY_VERIFY(g.Pinturas() > g0 && l.Pinturas() > l0);
  QTest::qWait(50);
  QVERIFY(g.Pinturas() - g0 <= 2);
  QVERIFY(l.Pinturas() - l0 <= 2);
}

void TstChartKit::EntradasQuaisquer() {
  // Random texts and extreme numbers, times and sizes: every chart reads them whole or keeps
  // what it had, and paints without failing (the sanitizer build checks the arithmetic).
  QRandomGenerator aleatorio(20240305);
  const QStringList numeros{
      QStringLiteral("1e308"), QStringLiteral("-1e308"), QStringLiteral("4.9e-324"),
      QStringLiteral("0"),     QStringLiteral("-0"),     QStringLiteral("12,5"),
      QStringLiteral("nan"),   QStringLiteral("inf"),    QStringLiteral("99999999999999999"),
      QStringLiteral("1.000"), QStringLiteral("-7"),     QString()};
  const QStringList datas{QStringLiteral("2024-03-01"),
                          QStringLiteral("2024-03-01T23:30:00-03:00"),
                          QStringLiteral("9999-12-31T23:59:59Z"),
                          QStringLiteral("0000-01-01"),
                          QStringLiteral("never"),
                          QString()};
  const auto um = [&](const QStringList &AL) { return AL[aleatorio.bounded(int(AL.size()))]; };
  const QSize tamanhos[] = {{1, 1}, {30, 20}, {400, 200}};
  TChartPizza pizza;
  TChartBar barras;
  TChartLine linha;
  for (int rodada = 0; rodada < 300; ++rodada) {
    QStringList campos{um(datas), um(datas)};
    const int entradas = aleatorio.bounded(rodada % 10 == 0 ? 400 : 12);
    for (int e = 0; e < entradas; ++e) {
      QStringList partes{QStringLiteral("K%1").arg(aleatorio.bounded(5))};
      for (int p = aleatorio.bounded(5); p > 0; --p)
        partes << um(numeros);
      campos << partes.join(QLatin1Char(';'));
    }
    const QString texto = campos.mid(aleatorio.bounded(3)).join(QLatin1Char('|'));
    const qsizetype p0 = pizza.Values().size(), b0 = barras.Values().size(), l0 = linha.Values().size();
    if (!pizza.FromString(texto))
      QCOMPARE(pizza.Values().size(), p0);
    if (!barras.FromString(texto))
      QCOMPARE(barras.Values().size(), b0);
    if (!linha.FromString(texto))
      QCOMPARE(linha.Values().size(), l0);
    const QSize t = tamanhos[rodada % 3];
    pizza.Renderizar(t);
    barras.Renderizar(t);
    linha.Renderizar(t);
  }
  // Numbers no text gives, handed straight to the charts.
  const double extremos[] = {qQNaN(), qInf(), -qInf(), 1e308, -1e308, 5e-324, 0};
  QList<TChartPizzaValue> fatias;
  QList<TChartBarValue> segmentos;
  QList<TChartLineValue> pontos;
  QList<TChartTimeValue> tempos;
  TChartLive live;
  qint64 mono = 0;
  live.SetRelogios([&mono] { return mono; }, [&mono] { return mono; });
  int k = 0;
  for (double v : extremos) {
    fatias.append({QStringLiteral("S%1").arg(k), v, 0xFF00FF00});
    segmentos.append({QStringLiteral("S%1").arg(k % 2), QStringLiteral("K"), v, 0xFF00FF00});
    pontos.append({QString::number(k), v});
    tempos.append({QDateTime::fromMSecsSinceEpoch(qint64(k) * 3600'000'000'000LL), v});
    mono += 10;
    live.ValueAdd(v, QString());
    ++k;
  }
  tempos.append({QDateTime(QDate(-200000000, 1, 1), QTime(0, 0), QTimeZone::utc()), 1});
  pizza.SetValues(fatias);
  barras.SetValues(segmentos);
  linha.SetValues(pontos);
  for (const QSize &t : tamanhos) {
    pizza.Renderizar(t);
    barras.Renderizar(t);
    linha.Renderizar(t);
    for (TChartType tipo :
         {TChartType::tgLinha, TChartType::tgBarra, TChartType::tgBarraHorizontal, TChartType::tgArea}) {
      live.SetChartType(tipo);
      live.Renderizar(t);
    }
  }
  linha.SetTimeValues(tempos);
  QCOMPARE(linha.TimeValues().size(), tempos.size() - 1); // the one 200 million years away
  for (const QSize &t : tamanhos)
    linha.Renderizar(t);
  TChartGauge g;
  for (double minimo : extremos)
    for (double maximo : extremos)
      for (double v : extremos) {
        g.SetMinValue(minimo);
        g.SetMaxValue(maximo);
        g.SetValue(v);
        QVERIFY(g.Angulo() >= 180 && g.Angulo() <= 360);
        QVERIFY(!g.TextoValor().isEmpty());
      }
  g.Renderizar(QSize(30, 20));
}

QTEST_MAIN(TstChartKit)
#include "tst_chartkit.moc"
