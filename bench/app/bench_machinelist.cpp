// The machine list with 1 000 and 10 000 machines, offscreen: start-up to the first painted
// list and resident memory (each in a fresh process that runs this program again), full
// rebuild, in-place refresh of every card, one filter keystroke, and the longest event-loop
// stall while device-stream messages arrive at a high rate with the list showing.
//
// The machine file is the one a client writes after following a simulated fleet: serials of
// every layout kind in turn, layouts and photos per machine or per model (machines of one
// model carry the same picture bytes), and the default machine with the default picture.
// Compare the 10 000-machine figures with the 1 000-machine ones of the same run.
#include "ORBFMXMainLayout.h"
#include "ORBMemTable.h"
#include "UDM.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {
QString GProgram; // this executable, run again for the start-up figures

QByteArray Png(const QImage &AImg) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  AImg.save(&buf, "PNG");
  return b;
}

// A small distinct picture per seed, the size the simulated cloud sends.
QByteArray FotoPng(quint32 ASeed) {
  QImage img(96, 72, QImage::Format_ARGB32);
  img.fill(QColor::fromHsv(int(ASeed * 37 % 360), 40, 235));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromHsv(int(ASeed * 91 % 360), 160, 170));
  p.drawRoundedRect(QRectF(20 + ASeed % 11, 14, 50, 48), 4, 4);
  p.drawEllipse(QPointF(60, 28 + ASeed % 7), 4, 4);
  p.end();
  return Png(img);
}

const char *const KLayouts[] = {
    "Dados;C1;C1;5;|Dados;HORIMETRO;Horimetro;5;|Peça;PPH;PPH;5;|Peça;PPD;PPD;5;|Peça;IEP;IEP;5;|"
    "Peça;MPPH;Velocidade;5;/hr",
    "Potenciômetros;_FEED;Avanço;1;%|Potenciômetros;_SPINDLE;Spindle;2;%|Potenciômetros;_RAPID;Rápido;3;%|"
    "Produção;PECAS;Peças;5;|Produção;PROGRAMA;Programa;5;|Produção;CARGA;Carga;4;|Alarmes;ALARMES;Alarmes;6;"
    "|"
    "Estados;STATUSPIE;Estados;7;;1|Spindle;RPM;Rotação;10;rpm;0;0;12000;10|Carga;CARGALIVE;Carga;11;%;0;0;0;"
    "60;0",
    "Eixo;TEMP;Temperatura;10;°C;0;0;120;10|Dados;HORAS;Horas trabalhadas;5;h|Dados;CARGA;Carga;4;|"
    "Turnos;TURNOS;Turnos;8;;1|Avanço;FEEDLINE;Avanço;9;;0|Alarmes;FILAALARME;Alarmes;6;",
};

