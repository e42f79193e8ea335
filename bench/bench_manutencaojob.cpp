// A timed driver: whole maintenance jobs (the entry, three photos with their rows) on the
// loopback cloud (broker, simulator with MariaDB, photo bucket), with the longest gap of a
// 5 ms GUI-thread timer while they run. Baseline of the same run: one statement's round
// trip through the broker and the simulator ("select 1").
#include "ORBManutencaoEnvio.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"
#include "ORBTestS3.h"
#include "UDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
// Sorts its own copy and returns the upper middle element, so for four values it gives index 2,
// the third smallest; an empty list gives 0.
double Mediana(QList<double> A) {
  std::sort(A.begin(), A.end());
  return A.isEmpty() ? 0 : A[A.size() / 2];
}
} // namespace

int main(int argc, char **argv) {
  // Set before QGuiApplication is constructed, because the platform plugin is chosen at
  // construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  // The first argument is the number of rounds for both loops; text that is not a number converts
  // to 0.
  const int Rodadas = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
  if (!TORBTestBroker::Instance().Running() || !TORBTestMariaDB::Instance().Running() ||
      !TORBTestS3::Instance().Running()) {
    std::fprintf(stderr, "services did not start: %s %s\n",
                 qPrintable(TORBTestMariaDB::Instance().ErrorText()),
                 qPrintable(TORBTestS3::Instance().ErrorText()));
    return 1;
  }
  // One simulated machine at rate 0, storing into the MariaDB instance started above.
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
  DM.Conectar();
  // Waits up to 15 s for the broker connection and exits with 1, printing nothing, if it never
  // comes.
  if (!ORBWaitUntil([&] { return DM.MQTTClient->IsConnected(); }, 15000))
    return 1;

  QList<double> Ida;
  for (int I = 0; I < Rodadas; ++I) {
    bool Ok = false;
    QElapsedTimer T;
    T.start();
    // Ok is set only by the reply callback. The wait's timeout is not checked, so a lost reply
    // records a sample of about 10 s instead of failing the run.
    DM.IssueQuery("select 1\r\n", [&](const QString &, const QString &) { Ok = true; });
    ORBWaitUntil([&] { return Ok; }, 10000);
    Ida << T.nsecsElapsed() / 1e6;
  }

  TManutencaoEnvioDados D;
  D.Serial = "TC9MYVUY";
  D.Manutencao = TManutencaoProgramada("EQ-TC9MYVUY-M1", 30, "Em dias", "Troca de óleo", {}, {}, {});
  D.Manutentor = TMaquinaManutentor("F1", "João da Silva", "Joãozinho", {});
  // The entry covers the hour that ends now.
  D.Inicio = QDateTime::currentDateTime().addSecs(-3600);
  D.Fim = QDateTime::currentDateTime();
  D.Obs = "Bench";
  // Three 200x200 photos with hues 0, 100 and 200 and the ellipse shifted 30 px each time, so no
  // two photos are alike.
  for (int I = 0; I < 3; ++I) {
    QImage F(200, 200, QImage::Format_RGB32);
    F.fill(QColor::fromHsv(I * 100, 180, 230));
    QPainter(&F).drawEllipse(20 + I * 30, 30, 120, 90);
    D.Fotos[size_t(I)] = F;
  }

  QList<double> Jobs;
  double MaiorPausa = 0;
  int Falhas = 0;
  for (int I = 0; I < Rodadas; ++I) {
    // Each round gets a fresh job. The connection's context is the job, so the lambda is dropped
    // along with it at the end of the iteration.
    TManutencaoEnvio Job(&DM);
    bool Fim = false, Sucesso = false;
    QObject::connect(&Job, &TManutencaoEnvio::Concluido, &Job, [&](bool S, const QString &) {
      Fim = true;
      Sucesso = S;
    });
    QElapsedTimer Tique;
    QTimer Relogio;
    Relogio.setTimerType(Qt::PreciseTimer);
    Relogio.setInterval(5);
    QObject::connect(&Relogio, &QTimer::timeout, [&] {
      // Only the delay beyond the 5 ms interval counts: a tick 12 ms after the previous one adds 7
      // ms. The maximum is kept across all rounds.
      MaiorPausa = std::max(MaiorPausa, Tique.nsecsElapsed() / 1e6 - 5);
      Tique.restart();
    });
    QElapsedTimer T;
    T.start();
    Tique.start();
    Relogio.start();
    Job.Iniciar(D);
    // If Concluido does not arrive within 30 s, Sucesso stays false and the round counts as a
    // failure.
    ORBWaitUntil([&] { return Fim; }, 30000);
    Relogio.stop();
    Jobs << T.nsecsElapsed() / 1e6;
    Falhas += Sucesso ? 0 : 1;
  }
  std::printf("statement round trip (baseline): median %.1f ms\n", Mediana(Ida));
  std::printf("maintenance job (entry + 3 photos with rows): median %.1f ms, worst %.1f ms, %.1f x the round "
              "trip; %d of %d failed (goal: at most 1500 ms)\n",
              Mediana(Jobs), *std::max_element(Jobs.begin(), Jobs.end()), Mediana(Jobs) / Mediana(Ida),
              Falhas, Rodadas);
  std::printf("longest GUI-thread stall while jobs ran: %.1f ms (goal: at most 50 ms)\n", MaiorPausa);
  // Only failed jobs set exit code 1; the two goals are printed but not enforced.
  return Falhas ? 1 : 0;
}
