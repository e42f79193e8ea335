// The machine list with 1 000 and 10 000 machines, offscreen: full rebuild, in-place refresh
// of every card, one filter keystroke, and the longest event-loop stall while device-stream
// messages arrive at a high rate with the list showing.
#include "ORBFMXMainLayout.h"
#include "ORBMemTable.h"
#include "UDM.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
// A machine file with AN machines (about half active, a quarter stopped, the rest offline).
QString ArquivoMaquinas(const QTemporaryDir &ADir, int AN) {
  TORBMemTable t;
  t.AddField(QStringLiteral("CHAVE"), TORBDataType::WideString, 100);
  t.AddField(QStringLiteral("NOME"), TORBDataType::WideString, 100);
  t.AddField(QStringLiteral("MODELO"), TORBDataType::WideString, 100);
  t.Open();
  for (int i = 0; i < AN; ++i) {
    t.Append();
    t.SetValue(QStringLiteral("CHAVE"), QStringLiteral("SER%1").arg(i, 6, 10, QLatin1Char('0')));
    t.SetValue(QStringLiteral("NOME"), QStringLiteral("Machine %1 %2").arg(i).arg(i % 3 ? "lathe" : "mill"));
    t.SetValue(QStringLiteral("MODELO"), QStringLiteral("Model %1").arg(i % 17));
    t.Post();
  }
  const QString caminho = ADir.filePath(QStringLiteral("maq_%1.bin").arg(AN));
  QFile f(caminho);
  f.open(QIODevice::WriteOnly);
  f.write(t.SaveToBinary());
  return caminho;
}

struct TCenario {
  QTemporaryDir Dir;
  std::unique_ptr<TDataModulePrincipal> DM;
  std::unique_ptr<TFormPrincipal> Janela;
  TFormMaquinaLista *Lista = nullptr;

  explicit TCenario(int AN) {
    DM = std::make_unique<TDataModulePrincipal>(nullptr, ArquivoMaquinas(Dir, AN));
    DM->TimerConexao->stop();
    int i = 0;
    for (const auto &m : DM->Maquinas())
      m->SetStatus(i++ % 4 == 0 ? QStringLiteral("STOPPED") : QStringLiteral("ACTIVE"));
    Janela = std::make_unique<TFormPrincipal>(Dir.filePath(QStringLiteral("b.ini")));
    Janela->resize(420, 760);
    Janela->show();
    // Let the first paint (fonts, backing store) happen before anything is measured.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    Janela->tmrStatus->stop();
    Janela->modalCarregando->hide();
    Lista = qobject_cast<TFormMaquinaLista *>(Janela->tbcPrincipal->ActualForm());
  }
};

void BM_Rebuild(benchmark::State &AState) {
  TCenario c(int(AState.range(0)));
  for (auto _ : AState) {
    c.Lista->Invalidar();
    c.Lista->DoRefresh();
    QApplication::processEvents();
  }
  AState.counters["cards"] = c.Lista->SeriaisVisiveis().size();
}

void BM_RefreshAll(benchmark::State &AState) {
  TCenario c(int(AState.range(0)));
  for (auto _ : AState) {
    c.Lista->DoRefresh();
    QApplication::processEvents();
  }
}

void BM_FilterKeystroke(benchmark::State &AState) {
  TCenario c(int(AState.range(0)));
  int i = 0;
  for (auto _ : AState) {
    c.Lista->edtPesquisar->setText(i++ % 2 ? QStringLiteral("lat") : QStringLiteral("la"));
    QApplication::processEvents();
  }
}

// Feeds 100 device-stream lines every millisecond for one second and records the gaps between
// two feeder ticks (the event loop's stalls) and the messages applied.
// AState.range(1) == 0: the same feed with no screen registered (the dispatch's own cost).
void BM_StreamStall(benchmark::State &AState) {
  const int n = int(AState.range(0));
  TCenario c(n);
  if (AState.range(1) == 0)
    c.DM->SetScreenHost(nullptr);
  const QString topico = QStringLiteral("/IoT/") + c.DM->Fdevice_id;
  double pior = 0;
  qint64 mensagens = 0;
  std::vector<double> intervalos;
  for (auto _ : AState) {
    QElapsedTimer total, passo;
    QTimer feeder;
    feeder.setInterval(1);
    QObject::connect(&feeder, &QTimer::timeout, &feeder, [&] {
      if (passo.isValid()) {
        intervalos.push_back(passo.nsecsElapsed() / 1e6);
        pior = qMax(pior, intervalos.back());
      }
      passo.start();
      for (int k = 0; k < 100; ++k) {
        const int i = int(QRandomGenerator::global()->bounded(n));
        const int st = int(QRandomGenerator::global()->bounded(3)) - 1;
        const QByteArray linha =
            QStringLiteral("STATUS|SER%1|%2").arg(i, 6, 10, QLatin1Char('0')).arg(st).toUtf8();
        c.DM->MQTTClientPublishReceived(nullptr, 0, linha, topico);
        ++mensagens;
      }
    });
    total.start();
    feeder.start();
    while (total.elapsed() < 1000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    feeder.stop();
  }
  // The worst gap is at the mercy of the machine's other load; the 99th percentile is steadier.
  std::sort(intervalos.begin(), intervalos.end());
  AState.counters["max_stall_ms"] = pior;
  AState.counters["p99_gap_ms"] = intervalos.empty() ? 0 : intervalos[intervalos.size() * 99 / 100];
  AState.counters["msgs_per_s"] = benchmark::Counter(double(mensagens), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_Rebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_RefreshAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FilterKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StreamStall)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
