// Renders the machine dashboard screen offscreen, light and dark, with each of the local
// cloud's layouts fed the way the simulator feeds them (its content module is compiled in),
// and the QR tab and the charts tab's frame. Messages go through the data module's inbound
// dispatch, as the broker would deliver them. Usage: orb_machineshots [output folder]
// (default: docs/screenshots of the source tree).
#include "CloudSimContent.h"
#include "ORBAvisos.h"
#include "ORBFMXMainLayout.h"
#include "ORBPainelNavegacao.h"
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

struct TMaquinaFoto {
  const char *Serial;
  const char *Nome;
  const char *Modelo;
  int Layout; // the simulator's layout number; 0 is the standard sensor's
  const char *Status;
};

const TMaquinaFoto KMaquinas[] = {{"MSHOT01", "Torno CNC 2", "Sensor IoT", 0, "1"},
                                  {"PSHOT01", "Centro de usinagem 5", "VMC 850", 1, "1"},
                                  {"PSHOT02", "Fresadora 7", "FX-400", 2, "0"},
                                  {"PSHOT03", "Retífica 3", "GR-45", 3, "-1"}};

void Enviar(TDataModulePrincipal &ADM, const QString &ATopico, const QString &APayload) {
  ADM.MQTTClientPublishReceived(nullptr, 0, APayload.toUtf8(), ATopico);
}

// What the simulator publishes for a machine: its state, metadata, layout and a run of
// values (several, spaced out, so that live charts have a line to draw).
void Alimentar(TDataModulePrincipal &ADM, const TMaquinaFoto &AM, quint32 ASeed) {
  const QString serial = QString::fromLatin1(AM.Serial);
  const QString base = QStringLiteral("/IoT/") + serial;
  const QString layout =
      AM.Layout == 0 ? CloudSimContent::DefaultLayout() : CloudSimContent::Layout(AM.Layout);
  const QStringList chaves = CloudSimContent::LayoutKeys(layout);
  const QString fila = CloudSimContent::LayoutAlarmQueue(layout);
  Enviar(ADM, QStringLiteral("/IoT/") + ADM.Fdevice_id,
         QStringLiteral("STATUS|%1|%2").arg(serial, AM.Status));
  Enviar(ADM, QStringLiteral("/IoT/") + ADM.Fdevice_id,
         QStringLiteral("ALARME|%1|%2").arg(serial, AM.Layout == 2 ? "Spindle overload" : "NORMAL"));
  if (!fila.isEmpty()) {
    Enviar(ADM, base + '/' + fila, QStringLiteral("[vazio]"));
    Enviar(ADM, base + '/' + fila, QStringLiteral("Lubrificação: nível baixo"));
    Enviar(ADM, base + '/' + fila, QStringLiteral("Spindle overload"));
  }
  for (int passo = 0; passo < 25; ++passo) {
    for (const QString &k : chaves)
      if (!(AM.Layout == 0 && (k == "C1" || k == "D1" || k == "HORIMETRO")))
        Enviar(ADM, base + QStringLiteral("/DADOS"),
               QLatin1Char('_') + k + QLatin1Char('|') + CloudSimContent::ValueFor(k, ASeed, quint64(passo)));
    Esperar(120);
  }
  if (AM.Layout == 0)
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
  quint32 semente = 7;
  for (const TMaquinaFoto &d : KMaquinas) {
    auto *m = new TMaquina;
    m->SetSerial(QString::fromLatin1(d.Serial));
    dm.MaquinaAdicionar(m);
    const QString base = QStringLiteral("/IoT/") + m->Serial();
    Enviar(dm, base + QStringLiteral("/INFO"),
           QStringLiteral("%1;0;%2;1").arg(QString::fromUtf8(d.Nome), QString::fromUtf8(d.Modelo)));
    Enviar(dm, base + QStringLiteral("/FOTO"),
           QString::fromLatin1(CloudSimContent::Base64Lines(CloudSimContent::DrawPhotoPng(semente++))));
    if (d.Layout != 0)
      Enviar(dm, base + QStringLiteral("/LAYOUT"), CloudSimContent::Layout(d.Layout));
  }
  TFormPrincipal janela(tmp.filePath(QStringLiteral("orbiot.ini")));
  janela.resize(420, 900);
  janela.Avisos->SetAtivo(false); // an alarm notice would cover the navigation bar
  janela.show();
  Esperar(500);
  janela.tmrStatus->stop(); // the frame as when connected
  janela.MensagemOcultar();
  Esperar(300);
  janela.MensagemOcultar();
  auto salvar = [&](const QString &ANome) {
    Esperar(600); // lamps light on their 500 ms tick, the drawer closes
    janela.modalCarregando->hide();
    janela.grab().save(QDir(pasta).filePath(ANome + QStringLiteral(".png")));
  };
  for (bool escuro : {false, true}) {
    const QString esquema = escuro ? QStringLiteral("dark") : QStringLiteral("light");
    janela.IrParaMaquinaLista();
    janela.AplicarEsquema(escuro);
    for (const TMaquinaFoto &d : KMaquinas) {
      TMaquina *m = dm.FindMachineBySerial(QString::fromLatin1(d.Serial));
      janela.IrParaMaquina(m);
      auto *tela = qobject_cast<TFormMaquinaCustom *>(janela.tbcPrincipal->ActualForm());
      Alimentar(dm, d, semente + quint32(d.Layout));
      salvar(QStringLiteral("machine_layout%1_%2").arg(d.Layout).arg(esquema));
      if (d.Layout == 0) {
        tela->IrParaQRCode();
        salvar(QStringLiteral("machine_qr_%1").arg(esquema));
        tela->Navegar(QStringLiteral("recGrafico"));
        tela->Navegar(QStringLiteral("rec24Hours"));
        Esperar(1200); // the charts' overlay gives up after a second without answers
        salvar(QStringLiteral("machine_charts_%1").arg(esquema));
        tela->Navegar(QStringLiteral("recMaquina"));
      }
    }
  }
  return 0;
}
