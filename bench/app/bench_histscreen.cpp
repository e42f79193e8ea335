// The dashboard's history panels offscreen, with replies of the sizes they get: each reply read,
// drawn into the panel and painted once (the picture the user then sees), against baselines
// from the same run. At the end the ratios:
//   override line 3 600 pairs / 360 pairs                      goal <= 12
//   override line 3 600 pairs / 20 ms, 30-day and 24-hour bars / 15 ms, 5 000 programs / 50 ms,
//   10 000 alarms / 80 ms, a filter click / 16 ms               goal <= 1 (absolute goals,
//   printed for reference; the machine is shared)
//   each of those / reading the same reply alone                (what drawing adds)
// and, after 1 000 replies of every kind in a row, the panels' widget count change (goal 0)
// and the heap's growth (goal <= 1 MB). CPU time per iteration.
#include "ORBChartLine.h"
#include "ORBHistoricoResposta.h"
#include "ORBPainelAlarmes.h"
#include "ORBPainelHistorico.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QListView>
#include <QMap>
#include <QPainter>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {
QString Potenciometro(int APares) {
  QString s = QStringLiteral("320");
  const QDateTime t0(QDate(2026, 12, 12), QTime(13, 0));
  for (int i = 0; i < APares; ++i)
    s += QStringLiteral("|%1|%2").arg(80 + i % 41).arg(t0.addSecs(i * 3600 / APares).toString(Qt::ISODate));
  return s;
}

QString Barras(bool AHoras) {
  QStringList linhas;
  const QDateTime t0(QDate(2026, 11, 12), QTime(0, 0));
  for (int i = 0; i < (AHoras ? 25 : 31); ++i) {
    const QString faixa =
        AHoras ? t0.addSecs(3600 * i).toString("dd-MM HH:00") : t0.addDays(i).toString("dd/MM/yyyy");
    linhas << "ACTIVE|62,50|" + faixa << "STOP|30,25|" + faixa << "POWER_OFF|7,25|" + faixa;
  }
  return linhas.join("\r\n");
}

QString Pizza() {
  return QStringLiteral("ACTIVE|62.50\r\nSTOP|30.25\r\nPOWER_OFF|7.25");
}

QString Programas(int ALinhas) {
  QStringList linhas;
  for (int i = 0; i < ALinhas; ++i)
    linhas << QStringLiteral("O%1|2026-12-12 %2:%3:00|62.5|30.0|7.5")
                  .arg(1000 + i % 300)
                  .arg(i / 60 % 24, 2, 10, QChar('0'))
                  .arg(i % 60, 2, 10, QChar('0'));
  return linhas.join("\r\n");
}

QString Alarmes(int ALinhas) {
  QStringList linhas;
  for (int i = 0; i < ALinhas; ++i)
    linhas << QStringLiteral("Spindle overload %1|2026-12-12 10:%2:00|%3")
                  .arg(i % 50)
                  .arg(i % 60, 2, 10, QChar('0'))
                  .arg(i % 3 ? "ALARME" : "MENSAGEM");
  return linhas.join("\r\n");
}

// The panels as the screen holds them, shown offscreen at a phone-like size.
struct TPaineis {
  TORBPainelHistorico Historico{false};
  TORBPainelAlarmes Alarmes{false};
  QImage Tela{480, 900, QImage::Format_ARGB32_Premultiplied};
  TPaineis() {
    for (QWidget *w : {static_cast<QWidget *>(&Historico), static_cast<QWidget *>(&Alarmes)}) {
      w->resize(480, 900);
      w->show();
    }
    Historico.AplicarPeriodo(TORBPainelHistorico::TPeriodo::Hora, false, 1033, 900);
    QApplication::processEvents();
  }
  // One paint of what the user sees (layouts settle first, as before a real paint).
  void Pintar(QWidget &AWidget) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    AWidget.render(&Tela);
  }
};

