// Renders every chart of the chart kit, light and dark, to one PNG sheet per scheme, so the
// pictures can be looked at without a dashboard. Usage: orb_chartshots [output folder]
// (default: the current folder).
#include "ORBChartBar.h"
#include "ORBChartGauge.h"
#include "ORBChartLine.h"
#include "ORBChartLive.h"
#include "ORBChartPizza.h"
#include "ORBPalette.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cmath>

namespace {
// Cell size in pixels and cells per row; cells and the sheet's edges are separated by 10 pixels.
constexpr int KLargura = 380, KAltura = 160, KColunas = 3;

// Every chart is created with new and owned by the caller, which deletes them after painting.
QList<TChartBase *> Charts(bool AEscuro) {
  QList<TChartBase *> r;
  const double valores[] = {50, 2150, -5};
  const double maximos[] = {100, 3000, 100};
  const char *sufixos[] = {"%", "rpm", "ºC"};
  // Three gauges, each with its value, maximum and suffix taken from the same index, e.g. 2150 of
  // 3000 "rpm"; the third value is negative.
  for (int i = 0; i < 3; ++i) {
    auto *g = new TChartGauge(AEscuro);
    g->SetMaxValue(maximos[i]);
    g->SetSufix(QString::fromUtf8(sufixos[i]));
    g->SetValue(valores[i]);
    r << g;
  }
  auto *p = new TChartPizza(AEscuro);
  // Pie text: start and end of the period, then "label;value" slices separated by "|".
  p->FromString(QStringLiteral("2024-03-01T00:00:00-03:00|2024-03-07T23:59:59-03:00|ACTIVE;60|STOP;25|"
                               "POWER OFF;10|STOP ALARM;5"));
  r << p;
  p = new TChartPizza(AEscuro);
  p->SetShowLegend(true);
  p->FromString(QStringLiteral("2024-03-01|2024-03-07|ACTIVE CUTTING;42.5|ACTIVE NOT CUTTING;12|STOP SETUP;8|"
                               "STOP STAND BY;20|POWER OFF;17.5"));
  r << p;
  // The history's pie: labels with shares, its own colours.
  p = new TChartPizza(AEscuro);
  p->SetRotulos(true);
  p->SetValues({{QStringLiteral("ACTIVE"), 52.4, 0xFF33D601},
                {QStringLiteral("STOP"), 30.1, 0xFFD81C0E},
                {QStringLiteral("POWER OFF"), 17.5, 0xFF9D9D9D}});
  r << p;
  auto *b = new TChartBar(AEscuro);
  b->SetShowLegend(true);
  // One row has only zeros and another has fewer values than the rest, so the sheet shows how bars
  // draw those rows.
  b->FromString(
      QStringLiteral("2024-03-01|2024-03-07|Mon;5;3;2|Tue;8;1;1|Wed;2;2;6|Thu;0;0;0|Fri;6;4|Sat;1;0;9"));
  r << b;
  b = new TChartBar(AEscuro);
  QString texto = QStringLiteral("2024-03-01|2024-03-30");
  // Thirty days of three stacked values; for d = 9 the record is "|09/03;2;3;8", and each day's
  // values add up to 13.
  for (int d = 1; d <= 30; ++d)
    texto +=
        QStringLiteral("|%1/03;%2;%3;%4").arg(d, 2, 10, QLatin1Char('0')).arg(d % 7).arg(3).arg(10 - d % 7);
  b->FromString(texto);
  r << b;
  // The history's 24-hour bars: stacked as they are (the current hour is not over yet).
  b = new TChartBar(AEscuro);
  b->SetCemPorCento(false);
  QList<TChartBarValue> horas;
  for (int h = 0; h < 12; ++h) {
    // h = 0 gives the key "5/03 08h" and h = 11 gives "5/03 19h"; for h = 1, (1*17)%40 = 17 yields
    // 37, 11.5 and 8.5.
    const QString k = QStringLiteral("%1/03 %2h").arg(5).arg(h + 8, 2, 10, QLatin1Char('0'));
    horas << TChartBarValue{QStringLiteral("ACTIVE"), k, double(20 + (h * 17) % 40), 0xFF33D601}
          << TChartBarValue{QStringLiteral("STOP"), k, double(40 - (h * 17) % 40) / 2, 0xFFD81C0E}
          << TChartBarValue{QStringLiteral("POWER_OFF"), k, h == 11 ? 0.0 : double((h * 17) % 40) / 2,
                            0xFF9D9D9D};
  }
  b->SetValues(horas);
  r << b;
  auto *l = new TChartLine(AEscuro);
  l->FromString(
      QStringLiteral("2024-03-01|2024-03-01|08h;12|09h;30|10h;28|11h;45|12h;20|13h;38|14h;50|15h;41|"
                     "16h;33|17h;12"));
  r << l;
  l = new TChartLine(AEscuro);
  QList<TChartTimeValue> tempos;
  const QDateTime t0 = QDateTime::fromString(QStringLiteral("2024-03-05T13:00:00-03:00"), Qt::ISODate);
  // One value per second over an hour: a sine with a period of about 1885 seconds plus a 15 spike
  // on every 97th second.
  for (int s = 0; s < 3600; ++s)
    tempos.append({t0.addSecs(s), 100 + 20 * std::sin(s / 300.0) + (s % 97 == 0 ? 15 : 0)});
  l->SetTimeValues(tempos);
  r << l;
  for (TChartType t :
       {TChartType::tgLinha, TChartType::tgBarra, TChartType::tgBarraHorizontal, TChartType::tgArea}) {
    auto *v = new TChartLive(AEscuro);
    qint64 mono = 0;
    const qint64 parede0 =
        QDateTime::fromString(QStringLiteral("2024-03-05T14:05:00"), Qt::ISODate).toMSecsSinceEpoch();
    // Injected clocks: mono steps by 100 ms per value, so 900 values span 90 seconds of the same
    // wall-clock time.
    v->SetRelogios([&mono] { return mono; }, [&mono, parede0] { return parede0 + mono; });
    v->SetChartType(t);
    v->SetDiscardInterval(t == TChartType::tgBarra ? 20 : 60);
    for (int i = 0; i < 900; ++i) {
      mono = i * 100;
      v->FromString(QString::number(50 + 40 * std::sin(i / 40.0), 'f', 2));
    }
    const qint64 fim = mono;
    // mono is a local of this pass and the chart is painted later, so the clocks are replaced by
    // ones holding the final 89900 ms, which freezes the chart at its last value.
    v->SetRelogios([fim] { return fim; }, [fim, parede0] { return parede0 + fim; });
    r << v;
  }
  return r;
}
} // namespace

