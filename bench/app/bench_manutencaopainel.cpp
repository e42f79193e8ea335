// The schedule panel, offscreen: a 200-row schedule reply read into records, ordered, drawn
// into the panel and painted (the rows the viewport shows), against reading and building the
// same records alone in the same run; and the history panel with the ten rows the cloud
// sends.
#include "ORBFunctions.h"
#include "ORBMemTable.h"
#include "ORBPainelManutencaoHistorico.h"
#include "ORBPainelProgramacao.h"
#include "UClasseManutencao.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {
// A 200-row reply of the schedule select, as the cloud sends it.
const QString &Resposta() {
  // Built by the lambda on the first call only; later calls return the same string, so making the
  // reply never falls inside a timed loop.
  static const QString S = [] {
    TORBMemTable T;
    T.AddField("TSensor_Id", TORBDataType::WideString, 100);
    T.AddField("TEquipamentoManutencao_Id", TORBDataType::WideString, 150);
    T.AddField("TEquipamentoManutencao_Descricao", TORBDataType::WideMemo);
    T.AddField("TEquipamentoManutencao_Titulo", TORBDataType::WideString, 100);
    T.AddField("TEquipamentoManutencao_Tipo", TORBDataType::WideString, 20);
    T.AddField("TEquipamentoManutencao_Qtde", TORBDataType::FmtBCD, 0, 10, 2);
    T.AddField("DtAproxProximaManutencao", TORBDataType::DateTime);
    T.AddField("DtUltimaManutencao", TORBDataType::Date);
    T.AddField("QtdeMediaDias", TORBDataType::Int64);
    T.AddField("QtdeMediaHoras", TORBDataType::Double);
    T.Open();
    // Each row belongs to the same sensor and differs only in index I, so the 200 rows are always
    // identical across calls and runs.
    for (int I = 0; I < 200; ++I) {
      T.Append();
      T.SetValue(0, "TC9MYVUY");
      T.SetValue(1, QStringLiteral("EQ-TC9MYVUY-M%1").arg(I));
      T.SetValue(2, QStringLiteral("Descrição do item %1").arg(I));
      T.SetValue(3, QStringLiteral("Item de manutenção %1").arg(I));
      T.SetValue(4, I % 3 == 0 ? "Em horas" : "Em dias");
      // The precedence is 10 + ((I * 37) % 400), so quantities run from 10.00 to 409.00; for
      // example, I = 11 gives 407 % 400 = 7, written as "17.00".
      T.SetValue(5, QStringLiteral("%1.00").arg(10 + I * 37 % 400));
      // Rows with I = 0, 10, 20 and so on get no last-maintenance date, so the panel also meets
      // empty dates. Otherwise I = 29 gives 377 % 365 = 12, which is 13 January.
      if (I % 10 != 0)
        T.SetValue(7, QDate(2026, 1, 1).addDays(I * 13 % 365));
      T.SetValue(8, 30);
      T.SetValue(9, 4.5 + I % 7);
      T.Post();
    }
    // The serialized table is what Construir parses back, so both benchmarks start from exactly
    // this text.
    return TORBFDTransport::ConvertToString(T);
  }();
  return S;
}

// Parses the reply into a fresh table and walks it from First until Next returns false, making one
// record per row in reply order. Reserving RecordCount first avoids regrowing the list.
QList<TManutencaoProgramada> Construir() {
  TORBMemTable T;
  TORBFDTransport::ConvertFromString(T, Resposta());
  QList<TManutencaoProgramada> L;
  L.reserve(T.RecordCount());
  for (bool Ok = T.First(); Ok; Ok = T.Next())
    L.append(TManutencaoProgramada::CreateFromDataSet(&T));
  return L;
}

// Baseline: the reply read into records, as the data module does before anything is drawn.
void BM_Construir200(benchmark::State &AState) {
  for (auto _ : AState)
    benchmark::DoNotOptimize(Construir().size());
}

// The whole way to the screen: read, ordered, rows made, and the panel painted.
void BM_ConstruirOrdenarDesenhar200(benchmark::State &AState) {
  // The panel is made and shown once, outside the loop, so widget creation is excluded. Each
  // iteration re-parses, orders, redraws and renders into the same image.
  TORBPainelProgramacao Painel;
  Painel.resize(420, 650);
  Painel.show();
  QImage Tela(Painel.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AState) {
    QList<TManutencaoProgramada> L = Construir();
    TManutencaoProgramada::Ordenar(L);
    Painel.DesenhaAgendaManutencao(QStringLiteral("TC9MYVUY"), L);
    QPainter P(&Tela);
    Painel.render(&P);
  }
  // This reports the panel's row count after the last iteration.
  AState.counters["rows"] = Painel.Linhas();
}

void BM_Historico10(benchmark::State &AState) {
  TORBPainelManutencaoHistorico Painel;
  Painel.resize(420, 650);
  Painel.show();
  // The ten entries and their current-time dates are made once, before timing, so only drawing and
  // rendering are measured.
  QList<TManutencaoHistorico> L;
  for (int I = 0; I < 10; ++I)
    L.append(TManutencaoHistorico(QString::number(I), "M", QStringLiteral("Item %1").arg(I),
                                  QDateTime::currentDateTime().addDays(-I), QDateTime::currentDateTime(),
                                  "Ana"));
  QImage Tela(Painel.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AState) {
    Painel.DesenhaHistoricoManutencao(QStringLiteral("TC9MYVUY"), L);
    QPainter P(&Tela);
    Painel.render(&P);
  }
}

BENCHMARK(BM_Construir200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstruirOrdenarDesenhar200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Historico10)->Unit(benchmark::kMillisecond);

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  // Both maps are keyed by benchmark name and filled only from iteration runs, not aggregates.
  std::map<std::string, double> FReal, FCpu;
  void ReportRuns(const std::vector<Run> &ARuns) override {
    for (const Run &R : ARuns)
      if (R.run_type == Run::RT_Iteration) {
        FReal[R.benchmark_name()] = R.GetAdjustedRealTime();
        FCpu[R.benchmark_name()] = R.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(ARuns);
  }
};
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  // The ratio uses wall time and prints only when both benchmarks ran; a filter that skips one
  // prints nothing. For example, 12 ms against 3 ms prints "12.00 ms, 4.00 x".
  auto &T = Reporter.FReal;
  if (T.count("BM_ConstruirOrdenarDesenhar200") && T.count("BM_Construir200"))
    std::printf("200-row schedule reply built, ordered and drawn: %.2f ms, %.2f x building the records alone "
                "(goal: at most 30 ms)\n",
                T["BM_ConstruirOrdenarDesenhar200"],
                T["BM_ConstruirOrdenarDesenhar200"] / T["BM_Construir200"]);
  benchmark::Shutdown();
  return 0;
}