// Made on first use, freed before the application object goes.
std::unique_ptr<TPaineis> GPaineis;
TPaineis &P() {
  if (!GPaineis)
    GPaineis = std::make_unique<TPaineis>();
  return *GPaineis;
}

void BM_Potenciometro(benchmark::State &AState) {
  const QString r = Potenciometro(int(AState.range(0)));
  TPaineis &p = P();
  p.Historico.AplicarPeriodo(TORBPainelHistorico::TPeriodo::Hora, false, 1033, 900);
  for (auto _ : AState) {
    p.Historico.DesenhaPotenciometro(r);
    p.Pintar(*p.Historico.Chart1);
  }
}

void BM_Barras(benchmark::State &AState) {
  const bool horas = AState.range(0) == 24;
  const QString r = Barras(horas);
  TPaineis &p = P();
  p.Historico.AplicarPeriodo(horas ? TORBPainelHistorico::TPeriodo::Horas24
                                   : TORBPainelHistorico::TPeriodo::Dias30,
                             false, 1033, 900);
  for (auto _ : AState) {
    p.Historico.DesenhaBarras(r, QDate(2026, 6, 1));
    p.Pintar(*p.Historico.Chart1);
  }
}

void BM_Programas(benchmark::State &AState) {
  const QString r = Programas(int(AState.range(0)));
  TPaineis &p = P();
  p.Historico.AplicarPeriodo(TORBPainelHistorico::TPeriodo::Hora, false, 1033, 900);
  for (auto _ : AState) {
    p.Historico.DesenhaProgramas(r);
    p.Pintar(p.Historico);
  }
}

void BM_Alarmes(benchmark::State &AState) {
  const QString r = Alarmes(int(AState.range(0)));
  TPaineis &p = P();
  p.Alarmes.rball->setChecked(true);
  for (auto _ : AState) {
    p.Alarmes.Listar(ORBHistoricoResposta::LerAlarmes(r));
    p.Pintar(p.Alarmes);
  }
}

// A click on "Alarm" or "Message" in turn with 10 000 alarms listed, and the list painted.
void BM_Filtro(benchmark::State &AState) {
  TPaineis &p = P();
  p.Alarmes.Listar(ORBHistoricoResposta::LerAlarmes(Alarmes(10000)));
  bool alarme = false;
  for (auto _ : AState) {
    alarme = !alarme;
    (alarme ? p.Alarmes.rblarm : p.Alarmes.rbMessage)->setChecked(true);
    p.Pintar(p.Alarmes);
  }
}