// The machine file with AN machines (the default one first), written once per size.
QString ArquivoMaquinas(int AN) {
  static QTemporaryDir dir;
  static std::map<int, QString> feitos;
  if (feitos.count(AN))
    return feitos[AN];
  TORBMemTable t;
  for (const char *c : {"CHAVE", "MODELO", "MODELO_ID", "NOME"})
    t.AddField(QLatin1String(c), TORBDataType::AnsiString, 100);
  t.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
  t.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString, 100);
  t.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
  t.Open();
  const auto linha = [&t](const QString &ASerial, const QString &ANome, const QString &AModelo,
                          const QString &AModeloId, const QByteArray &AFoto, const char *ALayout) {
    t.Append();
    t.SetValue(QStringLiteral("CHAVE"), ASerial);
    t.SetValue(QStringLiteral("MODELO"), AModelo);
    t.SetValue(QStringLiteral("MODELO_ID"), AModeloId);
    t.SetValue(QStringLiteral("NOME"), ANome);
    t.SetValue(QStringLiteral("FOTO"), AFoto);
    t.SetValue(QStringLiteral("FOTO_VERSAO"), QStringLiteral("1"));
    t.SetValue(QStringLiteral("LAYOUT"), QString::fromUtf8(ALayout));
    t.Post();
  };
  QFile padrao(QStringLiteral(":/pictures/MAQ_PADRAO.png"));
  padrao.open(QIODevice::ReadOnly);
  linha(QStringLiteral("TC9MYVUY"), QStringLiteral("MAZAK_blocoA"), QStringLiteral("Padrão"), QString(),
        padrao.readAll(), KLayouts[0]);
  const int modelos = qMax(4, AN / 50);
  std::vector<QByteArray> fotosModelo(static_cast<size_t>(modelos));
  for (int i = 1; i < AN; ++i) {
    const char tipo = "MSPTABC"[i % 7];
    const QString serial = QStringLiteral("%1A%2").arg(QLatin1Char(tipo)).arg(i, 6, 10, QLatin1Char('0'));
    const QString nome = QStringLiteral("Machine %1 %2").arg(i).arg(i % 3 ? "lathe" : "mill");
    if (tipo == 'M' || tipo == 'S' || tipo == 'P') { // picture per machine
      linha(serial, nome, QStringLiteral("Sensor IoT"), QString(), FotoPng(quint32(i)),
            KLayouts[tipo == 'P' ? i % 3 : 0]);
    } else { // picture and layout per model
      const int mod = i % modelos;
      if (fotosModelo[size_t(mod)].isEmpty())
        fotosModelo[size_t(mod)] = FotoPng(quint32(100000 + mod));
      linha(serial, nome, QStringLiteral("Centro de usinagem %1").arg(mod),
            QStringLiteral("MOD%1").arg(mod, 4, 10, QLatin1Char('0')), fotosModelo[size_t(mod)],
            KLayouts[mod % 3]);
    }
  }
  const QString caminho = dir.filePath(QStringLiteral("maq_%1.xml").arg(AN));
  QFile f(caminho);
  f.open(QIODevice::WriteOnly);
  f.write(t.SaveToBinary());
  return feitos[AN] = caminho;
}

// Resident memory now and at its peak, in MB.
std::pair<double, double> Memoria() {
  QFile f(QStringLiteral("/proc/self/status"));
  f.open(QIODevice::ReadOnly);
  double rss = 0, pico = 0;
  for (const QByteArray &l : f.readAll().split('\n')) {
    if (l.startsWith("VmRSS:"))
      rss = l.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    if (l.startsWith("VmHWM:"))
      pico = l.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  }
  return {rss, pico};
}

// Whether AWidget is the machine list's viewport or inside it.
bool NaLista(QObject *AWidget) {
  for (QObject *o = AWidget; o; o = o->parent())
    if (qobject_cast<QAbstractScrollArea *>(o) && o->objectName() == QLatin1String("ListBox"))
      return true;
  return false;
}

// The child process: starts as the program does (data module, main window, show) and prints
// when the list was first painted, then its memory once the lamps have lit.
int Inicio(int argc, char **argv, const QString &AArquivo) {
  QElapsedTimer relogio;
  relogio.start();
  QApplication app(argc, argv);
  const qint64 tApp = relogio.elapsed();
  QTemporaryDir dir;
  auto dm = std::make_unique<TDataModulePrincipal>(nullptr, AArquivo);
  dm->TimerConexao->stop(); // no broker here
  const qint64 tDM = relogio.elapsed();
  auto janela = std::make_unique<TFormPrincipal>(dir.filePath(QStringLiteral("b.ini")));
  janela->resize(420, 760);
  const qint64 tJanela = relogio.elapsed();
  qint64 tPintura = -1;
  struct TFiltro : QObject {
    std::function<void()> Pintou;
    bool eventFilter(QObject *AObj, QEvent *AEvent) override {
      if (AEvent->type() == QEvent::Paint && Pintou && NaLista(AObj))
        QTimer::singleShot(0, qApp, std::exchange(Pintou, nullptr)); // once the paint is done
      return false;
    }
  } filtro;
  filtro.Pintou = [&] {
    tPintura = relogio.elapsed();
    auto *l = qobject_cast<TFormMaquinaLista *>(janela->tbcPrincipal->ActualForm());
    std::printf("pintado %lld app %lld dm %lld janela %lld linhas %lld\n", tPintura, tApp, tDM - tApp,
                tJanela - tDM, l ? qint64(l->SeriaisVisiveis().size()) : -1LL);
    std::fflush(stdout);
    QTimer::singleShot(1500, qApp, [] {
      const auto [rss, pico] = Memoria();
      std::printf("memoria %.1f %.1f\n", rss, pico);
      std::fflush(stdout);
      qApp->quit();
    });
  };
  app.installEventFilter(&filtro);
  janela->show();
  return app.exec();
}

