// Renders the shop-floor board offscreen: 1920x1080 and 1280x800 windows (the board gets the
// window less the main window's toolbar), light and dark, with 40 and with 7 machines in
// every state, some in alarm, most with today's ACTIVE share.
// Usage: orb_quadroshots [output folder] (default: the current folder).
#include "UDM.h"
#include "UFormQuadro.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

const char *const KNomes[] = {"Lathe",  "Mill",    "Machining centre", "Press brake", "Grinder",
                              "Borer",  "Laser",   "Swiss-type lathe",  "EDM",         "Saw"};
const char *const KAlarmes[] = {"2045 SPINDLE OVERHEAT", "EMERGENCY STOP", "1012 X AXIS SERVO ALARM: excess error"};
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(saida);
  QTemporaryDir dir;
  TDataModulePrincipal dm(nullptr, dir.filePath(QStringLiteral("maq.xml")));
  dm.TimerConexao->stop();
  qint64 agora = 50 * 3600 * 1000LL;
  for (const int n : {40, 7}) {
    while (!dm.Maquinas().empty())
      dm.MaquinaDeletar(dm.Maquinas().front().get());
    for (int i = 0; i < n; ++i) {
      auto *m = new TMaquina;
      m->SetSerial(QStringLiteral("M%1").arg(1000 + i));
      m->SetNome(QStringLiteral("%1 %2").arg(QLatin1String(KNomes[i % 10])).arg(i / 10 + 1 + i % 3));
      dm.MaquinaAdicionar(m);
    }
    for (const bool escuro : {false, true})
      for (const QSize tela : {QSize(1920, 1080), QSize(1280, 800)}) {
        TFormQuadro quadro;
        quadro.SetRelogio([&agora] { return agora; });
        QWidget janela;
        auto *lay = new QVBoxLayout(&janela);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(quadro.layPrincipal);
        janela.resize(tela.width(), tela.height() - 80); // the toolbar takes the rest
        // States in a fixed pattern, each since a different time.
        for (int i = 0; i < n; ++i) {
          TMaquina *m = dm.Maquinas()[size_t(i)].get();
          m->SetStatus(i % 5 == 3 ? QStringLiteral("OFFLINE")
                       : i % 4 == 1 ? QStringLiteral("STOPPED")
                                    : QStringLiteral("ACTIVE"));
          m->SetMensagem(i % 6 == 1 || i == 4);
          m->SetAlarmeTexto(m->Mensagem() ? QLatin1String(KAlarmes[i % 3]) : QString());
        }
        const qint64 base = agora;
        for (int i = 0; i < n; ++i) { // each changed state some minutes or hours ago
          agora = base - qint64(i * 7919 % 500) * 60000;
          emit dm.MaquinaEstadoMudou(dm.Maquinas()[size_t(i)]->Serial(), QString(), false);
        }
        agora = base;
        quadro.AplicarEsquema(escuro);
        quadro.DoRefresh();
        for (int i = 0; i < n; ++i)
          if (i % 7 != 2)
            quadro.Participacoes()->Guardar(dm.Maquinas()[size_t(i)]->Serial(), 20 + (i * 37) % 75);
        janela.show();
        quadro.Vista()->setFocus();
        Esperar(100);
        quadro.Vista()->SetAtual(n > 9 ? 9 : 1);
        Esperar(50);
        const QString nome = QStringLiteral("%1/board_%2x%3_%4_%5.png")
                                 .arg(saida)
                                 .arg(tela.width())
                                 .arg(tela.height())
                                 .arg(escuro ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(n);
        if (!janela.grab().save(nome))
          return 1;
        std::printf("%s\n", qPrintable(nome));
      }
  }
  return 0;
}
