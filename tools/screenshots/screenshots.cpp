// Renders the main window and its screens offscreen, light and dark, English and
// Portuguese, to PNG files. Usage: orb_screenshots [output folder]
// (default: docs/screenshots of the source tree).
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMaquina.h"
#include "ORBLanguage.h"
#include "ORBSettings.h"
#include "UDM.h"
#include "UFormInstrucoes.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"
#include "ufrmConfiguracao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Demonstracao(TDataModulePrincipal &ADM) {
  struct M {
    const char *Serial, *Nome, *Modelo, *Status;
    bool Alarme;
  };
  const M lista[] = {{"ORB1001", "Big LATHE 2", "Lathe TX-200", "ACTIVE", false},
                     {"ORB1002", "Mill cell A", "VMC 850", "STOPPED", true},
                     {"ORB1003", "Press line 4", "HPX 120", "OFFLINE", false},
                     {"ORB1004", "Grinder 7", "GR-45", "ACTIVE", true},
                     {"ORB1005", "Laser cutter", "LC 3015", "STOPPED", false}};
  for (const M &d : lista) {
    auto *m = new TMaquina;
    m->SetSerial(QString::fromLatin1(d.Serial));
    m->SetNome(QString::fromLatin1(d.Nome));
    m->SetModeloNome(QString::fromLatin1(d.Modelo));
    m->SetStatus(QString::fromLatin1(d.Status));
    m->SetMensagem(d.Alarme);
    m->SetFoto(QImage(QStringLiteral(":/pictures/MAQ_PADRAO.png")));
    ADM.MaquinaAdicionar(m);
  }
  for (const auto &m : ADM.Maquinas())
    if (m->Status().isEmpty())
      m->SetStatus(QStringLiteral("ACTIVE"));
}

int PortaFechada() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

void FecharPopups(TFormPrincipal &AJanela) {
  for (QObject *o : ORBOpenPopups(AJanela.layMain))
    delete o;
  for (auto *d : AJanela.layMain->findChildren<TORBFMXInputDialog *>())
    delete d;
}

// A tap on the first card's lamp column.
void TocarColuna(TFormMaquinaLista &ALista) {
  QWidget *vp = ALista.ListBox->viewport();
  const QPointF p = ALista.ListBox->RetanguloPirulito(0).center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, vp->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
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
  Demonstracao(dm);
  TFormPrincipal janela(tmp.filePath(QStringLiteral("orbiot.ini")));
  janela.resize(420, 760);
  janela.show();
  Esperar(700);
  auto salvar = [&](const QString &ANome) {
    Esperar(600);                               // lamps light on their 500 ms tick; animations end
    if (ANome != QLatin1String("connecting")) { // the other pictures show the connected frame
      dm.TimerConexao->stop();
      janela.tmrStatus->stop();
      janela.layMensagem->SetAltura(0);
      janela.modalCarregando->hide();
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the bar's room is given back
    }
    janela.grab().save(QDir(pasta).filePath(ANome + QStringLiteral(".png")));
  };
  salvar(QStringLiteral("connecting"));
  janela.tmrStatus->stop();
  janela.MensagemOcultar();
  Esperar(300);
  janela.MensagemOcultar();
  for (int idioma : {1033, 1046}) {
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    janela.ArquivoINI->WriteString(QStringLiteral("Language"), QStringLiteral("CodLang"),
                                   QString::number(idioma));
    const QString sufixoIdioma = idioma == 1033 ? QStringLiteral("en") : QStringLiteral("pt");
    for (bool escuro : {false, true}) {
      const QString sufixo = (escuro ? QStringLiteral("dark_") : QStringLiteral("light_")) + sufixoIdioma;
      janela.AplicarEsquema(escuro);
      janela.IrParaMaquinaLista();
      janela.AplicarLayout();
      salvar(QStringLiteral("list_") + sufixo);
      janela.DrawerMostrar();
      salvar(QStringLiteral("drawer_") + sufixo);
      janela.DrawerFechar(false);
      auto *lista = qobject_cast<TFormMaquinaLista *>(janela.tbcPrincipal->ActualForm());
      TocarColuna(*lista); // the delete icon, as the user reveals it before the question
      lista->MaquinaDelete(dm.Maquinas().front().get());
      salvar(QStringLiteral("delete_") + sufixo);
      FecharPopups(janela);
      TocarColuna(*lista); // put away again
      janela.LogMostrar();
      salvar(QStringLiteral("log_") + sufixo);
      janela.LogFechar();
      janela.IrParaMaquinaAdicionar();
      salvar(QStringLiteral("add_") + sufixo);
      FecharPopups(janela);
      janela.IrParaConfiguracao();
      salvar(QStringLiteral("settings_") + sufixo);
      if (auto *cfg = qobject_cast<TFormConfiguracao *>(janela.tbcPrincipal->ActualForm())) {
        // A switch to a broker that is not there: the message after the check.
        dm.PortaLocal = PortaFechada();
        cfg->ComboBox1->setCurrentIndex(1);
        cfg->edt_conexao_local->setText(QStringLiteral("127.0.0.1"));
        cfg->Rectangle1Click();
        Esperar(300);
        cfg->Timer1Timer();
        salvar(QStringLiteral("settings_failed_") + sufixo);
        FecharPopups(janela);
        const QSignalBlocker bloqueio(cfg->ComboBox1);
        cfg->ComboBox1->setCurrentIndex(0);
        cfg->lyt_local->hide();
      }
      janela.IrParaInstrucao();
      salvar(QStringLiteral("help_") + sufixo);
      if (auto *ajuda = qobject_cast<TFormInstrucao *>(janela.tbcPrincipal->ActualForm())) {
        QScrollArea *area = escuro ? ajuda->lblInstrucoesEscuro : ajuda->lbInstrucoesClaro;
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        salvar(QStringLiteral("help_end_") + sufixo);
        area->verticalScrollBar()->setValue(0);
      }
      janela.IrParaSobre();
      salvar(QStringLiteral("about_") + sufixo);
      // The QR code opens from a machine's dashboard, whose toolbar it keeps.
      janela.SetShowBackButton(true);
      janela.btnAdicionar->hide();
      janela.txtCabecalho->setText(QStringLiteral("Big LATHE 2"));
      janela.txtCabecalhoDetalhe->setText(QStringLiteral("ORB1001"));
      janela.AbrirQrCode(QStringLiteral("  ORB1001"));
      salvar(QStringLiteral("qrcode_") + sufixo);
    }
  }
  return 0;
}
