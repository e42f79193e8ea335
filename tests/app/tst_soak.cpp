// Soak under broker faults (CTest label "soak"). The client on its second start, with 1 000
// machines and the machine list on screen, while the simulator streams 5 000 messages/s to
// them; the broker is killed and restarted 20 times at random moments and frozen once for
// longer than the keep-alive allows. Every time the client must be connected again within 4 s
// with its on-connected sequence (token line, every registration) seen by a peer; at the end
// every machine shows the state the simulator last published, and the resident memory did not
// grow after warm-up. Figures (reconnect times, memory curve) are printed.
//
// ORB_SOAK_SEED repeats a run; ORB_SOAK_ROUNDS changes the number of restarts.
#include "ORBDeploy.h"
#include "ORBFMXMainLayout.h"
#include "ORBMQTTClient.h"
#include "ORBMemTable.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestJanela.h"
#include "UDM.h"
#include "UFormMaquinaLista.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int KMaquinas = 1000;
constexpr int KKeepAlive = 5; // seconds (the least libmosquitto takes): the freeze stays short
constexpr qint64 KReconexaoMaxMs = 4000;

// Resident memory once the allocator gave back what it holds free: a leak or a queue that
// grows stays visible, memory merely kept by malloc after a burst does not.
qint64 Residente() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  return f.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

qint64 Mediana(QList<qint64> AValores) {
  if (AValores.isEmpty())
    return 0;
  std::sort(AValores.begin(), AValores.end());
  return AValores[AValores.size() / 2];
}

QString Serial(int AIndice) {
  // Every layout kind: per serial, default layout, model by topic, model by prefix.
  static const char *const prefixos[] = {"PK", "SK", "MK", "TK", "AK"};
  return QStringLiteral("%1%2")
      .arg(QLatin1String(prefixos[AIndice % 5]))
      .arg(AIndice, 5, 10, QLatin1Char('0'));
}

// The peer: follows the device stream, the token topic and the registrations, keeping only
// the last state per machine so that its memory stays constant.
class TPar : public QObject {
public:
  TORBMQTTClient Cliente;
  QHash<QString, QString> UltimoEstado; // serial -> last STATUS value
  QSet<QString> Registrados;            // serials whose registration arrived since Limpar()
  QSet<QString> EstadosNovos;           // serials with a state line since Limpar()
  int Tokens = 0;
  qint64 Mensagens = 0;
  QElapsedTimer Relogio;
  qint64 UltimaMensagemMs = 0;

  explicit TPar(const QString &ADispositivo) : FDispositivo(ADispositivo) {
    Relogio.start();
    Cliente.ClientID = QStringLiteral("soak_peer_%1").arg(QRandomGenerator::global()->generate());
    TORBTestBroker::Instance().Configure(Cliente);
    connect(&Cliente, &TORBMQTTClient::OnPublishReceived, this,
            [this](QObject *, int, const QByteArray &APayload, const QString &ATopic) {
              ++Mensagens;
              UltimaMensagemMs = Relogio.elapsed();
              if (ATopic == FDispositivo) {
                const QList<QByteArray> f = APayload.split('|');
                if (f.size() >= 3 && f[0] == "STATUS") {
                  UltimoEstado.insert(QString::fromUtf8(f[1]), QString::fromUtf8(f[2]));
                  EstadosNovos.insert(QString::fromUtf8(f[1]));
                }
              } else if (ATopic == QLatin1String("/IoT/TOKEN")) {
                ++Tokens;
              } else if (ATopic.endsWith(QLatin1String("/SUBSCRIBE"))) {
                Registrados.insert(ATopic.section(QLatin1Char('/'), 2, 2));
              } else if (ATopic == FSync) {
                FSincronizado = true;
              }
            });
  }
  void Limpar() {
    Registrados.clear();
    EstadosNovos.clear();
    Tokens = 0;
  }
  // Connects and subscribes; true once the broker has every subscription in place.
  bool Conectar() {
    Cliente.Connect(true);
    if (!ORBWaitUntil([this] { return Cliente.IsConnected(); }, 10000))
      return false;
    FSync = QStringLiteral("/soak/sync/%1").arg(++FRodada);
    FSincronizado = false;
    for (const QString &t :
         {FDispositivo, QStringLiteral("/IoT/TOKEN"), QStringLiteral("/IoT/+/SUBSCRIBE"), FSync})
      if (!Cliente.Subscribe(t))
        return false;
    Cliente.Publish(FSync, QByteArray("s"));
    return ORBWaitUntil([this] { return FSincronizado; }, 10000);
  }

private:
  QString FDispositivo, FSync;
  bool FSincronizado = false;
  int FRodada = 0;
};

} // namespace

