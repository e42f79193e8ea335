// Renders the whole window offscreen at a phone's 420x900, a laptop's 1280x800 and a monitor's
// 1920x1080, light and dark: the list with the open machine's dashboard, its charts, its
// maintenance history and schedule tabs, the maintenance screen, the settings, the board, and the window while the
// broker is away. Messages go through the data module's inbound dispatch, as the broker
// would deliver them (the simulator's content module is compiled in).
// Usage: orb_desktopshots [output folder] (default: docs/screenshots of the source tree).
#include "CloudSimContent.h"
#include "ORBAvisos.h"
#include "ORBFMXMainLayout.h"
#include "ORBTopicos.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Enviar(TDataModulePrincipal &ADM, const QString &ATopico, const QString &APayload) {
  ADM.MQTTClientPublishReceived(nullptr, 0, APayload.toUtf8(), ATopico);
}

struct TMaquinaFoto {
  const char *Serial;
  const char *Nome;
  const char *Status; // 1 running, 0 stopped, -1 off
  const char *Alarme;
};

// A small shop: the first machine has the standard sensor's layout.
const TMaquinaFoto KMaquinas[] = {
    {"MDSK01", "Torno CNC 2", "1", "NORMAL"},          {"MDSK02", "Centro de usinagem 5", "1", "NORMAL"},
    {"MDSK03", "Fresadora 7", "0", "Spindle overload"}, {"MDSK04", "Retífica 3", "-1", "NORMAL"},
    {"MDSK05", "Torno CNC 4", "1", "NORMAL"},          {"MDSK06", "Prensa 1", "0", "NORMAL"},
    {"MDSK07", "Laser 2", "1", "NORMAL"},              {"MDSK08", "Serra 1", "-1", "NORMAL"},
    {"MDSK09", "Mandrilhadora 1", "1", "EMERGENCY STOP"}};

void Alimentar(TDataModulePrincipal &ADM, const QString &ASerial, quint32 ASeed) {
  const QString base = QStringLiteral("/IoT/") + ASerial;
  const QString layout = CloudSimContent::DefaultLayout();
  const QStringList chaves = CloudSimContent::LayoutKeys(layout);
  for (int passo = 0; passo < 12; ++passo) {
    for (const QString &k : chaves)
      if (k != "C1" && k != "D1" && k != "HORIMETRO")
        Enviar(ADM, base + QStringLiteral("/DADOS"),
               QLatin1Char('_') + k + QLatin1Char('|') + CloudSimContent::ValueFor(k, ASeed, quint64(passo)));
    Esperar(60);
  }
  for (const char *k : {"C1", "D1", "HORIMETRO"})
    Enviar(ADM, base + '/' + QLatin1String(k),
           CloudSimContent::ChartText(QLatin1String(k), ASeed, 40, QDateTime::currentDateTime()));
}
} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString pasta =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ORB_SOURCE_DIR "/docs/screenshots");
  QDir().mkpath(pasta);
  QTemporaryDir tmp;
  TDataModulePrincipal dm(nullptr, tmp.filePath(QStringLiteral("mtbMaquinas.xml")));
  dm.TimerConexao->stop(); // no broker: the messages below are the cloud
  Enviar(dm, ORBTopicos::LayoutPadrao, CloudSimContent::DefaultLayout());
  quint32 semente = 11;
  for (const TMaquinaFoto &d : KMaquinas) {
    auto *m = new TMaquina;
    m->SetSerial(QString::fromLatin1(d.Serial));
    dm.MaquinaAdicionar(m);
    const QString base = QStringLiteral("/IoT/") + m->Serial();
    Enviar(dm, base + QStringLiteral("/INFO"), QStringLiteral("%1;0;Sensor IoT;1").arg(QString::fromUtf8(d.Nome)));
    Enviar(dm, base + QStringLiteral("/FOTO"),
           QString::fromLatin1(CloudSimContent::Base64Lines(CloudSimContent::DrawPhotoPng(semente++))));
    Enviar(dm, QStringLiteral("/IoT/") + dm.Fdevice_id, QStringLiteral("STATUS|%1|%2").arg(m->Serial(), d.Status));
    Enviar(dm, QStringLiteral("/IoT/") + dm.Fdevice_id,
           QStringLiteral("ALARME|%1|%2").arg(m->Serial(), QString::fromUtf8(d.Alarme)));
  }
  TFormPrincipal janela(tmp.filePath(QStringLiteral("orbiot.ini")));
  janela.Avisos->SetAtivo(false); // an alarm notice would cover the bottom bars
  janela.show();
  Esperar(400);
  const auto conectado = [&] { // the frame as when connected
    janela.tmrStatus->stop();
    janela.MensagemOcultar();
    Esperar(300);
    janela.MensagemOcultar();
    janela.modalCarregando->hide();
  };
  conectado();
  TMaquina *primeira = dm.FindMachineBySerial(QString::fromLatin1(KMaquinas[0].Serial));
  const QSize tamanhos[] = {{420, 900}, {1280, 800}, {1920, 1080}};
  for (const QSize &tamanho : tamanhos) {
    janela.resize(tamanho);
    for (bool escuro : {false, true}) {
      const QString sufixo = QStringLiteral("_%1x%2_%3.png")
                                 .arg(tamanho.width())
                                 .arg(tamanho.height())
                                 .arg(escuro ? QStringLiteral("dark") : QStringLiteral("light"));
      const auto salvar = [&](const QString &AVista) {
        Esperar(600); // lamps light on their 500 ms tick, the drawer closes
        janela.grab().save(QDir(pasta).filePath(QStringLiteral("desktop_") + AVista + sufixo));
      };
      janela.IrParaMaquinaLista();
      janela.AplicarEsquema(escuro);
      janela.IrParaMaquina(primeira);
      auto *tela = qobject_cast<TFormMaquinaCustom *>(janela.tbcPrincipal->ActualForm());
      Alimentar(dm, primeira->Serial(), semente);
      salvar(QStringLiteral("dashboard"));
      tela->Navegar(QStringLiteral("recGrafico"));
      tela->Navegar(QStringLiteral("rec24Hours"));
      Esperar(1200); // no cloud here: the charts' overlay gives up after a second
      salvar(QStringLiteral("charts"));
      tela->Navegar(QStringLiteral("recMaquina"));
      tela->IrParaHistorico();
      salvar(QStringLiteral("history"));
      tela->IrParaProgramacao();
      salvar(QStringLiteral("schedule"));
      tela->IrParaInfo();
      janela.IrParaMaquinaManutencao(primeira, -1);
      salvar(QStringLiteral("maintenance"));
      janela.IrParaConfiguracao();
      salvar(QStringLiteral("settings"));
      janela.IrParaQuadro();
      salvar(QStringLiteral("board"));
      // The broker away: the bar with the values' age, the veil over the values.
      janela.IrParaMaquina(primeira);
      janela.tmrStatus->start();
      Esperar(1200);
      salvar(QStringLiteral("offline"));
      conectado();
    }
  }
  return 0;
}
