// The history answer readers on replies of the sizes the dashboard gets: the override line of
// an hour sampled every 10 s and every second, 24 hour and 30 day state bars, a 5 000 line
// program list, a 10 000 line alarm list. Each is also timed against a baseline from the same
// run, splitting the same text at "|" (the least any reader of it must do), and the end of
// the run prints the ratios:
//   potentiometer 3 600 pairs / 360 pairs       goal <= 12 (grows no faster than the reply)
//   potentiometer 3 600 pairs / 20 ms frame      goal <= 0.25 (leaves the rest for drawing)
// (CPU time per reply).
#include "ORBHistoricoResposta.h"

#include <QDateTime>
#include <QMap>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace ORBHistoricoResposta;

namespace {
QString Potenciometro(int APares) {
  QString s = QStringLiteral("320");
  const QDateTime t0(QDate(2026, 12, 12), QTime(13, 0));
  for (int i = 0; i < APares; ++i)
    s += QStringLiteral("|%1|%2").arg(80 + i % 41).arg(t0.addSecs(i).toString(Qt::ISODate));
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

void BM_Potenciometro(benchmark::State &AState) {
  const QString r = Potenciometro(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(LerPotenciometro(r));
}

void BM_BarrasHoras(benchmark::State &AState) {
  const QString r = Barras(true);
  for (auto _ : AState)
    benchmark::DoNotOptimize(LerBarras(r, 2026));
}

void BM_BarrasDias(benchmark::State &AState) {
  const QString r = Barras(false);
  for (auto _ : AState)
    benchmark::DoNotOptimize(LerBarras(r, 2026));
}

void BM_Programas(benchmark::State &AState) {
  const QString r = Programas(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(LerProgramas(r));
}

void BM_Alarmes(benchmark::State &AState) {
  const QString r = Alarmes(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(LerAlarmes(r));
}

// Baselines: the same texts split at every "|".
void BM_Base_Potenciometro(benchmark::State &AState) {
  const QString r = Potenciometro(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(r.split(QLatin1Char('|')));
}
void BM_Base_Programas(benchmark::State &AState) {
  const QString r = Programas(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(r.split(QLatin1Char('|')));
}
void BM_Base_Alarmes(benchmark::State &AState) {
  const QString r = Alarmes(int(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(r.split(QLatin1Char('|')));
}
void BM_Base_BarrasDias(benchmark::State &AState) {
  const QString r = Barras(false);
  for (auto _ : AState)
    benchmark::DoNotOptimize(r.split(QLatin1Char('|')));
}

// Keeps each run's CPU time per iteration (ns) by name, for the ratios: on a shared machine
// the wall-clock time also counts the other processes.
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
BENCHMARK(BM_BarrasHoras)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarrasDias)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base_BarrasDias)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Programas)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base_Programas)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Alarmes)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base_Alarmes)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TRelatorio rel;
  benchmark::RunSpecifiedBenchmarks(&rel);
  benchmark::Shutdown();
  const auto razao = [&](const char *ANome, const char *AParte, const char *ABase, double AMeta) {
    const double a = rel.Ns.value(AParte), b = rel.Ns.value(ABase);
    if (a > 0 && b > 0 && AMeta > 0)
      std::printf("%-52s %8.2f  (goal <= %g)\n", ANome, a / b, AMeta);
    else if (a > 0 && b > 0)
      std::printf("%-52s %8.2f\n", ANome, a / b);
  };
  std::printf("\nratios in this run\n");
  razao("potentiometer 3600 pairs / 360 pairs", "BM_Potenciometro/3600", "BM_Potenciometro/360", 12);
  rel.Ns.insert("frame", 20e6);
  razao("potentiometer 3600 pairs / 20 ms frame", "BM_Potenciometro/3600", "frame", 0.25);
  razao("potentiometer 3600 pairs / split of the same text", "BM_Potenciometro/3600",
        "BM_Base_Potenciometro/3600", 0);
  razao("30-day bars / split of the same text", "BM_BarrasDias", "BM_Base_BarrasDias", 0);
  razao("24-hour bars / 30-day bars", "BM_BarrasHoras", "BM_BarrasDias", 0);
  razao("5000 programs / split of the same text", "BM_Programas/5000", "BM_Base_Programas/5000", 0);
  razao("10000 alarms / split of the same text", "BM_Alarmes/10000", "BM_Base_Alarmes/10000", 0);
  return 0;
}
