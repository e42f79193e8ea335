// A maintenance job end to end through the broker, the simulator, MariaDB and the photo
// bucket: what lands when all goes well; every way the entry can fail ending as a failure with
// the local history unchanged and no photo row for an entry the cloud does not hold; photos
// lost after a confirmed entry reported as such, never as an empty object, and a second start
// that never records the entry twice.
#include "ORBManutencaoEnvio.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"
#include "ORBTestS3.h"
#include "UDM.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {
QImage Foto(int ASemente) {
  QImage I(200, 150, QImage::Format_RGB32);
  I.fill(QColor::fromHsv(ASemente * 70 % 360, 200, 220));
  QPainter P(&I);
  P.drawText(20, 60, QStringLiteral("foto %1").arg(ASemente));
  return I;
}

QByteArray Png(const QImage &AImagem) {
  QByteArray B;
  QBuffer Buf(&B);
  Buf.open(QIODevice::WriteOnly);
  AImagem.save(&Buf, "PNG");
  return B;
}

// What one job showed and how it ended.
struct TRodada {
  QStringList Status;
  QList<int> Progresso;
  bool Fim = false;
  bool Sucesso = false;
  QString Erro;
  int NaoGravadas = -1;
};

// A picture the PNG writer refuses: wider than the format's encoder accepts.
QImage FotoQueNaoCodifica() {
  QImage I(1000001, 1, QImage::Format_RGB32);
  I.fill(Qt::red);
  return I;
}

// Answers every statement on the query topics with one fixed payload, as another installation
// answering the same id (or a broken peer) would, while the simulator is down.
class TRespostaAlheia : public QObject {
public:
  TORBTestProbe Probe;
  QByteArray Payload;
  int Respondidas = 0;
  bool Iniciar() {
    if (!Probe.Connect() || !Probe.Subscribe(QStringLiteral("/ORBDB/ORBIOT/+")))
      return false;
    connect(Probe.Client, &TORBMQTTClient::OnPublishReceived, this,
            [this](QObject *, int, const QByteArray &, const QString &ATopic) {
              if (ATopic.count(QLatin1Char('/')) != 3)
                return;
              ++Respondidas;
              Probe.Publish(ATopic + QStringLiteral("/retorno"), Payload);
            });
    return true;
  }
};
} // namespace

