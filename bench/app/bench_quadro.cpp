// The shop-floor board with 1 000 machines, offscreen, against the machine list in the same
// run: the longest event-loop stall while device-stream messages arrive at 100 000 a second
// (goal for the board: 50 ms at most), and one full repaint of the screen.
//
// Each screen is shown on its own (the list in its phone column, the board on a 1920 x 1000
// area) and handed to the dispatch as the main window does while it is the current screen.
// Figures are ratios board / list of the same run: the machine's other load moves both.
#include "IORBScreens.h"
#include "UDM.h"
#include "UFormMaquinaLista.h"
#include "ORBFMXMaquina.h"
#include "UFormQuadro.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class THost : public IORBScreenHost {
public:
  IORBMachineListScreen *Tela = nullptr;
  IORBDashboardScreen *CurrentDashboard() override { return nullptr; }
  IORBMachineListScreen *CurrentMachineList() override { return Tela; }
  IORBSettingsScreen *CurrentSettings() override { return nullptr; }
  void StatusConnecting() override {}
  void ExclusaoNaoGravada(const QString &, const QString &) override {}
};

struct TCenario {
  QTemporaryDir Dir;
  std::unique_ptr<TDataModulePrincipal> DM;
  THost Host;
  std::unique_ptr<TFormMaquinaLista> Lista;
  std::unique_ptr<TFormQuadro> Quadro;
  QWidget JanelaLista, JanelaQuadro;
  std::vector<QString> Seriais;

  explicit TCenario(int AN) {
    DM = std::make_unique<TDataModulePrincipal>(nullptr, Dir.filePath(QStringLiteral("maq.xml")));
    DM->TimerConexao->stop(); // no broker here
    for (int i = 1; i < AN; ++i) {
      auto *m = new TMaquina;
      m->SetSerial(QStringLiteral("%1A%2").arg(QLatin1Char("MSPTABC"[i % 7])).arg(i, 6, 10, QLatin1Char('0')));
      m->SetNome(QStringLiteral("Machine %1 %2").arg(i).arg(i % 3 ? "lathe" : "mill"));
      DM->MaquinaAdicionar(m);
    }
    int i = 0;
    for (const auto &m : DM->Maquinas()) {
      m->SetStatus(i++ % 4 == 0 ? QStringLiteral("STOPPED") : QStringLiteral("ACTIVE"));
      Seriais.push_back(m->Serial());
    }
    DM->SetScreenHost(&Host);
    Lista = std::make_unique<TFormMaquinaLista>();
    (new QVBoxLayout(&JanelaLista))->addWidget(Lista->layPrincipal);
    JanelaLista.resize(420, 760);
    Quadro = std::make_unique<TFormQuadro>();
    (new QVBoxLayout(&JanelaQuadro))->addWidget(Quadro->layPrincipal);
    JanelaQuadro.layout()->setContentsMargins(0, 0, 0, 0);
    JanelaQuadro.resize(1920, 1000);
    Lista->DoRefresh();
    Quadro->DoRefresh();
  }
  ~TCenario() { DM->SetScreenHost(nullptr); }

  // Shows one screen and lets its first paint (fonts, backing store) happen.
  void Mostrar(bool AQuadro) {
    JanelaLista.setVisible(!AQuadro);
    JanelaQuadro.setVisible(AQuadro);
    Host.Tela = AQuadro ? static_cast<IORBMachineListScreen *>(Quadro.get()) : Lista.get();
    Esperar(300);
  }

  struct TStall {
    double Pior = 0, P99 = 0, Mensagens = 0;
  };
  // 100 device-stream lines every millisecond for one second; the gaps between two feeder
  // ticks are the event loop's stalls.
  TStall Fluxo() {
    const QString topico = QStringLiteral("/IoT/") + DM->Fdevice_id;
    std::vector<double> intervalos;
    TStall r;
    QElapsedTimer total, passo;
    QTimer feeder;
    feeder.setInterval(1);
    QObject::connect(&feeder, &QTimer::timeout, &feeder, [&] {
      if (passo.isValid()) {
        intervalos.push_back(passo.nsecsElapsed() / 1e6);
        r.Pior = std::max(r.Pior, intervalos.back());
      }
      passo.start();
      for (int k = 0; k < 100; ++k) {
        const QString &serial = Seriais[QRandomGenerator::global()->bounded(quint32(Seriais.size()))];
        const int st = int(QRandomGenerator::global()->bounded(3)) - 1;
        DM->MQTTClientPublishReceived(nullptr, 0, QStringLiteral("STATUS|%1|%2").arg(serial).arg(st).toUtf8(),
                                      topico);
        ++r.Mensagens;
      }
    });
    total.start();
    feeder.start();
    while (total.elapsed() < 1000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    feeder.stop();
    std::sort(intervalos.begin(), intervalos.end());
    r.P99 = intervalos.empty() ? 0 : intervalos[intervalos.size() * 99 / 100];
    return r;
  }
};

// The list, then the board, then again both: the worst of each.
void BM_StreamStall(benchmark::State &AState) {
  TCenario c(int(AState.range(0)));
  TCenario::TStall lista, quadro;
  for (auto _ : AState) {
    for (int volta = 0; volta < 2; ++volta)
      for (const bool q : {false, true}) {
        c.Mostrar(q);
        const TCenario::TStall s = c.Fluxo();
        TCenario::TStall &d = q ? quadro : lista;
        d.Pior = std::max(d.Pior, s.Pior);
        d.P99 = std::max(d.P99, s.P99);
        d.Mensagens += s.Mensagens;
      }
  }
  AState.counters["board_max_stall_ms"] = quadro.Pior;
  AState.counters["list_max_stall_ms"] = lista.Pior;
  AState.counters["max_ratio"] = lista.Pior > 0 ? quadro.Pior / lista.Pior : 0;
  AState.counters["board_p99_gap_ms"] = quadro.P99;
  AState.counters["list_p99_gap_ms"] = lista.P99;
  AState.counters["board_msgs_per_s"] = quadro.Mensagens / 2;
  AState.counters["list_msgs_per_s"] = lista.Mensagens / 2;
}

// One full repaint of what each screen shows (the board: 1920 x 1000 of tiles).
void BM_Repaint(benchmark::State &AState) {
  TCenario c(1000);
  const bool q = AState.range(0) == 1;
  c.Mostrar(q);
  QWidget *vp = q ? c.Quadro->Vista()->viewport() : c.Lista->ListBox->viewport();
  for (auto _ : AState)
    vp->repaint();
  AState.SetLabel(q ? "board" : "list");
}
} // namespace

BENCHMARK(BM_StreamStall)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
