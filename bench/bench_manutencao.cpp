// The maintenance work that runs on the GUI thread without the network: signing a 100 KB
// photo upload, and a 200-row schedule reply read into records and ordered. Each is printed
// with its absolute time and against a baseline measured in the same run: the SHA-256 of the
// same 100 KB (the part of signing that cannot be avoided), and reading the same reply into
// a table alone.
#include "ORBFunctions.h"
#include "ORBMemTable.h"
#include "ORBSigV4.h"
#include "UClasseManutencao.h"

#include <QCryptographicHash>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {
// Built once and kept in a static: 100 KB of bytes that depend only on their index, so every run
// hashes and signs the same content. The first call comes inside the first timed iteration, so
// only that iteration pays for building it.
const QByteArray &Foto() {
  static const QByteArray F = [] {
    QByteArray B(100 * 1024, '\0');
    for (int I = 0; I < B.size(); ++I)
      B[I] = char(I * 131 + I / 7);
    return B;
  }();
  return F;
}

// A 200-row reply of the schedule select, as the cloud sends it.
const QString &Resposta() {
  // Built once, like the photo, by filling a table and converting it to the text the reply travels
  // as. Readers then parse this same string on every iteration.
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
    for (int I = 0; I < 200; ++I) {
      T.Append();
      T.SetValue(0, "TC9MYVUY");
      T.SetValue(1, QStringLiteral("EQ-TC9MYVUY-M%1").arg(I));
      T.SetValue(2, QStringLiteral("Descrição do item %1").arg(I));
      T.SetValue(3, QStringLiteral("Item %1").arg(I));
      // Every third row (I = 0, 3, 6…) is in hours, and the others are in days, so the ordering
      // sees both kinds.
      T.SetValue(4, I % 3 == 0 ? "Em horas" : "Em dias");
      // The quantity goes in as text. For example, I = 11 gives 10 + 407 % 400 = 17, which is
      // "17.00".
      T.SetValue(5, QStringLiteral("%1.00").arg(10 + I * 37 % 400));
      // Rows 0, 10, 20… get no last date, and field 6 is never set, so the reply carries empty
      // dates. For example, I = 13 gives 2023-01-01 plus 169 days.
      if (I % 10 != 0)
        T.SetValue(7, QDate(2023, 1, 1).addDays(I * 13 % 365));
      T.SetValue(8, 30);
      T.SetValue(9, 4.5 + I % 7);
      T.Post();
    }
    return TORBFDTransport::ConvertToString(T);
  }();
  return S;
}

void BM_Sha256_100KB(benchmark::State &AState) {
  for (auto _ : AState)
    benchmark::DoNotOptimize(QCryptographicHash::hash(Foto(), QCryptographicHash::Sha256));
}

void BM_Assinar_100KB(benchmark::State &AState) {
  // The timestamp is taken once, so every iteration signs the same request. The signer, the
  // request and the payload's SHA-256 are all built inside the loop, so their cost is part of the
  // measured time.
  const QDateTime Agora = QDateTime::currentDateTimeUtc();
  for (auto _ : AState) {
    TORBSigV4 S("S3RVER", "S3RVER", "us-east-1");
    TORBSigV4::TPedido P{"PUT",
                         "/orbiot-fotos/0K3ABCDEFGHJKLM",
                         {},
                         {{"host", "127.0.0.1:4569"},
                          {"content-type", "image/png"},
                          {"x-amz-acl", "private"},
                          {"x-amz-meta-Content-type", "text/xml"}},
                         TORBSigV4::Sha256Hex(Foto())};
    benchmark::DoNotOptimize(S.Assinar(P, Agora));
  }
}

// This is the baseline: the reply is only parsed into a table.
void BM_RespostaSoTabela(benchmark::State &AState) {
  for (auto _ : AState) {
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, Resposta());
    benchmark::DoNotOptimize(T.RecordCount());
  }
}

// This does the same parse as the baseline, then builds one record per row and orders them. Its
// excess over BM_RespostaSoTabela is the record building and the sort.
void BM_ProgramacaoResposta200(benchmark::State &AState) {
  for (auto _ : AState) {
    TORBMemTable T;
    TORBFDTransport::ConvertFromString(T, Resposta());
    QList<TManutencaoProgramada> L;
    L.reserve(T.RecordCount());
    for (bool Ok = T.First(); Ok; Ok = T.Next())
      L.append(TManutencaoProgramada::CreateFromDataSet(&T));
    TManutencaoProgramada::Ordenar(L);
    benchmark::DoNotOptimize(L.size());
  }
}

BENCHMARK(BM_Sha256_100KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Assinar_100KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RespostaSoTabela)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramacaoResposta200)->Unit(benchmark::kMicrosecond);

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> FCpu;
  // Only per-iteration runs are stored, so aggregate rows from repetitions cannot overwrite them.
  // CPU time is kept because wall-clock time also counts other processes.
  void ReportRuns(const std::vector<Run> &ARuns) override {
    for (const Run &R : ARuns)
      if (R.run_type == Run::RT_Iteration)
        FCpu[R.benchmark_name()] = R.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(ARuns);
  }
};
} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  auto &T = Reporter.FCpu;
  // A ratio is printed only when both of its runs took place, since a benchmark filter may drop
  // either one. Times are in microseconds, the unit set at registration, so dividing by 1000 gives
  // milliseconds.
  if (T.count("BM_Assinar_100KB") && T.count("BM_Sha256_100KB"))
    std::printf(
        "signing 100 KB: %.3f ms, %.2f x Qt's portable SHA-256 of the same bytes (goal: at most 1 ms)\n",
        T["BM_Assinar_100KB"] / 1000, T["BM_Assinar_100KB"] / T["BM_Sha256_100KB"]);
  if (T.count("BM_ProgramacaoResposta200") && T.count("BM_RespostaSoTabela"))
    std::printf("200-row schedule reply read, built and ordered: %.3f ms, %.2f x reading the table alone "
                "(goal: at most 30 ms)\n",
                T["BM_ProgramacaoResposta200"] / 1000,
                T["BM_ProgramacaoResposta200"] / T["BM_RespostaSoTabela"]);
  benchmark::Shutdown();
  return 0;
}