class TstManutencaoEnvio : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TORBTestCloudSim> FSim;
  std::unique_ptr<TDataModulePrincipal> DM;

  QString Db(const QString &ASql) {
    QString Out;
    if (!TORBTestMariaDB::Instance().Exec(ASql, &Out))
      return "ERROR " + TORBTestMariaDB::Instance().ErrorText();
    return Out.trimmed();
  }

  int Objetos() const { return int(TORBTestS3::Instance().Objects(TORBS3Config::Deploy().Bucket).size()); }

  TManutencaoEnvioDados Dados(int AFotos) {
    TManutencaoEnvioDados D;
    D.Serial = "TC9MYVUY";
    D.Manutencao = TManutencaoProgramada("EQ-TC9MYVUY-M1", 30, "Em dias", QString::fromUtf8("Troca de óleo"),
                                         {}, {}, {});
    D.Manutentor =
        TMaquinaManutentor("F1", QString::fromUtf8("João da Silva"), QString::fromUtf8("Joãozinho"), {});
    D.Inicio = QDateTime(QDate(2024, 2, 10), QTime(8, 0));
    D.Fim = QDateTime(QDate(2024, 2, 10), QTime(9, 30));
    D.Obs = "Troca feita.\nÓleo 15W40, filtro em C:\\";
    for (int I = 0; I < AFotos; ++I)
      D.Fotos[size_t(I)] = Foto(I + 1);
    return D;
  }

  // Runs one job to its end; AAntes runs on every status text (to break things mid-job).
  TRodada Rodar(const TManutencaoEnvioDados &ADados, TManutencaoEnvio **AJob = nullptr,
                const std::function<void(const QString &)> &AAntes = {}) {
    TManutencaoEnvio Job(DM.get());
    if (AJob)
      *AJob = &Job;
    return RodarCom(Job, ADados, AAntes);
  }
  // The same with a job that lives on (a second start of the same job).
  TRodada RodarCom(TManutencaoEnvio &Job, const TManutencaoEnvioDados &ADados,
                   const std::function<void(const QString &)> &AAntes = {}) {
    TRodada R;
    Job.PausaErroMs = 50;
    connect(&Job, &TManutencaoEnvio::Status, &Job, [&](const QString &S) {
      R.Status << S;
      if (AAntes)
        AAntes(S);
    });
    connect(&Job, &TManutencaoEnvio::Progresso, &Job,
            [&](int V, int M) { R.Progresso << (M == 4 ? V : -1); });
    connect(&Job, &TManutencaoEnvio::Concluido, &Job, [&](bool S, const QString &E) {
      R.Fim = true;
      R.Sucesso = S;
      R.Erro = E;
      R.NaoGravadas = Job.FotosNaoGravadas();
    });
    const TManutencaoEnvio::TRecusa Recusa = Job.Iniciar(ADados);
    if (Recusa.Mensagem.isEmpty())
      ORBWaitUntil([&] { return R.Fim; }, 60000);
    else
      R.Erro = Recusa.Mensagem;
    Job.disconnect(&Job); // R goes out of scope; the job may not
    FUltimoId = Job.HistoricoId();
    return R;
  }
  QString FUltimoId;

  int Historico() { return int(DM->FindMachineBySerial("TC9MYVUY")->ManutHistorico().size()); }

  bool Conectar() {
    if (!TORBTestBroker::Instance().Running() && !TORBTestBroker::Instance().Start())
      return false;
    if (!ORBWaitUntil(
            [&] {
              if (!DM->MQTTClient->IsConnected())
                DM->Conectar();
              return DM->MQTTClient->IsConnected();
            },
            15000))
      return false;
    // The simulator reconnects on its own; a statement answered shows it is back.
    return ORBWaitUntil(
        [&] {
          bool Ok = false;
          const QString Id =
              DM->IssueQuery("select 1\r\n", [&](const QString &, const QString &) { Ok = true; });
          return !Id.isEmpty() && ORBWaitUntil([&] { return Ok; }, 1000);
        },
        20000);
  }

  // A failed job leaves the local list as it was and, when the cloud does not hold the
  // entry, no photo row and no object.
  void VerificarFalha(const TRodada &R, int AHistoricoAntes, int AObjetosAntes, bool AEntradaGravada) {
    QVERIFY(R.Fim);
    QVERIFY(!R.Sucesso);
    QVERIFY(!R.Erro.isEmpty());
    QCOMPARE(Historico(), AHistoricoAntes);
    QCOMPARE(R.Progresso.last(), 4);
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + FUltimoId + "'"),
             QString("0"));
    if (!AEntradaGravada) {
      QCOMPARE(Db("select count(*) from TManutencaoHist where TManutencaoHist_Id = '" + FUltimoId + "'"),
               QString("0"));
      QCOMPARE(Objetos(), AObjetosAntes);
    }
  }

