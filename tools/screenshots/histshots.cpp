// Renders the dashboard's history offscreen, light and dark: the charts tab in each period and
// the alarm tab, with answers in the cloud's formats delivered through the data module's
// inbound dispatch on the reply identifiers the screen asked with, as the broker would.
// Usage: orb_histshots [output folder] (default: docs/screenshots of the source tree).
#include "ORBFMXMainLayout.h"
#include "ORBLanguage.h"
#include "ORBPainelHistorico.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtMath>

namespace {
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Responder(TDataModulePrincipal &ADM, const QString &AGuid, const QString &ATexto) {
  ADM.MQTTClientPublishReceived(nullptr, 0, ATexto.toUtf8(), QStringLiteral("/IoT/") + AGuid);
}

// Shares of a slot that wander with it, in percent of the whole slot: summing to 100, or to
// the part of the slot the window covers (ACoberta); "," decimals as the cloud writes bars.
QString Fatias(int ASlot, const QString &AFaixa, double ACoberta = 1) {
  const double ativo = 45 + 30 * qSin(ASlot * 0.7), parado = (100 - ativo) * (0.55 + 0.3 * qCos(ASlot * 1.3));
  const double desligado = 100 - ativo - parado;
  const auto n = [ACoberta](double v) { return QString::number(v * ACoberta, 'f', 2).replace('.', ','); };
  return QStringLiteral("ACTIVE|%1|%4\r\nSTOP|%2|%4\r\nPOWER_OFF|%3|%4")
      .arg(n(ativo), n(parado), n(desligado), AFaixa);
}

// The window ends now and starts as long before: its first and its last (current) slot are
// covered only in part.
QString Barras(const QDateTime &AAgora, bool AHoras, int AQuantas) {
  const QTime h = AAgora.time();
  const double agora = AHoras ? h.minute() / 60.0 : (h.hour() * 60 + h.minute()) / 1440.0;
  QStringList linhas;
  for (int i = AQuantas - 1; i >= 0; --i) {
    const QDateTime t = AHoras ? AAgora.addSecs(-3600 * i) : AAgora.addDays(-i);
    const double coberta = i == 0 ? agora : i == AQuantas - 1 ? 1 - agora : 1;
    linhas << Fatias(i, AHoras ? t.toString("dd-MM HH:00") : t.toString("dd/MM/yyyy"), coberta);
  }
  return linhas.join("\r\n");
}

QString Potenciometro(const QDateTime &AAgora) {
  QString s = QStringLiteral("320");
  for (int i = 360; i > 0; --i) {
    const double v = i > 300   ? 100
                     : i > 200 ? 85 + 5 * qSin(i / 7.0)
                     : i > 120 ? 120
                               : 100 + 10 * qSin(i / 11.0);
    s += QStringLiteral("|%1|%2").arg(qRound(v)).arg(AAgora.addSecs(-10 * i).toString(Qt::ISODate));
  }
  return s;
}

QString Programas(const QDateTime &AAgora) {
  QStringList linhas;
  const char *nomes[] = {"O1204 FLANGE-A", "O1187 EIXO-22", "O0931 TAMPA", "O1204 FLANGE-A", "O2210 SUPORTE"};
  for (int i = 0; i < 5; ++i)
    linhas << QStringLiteral("%1|%2|%3|%4|%5")
                  .arg(QLatin1String(nomes[i]),
                       AAgora.addSecs(-420 - 690 * i).toString("yyyy-MM-dd HH:mm:ss"))
                  .arg(70 - 9 * i)
                  .arg(22 + 6 * i)
                  .arg(8 + 3 * i);
  return linhas.join("\r\n");
}

QString Alarmes(const QDateTime &AAgora) {
  const char *linhas[][2] = {{"Spindle overload", "ALARME"},       {"Tool change requested: T12", "MENSAGEM"},
                             {"Coolant level low", "ALARME"},      {"Program O1204 finished", "MENSAGEM"},
                             {"Door open during cycle", "ALARME"}, {"Lubrificação: nível baixo", "MENSAGEM"},
                             {"Axis Z following error", "ALARME"}};
  QStringList r;
  int i = 0;
  for (const auto &l : linhas)
    r << QStringLiteral("%1|%2|%3")
             .arg(QString::fromUtf8(l[0]), AAgora.addSecs(-1500 * ++i).toString("dd/MM/yyyy HH:mm"),
                  QLatin1String(l[1]));
  return r.join("\r\n");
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
  dm.TimerConexao->stop(); // no broker: the answers below are the cloud's
  auto *m = new TMaquina;
  m->SetSerial(QStringLiteral("MSHOT01"));
  dm.MaquinaAdicionar(m);
  dm.MQTTClientPublishReceived(nullptr, 0, QByteArray("Torno CNC 2;0;Sensor IoT;1"),
                               QStringLiteral("/IoT/MSHOT01/INFO"));
  TFormPrincipal janela(tmp.filePath(QStringLiteral("orbiot.ini")));
  // ORB_SCREENSHOT_LANG (1046, 22538): the screens in that language; ORB_SCREENSHOT_WIDTH:
  // another window width.
  if (const int idioma = qEnvironmentVariableIntValue("ORB_SCREENSHOT_LANG"))
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
  const int largura = qEnvironmentVariableIntValue("ORB_SCREENSHOT_WIDTH");
  janela.resize(largura > 0 ? largura : 420, 900);
  janela.show();
  Esperar(500);
  janela.tmrStatus->stop();
  janela.MensagemOcultar();
  const QDateTime agora(QDate(2026, 12, 12), QTime(14, 30));
  auto salvar = [&](const QString &ANome) {
    Esperar(400);
    janela.modalCarregando->hide(); // the frame as when connected
    janela.MensagemOcultar();
    janela.grab().save(QDir(pasta).filePath(ANome + QStringLiteral(".png")));
  };
  const QString pizza[] = {QStringLiteral("ACTIVE|58.30\r\nSTOP|29.20\r\nPOWER_OFF|12.50"),
                           QStringLiteral("ACTIVE|47.10\r\nSTOP|31.40\r\nPOWER_OFF|21.50"),
                           QStringLiteral("ACTIVE|52.80\r\nSTOP|26.70\r\nPOWER_OFF|20.50"),
                           QStringLiteral("ACTIVE|49.90\r\nSTOP|24.60\r\nPOWER_OFF|25.50")};
  for (bool escuro : {false, true}) {
    const QString esquema = escuro ? QStringLiteral("dark") : QStringLiteral("light");
    janela.FEscuro = escuro;
    janela.AplicarLayout();
    janela.IrParaMaquina(m);
    auto *tela = qobject_cast<TFormMaquinaCustom *>(janela.tbcPrincipal->ActualForm());
    tela->Navegar(QStringLiteral("recGrafico"));
    tela->Navegar(QStringLiteral("recHours"));
    Responder(dm, dm.GuidPotLinha(), Potenciometro(agora));
    Responder(dm, dm.GuidStatusHora(), pizza[0]);
    Responder(dm, dm.GuidProgHora(), Programas(agora));
    salvar(QStringLiteral("history_hour_%1").arg(esquema));
    tela->Historico->VertScrollBox1->ensureWidgetVisible(tela->Historico->lbPrograms);
    salvar(QStringLiteral("history_hour_programs_%1").arg(esquema));
    tela->Navegar(QStringLiteral("rec24Hours"));
    Responder(dm, dm.GuidStatusBarra24Hora(), Barras(agora, true, 25));
    Responder(dm, dm.GuidStatus24Hora(), pizza[1]);
    salvar(QStringLiteral("history_24hours_%1").arg(esquema));
    tela->Navegar(QStringLiteral("rec7Days"));
    Responder(dm, dm.GuidStatusbar(), Barras(agora, false, 8));
    Responder(dm, dm.GuidStatus7Dias(), pizza[2]);
    salvar(QStringLiteral("history_7days_%1").arg(esquema));
    tela->Navegar(QStringLiteral("rec30Days"));
    Responder(dm, dm.GuidStatus30Dias(), pizza[3]);
    Responder(dm, dm.GuidStatusbar(), Barras(agora, false, 31));
    salvar(QStringLiteral("history_30days_%1").arg(esquema));
    // Nothing answers: after a second the "no data" pictures.
    tela->Navegar(QStringLiteral("recHours"));
    Esperar(1300);
    salvar(QStringLiteral("history_nodata_%1").arg(esquema));
    tela->Navegar(QStringLiteral("recAlarme"));
    Responder(dm, dm.GuidAlarme(), Alarmes(agora));
    salvar(QStringLiteral("history_alarms_%1").arg(esquema));
    tela->Navegar(QStringLiteral("recMaquina"));
  }
  return 0;
}
