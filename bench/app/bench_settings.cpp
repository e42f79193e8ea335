// Settings switches, offscreen, with every screen made: a language switch (translator swap,
// every screen re-translated, the shown screen repainted), a theme switch from the settings
// screen (every screen recoloured, the file written, the shown screen repainted), and a
// broker profile switch to a reachable loopback broker until csConnected. Each figure is
// given with a baseline measured in the same run: one repaint of the window, and a bare
// client connecting to the same broker.
//
// Usage: bench_settings [runs]   (goals: language <= 100 ms, theme <= 150 ms, profile <= 2 s)
#include "ORBFMXMainLayout.h"
#include "ORBLanguage.h"
#include "ORBMQTTClient.h"
#include "UDM.h"
#include "UFormPrincipal.h"
#include "ufrmConfiguracao.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool EsperarAte(const std::function<bool()> &APred, int AMs) {
  QElapsedTimer t;
  t.start();
  while (!APred()) {
    if (t.elapsed() > AMs)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

struct TFigura {
  double Mediana = 0, P90 = 0;
};

// Runs AN times (after one warm-up run) and keeps the median and the 90th percentile in ms.
TFigura Medir(int AN, const std::function<void()> &APasso) {
  APasso();
  std::vector<double> ms;
  for (int i = 0; i < AN; ++i) {
    QElapsedTimer t;
    t.start();
    APasso();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)]};
}

void Linha(const char *ANome, const TFigura &AF, const TFigura &ABase, double AMeta) {
  std::printf("%-44s median %8.2f ms  p90 %8.2f ms  x%6.1f of baseline  goal <= %.0f ms: %s\n", ANome,
              AF.Mediana, AF.P90, AF.Mediana / std::max(ABase.Mediana, 1e-6), AMeta,
              AF.P90 <= AMeta ? "met" : "MISSED");
}

// A private anonymous mosquitto on a free loopback port (no credentials are checked).
struct TBroker {
  QTemporaryDir Dir;
  QProcess Proc;
  int Porta = 0;
  bool Iniciar() {
    {
      QTcpServer s;
      s.listen(QHostAddress::LocalHost, 0);
      Porta = s.serverPort();
    }
    QFile conf(Dir.filePath(QStringLiteral("m.conf")));
    if (!conf.open(QIODevice::WriteOnly))
      return false;
    conf.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\n")
                   .arg(Porta)
                   .toUtf8());
    conf.close();
    Proc.setProcessChannelMode(QProcess::MergedChannels);
    Proc.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf.fileName()});
    if (!Proc.waitForStarted(5000))
      return false;
    for (int i = 0; i < 100; ++i) {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, quint16(Porta));
      if (s.waitForConnected(100))
        return true;
      QThread::msleep(50);
    }
    return false;
  }
  ~TBroker() {
    Proc.kill();
    Proc.waitForFinished(3000);
  }
};
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::max(3, atoi(argv[1])) : 20;
  QTemporaryDir dir;
  TBroker broker;
  if (!broker.Iniciar()) {
    std::fprintf(stderr, "bench_settings: mosquitto could not be started\n");
    return 1;
  }
  TDataModulePrincipal dm(nullptr, dir.filePath(QStringLiteral("maq.xml")));
  dm.PortaNuvem = dm.PortaLocal = broker.Porta;
  dm.MQTTClient->BrokerPort = broker.Porta;
  TFormPrincipal janela(dir.filePath(QStringLiteral("b.ini")));
  janela.resize(420, 760);
  janela.show();
  Esperar(300);
  // Every screen made once, as after a day of use; the settings screen shows.
  janela.IrParaMaquinaAdicionar();
  janela.IrParaInstrucao();
  janela.IrParaSobre();
  janela.AbrirQrCode(QStringLiteral("  ORB1001"));
  janela.IrParaConfiguracao();
  Esperar(300);
  auto *cfg = qobject_cast<TFormConfiguracao *>(janela.tbcPrincipal->ActualForm());
  if (!cfg || !EsperarAte([&] { return dm.MQTTClient->IsConnected(); }, 10000)) {
    std::fprintf(stderr, "bench_settings: no settings screen or no connection\n");
    return 1;
  }
  std::printf("%d runs each, %d screens made\n", n, int(janela.tbcPrincipal->Forms().size()));

  const TFigura repintura = Medir(n, [&] { janela.repaint(); });
  std::printf("%-44s median %8.2f ms  p90 %8.2f ms\n", "baseline: one repaint of the window",
              repintura.Mediana, repintura.P90);

  bool portugues = false;
  const TFigura idioma = Medir(n, [&] {
    portugues = !portugues;
    TORBLanguageManager::Instance().SetCurrentLanguage(portugues ? 1046 : 1033);
    QApplication::processEvents(); // every screen's language-change event
    janela.repaint();
  });
  Linha("language switch, every screen", idioma, repintura, 100);
  TORBLanguageManager::Instance().SetCurrentLanguage(1033);
  QApplication::processEvents();

  bool escuro = janela.FEscuro;
  const TFigura tema = Medir(n, [&] {
    escuro = !escuro;
    (escuro ? cfg->RadioButton2 : cfg->RadioButton1)->setChecked(true); // the user's tap
    QApplication::processEvents();
    janela.repaint();
  });
  Linha("theme switch, every screen", tema, repintura, 150);

  // Bare connection of a client of its own to the same broker: the baseline of a switch.
  TORBMQTTClient bare;
  bare.BrokerHostName = QStringLiteral("127.0.0.1");
  bare.BrokerPort = broker.Porta;
  bare.ClientID = QStringLiteral("bench-bare");
  const TFigura conexao = Medir(std::max(3, n / 2), [&] {
    bare.Disconnect();
    bare.Connect(true);
    EsperarAte([&] { return bare.IsConnected(); }, 5000);
  });
  bare.Disconnect();
  std::printf("%-44s median %8.2f ms  p90 %8.2f ms\n", "baseline: bare client connect", conexao.Mediana,
              conexao.P90);

  bool local = false;
  cfg->edt_conexao_local->setText(QStringLiteral("127.0.0.1"));
  const TFigura perfil = Medir(std::max(3, n / 2), [&] {
    local = !local;
    if (local) {
      cfg->ComboBox1->setCurrentIndex(1);
      cfg->Rectangle1Click();
    } else {
      cfg->ComboBox1->setCurrentIndex(0);
    }
    EsperarAte([&] { return dm.MQTTClient->IsConnected(); }, 5000);
  });
  Linha("profile switch until csConnected", perfil, conexao, 2000);
  return 0;
}