private slots:
  void initTestCase() {
    QVERIFY(TORBTestBroker::Instance().Running());
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    QVERIFY2(TORBTestS3::Instance().Running(), qPrintable(TORBTestS3::Instance().ErrorText()));
    FSim = std::make_unique<TORBTestCloudSim>(
        QStringList{"--machines", "1", "--rate", "0", "--mariadb", TORBTestMariaDB::Instance().Spec()});
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    DM = std::make_unique<TDataModulePrincipal>(nullptr, FDir.filePath(QStringLiteral("m.xml")));
    DM->TimerConexao->stop();
    TORBTestBroker::Instance().Configure(*DM->MQTTClient);
    TORBTestS3::Instance().Configure(DM->S3->Config);
    QVERIFY(Conectar());
  }
  void init() {
    TORBTestS3::Instance().Configure(DM->S3->Config);
    DM->S3->Relogio = [] { return QDateTime::currentDateTimeUtc(); };
    DM->TempoRespostaMs = 20000;
    QVERIFY(Conectar());
  }
  void cleanupTestCase() {
    DM.reset();
    FSim.reset();
  }

  void threePhotosLand() {
    const int Antes = Historico();
    const TManutencaoEnvioDados D = Dados(3);
    const TRodada R = Rodar(D);
    QVERIFY2(R.Sucesso, qPrintable(R.Erro + " / " + R.Status.join(" | ")));
    QCOMPARE(R.Status, QStringList({"Recording maintenance", "Recording history!", "Sending photo 1/3",
                                    "Sending photo 2/3", "Sending photo 3/3"}));
    QCOMPARE(R.Progresso, QList<int>({0, 1, 2, 3, 4}));
    // The row, with the note's line breaks as CR LF and the hour meter of its topic.
    QCOMPARE(
        Db("select TSensor_Id, TEquipamentoManutencao_Id, TFuncionario_Id, TManutencaoHist_DataIni, "
           "TManutencaoHist_DataFim, TManutencaoHist_Horimetro, hex(TManutencaoHist_Obs) from "
           "TManutencaoHist where TManutencaoHist_Id = '" +
           FUltimoId + "'"),
        "TC9MYVUY\tEQ-TC9MYVUY-M1\tF1\t2024-02-10 08:00:00\t2024-02-10 09:30:00\t1302\t" +
            QString::fromLatin1(
                QString::fromUtf8("Troca feita.\r\nÓleo 15W40, filtro em C:\\").toUtf8().toHex().toUpper()));
    // Three photo rows; each object holds the photo's PNG bytes.
    const QStringList Chaves =
        Db("select TManutencaoHistFoto_Id from TManutencaoHistFoto where TManutencaoHist_Id = '" + FUltimoId +
           "'")
            .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(Chaves.size(), 3);
    QList<QByteArray> Esperados;
    for (const QImage &F : D.Fotos)
      Esperados << Png(F);
    QList<QByteArray> Gravados;
    for (const QString &K : Chaves) {
      QFile F(TORBTestS3::Instance().ObjectFile(DM->S3->Config.Bucket, K.trimmed()));
      QVERIFY2(F.open(QIODevice::ReadOnly), qPrintable(K));
      Gravados << F.readAll();
      bool Fim = false;
      QByteArray Baixado;
      DM->S3Download(K.trimmed(), [&](const QByteArray &AD, const QString &) {
        Fim = true;
        Baixado = AD;
      });
      QVERIFY(ORBWaitUntil([&] { return Fim; }, 10000));
      QCOMPARE(Baixado, Gravados.last());
    }
    for (const QByteArray &E : Esperados)
      QVERIFY(Gravados.contains(E));
    QVERIFY(QImage::fromData(Gravados.first(), "PNG").size() == QSize(200, 150));
    // Only now the local record, with the maintainer's display name.
    QCOMPARE(Historico(), Antes + 1);
    const TManutencaoHistorico &H = DM->FindMachineBySerial("TC9MYVUY")->ManutHistorico().last();
    QCOMPARE(H.ID(), FUltimoId);
    QCOMPARE(H.ManutencaoID(), QStringLiteral("EQ-TC9MYVUY-M1"));
    QCOMPARE(H.ManutencaoTitulo(), QString::fromUtf8("Troca de óleo"));
    QCOMPARE(H.ManutentorNome(), QString::fromUtf8("Joãozinho"));
    QCOMPARE(H.DataIni(), D.Inicio);
    QCOMPARE(H.DataFim(), D.Fim);
  }

  void photosInSlotsOneAndThree() {
    TManutencaoEnvioDados D = Dados(3);
    D.Fotos[1] = QImage();
    const TRodada R = Rodar(D);
    QVERIFY2(R.Sucesso, qPrintable(R.Erro));
    QCOMPARE(R.Status.filter("Sending photo"), QStringList({"Sending photo 1/2", "Sending photo 2/2"}));
    QCOMPARE(R.Progresso.last(), 4);
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + FUltimoId + "'"),
             QString("2"));
    const TRodada Sem = Rodar(Dados(0));
    QVERIFY(Sem.Sucesso);
    QCOMPARE(Sem.Progresso, QList<int>({0, 1, 2, 3, 4}));
  }

  void refusedBeforeStart_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no item") << "item" << int(TManutencaoEnvio::TCampo::Manutencao)
                             << "Select a maintenance!";
    QTest::newRow("no maintainer") << "manutentor" << int(TManutencaoEnvio::TCampo::Manutentor)
                                   << "Select a maintenance!";
    QTest::newRow("end before start")
        << "datas" << int(TManutencaoEnvio::TCampo::Datas) << "The maintenance cannot end before it starts!";
  }
  void refusedBeforeStart() {
    QFETCH(QString, caso);
    QFETCH(int, campo);
    QFETCH(QString, mensagem);
    TManutencaoEnvioDados D = Dados(1);
    if (caso == "item")
      D.Manutencao = {};
    else if (caso == "manutentor")
      D.Manutentor = {};
    else
      D.Fim = D.Inicio.addSecs(-60);
    const TManutencaoEnvio::TRecusa R = TManutencaoEnvio::Validar(D);
    QCOMPARE(int(R.Campo), campo);
    QCOMPARE(R.Mensagem, mensagem);
    TManutencaoEnvio Job(DM.get());
    QCOMPARE(Job.Iniciar(D).Mensagem, mensagem);
    QVERIFY(!Job.Enviando());
  }

  // A second submission while one runs is refused; the snapshot is the job's own.
  void secondStartRefusedAndInputsCopied() {
    const int Antes = Historico();
    TManutencaoEnvio *Job = nullptr;
    TManutencaoEnvioDados D = Dados(1);
    bool Tentou = false;
    const TRodada R = Rodar(D, &Job, [&](const QString &S) {
      if (S == "Recording history!" && !Tentou) {
        Tentou = true;
        QCOMPARE(Job->Iniciar(Dados(1)).Campo, TManutencaoEnvio::TCampo::Envio);
        // What the screen does with its lists now reaches no running job.
        DM->FindMachineBySerial("TC9MYVUY")->SetManutProgramada({});
        DM->FindMachineBySerial("TC9MYVUY")->SetManutentores({});
      }
    });
    QVERIFY(Tentou);
    QVERIFY2(R.Sucesso, qPrintable(R.Erro));
    QCOMPARE(Historico(), Antes + 1);
    QCOMPARE(DM->FindMachineBySerial("TC9MYVUY")->ManutHistorico().last().ManutencaoTitulo(),
             QString::fromUtf8("Troca de óleo"));
  }

  void notConnected() {
    const int Antes = Historico(), ObjAntes = Objetos();
    DM->Desconectar();
    QVERIFY(ORBWaitUntil([&] { return !DM->MQTTClient->IsConnected(); }));
    const TRodada R = Rodar(Dados(2));
    QCOMPARE(R.Erro, QStringLiteral("Not connected!"));
    QCOMPARE(R.Status, QStringList({"Recording maintenance", "Not connected!"}));
    QVERIFY(!R.Sucesso);
    QCOMPARE(Historico(), Antes);
    QCOMPARE(Objetos(), ObjAntes);
  }

  // The database refuses the entry (a note longer than its column): no photo goes out.
  void cloudRefusesTheEntry() {
    const int Antes = Historico(), ObjAntes = Objetos();
    TManutencaoEnvioDados D = Dados(3);
    D.Obs = QString(70000, 'x');
    const TRodada R = Rodar(D);
    QVERIFY2(R.Erro.startsWith("[FireDAC]"), qPrintable(R.Erro));
    QVERIFY(R.Status.filter("Sending photo").isEmpty());
    QVERIFY(R.Status.contains("Error logging maintenance :\r" + R.Erro));
    VerificarFalha(R, Antes, ObjAntes, false);
  }

  // Nobody answers the statement (the simulator is down): the job gives up after its time.
  void noAnswerInTime() {
    const int Antes = Historico(), ObjAntes = Objetos();
    FSim->Stop();
    DM->TempoRespostaMs = 500;
    const TRodada R = Rodar(Dados(2));
    QVERIFY2(R.Erro.startsWith("No answer from the cloud"), qPrintable(R.Erro));
    VerificarFalha(R, Antes, ObjAntes, false);
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
  }

  // The broker goes away in the middle: before the entry is confirmed, or between photos.
  void brokerDropsMidJob_data() {
    QTest::addColumn<QString>("quando");
    QTest::addColumn<bool>("entradaGravada");
    QTest::newRow("while the entry is sent") << "Recording history!" << false;
    QTest::newRow("while the first photo is sent") << "Sending photo 1/3" << true;
  }
  void brokerDropsMidJob() {
    QFETCH(QString, quando);
    QFETCH(bool, entradaGravada);
    const int Antes = Historico(), ObjAntes = Objetos();
    const TRodada R = Rodar(Dados(3), nullptr, [&](const QString &S) {
      if (S == quando)
        TORBTestBroker::Instance().Stop();
    });
    QVERIFY2(R.Erro == "Not connected!" || R.Erro == "Connection to the cloud lost", qPrintable(R.Erro));
    if (entradaGravada) {
      // The cloud holds the entry: recorded, without its three photos.
      QVERIFY(R.Sucesso);
      QCOMPARE(R.NaoGravadas, 3);
      QCOMPARE(Historico(), Antes + 1);
      QCOMPARE(R.Progresso.last(), 4);
      QVERIFY(Conectar());
      QCOMPARE(Db("select count(*) from TManutencaoHist where TManutencaoHist_Id = '" + FUltimoId + "'"),
               QString("1"));
      QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + FUltimoId + "'"),
               QString("0"));
    } else {
      QVERIFY(R.Status.filter("Sending photo").isEmpty());
      // The statement may have reached the database before the broker went; the photos never.
      QCOMPARE(Objetos(), ObjAntes);
      QCOMPARE(Historico(), Antes);
    }
    QVERIFY(Conectar());
  }

  // The bucket refuses the photos after the entry was confirmed: the job is recorded, with
  // both photos counted as not stored, and no photo row.
  void storageRefuses_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("wrong key") << "key"
                               << "InvalidAccessKeyId";
    QTest::newRow("missing bucket") << "bucket"
                                    << "NoSuchBucket";
    QTest::newRow("skewed clock") << "clock"
                                  << "HTTP 403";
  }
  void storageRefuses() {
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    const int Antes = Historico(), ObjAntes = Objetos();
    if (caso == "key")
      DM->S3->Config.AccessKey = "WRONGKEY";
    else if (caso == "bucket")
      DM->S3->Config.Bucket = "no-such-bucket";
    else
      DM->S3->Relogio = [] { return QDateTime::currentDateTimeUtc().addSecs(-3 * 3600); };
    const TRodada R = Rodar(Dados(2));
    QVERIFY2(R.Erro.contains(motivo), qPrintable(R.Erro));
    QCOMPARE(R.Status.filter("Error logging photo").size(), 2);
    QVERIFY(R.Status.contains("Error logging photo 1\r" + R.Erro));
    TORBTestS3::Instance().Configure(DM->S3->Config);
    QCOMPARE(Objetos(), ObjAntes);
    QVERIFY(R.Sucesso);
    QCOMPARE(R.NaoGravadas, 2);
    QCOMPARE(Historico(), Antes + 1);
    QCOMPARE(DM->FindMachineBySerial("TC9MYVUY")->ManutHistorico().last().ID(), FUltimoId);
    QCOMPARE(R.Progresso.last(), 4);
    QCOMPARE(Db("select count(*) from TManutencaoHist where TManutencaoHist_Id = '" + FUltimoId + "'"),
             QString("1"));
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + FUltimoId + "'"),
             QString("0"));
  }

  // A photo the encoder refuses is never uploaded (no empty object, no row); the others land.
  void photoThatCannotBeEncoded() {
    const int Antes = Historico(), ObjAntes = Objetos();
    TManutencaoEnvioDados D = Dados(3);
    D.Fotos[1] = FotoQueNaoCodifica();
    const TRodada R = Rodar(D);
    QVERIFY2(R.Sucesso, qPrintable(R.Erro));
    QCOMPARE(R.NaoGravadas, 1);
    QCOMPARE(R.Erro, QStringLiteral("The photo could not be encoded as PNG"));
    QVERIFY(R.Status.contains("Error logging photo 2\r" + R.Erro));
    QCOMPARE(Historico(), Antes + 1);
    QCOMPARE(Objetos(), ObjAntes + 2);
    const QStringList Chaves =
        Db("select TManutencaoHistFoto_Id from TManutencaoHistFoto where TManutencaoHist_Id = '" + FUltimoId +
           "'")
            .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(Chaves.size(), 2);
    for (const QString &K : Chaves) {
      QFile F(TORBTestS3::Instance().ObjectFile(DM->S3->Config.Bucket, K.trimmed()));
      QVERIFY(F.open(QIODevice::ReadOnly));
      QVERIFY(!QImage::fromData(F.readAll(), "PNG").isNull());
    }
    // The data module refuses an empty photo by itself too.
    bool Fim = false;
    QString Erro;
    DM->MaquinaRegistrarHistoricoManutencaoFoto(FUltimoId, QByteArray(),
                                                [&](const QString &, const QString &E) {
                                                  Fim = true;
                                                  Erro = E;
                                                });
    QVERIFY(ORBWaitUntil([&] { return Fim; }));
    QVERIFY(!Erro.isEmpty());
    QCOMPARE(Objetos(), ObjAntes + 2);
  }

  // After a confirmed entry with a photo lost, starting the same maintenance again sends only
  // that photo, under the same entry; a third start has nothing left and is refused. A changed
  // maintenance (another end) is a new entry.
  void secondStartNeverRecordsTheEntryTwice() {
    const int Antes = Historico();
    TManutencaoEnvio Job(DM.get());
    const TManutencaoEnvioDados D = Dados(2);
    DM->S3->Config.AccessKey = "WRONGKEY";
    const TRodada R1 = RodarCom(Job, D);
    QVERIFY(R1.Sucesso);
    QCOMPARE(R1.NaoGravadas, 2);
    const QString Id = FUltimoId;
    TORBTestS3::Instance().Configure(DM->S3->Config);
    const TRodada R2 = RodarCom(Job, D);
    QVERIFY2(R2.Sucesso, qPrintable(R2.Erro));
    QCOMPARE(R2.NaoGravadas, 0);
    QCOMPARE(FUltimoId, Id);
    QVERIFY(!R2.Status.contains("Recording history!"));
    QCOMPARE(R2.Status.filter("Sending photo"), QStringList({"Sending photo 1/2", "Sending photo 2/2"}));
    QCOMPARE(R2.Progresso.last(), 4);
    QCOMPARE(Db("select count(*) from TManutencaoHist where TSensor_Id = 'TC9MYVUY' and "
                "TManutencaoHist_DataIni = '2024-02-10 08:00:00' and TManutencaoHist_Id = '" +
                Id + "'"),
             QString("1"));
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + Id + "'"),
             QString("2"));
    QCOMPARE(Historico(), Antes + 1);
    const TRodada R3 = RodarCom(Job, D);
    QVERIFY(!R3.Fim);
    QCOMPARE(R3.Erro, QStringLiteral("This maintenance is already recorded!"));
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + Id + "'"),
             QString("2"));
    TManutencaoEnvioDados Outra = D;
    Outra.Fim = D.Fim.addSecs(600);
    const TRodada R4 = RodarCom(Job, Outra);
    QVERIFY2(R4.Sucesso, qPrintable(R4.Erro));
    QVERIFY(FUltimoId != Id);
    QCOMPARE(Historico(), Antes + 2);
  }

  // An answer that does not read as an insert's (from a broken peer, or another installation
  // that drew the same id) never confirms the entry: not recorded, no photo sent.
  void answerThatIsNotAnInsertsIsNoConfirmation_data() {
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("empty message") << QByteArray() << "Not a data-set list text";
    QTest::newRow("plain text") << QByteArray("OK") << "Not a data-set list text";
    QTest::newRow("a JSON object without tables") << QByteArray("e30=") << "Not a data-set list text";
    QTest::newRow("another installation's select answer") << QByteArray("select") << "rows";
  }
  void answerThatIsNotAnInsertsIsNoConfirmation() {
    QFETCH(QByteArray, resposta);
    QFETCH(QString, motivo);
    if (resposta == "select") { // a real answer of the cloud to a select, with its rows
      QByteArray Tabela;
      const QString Id =
          DM->IssueQuery("select TSensor_Id, TManutencaoHist_Id from TManutencaoHist limit 3\r\n",
                         [&](const QString &, const QString &AP) { Tabela = AP.toUtf8(); });
      QVERIFY(!Id.isEmpty());
      QVERIFY(ORBWaitUntil([&] { return !Tabela.isEmpty(); }, 15000));
      resposta = Tabela;
    }
    const int Antes = Historico(), ObjAntes = Objetos();
    FSim->Stop();
    TRespostaAlheia Alheia;
    Alheia.Payload = resposta;
    QVERIFY(Alheia.Iniciar());
    const TRodada R = Rodar(Dados(2));
    QVERIFY(Alheia.Respondidas >= 1);
    QVERIFY2(R.Erro.contains(motivo), qPrintable(R.Erro));
    QVERIFY(R.Status.contains("Error logging maintenance :\r" + R.Erro));
    VerificarFalha(R, Antes, ObjAntes, false);
    QVERIFY(R.Status.filter("Sending photo").isEmpty());
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
  }
};

QTEST_MAIN(TstManutencaoEnvio)
#include "tst_manutencaoenvio.moc"
