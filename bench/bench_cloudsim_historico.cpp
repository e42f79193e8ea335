// The simulator's history responder through a real broker and MariaDB (the test fixtures
// start them, on free ports): the round trip of a 30-day bar answer for one machine, timed
// against the round trip of a GET answer in the same run (the simulator answers that from
// memory: broker and client cost only), and 100 dashboards sending their request sets at
// once, first with every machine's 30 days still to fill, then again, timed against the 50 s
// period in which the dashboards repeat them. Goals:
//   30-day bar answer        <= 50 ms
//   one round of 100 sets    well under 50 s, the second round no slower than the first
#include "ORBHistoricoRequisicao.h"
#include "ORBMQTTClient.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
using namespace ORBHistoricoRequisicao;

const int KDashboards = 100;

QString Serial(int AIndex) {
  static const char KLetters[] = {'M', 'P', 'T', 'A'};
  return QStringLiteral("%1BENCH%2")
      .arg(QChar::fromLatin1(KLetters[AIndex % 4]))
      .arg(AIndex, 3, 10, QChar('0'));
}

// A client that notes when each reply topic's message arrives.
class TCliente {
public:
  TORBMQTTClient Client;
  QHash<QString, qint64> Chegadas; // topic -> ns on FRelogio
  QElapsedTimer Relogio;

  bool Conectar() {
    TORBTestBroker::Instance().Configure(Client);
    Client.ClientID = QStringLiteral("bench_history_%1").arg(QCoreApplication::applicationPid());
    QObject::connect(&Client, &TORBMQTTClient::OnPublishReceived, &Client,
                     [this](QObject *, int, const QByteArray &, const QString &ATopic) {
                       Chegadas.insert(ATopic, Relogio.nsecsElapsed());
                     });
    Relogio.start();
    Client.Connect(true);
    return ORBWaitUntil([&] { return Client.IsConnected(); }, 10000);
  }

  // Runs the event loop until every topic has an answer (or AMs passed).
  bool Esperar(const QStringList &ATopicos, int AMs) {
    QEventLoop loop;
    QTimer passo;
    QElapsedTimer limite;
    limite.start();
    QObject::connect(&passo, &QTimer::timeout, &loop, [&] {
      if (limite.elapsed() > AMs || std::all_of(ATopicos.begin(), ATopicos.end(),
                                                [&](const QString &t) { return Chegadas.contains(t); }))
        loop.quit();
    });
    passo.start(1);
    loop.exec();
    return std::all_of(ATopicos.begin(), ATopicos.end(),
                       [&](const QString &t) { return Chegadas.contains(t); });
  }

  // Round trip of one request in ms, or -1.
  double IdaEVolta(const QString &ATopico, const QByteArray &APayload, const QString &AResposta) {
    Chegadas.remove(AResposta);
    const qint64 t0 = Relogio.nsecsElapsed();
    Client.Publish(ATopico, APayload);
    if (!Esperar({AResposta}, 30000))
      return -1;
    return double(Chegadas.value(AResposta) - t0) / 1e6;
  }
};

double Mediana(QList<double> A) {
  std::sort(A.begin(), A.end());
  return A.isEmpty() ? -1 : A[A.size() / 2];
}

// One dashboard's request set for its period (the four periods in turn).
QList<TORBRequisicao> Conjunto(int AIndex, const QString &ARodada, const QDateTime &AAgora) {
  const QString s = Serial(AIndex);
  const QString g = QStringLiteral("BR%1X%2X").arg(ARodada).arg(AIndex);
  QList<std::optional<TORBRequisicao>> r;
  switch (AIndex % 4) {
  case 0:
    r << Resumo(s, "320", g + "1", AAgora) << Resumo(s, "99", g + "2", AAgora)
      << ProgramasHora(s, "700", g + "3", AAgora) << Alarme(s, 24, g + "4", AAgora);
    break;
  case 1:
    r << ConsolidadoHora(s, 24, "99", "B", g + "1", AAgora)
      << ConsolidadoHora(s, 24, "99", "P", g + "2", AAgora);
    break;
  case 2:
    r << ConsolidadoDia(s, 7, "99", "B", g + "1", AAgora) << ConsolidadoDia(s, 7, "99", "P", g + "2", AAgora);
    break;
  default:
    r << ConsolidadoDia(s, 30, "99", "P", g + "1", AAgora)
      << ConsolidadoDia(s, 30, "99", "B", g + "2", AAgora);
    break;
  }
  QList<TORBRequisicao> out;
  for (const auto &x : r)
    out << *x;
  return out;
}