class TstSoak : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;

  QString ArquivoMaquinas() const { return FDir.filePath(QStringLiteral("mtbMaquinas.xml")); }
  QString ArquivoIni() const { return FDir.filePath(QStringLiteral("orbiot.ini")); }

  // The machine file of an installation that follows KMaquinas machines.
  bool GravarMaquinas() const {
    TORBMemTable t;
    for (const char *c : {"CHAVE", "MODELO", "MODELO_ID", "NOME"})
      t.AddField(QLatin1String(c), TORBDataType::AnsiString, 100);
    t.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
    t.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString, 100);
    t.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
    t.Open();
    for (int i = 0; i < KMaquinas; ++i) {
      t.Append();
      t.SetValue(QStringLiteral("CHAVE"), Serial(i));
      t.SetValue(QStringLiteral("NOME"), QStringLiteral("Machine %1").arg(i));
      t.Post();
    }
    QFile f(ArquivoMaquinas());
    return f.open(QIODevice::WriteOnly) && f.write(t.SaveToBinary()) > 0;
  }

  // A start of the program: the data module, then the main window on the settings file.
  static std::pair<std::unique_ptr<TDataModulePrincipal>, std::unique_ptr<TFormPrincipal>>
  Iniciar(const QString &AArquivo, const QString &AIni) {
    auto dm = std::make_unique<TDataModulePrincipal>(nullptr, AArquivo);
    TORBTestBroker::Instance().Configure(*dm->MQTTClient);
    dm->MQTTClient->KeepAliveSettings.KeepAliveInterval = KKeepAlive;
    std::unique_ptr<TFormPrincipal> janela(ORBNovaJanela(AIni, true));
    return {std::move(dm), std::move(janela)};
  }

