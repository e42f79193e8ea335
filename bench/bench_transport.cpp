// Data-set list text of a 10 000-row, 8-column table: ConvertToString and ConvertFromString
// against the raw work under them (Base64 decode + zlib inflate of the same text, and
// deflate + Base64 encode of the same binary storage), measured in the same run. Throughput
// counts the bytes of the data-set list text; the ratios are printed at the end.
#include "ORBBase64.h"
#include "ORBFunctions.h"
#include "ORBJsonText.h"
#include "ORBMemTable.h"
#include "ORBZlib.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

const TORBMemTable &Table() {
  static TORBMemTable *T = [] {
    auto *R = new TORBMemTable;
    R->Name = QStringLiteral("qryBench");
    R->AddField(QStringLiteral("ID"), TORBDataType::Int32);
    R->AddField(QStringLiteral("SERIAL"), TORBDataType::AnsiString, 30);
    R->AddField(QStringLiteral("NOME"), TORBDataType::WideString, 100);
    R->AddField(QStringLiteral("VALOR"), TORBDataType::Double);
    R->AddField(QStringLiteral("TOTAL"), TORBDataType::Int64);
    R->AddField(QStringLiteral("ATIVO"), TORBDataType::Boolean);
    R->AddField(QStringLiteral("DATA"), TORBDataType::DateTime);
    R->AddField(QStringLiteral("OBS"), TORBDataType::Memo);
    R->Open();
    const QDateTime Base(QDate(2023, 9, 28), QTime(8, 0));
    for (int I = 0; I < 10000; ++I) {
      R->Append();
      R->SetValue(0, I);
      R->SetValue(1, QStringLiteral("ORB-%1").arg(I * 7919 % 100000, 6, 10, QLatin1Char('0')));
      R->SetValue(2, QStringLiteral("Máquina número %1").arg(I));
      R->SetValue(3, I * 0.37);
      R->SetValue(4, qint64(I) * 1000003);
      R->SetValue(5, I % 3 == 0);
      R->SetValue(6, Base.addSecs(I * 61));
      if (I % 4 == 0)
        R->SetValue(7, QStringLiteral("observação %1").arg(I));
      R->Post();
    }
    return R;
  }();
  return *T;
}

const QString &Text() {
  static const QString S = TORBFDTransport::ConvertToString(Table());
  return S;
}

void SetBytes(benchmark::State &AState) {
  AState.SetBytesProcessed(int64_t(AState.iterations()) * Text().size());
}

void BM_ConvertToString(benchmark::State &AState) {
  for (auto _ : AState)
    benchmark::DoNotOptimize(TORBFDTransport::ConvertToString(Table()));
  SetBytes(AState);
}

// Baseline of ConvertToString: compress and encode the already-saved binary storage.
void BM_RawDeflateBase64(benchmark::State &AState) {
  const QByteArray Bin = Table().SaveToBinary();
  for (auto _ : AState) {
    const QString Inner = TORBBase64::Encode(TORBZlib::Compress(Bin));
    benchmark::DoNotOptimize(TORBBase64::Encode(Inner.toLatin1()));
  }
  SetBytes(AState);
}

void BM_ConvertFromString(benchmark::State &AState) {
  for (auto _ : AState) {
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, Text());
    benchmark::DoNotOptimize(T.RecordCount());
  }
  SetBytes(AState);
}

// Baseline of ConvertFromString: the two Base64 layers and the inflate, no table.
void BM_RawBase64Inflate(benchmark::State &AState) {
  for (auto _ : AState) {
    const QByteArray Json = TORBBase64::Decode(Text());
    const qsizetype Open = Json.indexOf(":\"") + 2;
    // The JSON string holds its line breaks as "\r\n" escapes; 'r' and 'n' are Base64
    // letters, so they go before decoding, as the JSON reader does.
    QByteArray Inner = Json.mid(Open, Json.lastIndexOf('"') - Open);
    Inner.replace("\\r\\n", "");
    benchmark::DoNotOptimize(TORBZlib::Decompress(TORBBase64::Decode(Inner)));
  }
  SetBytes(AState);
}

BENCHMARK(BM_ConvertToString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDeflateBase64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFromString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBase64Inflate)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each benchmark for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> FTimes, FCpu;
  void ReportRuns(const std::vector<Run> &ARuns) override {
    for (const Run &R : ARuns)
      if (R.run_type == Run::RT_Iteration)
      {
        FTimes[R.benchmark_name()] = R.GetAdjustedRealTime();
        FCpu[R.benchmark_name()] = R.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(ARuns);
  }
};

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("data-set list text: %lld characters, binary storage %lld bytes\n",
              static_cast<long long>(Text().size()),
              static_cast<long long>(Table().SaveToBinary().size()));
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  // CPU time too: on a loaded machine wall time says more about the neighbours than us.
  auto Ratio = [](std::map<std::string, double> &T, const char *ABase, const char *AOurs,
                  const char *AWhat, const char *AClock) {
    if (T.count(ABase) && T.count(AOurs))
      std::printf("ratio %s / %s (%s time): %.2f\n", AWhat, AOurs, AClock, T[ABase] / T[AOurs]);
  };
  for (auto *T : {&Reporter.FTimes, &Reporter.FCpu}) {
    const char *Clock = T == &Reporter.FTimes ? "real" : "CPU";
    Ratio(*T, "BM_RawBase64Inflate", "BM_ConvertFromString", "raw Base64+inflate", Clock);
    Ratio(*T, "BM_RawDeflateBase64", "BM_ConvertToString", "raw deflate+Base64", Clock);
  }
  benchmark::Shutdown();
  return 0;
}