// Sends every dashboard's set at once; the seconds until the last answer.
double Rodada(TCliente &AC, const QString &ANome) {
  QStringList esperadas;
  const QDateTime agora = QDateTime::currentDateTime();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < KDashboards; ++i)
    for (const TORBRequisicao &r : Conjunto(i, ANome, agora)) {
      AC.Client.Publish(r.Topico, r.Payload);
      esperadas << r.Payload.section('|', r.Topico.endsWith("GETCONSOLIDADO") ? 2 : 0,
                                     r.Topico.endsWith("GETCONSOLIDADO") ? 2 : 0);
    }
  if (!AC.Esperar(esperadas, 120000))
    return -1;
  return double(t.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  TORBTestMariaDB &db = TORBTestMariaDB::Instance();
  if (!db.Running() || !TORBTestBroker::Instance().Running()) {
    std::fprintf(stderr, "services did not start: %s\n", qPrintable(db.ErrorText()));
    return 1;
  }
  QStringList args{"--machines", "1", "--rate", "20", "--mariadb", db.Spec()};
  for (int i = 0; i < KDashboards; ++i)
    args << "--serial" << Serial(i);
  TORBTestCloudSim sim(args);
  if (!sim.Start()) {
    std::fprintf(stderr, "cloudsim: %s\n", qPrintable(sim.ErrorText()));
    return 1;
  }
  TCliente c;
  if (!c.Conectar() || !c.Client.Subscribe("/IoT/+") ||
      !c.Client.Subscribe(QStringLiteral("/IoT/%1/DADOS").arg(Serial(0)))) {
    std::fprintf(stderr, "client did not connect\n");
    return 1;
  }
  QThread::msleep(300);

  QList<double> get, barras;
  for (int i = 0; i < 30; ++i)
    get << c.IdaEVolta("/IoT/" + Serial(0) + "/GET", "_RPM", "/IoT/" + Serial(0) + "/DADOS");
  const auto pedido = [&](const QString &AId) {
    return ConsolidadoDia(Serial(0), 30, "99", "B", AId, QDateTime::currentDateTime())->Payload.toUtf8();
  };
  const QString topico = "/IoT/" + Serial(0) + "/GETCONSOLIDADO";
  const double primeira = c.IdaEVolta(topico, pedido("BARS0"), "/IoT/BARS0");
  for (int i = 1; i <= 30; ++i)
    barras << c.IdaEVolta(topico, pedido(QStringLiteral("BARS%1").arg(i)),
                          QStringLiteral("/IoT/BARS%1").arg(i));

  const double fria = Rodada(c, "A");
  const double quente = Rodada(c, "B");

  const double mg = Mediana(get), mb = Mediana(barras);
  std::printf("GET round trip (baseline)                  median %8.2f ms\n", mg);
  std::printf("30-day bars, first request (fills 30 days)        %8.2f ms\n", primeira);
  std::printf("30-day bars round trip                     median %8.2f ms   = %.2f x GET   (goal <= 50 ms)\n",
              mb, mb / mg);
  std::printf("100 dashboards' sets, 30 days still to fill       %8.2f s    = %.3f of 50 s\n", fria,
              fria / 50);
  std::printf("100 dashboards' sets again                        %8.2f s    = %.3f of 50 s  (%.2f x GET)\n",
              quente, quente / 50, quente * 1000 / mg);
  return (mb > 0 && fria > 0 && quente > 0) ? 0 : 1;
}
