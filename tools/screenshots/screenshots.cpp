// Renders the main window and its screens offscreen, light and dark, English and
// Portuguese, to PNG files. Usage: orb_screenshots [output folder]
// (default: docs/screenshots of the source tree).
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMensagemToast.h"
#include "ORBFMXMaquina.h"
#include "ORBLanguage.h"
#include "ORBPainelManutencaoHistorico.h"
#include "ORBPainelProgramacao.h"
#include "ORBSettings.h"
#include "UDM.h"
#include "UFormInstrucoes.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormMaquinaManutencao.h"
#include "UFormPrincipal.h"
#include "ufrmConfiguracao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Busy-waits while still dispatching events in slices of up to 10 ms, so timers, animations and
// posted events run before the next step.
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Every machine gets the same bundled picture.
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
  // Any machine in the module with an empty status, not only those added above, is shown as
  // ACTIVE.
  for (const auto &m : ADM.Maquinas())
    if (m->Status().isEmpty())
      m->SetStatus(QStringLiteral("ACTIVE"));
}

// The server asks the system for a free loopback port (port 0) and returns it. The server closes
// when the function returns, so nothing is left listening on that port.
int PortaFechada() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// The first machine's maintenance lists: items due, overdue and without a date, two
// maintainers, a history with an open entry.
void DemonstracaoManutencao(TMaquina &AMaquina) {
  // All dates are relative to now, so the states hold on any day. M3 fell due 10 days ago, M1 and
  // M2 are due in 10 and 32 days, and M4 has no dates.
  const QDateTime agora = QDateTime::currentDateTime();
  const QDateTime d = agora.addDays(-20);
  AMaquina.SetManutProgramada(
      {TManutencaoProgramada("M3", 90, "Em dias", QString::fromUtf8("Inspeção geral"), "", d.addDays(-80),
                             agora.addDays(-10)),
       TManutencaoProgramada("M1", 30, "Em dias", QString::fromUtf8("Troca de óleo"), "", d,
                             agora.addDays(10)),
       TManutencaoProgramada("M2", 100, "Em horas", "Limpeza do filtro", "", d, agora.addDays(32)),
       TManutencaoProgramada("M4", 2000, "Em horas", "Troca das correias", "", {}, {})});
  AMaquina.SetManutentores(
      {TMaquinaManutentor("F1", QString::fromUtf8("João da Silva"), QString::fromUtf8("Joãozinho"), ""),
       TMaquinaManutentor("F2", "Maria Oliveira", "", "")});
  // H1 has no end time, which makes it the open entry.
  AMaquina.SetManutHistorico({TManutencaoHistorico("H3", "M1", QString::fromUtf8("Troca de óleo"), d,
                                                   d.addSecs(6300), QString::fromUtf8("Joãozinho")),
                              TManutencaoHistorico("H2", "M2", "Limpeza do filtro", d.addDays(-18),
                                                   d.addDays(-18).addSecs(2700), "Maria Oliveira"),
                              TManutencaoHistorico("H1", "M5", QString::fromUtf8("Calibração"),
                                                   d.addDays(-60), {}, QString::fromUtf8("Joãozinho"))});
}

// The seed shifts the background hue and value and moves the shape. Seeds 0..2 give values 90, 130
// and 170, so each photo looks different.
QImage FotoDemonstracao(int ASemente) {
  QImage i(200, 150, QImage::Format_RGB32);
  i.fill(QColor::fromHsv(200 + ASemente * 30, 40, 90 + ASemente * 40));
  QPainter p(&i);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromHsv(30 + ASemente * 50, 150, 200));
  p.drawRoundedRect(QRectF(30 + ASemente * 20, 40, 110, 70), 8, 8);
  p.setBrush(QColor(60, 60, 60));
  p.drawEllipse(QPointF(70 + ASemente * 15, 75), 18, 18);
  return i;
}

void FecharPopups(TFormPrincipal &AJanela) {
  // Deleting each open popup and input dialog under the main layout removes them from the next
  // picture.
  for (QObject *o : ORBOpenPopups(AJanela.layMain))
    delete o;
  for (auto *d : AJanela.layMain->findChildren<TORBFMXInputDialog *>())
    delete d;
}

// A tap on the first card's lamp column.
void TocarColuna(TFormMaquinaLista &ALista) {
  // The press and release are sent to the list's viewport at the centre of card 0's lamp
  // rectangle. sendEvent delivers them at once.
  QWidget *vp = ALista.ListBox->viewport();
  const QPointF p = ALista.ListBox->RetanguloPirulito(0).center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, vp->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
}
} // namespace

