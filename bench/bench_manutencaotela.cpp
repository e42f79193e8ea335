// A timed driver: maintenance jobs submitted from the maintenance screen (the main window
// shown offscreen, three photos, a note) on the loopback cloud (broker, simulator with
// MariaDB, photo bucket), with the longest gap of a 5 ms GUI-thread timer while they run.
// Baseline of the same run: the same timer's longest gap while the window idles as long.
#include "ORBFMXMainLayout.h"
#include "ORBPassos.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"
#include "ORBTestS3.h"
#include "UDM.h"
#include "UFormMaquinaManutencao.h"
#include "UFormPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
// The gaps between two ticks of a 5 ms timer (beyond its 5 ms) while AEnquanto() holds,
// appended to AGaps; returns the longest.
double MaiorPausa(const std::function<bool()> &AEnquanto, int ALimiteMs, QList<double> &AGaps) {
  // pior is the largest gap. tique times each gap, and total bounds the whole wait to ALimiteMs.
  double pior = 0;
  QElapsedTimer tique, total;
  QTimer relogio;
  relogio.setTimerType(Qt::PreciseTimer);
  relogio.setInterval(5);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    // Every gap is appended, including negative ones when a tick comes early.
    AGaps << tique.nsecsElapsed() / 1e6 - 5;
    pior = std::max(pior, AGaps.last());
    tique.restart();
  });
  tique.start();
  total.start();
  relogio.start();
  // Each call processes events for at most 5 ms. The loop ends when AEnquanto() turns false or the
  // limit is reached.
  while (AEnquanto() && total.elapsed() < ALimiteMs)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  return pior;
}