int main(int argc, char *argv[]) {
  // Set before QApplication is built, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(pasta);
  for (bool escuro : {false, true}) {
    const QList<TChartBase *> charts = Charts(escuro);
    // Rows rounded up: 15 charts give 5 rows, so the sheet is 1180 by 860 pixels.
    const int linhas = (static_cast<int>(charts.size()) + KColunas - 1) / KColunas;
    QImage folha(KColunas * (KLargura + 10) + 10, linhas * (KAltura + 10) + 10, QImage::Format_ARGB32);
    folha.fill(ORBColor(TORBCor::Fundo, escuro));
    QPainter p(&folha);
    for (int i = 0; i < charts.size(); ++i) {
      // Index 4 is column 1, row 1, so its cell starts at (400, 180).
      const QRect celula(10 + (i % KColunas) * (KLargura + 10), 10 + (i / KColunas) * (KAltura + 10),
                         KLargura, KAltura);
      p.fillRect(celula, ORBColor(TORBCor::GaugeFundo, escuro));
      // The chart's picture is drawn over the cell's filled ground.
      p.drawImage(celula.topLeft(), charts[i]->Renderizar(celula.size()));
    }
    p.end();
    // Freed before the next scheme, which builds its own charts.
    qDeleteAll(charts);
    folha.save(QDir(pasta).filePath(escuro ? QStringLiteral("charts-dark.png")
                                           : QStringLiteral("charts-light.png")));
  }
  return 0;
}
