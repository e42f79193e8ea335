// A timed driver for the machine dashboard on a private broker, offscreen:
//
// 1. Flood: one machine's dashboard showing while a device-stream flood to 1 000 other
//    registered machines runs as fast as the broker delivers it (the publisher stays at most
//    a few thousand messages ahead of mosquitto_sub, the reference subscriber on the same
//    broker). Reported: the client's rate over mosquitto_sub's (goal >= 0.9), the GUI
//    thread's CPU per message, and, for DADOS values of the shown machine sent every 50 ms
//    meanwhile (argument 2), the time from their arrival (stamped by a listener thread in
//    this process) to the paint of their widget: 50th and 99th percentiles (goal p99 <=
//    16 ms), against the same measure without a flood, the baseline of the run. The flood
//    runs twice: with the broker and the flood's publisher at the client's CPU priority (all
//    on one machine: on a small one they take the client's CPU), then at the lowest priority,
//    as a broker on another host would leave the client its CPU.
// 2. Reconnect storm: the broker restarts; INFO with a new version, a new photo and the
//    layout wait retained; the client's reconnection brings them all with the connection
//    event. Reported: the builds it cost (goal 1).
//
// The window paints at most once per 16 ms frame: values that come faster than frames wait
// up to a frame behind the previous paint, so at 10 ms the wait alone reaches 16 ms.
//
// Usage: bench_dashscreen [flood seconds, default 8] [ms between DADOS values, default 50]
#include "ORBDashBoardContainner.h"
#include "ORBDeploy.h"
#include "ORBFMXMainLayout.h"
#include "ORBMemTable.h"
#include "ORBTestBroker.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormPrincipal.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mosquitto.h>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {
using TRelogio = std::chrono::steady_clock;
constexpr int KOutras = 1000;
const QString KSerial = QStringLiteral("PBENCH01");
const QString KLayout = QStringLiteral(
    "Bench;SEQ;Sequência;5;|Produção;PECAS;Peças;5;|Produção;CARGA;Carga;4;|Potenciômetros;_FEED;Avanço;1;%|"
    "Potenciômetros;_SPINDLE;Spindle;2;%|Alarmes;ALARMES;Alarmes;6;|Spindle;RPM;Rotação;10;rpm;0;0;12000;10|"
    "Carga;CARGALIVE;Carga do eixo;11;%;0;0;0;60;0");

double Ms(TRelogio::duration A) {
  return std::chrono::duration<double, std::milli>(A).count();
}

// CPU time of the calling thread: what the GUI thread really spent, whatever the machine's
// other load let it run.
double CpuThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QByteArray CargaMaquina() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0) : QByteArray("?");
}

double Percentil(std::vector<double> A, double P) {
  if (A.empty())
    return 0;
  std::sort(A.begin(), A.end());
  return A[std::min(A.size() - 1, size_t(P * double(A.size())))];
}

// The machine file with the shown machine and the 1 000 others, written once.
void EscreverArquivo(const QString &AArquivo) {
  TORBMemTable t;
  for (const char *c : {"CHAVE", "MODELO", "MODELO_ID", "NOME"})
    t.AddField(QLatin1String(c), TORBDataType::AnsiString, TDataModulePrincipal::TamanhoTexto);
  t.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
  t.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString, TDataModulePrincipal::TamanhoTexto);
  t.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
  t.Open();
  for (int i = 0; i <= KOutras; ++i) {
    t.Append();
    t.SetValue(QStringLiteral("CHAVE"),
               i == 0 ? KSerial : QStringLiteral("XB%1").arg(i, 4, 10, QLatin1Char('0')));
    t.SetValue(QStringLiteral("NOME"), i == 0 ? QStringLiteral("Bench") : QStringLiteral("Outra %1").arg(i));
    t.SetValue(QStringLiteral("FOTO_VERSAO"), QStringLiteral("1"));
    t.SetValue(QStringLiteral("LAYOUT"), i == 0 ? KLayout : QString());
    t.Post();
  }
  QFile f(AArquivo);
  f.open(QIODevice::WriteOnly);
  f.write(t.SaveToBinary());
}