// Baselines: the same replies read alone, without drawing.
void BM_Base_Potenciometro(benchmark::State &AState) {
  const QString r = Potenciometro(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(ORBHistoricoResposta::LerPotenciometroTempo(r));
}
void BM_Base_Barras(benchmark::State &AState) {
  const QString r = Barras(AState.range(0) == 24);
  for (auto _ : AState)
    benchmark::DoNotOptimize(ORBHistoricoResposta::LerBarras(r, 2026));
}
void BM_Base_Programas(benchmark::State &AState) {
  const QString r = Programas(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(ORBHistoricoResposta::LerProgramas(r));
}
void BM_Base_Alarmes(benchmark::State &AState) {
  const QString r = Alarmes(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(ORBHistoricoResposta::LerAlarmes(r));
}

// 1 000 replies of every kind in a row: the widgets under the panels and the heap in use,
// before (after a first round, so that caches are warm) and after.
struct TVazamento {
  int Widgets = 0;
  double HeapKb = 0;
};
TVazamento Repeticoes() {
  TPaineis &p = P();
  const QString pot = Potenciometro(360), barras = Barras(false), progs = Programas(50),
                alarmes = Alarmes(100), pizza = Pizza();
  const auto rodada = [&] {
    p.Historico.DesenhaPotenciometro(pot);
    p.Historico.DesenhaBarras(barras, QDate(2026, 6, 1));
    p.Historico.DesenhaPizza(pizza);
    p.Historico.DesenhaProgramas(progs);
    p.Alarmes.Listar(ORBHistoricoResposta::LerAlarmes(alarmes));
    p.Pintar(p.Historico);
    p.Pintar(p.Alarmes);
    QApplication::processEvents();
  };
  const auto widgets = [&] {
    return int(p.Historico.findChildren<QWidget *>().size() + p.Alarmes.findChildren<QWidget *>().size());
  };
  rodada();
  malloc_trim(0);
  const int w0 = widgets();
  const size_t h0 = mallinfo2().uordblks;
  for (int i = 0; i < 1000; ++i)
    rodada();
  malloc_trim(0);
  return {widgets() - w0, (double(mallinfo2().uordblks) - double(h0)) / 1024.0};
}

class TRelatorio : public benchmark::ConsoleReporter {
public:
  QMap<QString, double> Ns;
  void ReportRuns(const std::vector<Run> &ARuns) override {
    for (const Run &r : ARuns)
      if (r.run_type == Run::RT_Iteration)
        Ns[QString::fromStdString(r.benchmark_name())] =
            r.GetAdjustedCPUTime() * (r.time_unit == benchmark::kMillisecond   ? 1e6
                                      : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                               : 1.0);
    ConsoleReporter::ReportRuns(ARuns);
  }
};
} // namespace

BENCHMARK(BM_Potenciometro)->Arg(360)->Arg(3600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base_Potenciometro)->Arg(3600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Barras)->Arg(24)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base_Barras)->Arg(24)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Programas)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base_Programas)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Alarmes)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base_Alarmes)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Filtro)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRelatorio rel;
  benchmark::RunSpecifiedBenchmarks(&rel);
  benchmark::Shutdown();
  const auto razao = [&](const char *ANome, const char *AParte, const char *ABase, double AMeta) {
    const double a = rel.Ns.value(AParte), b = rel.Ns.value(ABase);
    if (a > 0 && b > 0 && AMeta > 0)
      std::printf("%-58s %8.3f  (goal <= %g)\n", ANome, a / b, AMeta);
    else if (a > 0 && b > 0)
      std::printf("%-58s %8.2f\n", ANome, a / b);
  };
  rel.Ns.insert("20ms", 20e6);
  rel.Ns.insert("15ms", 15e6);
  rel.Ns.insert("50ms", 50e6);
  rel.Ns.insert("80ms", 80e6);
  rel.Ns.insert("16ms", 16e6);
  std::printf("\nratios in this run\n");
  razao("override line 3600 pairs / 360 pairs", "BM_Potenciometro/3600", "BM_Potenciometro/360", 12);
  razao("override line 3600 pairs drawn / 20 ms", "BM_Potenciometro/3600", "20ms", 1);
  razao("24-hour bars drawn / 15 ms", "BM_Barras/24", "15ms", 1);
  razao("30-day bars drawn / 15 ms", "BM_Barras/30", "15ms", 1);
  razao("5000 programs listed / 50 ms", "BM_Programas/5000", "50ms", 1);
  razao("10000 alarms listed / 80 ms", "BM_Alarmes/10000", "80ms", 1);
  razao("filter click on 10000 alarms / 16 ms", "BM_Filtro", "16ms", 1);
  razao("override line 3600 pairs drawn / read alone", "BM_Potenciometro/3600", "BM_Base_Potenciometro/3600",
        0);
  razao("30-day bars drawn / read alone", "BM_Barras/30", "BM_Base_Barras/30", 0);
  razao("5000 programs listed / read alone", "BM_Programas/5000", "BM_Base_Programas/5000", 0);
  razao("10000 alarms listed / read alone", "BM_Alarmes/10000", "BM_Base_Alarmes/10000", 0);
  razao("filter click / 10000 alarms read alone", "BM_Filtro", "BM_Base_Alarmes/10000", 0);
  const TVazamento v = Repeticoes();
  std::printf(
      "1000 replies of each kind: widget count change %d (goal 0), heap growth %.1f KB (goal <= 1024)\n",
      v.Widgets, v.HeapKb);
  GPaineis.reset();
  return 0;
}
