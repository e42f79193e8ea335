// Reading the machine file of 10 000 machines with photos (the registry's columns, a photo
// of about 3 KB and a layout per machine) from its bytes into a table, against a baseline of
// the same run: one plain copy of the same bytes (a pass over them that allocates as much).
// Also the peak resident memory of one load, in a fresh process (this program again with
// --carregar FILE), beside the file's size.
//
//   bench_machinefile [--maquinas N] [benchmark options]
#include "ORBMemTable.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {
int GMaquinas = 10000;

long PicoKB() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

const QByteArray &Arquivo() {
  static const QByteArray CBytes = [] {
    TORBMemTable T;
    T.AddField(QStringLiteral("CHAVE"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("MODELO"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("MODELO_ID"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("NOME"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
    T.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString, 100);
    T.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
    T.Open();
    QRandomGenerator Rng(7);
    const QString Layout = QStringLiteral("Peça;PPH;PPH;5;|Dados;C1;C1;5;|Potenciômetros;S1;S1;6;%;;0;150|")
                               .repeated(3);
    for (int I = 0; I < GMaquinas; ++I) {
      T.Append();
      T.SetValue(0, QStringLiteral("S%1").arg(1000000 + I));
      T.SetValue(1, QStringLiteral("Modelo %1").arg(I % 40));
      T.SetValue(2, I % 3 ? QString() : QStringLiteral("M%1").arg(I % 40));
      T.SetValue(3, QStringLiteral("Máquina %1").arg(I));
      QByteArray Foto(2500 + int(Rng.bounded(1000)), Qt::Uninitialized);
      for (char &C : Foto)
        C = char(Rng.generate());
      T.SetValue(4, Foto);
      T.SetValue(5, QString::number(I % 17));
      T.SetValue(6, Layout);
      T.Post();
    }
    return T.SaveToBinary();
  }();
  return CBytes;
}

void BM_LoadMachineFile(benchmark::State &AState) {
  const QByteArray &B = Arquivo();
  for (auto _ : AState) {
    TORBMemTable T;
    T.LoadFromBinary(B);
    benchmark::DoNotOptimize(T.RecordCount());
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * B.size());
}

// Baseline: a deep copy of the same bytes (allocation plus one pass), nothing parsed.
void BM_CopyBytes(benchmark::State &AState) {
  const QByteArray &B = Arquivo();
  for (auto _ : AState) {
    QByteArray C(B.size(), Qt::Uninitialized);
    std::memcpy(C.data(), B.constData(), size_t(B.size()));
    benchmark::DoNotOptimize(C.data());
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * B.size());
}

BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMachineFile)->Unit(benchmark::kMillisecond);

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> FTimes, FCpu;
  void ReportRuns(const std::vector<Run> &ARuns) override {
    for (const Run &R : ARuns)
      if (R.run_type == Run::RT_Iteration) {
        FTimes[R.benchmark_name()] = R.GetAdjustedRealTime();
        FCpu[R.benchmark_name()] = R.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(ARuns);
  }
};

// In the child: the file read into memory, then loaded; peaks before and after the load.
int Carregar(const char *AArquivo) {
  QFile F(QString::fromLocal8Bit(AArquivo));
  if (!F.open(QIODevice::ReadOnly))
    return 1;
  const QByteArray B = F.readAll();
  const long Antes = PicoKB();
  TORBMemTable T;
  T.LoadFromBinary(B);
  std::printf("%ld %ld %d\n", Antes, PicoKB(), T.RecordCount());
  return 0;
}
} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--carregar") == 0)
    return Carregar(argv[2]);
  for (int I = 1; I + 1 < argc; ++I)
    if (std::strcmp(argv[I], "--maquinas") == 0) {
      GMaquinas = std::atoi(argv[I + 1]);
      for (int K = I; K + 2 <= argc; ++K)
        argv[K] = argv[K + 2];
      argc -= 2;
      break;
    }
  benchmark::Initialize(&argc, argv);
  const QByteArray &B = Arquivo();
  std::printf("machine file: %d machines, %.1f MB\n", GMaquinas, B.size() / 1048576.0);
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("mtbMaquinas.xml"));
  {
    QFile F(Path);
    F.open(QIODevice::WriteOnly);
    F.write(B);
  }
  const std::string Cmd = std::string(argv[0]) + " --carregar '" + Path.toStdString() + "'";
  if (FILE *P = popen(Cmd.c_str(), "r")) {
    long Antes = 0, Depois = 0;
    int Linhas = 0;
    if (std::fscanf(P, "%ld %ld %d", &Antes, &Depois, &Linhas) == 3)
      std::printf("one load in a fresh process: %d rows, peak resident %.1f MB before the load "
                  "(file in memory), %.1f MB after: the load added %.2f x the file's size\n",
                  Linhas, Antes / 1024.0, Depois / 1024.0, (Depois - Antes) * 1024.0 / B.size());
    pclose(P);
  }
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  for (auto *T : {&Reporter.FTimes, &Reporter.FCpu})
    if (T->count("BM_CopyBytes") && T->count("BM_LoadMachineFile"))
      std::printf("ratio load / copy of the same bytes (%s time): %.2f\n",
                  T == &Reporter.FTimes ? "real" : "CPU",
                  (*T)["BM_LoadMachineFile"] / (*T)["BM_CopyBytes"]);
  benchmark::Shutdown();
  return 0;
}
