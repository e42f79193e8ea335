// Inbound dispatch throughput with 1 000 and 10 000 registered machines, no broker: the
// handler is called directly. Lookups must not grow with the number of machines, so the
// 10k figures should match the 1k ones.
#include "ORBMemTable.h"
#include "UDM.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir *gDir = nullptr;

// A machine file with N rows, loaded by the data module the way a real start does.
std::unique_ptr<TDataModulePrincipal> ComMaquinas(int AN) {
  TORBMemTable t;
  t.AddField("CHAVE", TORBDataType::AnsiString, 100);
  t.AddField("NOME", TORBDataType::AnsiString, 100);
  t.Open();
  for (int i = 0; i < AN; ++i) {
    t.Append();
    t.SetValue("CHAVE", QStringLiteral("S%1").arg(i));
    t.SetValue("NOME", QStringLiteral("Machine %1").arg(i));
    t.Post();
  }
  const QString arq = gDir->filePath(QStringLiteral("m%1.xml").arg(AN));
  QFile f(arq);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(t.SaveToBinary());
  f.close();
  auto dm = std::make_unique<TDataModulePrincipal>(nullptr, arq);
  dm->TimerConexao->stop();
  return dm;
}

void BM_DeviceStream(benchmark::State &AState) {
  const int n = int(AState.range(0));
  auto dm = ComMaquinas(n);
  const QString topic = QStringLiteral("/IoT/") + dm->Fdevice_id;
  std::vector<QByteArray> payloads;
  for (int i = 0; i < 4096; ++i)
    payloads.push_back(QStringLiteral("STATUS|S%1|%2").arg((i * 7919) % n).arg(i % 3 - 1).toUtf8());
  size_t k = 0;
  for (auto _ : AState) {
    dm->MQTTClientPublishReceived(nullptr, 0, payloads[k++ & 4095], topic);
  }
  AState.SetItemsProcessed(AState.iterations());
}

void BM_Dados(benchmark::State &AState) {
  const int n = int(AState.range(0));
  auto dm = ComMaquinas(n);
  std::vector<QString> topics;
  std::vector<QByteArray> payloads;
  for (int i = 0; i < 4096; ++i) {
    topics.push_back(QStringLiteral("/IoT/S%1/DADOS").arg((i * 7919) % n));
    payloads.push_back(QStringLiteral("_RPM|%1").arg(i).toUtf8());
  }
  size_t k = 0;
  for (auto _ : AState) {
    const size_t i = k++ & 4095;
    dm->MQTTClientPublishReceived(nullptr, 0, payloads[i], topics[i]);
  }
  AState.SetItemsProcessed(AState.iterations());
}
// Start-up with a populated registry: every machine's retained photo arrives once, then the
// list is written.
void BM_FotoDeCadaMaquina(benchmark::State &AState) {
  const int n = int(AState.range(0));
  auto dm = ComMaquinas(n);
  QImage img(64, 64, QImage::Format_ARGB32);
  img.fill(Qt::darkCyan);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  const QByteArray payload = png.toBase64();
  for (auto _ : AState) {
    for (int i = 0; i < n; ++i)
      dm->MQTTClientPublishReceived(nullptr, 0, payload, QStringLiteral("/IoT/S%1/FOTO").arg(i));
    dm->MaquinaListaSalvar(); // the one write the gathered save makes
  }
  AState.SetItemsProcessed(AState.iterations() * n);
}
} // namespace

BENCHMARK(BM_FotoDeCadaMaquina)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeviceStream)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Dados)->Arg(1000)->Arg(10000);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  gDir = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