// A libmosquitto client on its own thread.
struct TCliente {
  mosquitto *M;
  explicit TCliente(const char *AId) {
    M = mosquitto_new(AId, true, this);
    mosquitto_username_pw_set(M, ORBDeploy::CloudUser, ORBDeploy::CloudPassword);
  }
  ~TCliente() {
    mosquitto_disconnect(M);
    mosquitto_loop_stop(M, true);
    mosquitto_destroy(M);
  }
  bool Conectar() {
    if (mosquitto_connect(M, "127.0.0.1", TORBTestBroker::Instance().Port(), 30) != MOSQ_ERR_SUCCESS)
      return false;
    return mosquitto_loop_start(M) == MOSQ_ERR_SUCCESS;
  }
  void Publicar(const QString &ATopico, const QByteArray &APayload, bool ARetain = false) {
    mosquitto_publish(M, nullptr, ATopico.toUtf8().constData(), int(APayload.size()), APayload.constData(),
                      ARetain ? 1 : 0, ARetain);
  }
};

// Stamps the arrival of each DADOS value of the shown machine.
struct TChegadas {
  std::mutex Trava;
  std::vector<TRelogio::time_point> Quando; // by sequence number
  static void Mensagem(mosquitto *, void *AObj, const mosquitto_message *AMsg) {
    auto *c = static_cast<TChegadas *>(AObj);
    const QByteArray p(static_cast<const char *>(AMsg->payload), AMsg->payloadlen);
    const int seq = p.mid(p.indexOf('|') + 1).toInt();
    std::lock_guard<std::mutex> g(c->Trava);
    if (seq >= 0 && size_t(seq) < c->Quando.size() && c->Quando[size_t(seq)] == TRelogio::time_point())
      c->Quando[size_t(seq)] = TRelogio::now();
  }
};

// Records when the SEQ row paints a sequence number it did not paint before.
class TPinturas : public QObject {
public:
  explicit TPinturas(TGrupoValoresDesenho::TItem *AItem) : FItem(AItem) { AItem->installEventFilter(this); }
  std::vector<std::pair<int, TRelogio::time_point>> Vistas;

protected:
  bool eventFilter(QObject *, QEvent *AEvent) override {
    if (AEvent->type() == QEvent::Paint && !FItem->Valor().isEmpty()) {
      const int seq = FItem->Valor().toInt();
      if (Vistas.empty() || Vistas.back().first != seq)
        Vistas.push_back({seq, TRelogio::now()});
    }
    return false;
  }

private:
  TGrupoValoresDesenho::TItem *FItem;
};

// Runs the event loop for AMs (sleeping in it, never spinning: the client's own work must
// have the GUI thread).
void Esperar(int AMs) {
  QEventLoop laco;
  QTimer::singleShot(AMs, &laco, &QEventLoop::quit);
  laco.exec();
}

// Sends DADOS values every AIntervaloMs for ASegundos, and returns the arrival-to-paint
// times of those that arrived.
std::vector<double> Latencias(TFormMaquinaCustom &ATela, TCliente &APub, int ASegundos, int AIntervaloMs,
                              int &ASeq) {
  TChegadas chegadas;
  const int n = ASegundos * 1000 / AIntervaloMs;
  chegadas.Quando.assign(size_t(ASeq + n + 1), TRelogio::time_point());
  TCliente ouvinte("bench_ouvinte");
  mosquitto_message_callback_set(ouvinte.M, &TChegadas::Mensagem);
  mosquitto_user_data_set(ouvinte.M, &chegadas);
  ouvinte.Conectar();
  mosquitto_subscribe(ouvinte.M, nullptr, ("/IoT/" + KSerial + "/DADOS").toUtf8().constData(), 0);
  Esperar(300);
  auto *item = dynamic_cast<TGrupoValoresDesenho::TItem *>(
      *ATela.ContainerAtual()->Controles().value(QStringLiteral("SEQ")).cbegin());
  TPinturas pinturas(item);
  const int inicio = ASeq, fim = ASeq + n;
  QEventLoop laco;
  QTimer envio;
  envio.setTimerType(Qt::PreciseTimer);
  envio.setInterval(AIntervaloMs);
  QObject::connect(&envio, &QTimer::timeout, &laco, [&] {
    APub.Publicar("/IoT/" + KSerial + "/DADOS", "SEQ|" + QByteArray::number(ASeq++));
    if (ASeq == fim) {
      envio.stop();
      laco.quit();
    }
  });
  envio.start();
  laco.exec();
  Esperar(500);
  std::vector<double> r;
  std::lock_guard<std::mutex> g(chegadas.Trava);
  for (int s = inicio; s < ASeq; ++s) {
    const TRelogio::time_point chegou = chegadas.Quando[size_t(s)];
    if (chegou == TRelogio::time_point())
      continue;
    // The first paint that shows this value or a newer one (a frame shows the newest). The
    // listener's thread may stamp the arrival after the client already painted it: 0 then.
    for (const auto &[seq, quando] : pinturas.Vistas)
      if (seq >= s) {
        r.push_back(std::max(0.0, Ms(quando - chegou)));
        break;
      }
  }
  return r;
}