// Start-up to the first painted list, measured from outside: from starting the process to
// reading its "painted" line; and its resident memory 1.5 s later.
void BM_Inicio(benchmark::State &AState) {
  const QString arquivo = ArquivoMaquinas(int(AState.range(0)));
  std::vector<double> pintura, carga, janela, rss, pico;
  for (auto _ : AState) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(GProgram, {QStringLiteral("--inicio"), arquivo});
    double pintou = -1;
    while (p.state() != QProcess::NotRunning || p.canReadLine()) {
      if (!p.canReadLine() && !p.waitForReadyRead(20000))
        break;
      while (p.canReadLine()) {
        const QList<QByteArray> c = p.readLine().trimmed().split(' ');
        if (c.value(0) == "pintado") {
          pintou = t.nsecsElapsed() / 1e6;
          carga.push_back(c.value(5).toDouble());
          janela.push_back(c.value(7).toDouble());
        } else if (c.value(0) == "memoria") {
          rss.push_back(c.value(1).toDouble());
          pico.push_back(c.value(2).toDouble());
        }
      }
    }
    p.waitForFinished();
    if (pintou < 0) {
      AState.SkipWithError("the child never painted the list");
      return;
    }
    pintura.push_back(pintou);
    AState.SetIterationTime(pintou / 1000);
  }
  const auto mediana = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  AState.counters["first_paint_ms"] = mediana(pintura);
  AState.counters["load_ms"] = mediana(carga);    // the data module, reading the file
  AState.counters["window_ms"] = mediana(janela); // the main window, before it is shown
  AState.counters["rss_MB"] = mediana(rss);
  AState.counters["peak_rss_MB"] = mediana(pico);
}

struct TCenario {
  QTemporaryDir Dir;
  std::unique_ptr<TDataModulePrincipal> DM;
  std::unique_ptr<TFormPrincipal> Janela;
  TFormMaquinaLista *Lista = nullptr;

  explicit TCenario(int AN) {
    DM = std::make_unique<TDataModulePrincipal>(nullptr, ArquivoMaquinas(AN));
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

// A full rebuild as after adding or deleting a machine, up to the repainted list.
void BM_Rebuild(benchmark::State &AState) {
  TCenario c(int(AState.range(0)));
  for (auto _ : AState) {
    c.Lista->Invalidar();
    c.Lista->DoRefresh();
    c.Lista->repaint();
    QApplication::processEvents();
  }
  AState.counters["cards"] = double(c.Lista->SeriaisVisiveis().size());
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
  std::vector<QString> seriais;
  for (const auto &m : c.DM->Maquinas())
    seriais.push_back(m->Serial());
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
        const QString &serial = seriais[QRandomGenerator::global()->bounded(quint32(seriais.size()))];
        const int st = int(QRandomGenerator::global()->bounded(3)) - 1;
        c.DM->MQTTClientPublishReceived(nullptr, 0,
                                        QStringLiteral("STATUS|%1|%2").arg(serial).arg(st).toUtf8(), topico);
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

BENCHMARK(BM_Inicio)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_RefreshAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FilterKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StreamStall)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 4 && qstrcmp(argv[1], "--gerar") == 0) { // a machine file to try the program with
    QApplication app(argc, argv);
    QFile::remove(QString::fromLocal8Bit(argv[3]));
    return QFile::copy(ArquivoMaquinas(QByteArray(argv[2]).toInt()), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
  }
  if (argc == 3 && qstrcmp(argv[1], "--inicio") == 0) {
    int n = 1;
    return Inicio(n, argv, QString::fromLocal8Bit(argv[2]));
  }
  QApplication app(argc, argv);
  GProgram = QCoreApplication::applicationFilePath();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
