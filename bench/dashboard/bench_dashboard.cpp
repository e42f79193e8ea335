// The dashboard container, offscreen: routing values without painting into a 60-item layout
// (against storing the same values in a hash, the dispatch's own step), building layouts
// (against the 6-item default layout; alone, and until the first paint), and a burst of 1 000 values into a
// shown dashboard: paints per widget per 16 ms frame and the longest event-loop stall.
#include "CloudSimContent.h"
#include "ORBDashBoardContainner.h"
#include "ORBDesenho.h"
#include "ORBTopicos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <vector>

namespace {

// 60 items of every kind, in groups of a few, as a large machine might have.
QString Layout60() {
  QStringList itens;
  for (int i = 0; i < 60; ++i) {
    const QString g = QStringLiteral("Grupo %1").arg(i / 6);
    const QString k = QStringLiteral("K%1").arg(i);
    switch (i % 12) {
    case 0: itens << g + ";_" + k + ";Avanço;1;%"; break;
    case 1: itens << g + ";" + k + ";Spindle;2;%"; break;
    case 2: itens << g + ";" + k + ";Rápido;3;%"; break;
    case 3: itens << g + ";" + k + ";Temp;12;°C"; break;
    case 4: itens << g + "v;" + k + ";Peças;5;/hr"; break;
    case 5: itens << g + "v;" + k + ";Carga;4;"; break;
    case 6: itens << g + "a;" + k + ";Alarmes;6;"; break;
    case 7: itens << g + ";" + k + ";Estados " + k + ";7;;1"; break;
    case 8: itens << g + ";" + k + ";Turnos " + k + ";8;;1"; break;
    case 9: itens << g + ";" + k + ";Linha " + k + ";9;;0"; break;
    case 10: itens << g + ";" + k + ";Rpm " + k + ";10;rpm;0;0;12000;10"; break;
    case 11: itens << g + ";" + k + ";Live " + k + ";11;%;0;0;0;60;" + QString::number(i % 4); break;
    }
  }
  return itens.join('|');
}

// Two values per key (alternating, so every value changes what the widget shows).
struct TValores {
  std::vector<std::pair<QString, QString>> Lista;
  explicit TValores(int AN) {
    for (int i = 0; i < AN; ++i) {
      const QString k = QStringLiteral("K%1").arg(i);
      for (int v = 0; v < 2; ++v) {
        QString valor;
        switch (i % 12) {
        case 6: valor = v ? QStringLiteral("SPINDLE OVERLOAD") : QStringLiteral("DOOR OPEN"); break;
        case 7:
          valor = QStringLiteral("2024-03-01|2024-03-07|ACTIVE;%1|STOP;25|POWER OFF;10").arg(60 + v);
          break;
        case 8: valor = QStringLiteral("2024-03-01|2024-03-07|Mon;5;3;%1|Tue;8;1;1").arg(2 + v); break;
        case 9: valor = QStringLiteral("2024-03-05|2024-03-05|08h;80|09h;%1|10h;100").arg(95 + v); break;
        default: valor = QString::number(40 + i + v * 12.5, 'f', 1);
        }
        Lista.emplace_back(k, valor);
      }
    }
  }
};

void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_BaselineHashStore(benchmark::State &AState) {
  const TValores valores(60);
  QHash<QString, QString> dados;
  size_t i = 0;
  for (auto _ : AState) {
    const auto &[k, v] = valores.Lista[i++ % valores.Lista.size()];
    dados.insert(k, v.trimmed());
  }
  AState.SetItemsProcessed(AState.iterations());
}

void BM_Routing60(benchmark::State &AState) {
  TORBDashBoardContainnerClaro c; // never shown: routing only, no painting
  c.DefinirEstrutura(Layout60());
  const TValores valores(60);
  size_t i = 0;
  for (auto _ : AState) {
    const auto &[k, v] = valores.Lista[i++ % valores.Lista.size()];
    benchmark::DoNotOptimize(c.SetValue(k, v));
  }
  AState.SetItemsProcessed(AState.iterations());
  QApplication::processEvents(); // let the pacing timer drop its requests
}

// AState.range(0) == 1: the time runs on until the rebuilt dashboard has been laid out and
// painted once (the next paint pass of its window).
void Build(benchmark::State &AState, const QString &ALayout) {
  if (!ORBTopicos::LayoutValido(ALayout))
    AState.SkipWithError("layout does not build");
  TORBDashBoardContainnerClaro c;
  c.resize(420, 760);
  c.show();
  Esperar(50);
  const bool pintar = AState.range(0) == 1;
  for (auto _ : AState) {
    const quint64 passes = ORBQuadro::Passes(&c);
    c.DefinirEstrutura(ALayout);
    if (pintar) {
      QElapsedTimer limite;
      limite.start();
      while (ORBQuadro::Passes(&c) == passes && limite.elapsed() < 500)
        QApplication::processEvents();
    } else {
      AState.PauseTiming();
      QApplication::processEvents(); // layout and paint happen between builds, not measured
      AState.ResumeTiming();
    }
  }
  AState.counters["groups"] = c.Grupos().size();
}

void BM_BuildDefault(benchmark::State &AState) {
  Build(AState, CloudSimContent::DefaultLayout());
}

void BM_BuildLargestSimulator(benchmark::State &AState) {
  QString maior;
  for (int i = 0; i < CloudSimContent::LayoutCount(); ++i)
    if (CloudSimContent::Layout(i).split('|').size() > maior.split('|').size())
      maior = CloudSimContent::Layout(i);
  Build(AState, maior);
}

void BM_BuildSynthetic60(benchmark::State &AState) {
  Build(AState, Layout60());
}

// Records every paint with the pacing's pass it belongs to, and when each pass started.
class TPinturas : public QObject {
public:
  const QWidget *Janela = nullptr;
  std::map<QObject *, std::vector<quint64>> Passes; // per widget: the passes it painted in
  std::map<quint64, qint64> Inicios;                // pass -> start (ns)
  // One value row watched: from a value's arrival to the row's next paint.
  const QObject *Vigiado = nullptr;
  qint64 Chegada = -1;
  std::vector<double> Atrasos; // ms
  void Chegou(const QString &AKey) {
    if (AKey == QLatin1String("K4") && Chegada < 0)
      Chegada = ORBQuadro::RelogioNs();
  }
  bool eventFilter(QObject *AObj, QEvent *AEvent) override {
    if (AEvent->type() != QEvent::Paint)
      return false;
    if (AObj == Vigiado && Chegada >= 0) {
      Atrasos.push_back((ORBQuadro::RelogioNs() - Chegada) / 1e6);
      Chegada = -1;
    }
    const quint64 passe = ORBQuadro::Passes(Janela);
    Passes[AObj].push_back(passe);
    Inicios.emplace(passe, ORBQuadro::InicioUltimoPasso(Janela));
    return false;
  }
  // The most paints of one widget in one pass, and that widget's class.
  std::pair<int, QString> PiorPasse() const {
    int pior = 0;
    QString classe;
    for (const auto &[obj, p] : Passes) {
      std::map<quint64, int> n;
      for (quint64 x : p)
        if (++n[x] > pior) {
          pior = n[x];
          classe = QString::fromLatin1(obj->metaObject()->className());
        }
    }
    return {pior, classe};
  }
  // The shortest time between the starts of two passes (ms).
  double MenorQuadro() const {
    double menor = 1e9;
    qint64 anterior = -1;
    for (const auto &[passe, inicio] : Inicios) {
      if (anterior >= 0)
        menor = std::min(menor, (inicio - anterior) / 1e6);
      anterior = inicio;
    }
    return menor;
  }
};

// 1 000 values for the 60 keys; AState.range(0) == 0: all in one call (one drained batch of
// the broker); 1: ten per millisecond for 100 ms, each its own event, as a steady feed;
// 2: no values (the baseline: the loaded machine's own stalls with the dashboard shown).
// AState.range(1): the window's height, 760 (a phone-sized window) or 4000 (every group on
// screen, so every widget paints).
void BM_Burst1000(benchmark::State &AState) {
  TORBDashBoardContainnerClaro c;
  c.resize(420, int(AState.range(1)));
  c.DefinirEstrutura(Layout60());
  c.show();
  Esperar(200);
  const TValores valores(60);
  TPinturas pinturas;
  double pior = 0;
  int piorPasse = 0;
  double menorQuadro = 1e9;
  QString piorClasse;
  size_t widgets = 0;
  std::vector<double> intervalos;
  for (auto _ : AState) {
    pinturas.Passes.clear();
    pinturas.Inicios.clear();
    pinturas.Janela = &c;
    pinturas.Vigiado = dynamic_cast<QObject *>(c.Controles().value(QStringLiteral("K4")).begin().value());
    pinturas.Chegada = -1;
    qApp->installEventFilter(&pinturas);
    QElapsedTimer total, passo;
    QTimer relogio; // a 1 ms tick: the gap between two ticks is the loop's stall
    relogio.setInterval(1);
    int enviados = 0, tick = 0;
    const bool espalhado = AState.range(0) == 1;
    if (AState.range(0) == 2)
      enviados = 1000;
    QObject::connect(&relogio, &QTimer::timeout, &relogio, [&] {
      if (passo.isValid()) {
        intervalos.push_back(passo.nsecsElapsed() / 1e6);
        pior = qMax(pior, intervalos.back());
      }
      passo.start();
      if (tick++ == 0 && !espalhado && enviados < 1000) {
        for (; enviados < 1000; ++enviados) {
          const auto &[k, v] = valores.Lista[enviados % valores.Lista.size()];
          pinturas.Chegou(k);
          c.SetValue(k, v);
        }
      } else if (espalhado) {
        for (int n = 0; n < 10 && enviados < 1000; ++n, ++enviados) {
          const auto &[k, v] = valores.Lista[enviados % valores.Lista.size()];
          QMetaObject::invokeMethod(
              &c,
              [&c, &pinturas, k, v] {
                pinturas.Chegou(k);
                c.SetValue(k, v);
              },
              Qt::QueuedConnection);
        }
      }
    });
    total.start();
    relogio.start();
    while (total.elapsed() < 300)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    relogio.stop();
    qApp->removeEventFilter(&pinturas);
    const auto [n, classe] = pinturas.PiorPasse();
    if (n > piorPasse) {
      piorPasse = n;
      piorClasse = classe;
    }
    menorQuadro = std::min(menorQuadro, pinturas.MenorQuadro());
    widgets = pinturas.Passes.size();
  }
  // The worst gap is at the mercy of the machine's other load; the 99th percentile is steadier.
  std::sort(intervalos.begin(), intervalos.end());
  AState.counters["max_stall_ms"] = pior;
  AState.counters["p99_gap_ms"] = intervalos.empty() ? 0 : intervalos[intervalos.size() * 99 / 100];
  // A widget paints at most once per pass, and passes start at least a frame apart.
  AState.counters["max_paints_per_pass"] = piorPasse;
  AState.counters["min_frame_ms"] = menorQuadro < 1e9 ? menorQuadro : 0;
  // From a value's arrival to its row's paint.
  auto &atrasos = pinturas.Atrasos;
  std::sort(atrasos.begin(), atrasos.end());
  AState.counters["p99_value_to_paint_ms"] = atrasos.empty() ? 0 : atrasos[atrasos.size() * 99 / 100];
  AState.counters["widgets_painted"] = double(widgets);
  AState.counters["passes"] = double(ORBQuadro::Passes(&c));
  if (piorPasse > 1)
    AState.SetLabel(("worst: " + piorClasse).toStdString());
}

// One full paint of every group of the 60-item layout (into an image), by group class.
void BM_PaintGroups(benchmark::State &AState) {
  TORBDashBoardContainnerClaro c;
  c.resize(420, 4000);
  c.DefinirEstrutura(Layout60());
  c.show();
  Esperar(100);
  const TValores valores(60);
  for (const auto &[k, v] : valores.Lista)
    c.SetValue(k, v);
  std::map<QString, double> porClasse;
  for (auto _ : AState)
    for (TBaseDesenho *g : c.GruposEmOrdem()) {
      QImage img(g->size(), QImage::Format_ARGB32_Premultiplied);
      QElapsedTimer t;
      t.start();
      g->render(&img);
      porClasse[QString::fromLatin1(g->metaObject()->className())] += t.nsecsElapsed() / 1e6;
    }
  for (const auto &[k, v] : porClasse)
    AState.counters[k.toStdString()] = v / double(AState.iterations());
}

} // namespace

BENCHMARK(BM_PaintGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineHashStore);
BENCHMARK(BM_Routing60);
BENCHMARK(BM_BuildDefault)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLargestSimulator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSynthetic60)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Burst1000)->ArgsProduct({{2, 0, 1}, {760, 4000}})->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