struct TInundacao {
  double TaxaRef = 0, TaxaCli = 0; // messages per second
  double CpuPorMensagemUs = 0, OcupacaoGui = 0;
  std::vector<double> Latencias;
};

// A device-stream flood to the 1 000 other machines for ASegundos, as fast as the broker
// delivers it to mosquitto_sub, while DADOS values of the shown machine go every
// AIntervaloMs. ALonge: the broker and the flood's publisher run at the lowest CPU priority,
// as they would on another host, so that only the client's own cost competes with it here.
TInundacao Inundar(TFormMaquinaCustom &ATela, TCliente &APub, const QString &ADispositivo,
                   std::atomic<long> &ACliente, int ASegundos, int AIntervaloMs, int &ASeq, bool ALonge) {
  const int prioridade = ALonge ? 19 : 0;
  setpriority(PRIO_PROCESS, id_t(TORBTestBroker::Instance().Pid()), prioridade);
  std::atomic<long> referencia{0};
  std::atomic<bool> fim{false};
  // mosquitto_sub counts what the broker delivers to a plain subscriber; it ends by itself
  // (-W) a little after the flood.
  // (Its login comes from the test broker's options file: a password on its command line would
  // be shown to every local user.)
  const QByteArray comando = QStringLiteral("XDG_CONFIG_HOME='%1' mosquitto_sub -W %3 -t %2 2>/dev/null")
                                 .arg(TORBTestBroker::Instance().ClientConfigHome(), ADispositivo)
                                 .arg(ASegundos + 6)
                                 .toUtf8();
  FILE *sub = popen(comando.constData(), "r");
  std::thread contador([&] {
    char linha[256];
    while (fgets(linha, sizeof linha, sub))
      ++referencia;
  });
  Esperar(500);
  std::atomic<long> enviados{0};
  std::thread inundacao([&] {
    setpriority(PRIO_PROCESS, id_t(gettid()), prioridade); // this thread only
    TCliente p("bench_flood");
    p.Conectar();
    QList<QByteArray> linhas;
    for (int i = 1; i <= KOutras; ++i)
      for (int s : {0, 1})
        linhas << QStringLiteral("STATUS|XB%1|%2").arg(i, 4, 10, QLatin1Char('0')).arg(s).toUtf8();
    const QByteArray topico = ADispositivo.toUtf8();
    size_t k = 0;
    while (!fim) {
      if (enviados - referencia > 4000) { // the broker's pace: never far ahead of delivery
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      const QByteArray &l = linhas[qsizetype(k++ % size_t(linhas.size()))];
      mosquitto_publish(p.M, nullptr, topico.constData(), int(l.size()), l.constData(), 0, false);
      ++enviados;
    }
  });
  Esperar(1000); // the flood reaches its pace
  const long ref0 = referencia, cli0 = ACliente;
  QElapsedTimer janelaMedida;
  janelaMedida.start();
  const double cpu0 = CpuThreadMs();
  TInundacao r;
  r.Latencias = Latencias(ATela, APub, ASegundos, AIntervaloMs, ASeq);
  const double cpuGui = CpuThreadMs() - cpu0;
  const double s = janelaMedida.nsecsElapsed() / 1e9;
  const long recebidos = ACliente - cli0;
  r.TaxaRef = double(referencia - ref0) / s;
  r.TaxaCli = double(recebidos) / s;
  r.CpuPorMensagemUs = recebidos > 0 ? cpuGui * 1e3 / double(recebidos) : 0.0;
  r.OcupacaoGui = cpuGui / (s * 1e3);
  fim = true;
  inundacao.join();
  contador.join(); // mosquitto_sub stops after its -W seconds
  pclose(sub);
  Esperar(1000); // what is still queued drains before the next measure
  setpriority(PRIO_PROCESS, id_t(TORBTestBroker::Instance().Pid()), 0); // refused unless root
  return r;
}
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int segundos = argc > 1 ? QByteArray(argv[1]).toInt() : 8;
  const int intervalo = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 50;
  mosquitto_lib_init();
  if (!TORBTestBroker::Instance().Running()) {
    std::fprintf(stderr, "the broker did not start\n");
    return 1;
  }
  const QByteArray carga = CargaMaquina();
  QTemporaryDir dir;
  EscreverArquivo(dir.filePath(QStringLiteral("m.xml")));
  TDataModulePrincipal dm(nullptr, dir.filePath(QStringLiteral("m.xml")));
  TORBTestBroker::Instance().Configure(*dm.MQTTClient);
  TFormPrincipal janela(dir.filePath(QStringLiteral("t.ini")));
  janela.show();
  dm.Conectar();
  if (!ORBWaitUntil([&] { return dm.MQTTClient->IsConnected(); }, 15000))
    return 1;
  janela.IrParaMaquina(dm.FindMachineBySerial(KSerial));
  auto *tela = qobject_cast<TFormMaquinaCustom *>(janela.tbcPrincipal->ActualForm());
  Esperar(500);

  TCliente pub("bench_pub");
  if (!pub.Conectar())
    return 1;
  int seq = 1;
  const std::vector<double> base = Latencias(*tela, pub, 3, intervalo, seq);

  const QString dispositivo = QStringLiteral("/IoT/") + dm.Fdevice_id;
  std::atomic<long> cliente{0};
  QObject::connect(dm.MQTTClient, &TORBMQTTClient::OnPublishReceived, &app,
                   [&](QObject *, int, const QByteArray &, const QString &ATopico) {
                     if (ATopico == dispositivo)
                       ++cliente;
                   });
  std::printf("machine load average at the start: %s (its 2 cores are shared)\n", carga.constData());
  std::printf(
      "DADOS every %d ms, arrival to paint, no flood (baseline): p50 %.2f ms, p99 %.2f ms (%zu values)\n",
      intervalo, Percentil(base, 0.5), Percentil(base, 0.99), base.size());
  for (bool longe : {false, true}) {
    const TInundacao r = Inundar(*tela, pub, dispositivo, cliente, segundos, intervalo, seq, longe);
    std::printf("flood, broker and flood source %s:\n",
                longe ? "at the lowest CPU priority (as on another host)" : "at the client's CPU priority");
    std::printf("  rate: mosquitto_sub %.0f msg/s, client %.0f msg/s, ratio %.3f (goal >= 0.9)\n", r.TaxaRef,
                r.TaxaCli, r.TaxaRef > 0 ? r.TaxaCli / r.TaxaRef : 0.0);
    std::printf("  GUI thread: %.1f us CPU per message, busy %.0f %% of the wall time\n", r.CpuPorMensagemUs,
                r.OcupacaoGui * 100);
    std::printf("  DADOS arrival to paint: p50 %.2f ms, p99 %.2f ms (%zu values; goal p99 <= 16 ms), "
                "p99 / baseline p99 %.2f\n",
                Percentil(r.Latencias, 0.5), Percentil(r.Latencias, 0.99), r.Latencias.size(),
                Percentil(base, 0.99) > 0 ? Percentil(r.Latencias, 0.99) / Percentil(base, 0.99) : 0.0);
    if (qEnvironmentVariableIsSet("ORB_BENCH_DETALHE")) {
      std::vector<double> o = r.Latencias;
      std::sort(o.begin(), o.end());
      for (double x : o)
        std::printf("%.1f ", x);
      std::printf("\n");
    }
  }

  // The reconnect storm.
  const int antes = tela->Construcoes();
  TORBTestBroker::Instance().Stop();
  ORBWaitUntil([&] { return !dm.MQTTClient->IsConnected(); }, 10000);
  TORBTestBroker::Instance().Start();
  {
    TCliente nuvem("bench_cloud");
    nuvem.Conectar();
    QImage foto(64, 48, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    foto.save(&b, "PNG");
    nuvem.Publicar("/IoT/" + KSerial + "/FOTO", png.toBase64(), true);
    nuvem.Publicar("/IoT/" + KSerial + "/LAYOUT", KLayout.toUtf8(), true);
    nuvem.Publicar("/IoT/" + KSerial + "/INFO", "Bench;0;Modelo;2", true);
    Esperar(300);
  }
  ORBWaitUntil([&] { return dm.MQTTClient->IsConnected(); }, 15000);
  ORBWaitUntil([&] { return dm.FindMachineBySerial(KSerial)->InfoVersao() == QLatin1String("2"); }, 5000);
  Esperar(1500);
  std::printf("reconnect storm (connection, INFO with a new version, photo, layout): %d build(s) (goal 1)\n",
              tela->Construcoes() - antes);
  mosquitto_lib_cleanup();
  return 0;
}