private slots:
  void soakUnderBrokerFaults() {
    const quint32 semente = qEnvironmentVariableIsSet("ORB_SOAK_SEED")
                                ? quint32(qEnvironmentVariableIntValue("ORB_SOAK_SEED"))
                                : QRandomGenerator::global()->generate();
    const int rodadas =
        qEnvironmentVariableIsSet("ORB_SOAK_ROUNDS") ? qEnvironmentVariableIntValue("ORB_SOAK_ROUNDS") : 20;
    qInfo("soak: seed %u (ORB_SOAK_SEED repeats this run), %d restarts", semente, rodadas);
    QRandomGenerator rng(semente);
    TORBTestBroker &broker = TORBTestBroker::Instance();
    QVERIFY(broker.Running());
    QVERIFY(GravarMaquinas());

    TORBTestCloudSim sim({QStringLiteral("--machines"), QStringLiteral("1"), QStringLiteral("--rate"),
                          QStringLiteral("5000"), QStringLiteral("--seed"), QString::number(semente % 1000)});
    QVERIFY2(sim.Start(), qPrintable(sim.ErrorText()));

    // First start: the settings file is written. Then the program is closed.
    {
      auto [dm, janela] = Iniciar(ArquivoMaquinas(), ArquivoIni());
      QVERIFY2(ORBWaitUntil([&] { return dm->MQTTClient->IsConnected(); }, 10000),
               qPrintable(dm->Log().join('\n')));
    }
    // Second start: the stored profile is applied (the start that used to lose the feed).
    auto [dm, janela] = Iniciar(ArquivoMaquinas(), ArquivoIni());
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    QVERIFY(qobject_cast<TFormMaquinaLista *>(janela->tbcPrincipal->ActualForm()));
    QCOMPARE(int(dm->Maquinas().size()), KMaquinas);
    TORBMQTTClient *cliente = dm->MQTTClient;

    QElapsedTimer relogio;
    relogio.start();
    qint64 conectadoEm = -1, perdidoEm = -1;
    connect(cliente, &TORBMQTTClient::OnConnectedStatusChanged, this,
            [&](QObject *, bool AConectado, int AStatus) {
              if (AConectado)
                conectadoEm = relogio.elapsed();
              else if (AStatus == csConnectionLost)
                perdidoEm = relogio.elapsed();
            });
    QList<QPair<qint64, qint64>> memoria; // (ms, bytes)
    QTimer amostra;
    qsizetype maiorFila = 0; // the most messages seen waiting for the GUI thread
    connect(&amostra, &QTimer::timeout, this, [&] {
      memoria.append({relogio.elapsed(), Residente()});
      maiorFila = qMax(maiorFila, cliente->InboundQueued());
    });
    amostra.start(1000);

    TPar par(QStringLiteral("/IoT/") + dm->Fdevice_id);
    QVERIFY(par.Conectar());
    QVERIFY(ORBWaitUntil([&] { return cliente->IsConnected(); }, 10000));

    // Every registration and the token line of the session that just came up.
    auto sequenciaVista = [&](bool AToken) {
      return ORBWaitUntil([&] { return par.Registrados.size() >= KMaquinas && (!AToken || par.Tokens > 0); },
                          20000);
    };
    QList<qint64> reconexoes;
    qint64 inicioAquecido = -1;
    const int congelarNa = rodadas / 2;
    int tokensConferidos = 0;
    for (int rodada = 1; rodada <= rodadas + 1; ++rodada) {
      QTest::qWait(300 + int(rng.bounded(2700))); // sometimes within the 1 000 registrations
      const pid_t pid = pid_t(broker.Pid());
      par.Limpar();
      perdidoEm = -1;
      qint64 voltouEm;
      bool parPrimeiro;
      if (rodada == congelarNa + 1) {
        // Frozen past the keep-alive: the client must notice by itself, and come back when
        // the broker does.
        const int congelarMs = KKeepAlive * 2500;
        ::kill(pid, SIGSTOP);
        QTest::qWait(congelarMs);
        const bool notou = perdidoEm >= 0;
        ::kill(pid, SIGCONT);
        voltouEm = relogio.elapsed();
        QVERIFY2(notou, "the client did not notice the frozen broker");
        parPrimeiro = true; // the peer's own session survived the freeze
        qInfo("soak: broker frozen for %d ms (keep-alive %d s); the client noticed after %lld ms", congelarMs,
              KKeepAlive, perdidoEm - (voltouEm - congelarMs));
      } else {
        ::kill(pid, SIGKILL);
        QVERIFY(ORBWaitUntil([&] { return !broker.Running() && !cliente->IsConnected(); }, 10000));
        QTest::qWait(int(rng.bounded(1000)));
        conectadoEm = -1;
        QVERIFY(broker.Start());
        voltouEm = relogio.elapsed();
        QVERIFY(par.Conectar());
        parPrimeiro = conectadoEm < 0; // the peer listened before the client was back
      }
      QVERIFY2(
          ORBWaitUntil([&] { return cliente->IsConnected() && conectadoEm >= voltouEm; }, 20000),
          qPrintable(QStringLiteral("round %1: not connected; %2").arg(rodada).arg(cliente->LastError())));
      const qint64 ms = conectadoEm - voltouEm;
      reconexoes.append(ms);
      QVERIFY2(ms <= KReconexaoMaxMs,
               qPrintable(QStringLiteral("round %1: connected after %2 ms").arg(rodada).arg(ms)));
      QVERIFY2(sequenciaVista(parPrimeiro),
               qPrintable(QStringLiteral("round %1: %2 registrations and %3 token lines seen")
                              .arg(rodada)
                              .arg(par.Registrados.size())
                              .arg(par.Tokens)));
      tokensConferidos += parPrimeiro;
      if (rodada == 3)
        inicioAquecido = relogio.elapsed();
    }
    QVERIFY2(tokensConferidos >= rodadas * 3 / 4,
             qPrintable(QStringLiteral("token line checked in %1 rounds only").arg(tokensConferidos)));

    // The simulator answered the last registrations with every machine's state (what a peer
    // heard while the client was away is covered by it); then the stream stops, and once both
    // have taken everything, every machine shows the last state.
    QVERIFY2(ORBWaitUntil([&] { return par.EstadosNovos.size() >= KMaquinas; }, 20000),
             qPrintable(QStringLiteral("state lines for %1 machines only").arg(par.EstadosNovos.size())));
    ::kill(pid_t(sim.Pid()), SIGSTOP);
    QVERIFY(ORBWaitUntil(
        [&] { return par.Relogio.elapsed() - par.UltimaMensagemMs > 1500 && cliente->InboundQueued() == 0; },
        30000));
    int diferentes = 0, semEstado = 0;
    const QHash<QString, QString> estados{
        {"-1", TMaquinaStatus::Offline}, {"0", TMaquinaStatus::Stopped}, {"1", TMaquinaStatus::Active}};
    for (int i = 0; i < KMaquinas; ++i) {
      const QString s = Serial(i);
      if (!par.UltimoEstado.contains(s)) {
        ++semEstado;
        continue;
      }
      if (dm->FindMachineBySerial(s)->Status() != estados.value(par.UltimoEstado.value(s)) &&
          ++diferentes <= 5)
        qInfo("soak: %s shows %s, the last state line said %s", qPrintable(s),
              qPrintable(dm->FindMachineBySerial(s)->Status()), qPrintable(par.UltimoEstado.value(s)));
    }
    ::kill(pid_t(sim.Pid()), SIGCONT);
    amostra.stop();
    for (const QString &l : broker.LogText().split(QLatin1Char('\n')))
      if (l.contains(QLatin1String("dropped")))
        qInfo("soak: broker: %s", qPrintable(l));

    std::sort(reconexoes.begin(), reconexoes.end());
    qInfo("soak: reconnect ms after restart/thaw: min %lld, median %lld, max %lld (all: %s)",
          reconexoes.first(), reconexoes[reconexoes.size() / 2], reconexoes.last(), qPrintable([&] {
            QStringList l;
            for (qint64 r : reconexoes)
              l << QString::number(r);
            return l.join(QLatin1Char(' '));
          }()));
    qInfo("soak: %lld device messages seen by the peer; %d machines compared, %d differ, %d without a state "
          "line; "
          "at most %lld messages seen waiting for the GUI thread",
          par.Mensagens, KMaquinas - semEstado, diferentes, semEstado, qint64(maiorFila));
    QList<qint64> aquecido, ultimas;
    QStringList curva;
    const qsizetype passo = qMax<qsizetype>(1, (memoria.size() + 29) / 30);
    for (qsizetype i = 0; i < memoria.size(); ++i) {
      const auto &[t, bytes] = memoria[i];
      if (i % passo == 0 || i == memoria.size() - 1)
        curva << QStringLiteral("%1s:%2MB").arg(t / 1000).arg(bytes / 1e6, 0, 'f', 2);
      if (t >= inicioAquecido && aquecido.size() < 5)
        aquecido << bytes;
    }
    for (qsizetype i = qMax<qsizetype>(0, memoria.size() - 5); i < memoria.size(); ++i)
      ultimas << memoria[i].second;
    const double crescimento = double(Mediana(ultimas)) / double(qMax<qint64>(1, Mediana(aquecido))) - 1.0;
    qInfo("soak: resident memory %s", qPrintable(curva.join(QLatin1Char(' '))));
    qInfo("soak: after warm-up %.1f MB, at the end %.1f MB: %+.1f %%", Mediana(aquecido) / 1e6,
          Mediana(ultimas) / 1e6, crescimento * 100);

    QCOMPARE(semEstado, 0);
    QCOMPARE(diferentes, 0);
#if defined(__SANITIZE_ADDRESS__)
    qInfo("soak: memory growth not judged under AddressSanitizer (its quarantine holds freed memory)");
#else
    QVERIFY2(crescimento <= 0.05,
             qPrintable(QStringLiteral("memory grew %1 %").arg(crescimento * 100, 0, 'f', 1)));
#endif
  }
};

QTEST_MAIN(TstSoak)
#include "tst_soak.moc"
