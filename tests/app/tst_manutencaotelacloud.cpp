// A maintenance job recorded from the screen, as a user does it, through the broker, the
// simulator, MariaDB and the photo bucket: the rows and objects that land, the history panel
// that shows the new entry; the failures of the entry (the database refuses it, the broker
// drops mid-job) each ending on the failure picture with the machine's local history
// unchanged; and photos the bucket refuses after the entry, reported as recorded without
// them, sent again by a second try under the same entry.
#include "ORBFMXMainLayout.h"
#include "ORBLanguage.h"
#include "ORBPainelManutencaoHistorico.h"
#include "ORBPainelProgramacao.h"
#include "ORBPassos.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestJanela.h"
#include "ORBTestMariaDB.h"
#include "ORBTestS3.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaManutencao.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

namespace {
using TTab = TFormMaquinaManutencao::TTab;
const QString KSerial = QStringLiteral("TC9MYVUY");

QByteArray Png(const QImage &AImagem) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  AImagem.save(&buf, "PNG");
  return b;
}

// Types a text key by key, accents included (keyClicks takes ASCII only).
void Digitar(QWidget *AAlvo, const QString &ATexto) {
  for (QChar c : ATexto)
    QTest::sendKeyEvent(QTest::Click, AAlvo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QImage Figura(int ASemente) {
  QImage i(320, 240, QImage::Format_RGB32);
  i.fill(QColor::fromHsv(ASemente * 80 % 360, 190, 230));
  return i;
}
} // namespace

class TstManutencaoTelaCloud : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TORBTestCloudSim> FSim;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;

  TMaquina *Maquina() const { return FDM->FindMachineBySerial(KSerial); }
  TFormMaquinaManutencao *Tela() const {
    return qobject_cast<TFormMaquinaManutencao *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaManutencao::staticMetaObject));
  }
  QString Db(const QString &ASql) {
    QString out;
    if (!TORBTestMariaDB::Instance().Exec(ASql, &out))
      return "ERROR " + TORBTestMariaDB::Instance().ErrorText();
    return out.trimmed();
  }
  int Objetos() const { return int(TORBTestS3::Instance().Objects(FDM->S3->Config.Bucket).size()); }
  bool Conectar() {
    if (!TORBTestBroker::Instance().Running() && !TORBTestBroker::Instance().Start())
      return false;
    if (!ORBWaitUntil(
            [&] {
              if (!FDM->MQTTClient->IsConnected())
                FDM->Conectar();
              return FDM->MQTTClient->IsConnected();
            },
            15000))
      return false;
    return ORBWaitUntil( // the simulator is back when it answers a statement
        [&] {
          bool ok = false;
          const QString id =
              FDM->IssueQuery("select 1\r\n", [&](const QString &, const QString &) { ok = true; });
          return !id.isEmpty() && ORBWaitUntil([&] { return ok; }, 1000);
        },
        20000);
  }
  // The schedule and the maintainers as the dashboard's schedule tab asks for them.
  bool CarregarListas() {
    Maquina()->SetManutProgramada({});
    Maquina()->SetManutentores({});
    FDM->MaquinaSolicitarManutencaoProgramada(KSerial);
    FDM->MaquinaSolicitarManutentores(KSerial);
    return ORBWaitUntil(
        [&] { return !Maquina()->ManutProgramada().isEmpty() && !Maquina()->Manutentores().isEmpty(); },
        15000);
  }
  int IndiceItem(const QString &AId) const {
    const auto &l = Maquina()->ManutProgramada();
    for (qsizetype i = 0; i < l.size(); ++i)
      if (l[i].ID() == AId)
        return int(i);
    return -1;
  }
  // Fills the pages as a user: the item tapped in the schedule, a maintainer, the times, a
  // note typed with a line break, two photos from the chooser and one dropped.
  void Preencher(const QString &ANota) {
    AbrirPelaAgenda(IndiceItem("EQ-TC9MYVUY-M1"));
    TFormMaquinaManutencao *t = Tela();
    QVERIFY(t);
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), t);
    t->Envio()->PausaErroMs = 50;
    QCOMPARE(t->cbbTipoManutencao->currentText(), QString::fromUtf8("Troca de óleo"));
    t->cbbManutentor->setCurrentIndex(t->cbbManutentor->findText(QString::fromUtf8("Joãozinho")));
    t->TimeEditInicio->setTime(QTime(8, 0));
    t->TimeEditTermino->setTime(QTime(9, 30));
    QTest::mouseClick(t->Passos[size_t(TTab::Geral)]->Alvo(TORBPassos::Avancar), Qt::LeftButton);
    QCOMPARE(t->TabAtual(), TTab::Obs);
    const QStringList linhas = ANota.split('\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      if (i > 0)
        QTest::keyClick(t->MemoManutencaoObs, Qt::Key_Return);
      if (linhas[i].size() > 200)
        t->MemoManutencaoObs->insertPlainText(linhas[i]); // a long paste
      else
        Digitar(t->MemoManutencaoObs, linhas[i]);
    }
    QCOMPARE(t->MemoManutencaoObs->toPlainText(), ANota);
    QTest::mouseClick(t->Passos[size_t(TTab::Obs)]->Alvo(TORBPassos::Avancar), Qt::LeftButton);
    QCOMPARE(t->TabAtual(), TTab::Fotos);
    const QString a = FDir.filePath("a.png"), b = FDir.filePath("b.jpg");
    QVERIFY(Figura(1).save(a, "PNG"));
    QVERIFY(Figura(2).save(b, "JPEG"));
    t->SeletorFotos = [=](QWidget *) { return QStringList{a, b}; };
    QTest::mouseClick(t->btnTirarFoto, Qt::LeftButton);
    QMimeData mime;
    mime.setImageData(Figura(3));
    const QPoint meio = t->TabItemManutencaoFotos->rect().center();
    QDragEnterEvent entra(meio, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t->TabItemManutencaoFotos, &entra);
    QVERIFY(entra.isAccepted());
    QDropEvent solta(QPointF(meio), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t->TabItemManutencaoFotos, &solta);
    for (TORBFotoSlot *f : t->Fotos)
      QCOMPARE(f->Tag(), 1);
  }
  // Submits with the forward button of the photos page and waits for the result picture.
  void Enviar(const std::function<void(const QString &)> &AEmCadaStatus = {}) {
    TFormMaquinaManutencao *t = Tela();
    QMetaObject::Connection c;
    if (AEmCadaStatus)
      c = connect(t->Envio(), &TManutencaoEnvio::Status, this, AEmCadaStatus);
    QTest::mouseClick(t->btnManutencaoConcluir, Qt::LeftButton);
    QCOMPARE(t->TabAtual(), TTab::Conclusao);
    QVERIFY(t->Enviando());
    QVERIFY(!t->Passos[size_t(TTab::Conclusao)]->Alvo(TORBPassos::Voltar)->isEnabled());
    // The entries cannot change meanwhile: no way leads to their pages, and no picture goes in.
    QVERIFY(!t->AdicionarFoto(QImage(10, 10, QImage::Format_RGB32)));
    QVERIFY(ORBWaitUntil([&] { return !t->Enviando(); }, 60000));
    disconnect(c);
    QVERIFY(t->imgAviso->isVisible());
    QCOMPARE(t->pbEnvio->value(), 4);
  }
  TFormMaquinaCustom *Dashboard() const {
    return qobject_cast<TFormMaquinaCustom *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaCustom::staticMetaObject));
  }
  // The machine's dashboard, its schedule tab drawn from the cloud's reply, and a tap on the
  // item's row.
  void AbrirPelaAgenda(int AItem) {
    QVERIFY(AItem >= 0);
    FJanela->IrParaMaquina(Maquina());
    TFormMaquinaCustom *d = Dashboard();
    QVERIFY(d);
    Maquina()->SetManutProgramada({});
    QTest::mouseClick(FJanela->rtgProgramacao, Qt::LeftButton);
    QCOMPARE(d->tbcMaquina->currentWidget(), d->tabProgramacao);
    QVERIFY(ORBWaitUntil([&] { return d->PainelProgramacao->Linhas() > AItem; }, 15000));
    TORBListaPainel *lista = d->PainelProgramacao->Lista();
    lista->scrollTo(lista->model()->index(AItem, 0));
    const QRect r = lista->RetanguloLinha(AItem);
    QVERIFY(!r.isEmpty());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(ORBWaitUntil([&] { return Tela() && FJanela->tbcPrincipal->ActualForm() == Tela(); }, 5000));
  }
  // Back on the dashboard by the result picture; its history tab as the cloud holds it.
  int HistoricoNoDashboard() {
    QTest::mouseClick(Tela()->imgAviso, Qt::LeftButton);
    TFormMaquinaCustom *d = Dashboard();
    if (FJanela->tbcPrincipal->ActualForm() != d || !FJanela->layBotoes->isVisible())
      return -1;
    QTest::mouseClick(FJanela->rtgHistorico, Qt::LeftButton);
    if (d->tbcMaquina->currentWidget() != d->tabHistorico)
      return -1;
    return d->PainelHistorico->Linhas();
  }
  QString UltimoId() const { return Tela()->Envio()->HistoricoId(); }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
    QVERIFY(TORBTestBroker::Instance().Running());
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    QVERIFY2(TORBTestS3::Instance().Running(), qPrintable(TORBTestS3::Instance().ErrorText()));
    FSim = std::make_unique<TORBTestCloudSim>(
        QStringList{"--machines", "1", "--rate", "0", "--mariadb", TORBTestMariaDB::Instance().Spec()});
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    FDM->TimerConexao->stop();
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    TORBTestS3::Instance().Configure(FDM->S3->Config);
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    // A sensor machine: its dashboard's strip opens the maintenance tabs.
    Maquina()->SetPrefixoLayout(QStringLiteral("mlPadraoIoT"));
    QVERIFY(Conectar());
  }
  void init() {
    TORBTestS3::Instance().Configure(FDM->S3->Config);
    QVERIFY(Conectar());
    QVERIFY(CarregarListas());
  }
  void cleanupTestCase() {
    delete FJanela;
    delete FDM;
    FSim.reset();
  }

  void jobLandsAndShowsInTheHistory() {
    // The machine's history tab as the cloud holds it before the job.
    FJanela->IrParaMaquina(Maquina());
    QTest::mouseClick(FJanela->rtgHistorico, Qt::LeftButton);
    TORBPainelManutencaoHistorico *painel = Dashboard()->PainelHistorico;
    QVERIFY(ORBWaitUntil([&] { return painel->Linhas() > 0; }, 15000));
    const int antes = int(Maquina()->ManutHistorico().size());
    QCOMPARE(painel->Linhas(), antes);
    const QString nota = QString::fromUtf8("Troca 'feita' com óleo \"15W40\"\nfiltro em C:\\");
    Preencher(nota);
    std::array<QByteArray, 3> esperados;
    for (size_t i = 0; i < 3; ++i)
      esperados[i] = Png(Tela()->Fotos[i]->Foto());
    Enviar();
    TFormMaquinaManutencao *t = Tela();
    QVERIFY2(t->lblAvisoImagem->property("sucesso").toBool(), qPrintable(t->txtIndicador->text()));
    QCOMPARE(t->txtIndicador->text(), QStringLiteral("Maintenance recorded!"));
    const QString id = UltimoId();
    const QString hoje = QDate::currentDate().toString("yyyy-MM-dd");
    QCOMPARE(Db("select TSensor_Id, TEquipamentoManutencao_Id, TFuncionario_Id, TManutencaoHist_DataIni, "
                "TManutencaoHist_DataFim, hex(TManutencaoHist_Obs) from TManutencaoHist where "
                "TManutencaoHist_Id = '" +
                id + "'"),
             KSerial + "\tEQ-TC9MYVUY-M1\tF1\t" + hoje + " 08:00:00\t" + hoje + " 09:30:00\t" +
                 QString::fromLatin1(QString(nota).replace("\n", "\r\n").toUtf8().toHex().toUpper()));
    const QStringList chaves =
        Db("select TManutencaoHistFoto_Id from TManutencaoHistFoto where TManutencaoHist_Id = '" + id + "'")
            .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(chaves.size(), 3);
    QList<QByteArray> gravados;
    for (const QString &k : chaves) {
      QFile f(TORBTestS3::Instance().ObjectFile(FDM->S3->Config.Bucket, k.trimmed()));
      QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(k));
      gravados << f.readAll();
    }
    for (const QByteArray &e : esperados)
      QVERIFY(gravados.contains(e));
    // The local record, with the maintainer's display name: back on the dashboard by the
    // result picture, the history tab shows it at once.
    QCOMPARE(int(Maquina()->ManutHistorico().size()), antes + 1);
    QCOMPARE(HistoricoNoDashboard(), antes + 1);
    const TFMXHistorico &linha = painel->Linha(painel->Linhas() - 1);
    QCOMPARE(linha.Historico().ID(), id);
    QCOMPARE(linha.TxtTitulo(), QString::fromUtf8("Troca de óleo"));
    QCOMPARE(linha.TxtFuncionario(), QString::fromUtf8("Joãozinho"));
    QCOMPARE(linha.TxtData(), QDateTime(QDate::currentDate(), QTime(9, 30)).toString("MM/dd/yy HH:mm:ss"));
    // The cloud's own history (newest start first) holds it too, and replaces the local list.
    QVERIFY(
        ORBWaitUntil([&] { return painel->Linhas() > 0 && painel->Linha(0).Historico().ID() == id; }, 15000));
    QCOMPARE(painel->Linhas(), antes + 1);
  }

  void failuresLeaveTheLocalHistory_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("erro"); // how the reason starts
    QTest::newRow("database refuses the entry") << "firedac"
                                                << "[FireDAC]";
    QTest::newRow("broker drops mid-job") << "queda"
                                          << "";
  }
  void failuresLeaveTheLocalHistory() {
    QFETCH(QString, caso);
    QFETCH(QString, erro);
    const int antes = int(Maquina()->ManutHistorico().size()), objetos = Objetos();
    Preencher(caso == "firedac" ? QString(70000, 'x') : QStringLiteral("Nota"));
    QStringList status;
    Enviar([&](const QString &s) {
      status << s;
      if (caso == "queda" && s == "Recording history!")
        TORBTestBroker::Instance().Stop();
    });
    TFormMaquinaManutencao *t = Tela();
    QCOMPARE(t->lblAvisoImagem->property("sucesso").toBool(), false);
    const QString texto = t->txtIndicador->text();
    if (caso == "queda")
      QVERIFY2(texto == "Not connected!" || texto == "Connection to the cloud lost", qPrintable(texto));
    else
      QVERIFY2(texto.contains(erro), qPrintable(texto));
    QCOMPARE(int(Maquina()->ManutHistorico().size()), antes);
    if (caso != "queda") { // with the broker gone nothing can be read back until it returns
      QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + UltimoId() + "'"),
               QString("0"));
      QCOMPARE(Db("select count(*) from TManutencaoHist where TManutencaoHist_Id = '" + UltimoId() + "'"),
               QString("0"));
    }
    QVERIFY(status.filter("Sending photo").isEmpty());
    QCOMPARE(Objetos(), objetos);
    // The controls are back (the user may return to the note and try again), and the
    // dashboard reached by the picture shows the history as it was.
    QVERIFY(t->Passos[size_t(TTab::Conclusao)]->Alvo(TORBPassos::Obs)->isEnabled());
    QCOMPARE(HistoricoNoDashboard(), antes);
  }

  // The bucket refuses the photos after the cloud confirmed the entry: recorded, with the
  // photos counted as not stored, in the language shown. A second try from the photos page
  // sends only the photos, under the same entry; the cloud never holds the entry twice.
  void photosRefusedAfterTheEntry_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("parcial");
    QTest::addColumn<QString>("inteiro");
    QTest::newRow("English") << 1033 << "Maintenance recorded, 3 photos not stored!"
                             << "Maintenance recorded!";
    QTest::newRow("Portuguese") << 1046
                                << QString::fromUtf8("Manutenção registrada, 3 fotos não armazenadas!")
                                << QString::fromUtf8("Manutenção registrada!");
    QTest::newRow("Spanish") << 22538
                             << QString::fromUtf8("¡Mantenimiento registrado, 3 fotos no almacenadas!")
                             << QString::fromUtf8("¡Mantenimiento registrado!");
  }
  void photosRefusedAfterTheEntry() {
    QFETCH(int, idioma);
    QFETCH(QString, parcial);
    QFETCH(QString, inteiro);
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    QTest::qWait(50); // the switch is posted
    const int antes = int(Maquina()->ManutHistorico().size()), objetos = Objetos();
    const QString nota = QStringLiteral("Nota %1").arg(idioma);
    Preencher(nota);
    FDM->S3->Config.AccessKey = "WRONGKEY";
    Enviar();
    TFormMaquinaManutencao *t = Tela();
    const QString id = UltimoId();
    QVERIFY2(t->lblAvisoImagem->property("sucesso").toBool(), qPrintable(t->txtIndicador->text()));
    QVERIFY2(t->txtIndicador->text().startsWith(parcial + "\n") &&
                 t->txtIndicador->text().contains("InvalidAccessKeyId"),
             qPrintable(t->txtIndicador->text()));
    QCOMPARE(int(Maquina()->ManutHistorico().size()), antes + 1);
    QCOMPARE(Db("select count(*) from TManutencaoHist where TManutencaoHist_Id = '" + id + "'"),
             QString("1"));
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + id + "'"),
             QString("0"));
    QCOMPARE(Objetos(), objetos);
    // Again, from the photos page, with the bucket back.
    TORBTestS3::Instance().Configure(FDM->S3->Config);
    QTest::mouseClick(t->Passos[size_t(TTab::Conclusao)]->Alvo(TORBPassos::Obs), Qt::LeftButton);
    QCOMPARE(t->TabAtual(), TTab::Obs);
    QTest::mouseClick(t->Passos[size_t(TTab::Obs)]->Alvo(TORBPassos::Avancar), Qt::LeftButton);
    QCOMPARE(t->TabAtual(), TTab::Fotos);
    QStringList status;
    Enviar([&](const QString &s) { status << s; });
    QCOMPARE(UltimoId(), id);
    QVERIFY(!status.contains("Recording history!"));
    QVERIFY(t->lblAvisoImagem->property("sucesso").toBool());
    QCOMPARE(t->txtIndicador->text(), inteiro);
    QCOMPARE(Db("select count(*) from TManutencaoHist where TSensor_Id = '" + KSerial +
                "' and TManutencaoHist_Obs = '" + nota + "'"),
             QString("1"));
    QCOMPARE(Db("select count(*) from TManutencaoHistFoto where TManutencaoHist_Id = '" + id + "'"),
             QString("3"));
    QCOMPARE(Objetos(), objetos + 3);
    QCOMPARE(int(Maquina()->ManutHistorico().size()), antes + 1);
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
  }
};

QTEST_MAIN(TstManutencaoTelaCloud)
#include "tst_manutencaotelacloud.moc"
