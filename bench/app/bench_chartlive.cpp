// The live chart holding 36 000 points (a 360 s window at 100 values a second), offscreen:
// one added value (text read, label, expiry of the oldest point) and one paint at the size of
// a dashboard widget, each beside a baseline of the same run (a chart of 100 points, an empty
// chart); and the heap the points hold after one and after three windows of values.
#include "ORBChartLive.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {
constexpr int KTaxa = 100; // values a second

// A chart with its own clock, filled with AJanela seconds of values at KTaxa a second.
struct TCenario {
  qint64 Mono = 0;
  qint64 Parede = QDateTime(QDate(2024, 3, 5), QTime(14, 0)).toMSecsSinceEpoch();
  std::unique_ptr<TChartLive> Chart;
  int I = 0;

  TCenario(int AJanela, TChartType ATipo) {
    Chart = std::make_unique<TChartLive>();
    Chart->SetRelogios([this] { return Mono; }, [this] { return Parede; });
    Chart->SetChartType(ATipo);
    Chart->SetDiscardInterval(AJanela);
    for (int n = AJanela * KTaxa; n > 0; --n)
      Adicionar();
  }
  void Adicionar() {
    Mono += 1000 / KTaxa;
    Parede += 1000 / KTaxa;
    Chart->FromString(QString::number(50 + (I++ * 37) % 41, 'f', 1));
  }
};

size_t Heap() {
  return mallinfo2().uordblks;
}

void BM_Add(benchmark::State &AState) {
  TCenario c(static_cast<int>(AState.range(0)), TChartType::tgLinha);
  for (auto _ : AState)
    c.Adicionar();
  AState.counters["points"] = static_cast<double>(c.Chart->Pontos().size());
}

void BM_Paint(benchmark::State &AState) {
  const auto tipo = static_cast<TChartType>(AState.range(1));
  TCenario c(static_cast<int>(AState.range(0)), tipo);
  if (AState.range(0) == 0)
    c.Chart->Limpar();
  QImage img(400, 150, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AState) {
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    c.Chart->Pintar(p, QRectF(img.rect()));
  }
  AState.counters["points"] = static_cast<double>(c.Chart->Pontos().size());
}

// Heap held by the points: after one window and after three, the same (window x rate).
void BM_Memory(benchmark::State &AState) {
  for (auto _ : AState) {
    const size_t antes = Heap();
    TCenario c(360, TChartType::tgLinha);
    const size_t umaJanela = Heap() - antes;
    for (int n = 2 * 360 * KTaxa; n > 0; --n)
      c.Adicionar();
    const size_t tresJanelas = Heap() - antes;
    AState.counters["points"] = static_cast<double>(c.Chart->Pontos().size());
    AState.counters["bytes_per_point"] = double(umaJanela) / double(c.Chart->Pontos().size());
    AState.counters["heap_3w_over_1w"] = double(tresJanelas) / double(umaJanela);
  }
}
} // namespace

// Window seconds: 360 holds 36 000 points, 1 holds 100 (the baseline).
BENCHMARK(BM_Add)->Arg(1)->Arg(360)->Unit(benchmark::kMicrosecond);
// Window seconds x type (0 line, 1 bars, 2 horizontal bars, 3 area); 0 s is an empty chart.
BENCHMARK(BM_Paint)->ArgsProduct({{0, 1, 360}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