// Steps run in a fixed order on one window: each screen is opened, captured, then closed or left
// before the next, for each language and scheme.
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
  // ORB_SCREENSHOT_WIDTH: another window width, to look at the screens on a wide display.
  const int largura = qEnvironmentVariableIntValue("ORB_SCREENSHOT_WIDTH");
  // Without the variable the window is 420 x 760.
  janela.resize(largura > 0 ? largura : 420, 760);
  janela.show();
  Esperar(700);
  // Each picture waits first. All pictures except "connecting" also stop the connection and status
  // timers, collapse the message bar and hide the loading modal. The posted layout requests are
  // then flushed, so the grab shows the connected frame.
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
  // This first picture is taken before anything is stopped, so it shows the window while it tries
  // to connect.
  salvar(QStringLiteral("connecting"));
  janela.tmrStatus->stop();
  janela.MensagemOcultar();
  Esperar(300);
  // Called again after the wait, so a message raised during those 300 ms is hidden too.
  janela.MensagemOcultar();
  for (int idioma : {1033, 1046}) {
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    // The language code is also written to the settings file, and the suffix maps 1033 to "en" and
    // any other code to "pt".
    janela.ArquivoINI->WriteString(QStringLiteral("Language"), QStringLiteral("CodLang"),
                                   QString::number(idioma));
    const QString sufixoIdioma = idioma == 1033 ? QStringLiteral("en") : QStringLiteral("pt");
    for (bool escuro : {false, true}) {
      // E.g. "dark_pt", appended to every file name in this pass.
      const QString sufixo = (escuro ? QStringLiteral("dark_") : QStringLiteral("light_")) + sufixoIdioma;
      janela.AplicarEsquema(escuro);
      janela.IrParaMaquinaLista();
      janela.AplicarLayout();
      salvar(QStringLiteral("list_") + sufixo);
      janela.DrawerMostrar();
      salvar(QStringLiteral("drawer_") + sufixo);
      janela.DrawerFechar(false);
      auto *lista = qobject_cast<TFormMaquinaLista *>(janela.tbcPrincipal->ActualForm());
      // The tap here and the one after the popups are closed toggle the column open and shut
      // again.
      TocarColuna(*lista); // the delete icon, as the user reveals it before the question
      // This opens the delete question for the first machine; FecharPopups below dismisses it
      // without deleting.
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
        // Leaving without a connection: back on the list, the saved profile again, and the
        // notice that says so.
        janela.IrParaMaquinaLista();
        janela.AplicarLayout();
        salvar(QStringLiteral("settings_restored_") + sufixo);
        // Waits until the toast is gone, so it does not appear in the help pictures.
        while (TORBFMXMensagem::Toast() && TORBFMXMensagem::Toast()->isVisible())
          Esperar(200);
      }
      janela.IrParaInstrucao();
      salvar(QStringLiteral("help_") + sufixo);
      if (auto *ajuda = qobject_cast<TFormInstrucao *>(janela.tbcPrincipal->ActualForm())) {
        // The light and dark schemes use separate scroll areas, so the one for the current scheme
        // is scrolled to its end and back to the top.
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
      // The maintenance screen's pages, opened on the second scheduled item.
      TMaquina &maquina = *dm.Maquinas().front();
      DemonstracaoManutencao(maquina);
      // The maintenance lists must be set on the machine before the screen opens.
      janela.IrParaMaquinaManutencao(&maquina, 1);
      auto *manut = qobject_cast<TFormMaquinaManutencao *>(janela.tbcPrincipal->ActualForm());
      manut->TimeEditInicio->setTime(QTime(8, 0));
      manut->TimeEditTermino->setTime(QTime(9, 45));
      salvar(QStringLiteral("maint_info_") + sufixo);
      // The note is typed only after its tab is shown.
      manut->IrParaTab(TFormMaquinaManutencao::TTab::Obs);
      manut->MemoManutencaoObs->setPlainText(QString::fromUtf8(
          "Óleo 15W40 trocado, filtro novo.\nVazamento pequeno na junta do cabeçote: verificar na próxima."));
      salvar(QStringLiteral("maint_note_") + sufixo);
      manut->IrParaTab(TFormMaquinaManutencao::TTab::Fotos);
      salvar(QStringLiteral("maint_photos_empty_") + sufixo);
      manut->AdicionarFoto(FotoDemonstracao(0));
      manut->AdicionarFoto(FotoDemonstracao(1));
      manut->AdicionarFoto(FotoDemonstracao(2));
      salvar(QStringLiteral("maint_photos_") + sufixo);
      // Sending: the job has started; the picture is taken before it runs a step.
      manut->btnManutencaoConcluirClick();
      // The status and progress signals are emitted by hand to show step 2 of the job.
      emit manut->Envio()->Status(QStringLiteral("Sending photo 2/3"));
      emit manut->Envio()->Progresso(2, TManutencaoEnvio::ProgressoMaximo);
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      // Grabbed directly, without salvar's wait and clean-up, so the picture shows the state
      // before the job runs a step.
      janela.grab().save(
          QDir(pasta).filePath(QStringLiteral("maint_sending_") + sufixo + QStringLiteral(".png")));
      salvar(QStringLiteral("maint_failed_") + sufixo); // no cloud here: "Not connected!"
      emit manut->Envio()->Progresso(TManutencaoEnvio::ProgressoMaximo, TManutencaoEnvio::ProgressoMaximo);
      // Emitting a finished progress and a successful result drives the screen to its done state
      // for the last picture.
      emit manut->Envio()->Concluido(true, QString());
      salvar(QStringLiteral("maint_done_") + sufixo);
      // The dashboard's schedule and history tabs, opened by the toolbar's strip.
      maquina.SetPrefixoLayout(QStringLiteral("mlPadraoIoT")); // a sensor machine: the strip shows
      janela.IrParaMaquina(&maquina);
      if (auto *dash = qobject_cast<TFormMaquinaCustom *>(janela.tbcPrincipal->ActualForm())) {
        dash->IrParaProgramacao();
        salvar(QStringLiteral("schedule_") + sufixo);
        dash->IrParaHistorico();
        salvar(QStringLiteral("history_") + sufixo);
        // The dashboard is stopped before the next pass opens the list again.
        dash->Parar();
      }
    }
  }
  return 0;
}