double Percentil99(QList<double> A) {
  std::sort(A.begin(), A.end());
  // The index is int(n * 0.99): for 100 gaps it is 99, the maximum; for 50 it is 49.
  return A.isEmpty() ? 0 : A[int(A.size() * 0.99)];
}
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  const int Rodadas = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
  if (!TORBTestBroker::Instance().Running() || !TORBTestMariaDB::Instance().Running() ||
      !TORBTestS3::Instance().Running()) {
    std::fprintf(stderr, "services did not start\n");
    return 1;
  }
  TORBTestCloudSim Sim({"--machines", "1", "--rate", "0", "--mariadb", TORBTestMariaDB::Instance().Spec()});
  if (!Sim.Start()) {
    std::fprintf(stderr, "cloudsim: %s\n", qPrintable(Sim.ErrorText()));
    return 1;
  }
  QTemporaryDir Dir;
  TDataModulePrincipal DM(nullptr, Dir.filePath("m.xml"));
  DM.TimerConexao->stop();
  TORBTestBroker::Instance().Configure(*DM.MQTTClient);
  TORBTestS3::Instance().Configure(DM.S3->Config);
  // The main window uses its own ini file in the temporary directory and is shown offscreen, so
  // the screen really lays out and paints.
  TFormPrincipal Janela(Dir.filePath("b.ini"));
  Janela.show();
  DM.Conectar();
  // Looked up before connecting; M is used below without a null check.
  TMaquina *M = DM.FindMachineBySerial("TC9MYVUY");
  if (!ORBWaitUntil([&] { return DM.MQTTClient->IsConnected(); }, 15000))
    return 1;
  DM.MaquinaSolicitarManutencaoProgramada(M->Serial());
  DM.MaquinaSolicitarManutentores(M->Serial());
  // Every round needs the machine's scheduled maintenance and its maintainers. If either list is
  // still empty after 15 s, the run exits with 1.
  if (!ORBWaitUntil([&] { return !M->ManutProgramada().isEmpty() && !M->Manutentores().isEmpty(); }, 15000))
    return 1;

  QList<double> Jobs;
  double PiorJob = 0, PiorOcioso = 0;
  QList<double> GapsJob, GapsOcioso;
  QList<std::pair<double, QString>> Longas; // the long gaps of the jobs and the step before them
  int Falhas = 0;
  for (int I = 0; I < Rodadas; ++I) {
    Janela.IrParaMaquinaManutencao(M, 0);
    // Each round navigates back to the maintenance screen and takes it from the tab control's
    // current form.
    auto *Tela = qobject_cast<TFormMaquinaManutencao *>(Janela.tbcPrincipal->ActualForm());
    Tela->MemoManutencaoObs->setPlainText(QStringLiteral("Bench %1").arg(I));
    for (int F = 0; F < 3; ++F) {
      QImage Foto(200, 200, QImage::Format_RGB32);
      // The hue steps by 40 per photo across all rounds, for example 200 for round 1, photo 2.
      Foto.fill(QColor::fromHsv((I * 3 + F) * 40 % 360, 180, 230));
      QPainter(&Foto).drawEllipse(20 + F * 30, 30, 120, 90);
      Tela->AdicionarFoto(Foto);
    }
    Tela->IrParaTab(TFormMaquinaManutencao::TTab::Fotos);
    // Holds the latest status text. It starts as "the tap", so gaps before the first Status are
    // labelled with the click.
    QString Ultimo = QStringLiteral("the tap");
    const auto C =
        QObject::connect(Tela->Envio(), &TManutencaoEnvio::Status, [&](const QString &S) { Ultimo = S; });
    const auto C2 =
        QObject::connect(Tela->Envio(), &TManutencaoEnvio::Concluido, [&] { Ultimo = "the end"; });
    // Marks where this round's gaps begin in GapsJob.
    const int Antes = int(GapsJob.size());
    QElapsedTimer T;
    T.start();
    QTest::mouseClick(Tela->btnManutencaoConcluir, Qt::LeftButton);
    // Timing runs until the screen stops reporting Enviando or 30 s pass.
    PiorJob = std::max(PiorJob, MaiorPausa([&] { return Tela->Enviando(); }, 30000, GapsJob));
    Jobs << T.nsecsElapsed() / 1e6;
    QObject::disconnect(C);
    QObject::disconnect(C2);
    // Only this round's gaps above 20 ms are kept, each paired with Ultimo as it stands once the
    // round has ended.
    for (int G = Antes; G < GapsJob.size(); ++G)
      if (GapsJob[G] > 20)
        Longas.append({GapsJob[G], Ultimo});
    // A round succeeds when the image notice label carries the "sucesso" property as true.
    Falhas += Tela->lblAvisoImagem->property("sucesso").toBool() ? 0 : 1;
    // Idle baseline: the condition always holds, so it runs exactly as long as this round's job
    // took.
    PiorOcioso = std::max(PiorOcioso, MaiorPausa([] { return true; }, int(Jobs.last()), GapsOcioso));
  }
  // Sorted so that Jobs.size() / 2 picks the upper median.
  std::sort(Jobs.begin(), Jobs.end());
  std::printf(
      "maintenance job from the screen (entry + 3 photos with rows): median %.1f ms, %d of %d failed\n",
      Jobs[Jobs.size() / 2], Falhas, Rodadas);
  std::printf(
      "longest GUI-thread stall: %.1f ms during the jobs, %.1f ms idling as long (%.2f x; goal: at most "
      "50 ms)\n",
      PiorJob, PiorOcioso, PiorOcioso > 0 ? PiorJob / PiorOcioso : 0.0);
  std::printf("99th percentile of the gaps: %.1f ms during the jobs, %.1f ms idling\n", Percentil99(GapsJob),
              Percentil99(GapsOcioso));
  // Sorted by length, longest first; at most five are printed.
  std::sort(Longas.begin(), Longas.end(), [](const auto &A, const auto &B) { return A.first > B.first; });
  for (int I = 0; I < std::min<int>(5, int(Longas.size())); ++I)
    std::printf("  gap of %.1f ms after \"%s\"\n", Longas[I].first, qPrintable(Longas[I].second));
  return Falhas ? 1 : 0;
}
