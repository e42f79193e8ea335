// The maintenance screen and the schedule and history panels as the user drives them,
// offscreen and without a cloud: the pages and their navigation, the choices (copies of
// the machine's lists), validation, the photo slots filled by the chooser, by a drop and by
// code, the conclusion page while a job that cannot reach the cloud runs, and the panels'
// rows, icons and taps.
#include "ORBFMXMainLayout.h"
#include "ORBLanguage.h"
#include "ORBPainelManutencaoHistorico.h"
#include "ORBPainelProgramacao.h"
#include "ORBPassos.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "ORBTestTexto.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormMaquinaManutencao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>

namespace {
using TTab = TFormMaquinaManutencao::TTab;

QImage Figura(int ALargura, int AAltura, QColor ACor) {
  QImage i(ALargura, AAltura, QImage::Format_RGB32);
  i.fill(ACor);
  return i;
}

QString Salvar(const QTemporaryDir &ADir, const QString &ANome, const QImage &AImagem, const char *AFormato) {
  const QString caminho = ADir.filePath(ANome);
  AImagem.save(caminho, AFormato);
  return caminho;
}
} // namespace

class TstManutencaoTela : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;
  TMaquina *FMaquina = nullptr;

  TFormMaquinaManutencao *Tela() const {
    return qobject_cast<TFormMaquinaManutencao *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaManutencao::staticMetaObject));
  }
  TORBFMXDialog *Aviso() const {
    const auto abertos = ORBDialogosAbertos(FJanela->layMain);
    return abertos.isEmpty() ? nullptr : abertos.first();
  }
  void FecharAvisos() {
    for (TORBFMXDialog *d : ORBDialogosAbertos(FJanela->layMain)) {
      QTest::mouseClick(d->Button(btOk), Qt::LeftButton);
      QTRY_VERIFY(!d->IsShowMsg());
    }
  }
  void Tocar(QWidget *AAlvo) {
    QVERIFY(AAlvo);
    QVERIFY2(AAlvo->isVisible(), qPrintable(AAlvo->objectName()));
    QTest::mouseClick(AAlvo, Qt::LeftButton);
  }
  void TocarPasso(TTab ATab, TORBPassos::TAlvo AAlvo) { Tocar(Tela()->Passos[size_t(ATab)]->Alvo(AAlvo)); }
  void Abrir(int AIndice = 1) {
    FJanela->IrParaMaquinaManutencao(FMaquina, AIndice);
    QVERIFY(Tela());
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), Tela());
  }
  static QList<TManutencaoProgramada> Itens() {
    const QDateTime agora = QDateTime::currentDateTime();
    return {TManutencaoProgramada("M1", 30, "Em dias", QString::fromUtf8("Troca de óleo"), "",
                                  agora.addDays(-40), agora.addDays(-10)),
            TManutencaoProgramada("M2", 100, "Em horas", "Limpeza do filtro", "", agora.addDays(-2),
                                  agora.addDays(10)),
            TManutencaoProgramada("M3", 4, "Em semanas", "Calibração", "", {}, {})};
  }
  static QList<TMaquinaManutentor> Pessoas() {
    return {TMaquinaManutentor("F2", "Maria Oliveira", "   ", ""),
            TMaquinaManutentor("F1", QString::fromUtf8("João da Silva"), QString::fromUtf8("Joãozinho"), "")};
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    FDM->TimerConexao->stop(); // no broker here: every job ends "Not connected!"
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    FMaquina = FDM->FindMachineBySerial(QStringLiteral("TC9MYVUY"));
    QVERIFY(FMaquina);
  }
  void init() {
    TORBLanguageManager::Instance().SetCurrentLanguage(1033);
    FMaquina = FDM->FindMachineBySerial(QStringLiteral("TC9MYVUY"));
    FMaquina->SetManutProgramada(Itens());
    FMaquina->SetManutentores(Pessoas());
    FMaquina->SetManutHistorico({});
    FecharAvisos();
  }
  void cleanupTestCase() {
    delete FJanela;
    delete FDM;
  }

  void preparesForTheTappedItem() {
    Abrir(1);
    TFormMaquinaManutencao *t = Tela();
    QCOMPARE(t->TabAtual(), TTab::Geral);
    QCOMPARE(t->cbbTipoManutencao->count(), 3);
    QCOMPARE(t->cbbTipoManutencao->currentText(), QStringLiteral("Limpeza do filtro"));
    // Display names: a blank short name gives the full name.
    QCOMPARE(t->cbbManutentor->itemText(0), QStringLiteral("Maria Oliveira"));
    QCOMPARE(t->cbbManutentor->itemText(1), QString::fromUtf8("Joãozinho"));
    QCOMPARE(t->cbbManutentor->currentIndex(), 0);
    QCOMPARE(t->DateEditInicio->date(), QDate::currentDate());
    QCOMPARE(t->DateEditTermino->date(), QDate::currentDate());
    QVERIFY(qAbs(t->TimeEditInicio->time().secsTo(QTime::currentTime())) < 65);
    // Recorded as shown: to the minute.
    QCOMPARE(t->Instantaneo().Inicio.time().second(), 0);
    QCOMPARE(t->Instantaneo().Fim, t->Instantaneo().Inicio);
    QVERIFY(t->MemoManutencaoObs->toPlainText().isEmpty());
    for (TORBFotoSlot *f : t->Fotos)
      QCOMPARE(f->Tag(), 0);
    QCOMPARE(t->lblTitulo->text(), QStringLiteral("Informations"));
    QCOMPARE(t->lblSubTitulo->text(), QStringLiteral("Who and when did the maintenance?"));
    QVERIFY(!t->btnTirarFoto->isVisible());
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), QStringLiteral("Record Maintenance"));
    QVERIFY(FJanela->btnVoltar->isVisible());
    QVERIFY(!FJanela->btnAdicionar->isVisible());
  }

  // Every step bar control, the device back, and the header of the page reached.
  void navigation_data() {
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("alvo"); // TORBPassos::TAlvo; -1 = the device back
    QTest::addColumn<int>("para"); // -1 = left for the dashboard
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("subtitulo");
    using P = TORBPassos;
    const int G = int(TTab::Geral), O = int(TTab::Obs), F = int(TTab::Fotos);
    QTest::newRow("general forward") << G << int(P::Avancar) << O << "Comments"
                                     << "Any more information?";
    QTest::newRow("general OBS") << G << int(P::Obs) << O << "Comments"
                                 << "Any more information?";
    QTest::newRow("general FOTO") << G << int(P::Foto) << F << "Photos"
                                  << "Take up to 3 photos to register!";
    QTest::newRow("general back") << G << int(P::Voltar) << -1 << ""
                                  << "";
    QTest::newRow("general device back") << G << -1 << -1 << ""
                                         << "";
    QTest::newRow("note forward") << O << int(P::Avancar) << F << "Photos"
                                  << "Take up to 3 photos to register!";
    QTest::newRow("note FOTO") << O << int(P::Foto) << F << "Photos"
                               << "Take up to 3 photos to register!";
    QTest::newRow("note INFO") << O << int(P::Info) << G << "Informations"
                               << "Who and when did the maintenance?";
    QTest::newRow("note back") << O << int(P::Voltar) << G << "Informations"
                               << "Who and when did the maintenance?";
    QTest::newRow("note device back") << O << -1 << G << "Informations"
                                      << "Who and when did the maintenance?";
    QTest::newRow("photos OBS") << F << int(P::Obs) << O << "Comments"
                                << "Any more information?";
    QTest::newRow("photos back") << F << int(P::Voltar) << O << "Comments"
                                 << "Any more information?";
    QTest::newRow("photos device back") << F << -1 << O << "Comments"
                                        << "Any more information?";
    QTest::newRow("photos INFO") << F << int(P::Info) << G << "Informations"
                                 << "Who and when did the maintenance?";
  }
  void navigation() {
    QFETCH(int, de);
    QFETCH(int, alvo);
    QFETCH(int, para);
    QFETCH(QString, titulo);
    QFETCH(QString, subtitulo);
    Abrir();
    TFormMaquinaManutencao *t = Tela();
    t->IrParaTab(TTab(de));
    QSignalSpy voltou(t, &TFormMaquinaManutencao::VoltarParaDashboard);
    if (alvo < 0)
      QTest::keyClick(FJanela, Qt::Key_Escape);
    else
      TocarPasso(TTab(de), TORBPassos::TAlvo(alvo));
    if (para < 0) {
      QCOMPARE(voltou.count(), 1);
      // No machine on the dashboard yet: leaving goes to the machine list.
      QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
      return;
    }
    QCOMPARE(voltou.count(), 0);
    QCOMPARE(int(t->TabAtual()), para);
    QCOMPARE(t->lblTitulo->text(), titulo);
    QCOMPARE(t->lblSubTitulo->text(), subtitulo);
    QCOMPARE(t->btnTirarFoto->isVisible(), para == int(TTab::Fotos));
  }

  // Each refusal takes the user to the entry to mend, says why, and sends nothing.
  void validation_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("no scheduled item") << "item"
                                       << "Select a maintenance!"
                                       << "cbbTipoManutencao";
    QTest::newRow("no maintainer loaded") << "manutentor"
                                          << "Select a maintenance!"
                                          << "cbbManutentor";
    QTest::newRow("end before start") << "datas"
                                      << "The maintenance cannot end before it starts!"
                                      << "DateEditTermino";
  }
  void validation() {
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    if (caso == "item")
      FMaquina->SetManutProgramada({});
    if (caso == "manutentor")
      FMaquina->SetManutentores({});
    Abrir(0);
    TFormMaquinaManutencao *t = Tela();
    if (caso == "datas") { // typed as a user would: the end an hour before the start
      t->TimeEditInicio->setTime(QTime(10, 0));
      t->TimeEditTermino->setFocus();
      t->TimeEditTermino->setTime(QTime(9, 0));
    }
    t->IrParaTab(TTab::Fotos);
    TocarPasso(TTab::Fotos, TORBPassos::Avancar);
    QTRY_VERIFY(Aviso());
    QCOMPARE(Aviso()->Text, mensagem);
    QVERIFY(!t->Enviando());
    QCOMPARE(t->TabAtual(), TTab::Geral);
    // The warning has the keyboard while it shows; answered, it hands it to the field to mend.
    FecharAvisos();
    QCOMPARE(FJanela->focusWidget() ? FJanela->focusWidget()->objectName() : QString(), foco);
  }

  // The choices are the screen's own copies: replies that replace or empty the machine's
  // lists meanwhile change nothing the user chose; a list that was empty is filled by its
  // late reply.
  void choicesAreCopiesAndLateListsFill() {
    FMaquina->SetManutentores({});
    Abrir(2);
    TFormMaquinaManutencao *t = Tela();
    QCOMPARE(t->cbbManutentor->count(), 0);
    FMaquina->SetManutProgramada({});
    FMaquina->SetManutentores(Pessoas());
    FDM->ManutencaoRecebida(FMaquina->Serial());
    QCOMPARE(t->cbbManutentor->count(), 2);
    QCOMPARE(t->cbbTipoManutencao->count(), 3); // kept: the user has a choice there
    t->cbbManutentor->setCurrentIndex(1);
    FMaquina->SetManutentores({TMaquinaManutentor("F9", "Outra Pessoa", "", "")});
    FDM->ManutencaoRecebida(FMaquina->Serial());
    const TManutencaoEnvioDados d = t->Instantaneo();
    QCOMPARE(d.Serial, QStringLiteral("TC9MYVUY"));
    QCOMPARE(d.Manutencao.ID(), QStringLiteral("M3"));
    QCOMPARE(d.Manutencao.Titulo(), QString::fromUtf8("Calibração"));
    QCOMPARE(d.Manutentor.ID(), QStringLiteral("F1"));
    QCOMPARE(d.Manutentor.NomeExibicao(), QString::fromUtf8("Joãozinho"));
  }

  void photoSlots() {
    Abrir();
    TFormMaquinaManutencao *t = Tela();
    t->IrParaTab(TTab::Fotos);
    QVERIFY(t->lblFotosDica->isVisible());
    // A big picture is reduced to fit 200 x 200, keeping its shape; what the slot holds is
    // what its PNG reads back.
    QVERIFY(t->AdicionarFoto(Figura(1600, 900, Qt::red)));
    QCOMPARE(t->Fotos[0]->Foto().size(), QSize(200, 112));
    QVERIFY(t->Fotos[0]->isVisible());
    QVERIFY(!t->lblFotosDica->isVisible());
    QVERIFY(t->AdicionarFoto(Figura(50, 80, Qt::green))); // small ones stay as they are
    QCOMPARE(t->Fotos[1]->Foto().size(), QSize(50, 80));
    QVERIFY(t->AdicionarFoto(Figura(300, 300, Qt::blue)));
    QVERIFY(!t->AdicionarFoto(Figura(10, 10, Qt::black))); // a fourth is ignored
    QCOMPARE(t->Fotos[2]->Foto().pixelColor(5, 5), QColor(Qt::blue));
    // Deleting slot 1 and adding again fills slot 1.
    Tocar(t->Fotos[0]->Excluir());
    QCOMPARE(t->Fotos[0]->Tag(), 0);
    QVERIFY(!t->Fotos[0]->isVisible());
    QVERIFY(t->AdicionarFoto(Figura(20, 20, Qt::yellow)));
    QCOMPARE(t->Fotos[0]->Foto().pixelColor(1, 1), QColor(Qt::yellow));
    const TManutencaoEnvioDados d = t->Instantaneo();
    QCOMPARE(d.Fotos[0].size(), QSize(20, 20));
    QCOMPARE(d.Fotos[1].size(), QSize(50, 80));
    QCOMPARE(d.Fotos[2].size(), QSize(200, 200));
  }

  // The photo button opens the chooser (a stand-in here, never a real dialog): PNG and JPEG
  // go in, anything else is named in a warning.
  void chooserFillsSlots() {
    Abrir();
    TFormMaquinaManutencao *t = Tela();
    t->IrParaTab(TTab::Fotos);
    QStringList escolhidos{Salvar(FDir, "a.png", Figura(640, 480, Qt::red), "PNG"),
                           Salvar(FDir, "b.jpg", Figura(120, 90, Qt::darkGreen), "JPEG")};
    QFile texto(FDir.filePath("notas.png")); // named like a picture, but is not one
    QVERIFY(texto.open(QIODevice::WriteOnly));
    texto.write("not a picture");
    texto.close();
    escolhidos << texto.fileName();
    int aberto = 0;
    t->SeletorFotos = [&](QWidget *) {
      ++aberto;
      return escolhidos;
    };
    Tocar(t->btnTirarFoto);
    QCOMPARE(aberto, 1);
    QCOMPARE(t->Fotos[0]->Foto().size(), QSize(200, 150));
    QCOMPARE(t->Fotos[1]->Foto().size(), QSize(120, 90));
    QCOMPARE(t->Fotos[2]->Tag(), 0);
    QTRY_VERIFY(Aviso());
    QCOMPARE(Aviso()->Text, QStringLiteral("Not a PNG or JPEG picture: notas.png"));
    FecharAvisos();
    // Cancelled: nothing changes.
    t->SeletorFotos = [](QWidget *) { return QStringList(); };
    Tocar(t->btnTirarFoto);
    QCOMPARE(t->Fotos[2]->Tag(), 0);
    QVERIFY(!Aviso());
  }

  void droppedPictures() {
    Abrir();
    TFormMaquinaManutencao *t = Tela();
    t->IrParaTab(TTab::Fotos);
    QWidget *alvo = t->TabItemManutencaoFotos;
    const QPoint meio = alvo->rect().center();
    const auto soltar = [&](QMimeData *AMime) {
      QDragEnterEvent entra(meio, Qt::CopyAction, AMime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(alvo, &entra);
      const bool aceito = entra.isAccepted();
      if (aceito) {
        QDropEvent solta(QPointF(meio), Qt::CopyAction, AMime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &solta);
      }
      delete AMime;
      return aceito;
    };
    auto *arquivo = new QMimeData;
    arquivo->setUrls({QUrl::fromLocalFile(Salvar(FDir, "solta.jpg", Figura(400, 800, Qt::magenta), "JPEG"))});
    QVERIFY(soltar(arquivo));
    QCOMPARE(t->Fotos[0]->Foto().size(), QSize(100, 200));
    auto *imagem = new QMimeData; // a picture dragged out of another program
    imagem->setImageData(Figura(30, 30, Qt::cyan));
    QVERIFY(soltar(imagem));
    QCOMPARE(t->Fotos[1]->Foto().pixelColor(2, 2), QColor(Qt::cyan));
    auto *nada = new QMimeData;
    nada->setText(QStringLiteral("texto"));
    QVERIFY(!soltar(nada));
    QCOMPARE(t->Fotos[2]->Tag(), 0);
  }

  // A job that cannot reach the cloud: the conclusion page locks its controls while it
  // runs, then shows the failure picture and its reason; the local history is unchanged.
  void notConnectedEndsOnTheFailurePicture() {
    Abrir(0);
    TFormMaquinaManutencao *t = Tela();
    t->Envio()->PausaErroMs = 50;
    t->IrParaTab(TTab::Obs);
    QTest::keyClicks(t->MemoManutencaoObs, QStringLiteral("Filtro trocado"));
    TocarPasso(TTab::Obs, TORBPassos::Avancar);
    QVERIFY(t->AdicionarFoto(Figura(40, 40, Qt::gray)));
    TocarPasso(TTab::Fotos, TORBPassos::Avancar);
    QCOMPARE(t->TabAtual(), TTab::Conclusao);
    QVERIFY(t->Enviando());
    QCOMPARE(t->lblTitulo->text(), QStringLiteral("Submitted Data"));
    QCOMPARE(t->lblSubTitulo->text(), QStringLiteral("Wait while we record everything!"));
    QVERIFY(!t->imgAviso->isVisible());
    // Locked while sending: the bar, the device back, the entries, and a new preparation.
    QVERIFY(!t->Passos[size_t(TTab::Conclusao)]->Alvo(TORBPassos::Voltar)->isEnabled());
    QTest::mouseClick(t->Passos[size_t(TTab::Conclusao)]->Alvo(TORBPassos::Obs), Qt::LeftButton);
    QTest::keyClick(FJanela, Qt::Key_Escape);
    QCOMPARE(t->TabAtual(), TTab::Conclusao);
    QVERIFY(!t->AdicionarFoto(Figura(10, 10, Qt::red))); // the job sends what was there
    FJanela->IrParaMaquinaManutencao(FMaquina, 1);
    QCOMPARE(t->TabAtual(), TTab::Conclusao);
    QCOMPARE(t->MemoManutencaoObs->toPlainText(), QStringLiteral("Filtro trocado"));
    QTRY_VERIFY(!t->Enviando());
    QVERIFY(t->imgAviso->isVisible());
    QCOMPARE(t->lblAvisoImagem->property("sucesso").toBool(), false);
    QCOMPARE(t->txtIndicador->text(), QStringLiteral("Not connected!"));
    QCOMPARE(FMaquina->ManutHistorico().size(), 0);
    QVERIFY(t->Passos[size_t(TTab::Conclusao)]->Alvo(TORBPassos::Voltar)->isEnabled());
    // Tapping the picture returns to the machine.
    QSignalSpy abrir(t, &TFormMaquinaManutencao::AbrirMaquina);
    Tocar(t->imgAviso);
    QCOMPARE(abrir.count(), 1);
    QCOMPARE(abrir.first().first().toString(), QStringLiteral("TC9MYVUY"));
  }

  // The cloud's and the storage's messages and the names of the user's files are shown as
  // written, never as markup: the result text and the warning naming a refused file.
  void outsideTextsShownAsWritten() {
    Abrir();
    TFormMaquinaManutencao *t = Tela();
    t->IrParaTab(TTab::Fotos);
    const QString nome = QStringLiteral("<big>x<img src=\"nao-existe\">"); // a file name holds no "/"
    QFile texto(FDir.filePath(nome + ".png"));
    QVERIFY(texto.open(QIODevice::WriteOnly));
    texto.write("not a picture");
    texto.close();
    t->SeletorFotos = [&](QWidget *) { return QStringList{texto.fileName()}; };
    Tocar(t->btnTirarFoto);
    QTRY_VERIFY(Aviso());
    QTRY_VERIFY(Aviso()->TextLabel()->isVisible());
    QVERIFY2(ORBMostraLiteral(Aviso()->TextLabel(), nome), qPrintable(Aviso()->TextLabel()->text()));
    FecharAvisos();
    t->IrParaTab(TTab::Conclusao);
    emit t->Envio()->Concluido(false, "[FireDAC][Phys][MySQL] " + ORBTextoComMarcacao);
    QVERIFY(t->txtIndicador->isVisible());
    QVERIFY2(ORBMostraLiteral(t->txtIndicador), qPrintable(t->txtIndicador->text()));
  }

  void translatedTexts() {
    Abrir();
    TFormMaquinaManutencao *t = Tela();
    TORBLanguageManager::Instance().SetCurrentLanguage(1046);
    QTRY_COMPARE(t->lblTitulo->text(), QString::fromUtf8("Informações")); // the switch is posted
    QCOMPARE(static_cast<TORBBalao *>(t->Passos[size_t(TTab::Conclusao)]->Alvo(TORBPassos::Foto))->Texto(),
             QStringLiteral("Foto"));
    FJanela->IrParaMaquinaManutencao(FMaquina, 0);
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), QString::fromUtf8("Manutenção de Registros"));
    TORBLanguageManager::Instance().SetCurrentLanguage(22538);
    const auto rotulo = [&](const QString &ATexto) {
      for (QLabel *l : t->layPrincipal->findChildren<QLabel *>())
        if (l->text() == ATexto)
          return true;
      return false;
    };
    QTRY_VERIFY(rotulo(QStringLiteral("comienzo")));
    QVERIFY(rotulo(QStringLiteral("Tipo de mantenimiento")));
  }

  // The schedule panel in a plain parent: rows in list order, icons by the next date, the
  // term's text, and a tap reporting the item's place.
  void scheduleRows_data() {
    QTest::addColumn<int>("dias"); // next date relative to now; 9999 = none
    QTest::addColumn<bool>("atrasado");
    QTest::addColumn<QString>("prazo");
    QTest::newRow("later") << 3 << false << "Term: 12/16/2026";
    QTest::newRow("now") << 0 << false << "Term: 12/13/2026";
    QTest::newRow("earlier") << -1 << true << "Term: 12/12/2026";
    QTest::newRow("no date") << 9999 << true << "Term: ";
  }
  void scheduleRows() {
    QFETCH(int, dias);
    QFETCH(bool, atrasado);
    QFETCH(QString, prazo);
    QWidget pai;
    pai.resize(400, 500);
    auto *painel = new TORBPainelProgramacao(&pai);
    painel->resize(400, 500);
    const QDateTime agora(QDate(2026, 12, 13), QTime(10, 0));
    painel->Agora = [agora] { return agora; };
    QList<TManutencaoProgramada> itens = Itens();
    itens[1].SetDtProximaMnt(dias == 9999 ? QDateTime() : agora.addDays(dias));
    painel->DesenhaAgendaManutencao("S1", itens);
    pai.show();
    QCOMPARE(painel->Linhas(), 3);
    QCOMPARE(painel->Linha(1).TxtTitulo(), QStringLiteral("Limpeza do filtro"));
    QCOMPARE(painel->Linha(1).TxtPrazo(), prazo);
    QCOMPARE(painel->Linha(1).Atrasado(), atrasado);
    QCOMPARE(painel->Linha(2).TxtPrazo(), QStringLiteral("Term: "));
    QSignalSpy clicada(painel, &TORBPainelProgramacao::ManutencaoClicada);
    const QRect r = painel->Lista()->RetanguloLinha(1);
    QVERIFY(!r.isEmpty());
    QTest::mouseClick(painel->Lista()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(clicada.count(), 1);
    QCOMPARE(clicada.first().first().toInt(), 1);
    // The rows are copies: emptying the list it was drawn from leaves them as they were.
    itens.clear();
    QCOMPARE(painel->Linha(0).Agenda().ID(), QStringLiteral("M1"));
  }

  void historyRows() {
    TORBPainelManutencaoHistorico painel;
    painel.resize(400, 500);
    painel.show();
    QList<TManutencaoHistorico> itens{
        TManutencaoHistorico("H1", "M1", QString::fromUtf8("Troca de óleo"),
                             QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                             QDateTime(QDate(2026, 3, 1), QTime(14, 5, 7)), QString::fromUtf8("Joãozinho")),
        TManutencaoHistorico("H4", "M5", QString::fromUtf8("Calibração"),
                             QDateTime(QDate(2026, 9, 15), QTime(13, 0)), QDateTime(), "Maria Oliveira")};
    painel.DesenhaHistoricoManutencao("S1", itens);
    QCOMPARE(painel.Linhas(), 2);
    QCOMPARE(painel.Linha(0).TxtTitulo(), QString::fromUtf8("Troca de óleo"));
    QCOMPARE(painel.Linha(0).TxtFuncionario(), QString::fromUtf8("Joãozinho"));
    QCOMPARE(painel.Linha(0).TxtData(), QStringLiteral("03/01/26 14:05:07"));
    QCOMPARE(painel.Linha(1).TxtData(), QString()); // work without an end shows no date
    TORBLanguageManager::Instance().SetCurrentLanguage(1046);
    QTRY_COMPARE(painel.Titulo()->text(), QString::fromUtf8("Histórico de Manutenção"));
    QCOMPARE(painel.Linha(0).TxtData(), QStringLiteral("01/03/26 14:05:07"));
    painel.DesenhaHistoricoManutencao(nullptr);
    QCOMPARE(painel.Linhas(), 0);
  }

  // The dashboard's strip opens the schedule and history tabs on the machine's lists; a
  // reply for that machine redraws the tab shown; a tapped item opens this screen on it and
  // back returns to that tab. A machine deleted meanwhile, or none shown, leaves to the list.
  void dashboardTabs() {
    FMaquina->SetPrefixoLayout(QStringLiteral("mlPadraoIoT")); // the strip shows for sensor machines
    FMaquina->SetManutHistorico({TManutencaoHistorico(
        "H1", "M1", QString::fromUtf8("Troca de óleo"), QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
        QDateTime(QDate(2026, 3, 1), QTime(14, 5, 7)), QString::fromUtf8("Joãozinho"))});
    FJanela->IrParaMaquina(FMaquina);
    auto *d = qobject_cast<TFormMaquinaCustom *>(FJanela->tbcPrincipal->ActualForm());
    QVERIFY(d);
    Tocar(FJanela->rtgProgramacao);
    QCOMPARE(d->tbcMaquina->currentWidget(), d->tabProgramacao);
    QVERIFY(d->PainelProgramacao->isVisible());
    QCOMPARE(d->PainelProgramacao->Linhas(), 3);
    QCOMPARE(d->PainelProgramacao->Linha(1).TxtTitulo(), QStringLiteral("Limpeza do filtro"));
    QList<TManutencaoProgramada> itens = Itens();
    itens.removeFirst();
    FMaquina->SetManutProgramada(itens);
    FDM->ManutencaoRecebida(FMaquina->Serial());
    QCOMPARE(d->PainelProgramacao->Linhas(), 2);
    const QRect r = d->PainelProgramacao->Lista()->RetanguloLinha(1);
    QVERIFY(!r.isEmpty());
    QTest::mouseClick(d->PainelProgramacao->Lista()->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(Tela() && FJanela->tbcPrincipal->ActualForm() == Tela());
    QCOMPARE(Tela()->cbbTipoManutencao->currentText(), QString::fromUtf8("Calibração"));
    QCOMPARE(FJanela->txtCabecalho->text(), FMaquina->Nome());
    TocarPasso(TTab::Geral, TORBPassos::Voltar);
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), d);
    QCOMPARE(d->tbcMaquina->currentWidget(), d->tabProgramacao);
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), FMaquina->Serial());
    QVERIFY(FJanela->layBotoes->isVisible());
    Tocar(FJanela->rtgHistorico);
    QCOMPARE(d->tbcMaquina->currentWidget(), d->tabHistorico);
    QCOMPARE(d->PainelHistorico->Linhas(), 1);
    QCOMPARE(d->PainelHistorico->Linha(0).TxtFuncionario(), QString::fromUtf8("Joãozinho"));

    auto *outra = new TMaquina;
    outra->SetNome(QStringLiteral("Torno 2"));
    outra->SetSerial(QStringLiteral("MDEL0002"));
    outra->SetManutProgramada(Itens());
    FDM->MaquinaAdicionar(outra);
    FJanela->IrParaMaquina(outra);
    Tocar(FJanela->rtgProgramacao);
    QCOMPARE(d->PainelProgramacao->Linhas(), 3);
    FJanela->IrParaMaquinaManutencao(outra, 0);
    FDM->MaquinaDeletar(outra);
    TocarPasso(TTab::Geral, TORBPassos::Voltar);
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
    // The dashboard without a machine: nothing is read, the strip stays hidden.
    FJanela->IrParaMaquina(nullptr);
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), d);
    QVERIFY(!FJanela->layBotoes->isVisible());
    d->IrParaProgramacao();
    QCOMPARE(d->PainelProgramacao->Linhas(), 0);
    d->DoManutencaoOnClick(0);
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), d);
  }
};

QTEST_MAIN(TstManutencaoTela)
#include "tst_manutencaotela.moc"
