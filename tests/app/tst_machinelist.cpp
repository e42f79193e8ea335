// The machine list as the user sees it: filters and search, lamps, rebuild versus refresh,
// coalesced updates from the dispatch, scheme recolouring and the delete flow on a real broker.
#include "ORBFMXDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMaquina.h"
#include "ORBPalette.h"
#include "ORBRecLight.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "UDM.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
struct TDemo {
  const char *Serial, *Nome, *Status;
};
const TDemo Demo[] = {{"S1", "Big LATHE 2", "STOPPED"},
                      {"S2", "small lathe", "ACTIVE"},
                      {"S3", "Mill", "ACTIVE"},
                      {"S4", "Press", "OFFLINE"},
                      {"S5", "Lathe Ção", "STOPPED"}};

// Types a text key by key (accented letters too).
void Digitar(QWidget *AWidget, const QString &ATexto) {
  for (QChar c : ATexto)
    QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TstMachineList : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;

  TFormMaquinaLista *Lista() const {
    return qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm());
  }
  TMaquina *Maq(const char *ASerial) const { return FDM->FindMachineBySerial(QLatin1String(ASerial)); }
  TRecLight *Lamp(const char *ASerial, TORBLampada AL) const {
    return Lista()->ItemPorSerial(QLatin1String(ASerial))->Card()->Pirulito()->Lampada(AL);
  }
  // Lit lamps of a card as "GYR" letters ('-' when dark).
  QString Lampadas(const char *ASerial) const {
    QString r;
    const char letras[] = "GYR";
    for (int i = 0; i < 3; ++i)
      r += Lamp(ASerial, TORBLampada(i))->Active() ? QLatin1Char(letras[i]) : QLatin1Char('-');
    return r;
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(FDir.isValid());
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    for (const TDemo &d : Demo) {
      auto *m = new TMaquina;
      m->SetSerial(QLatin1String(d.Serial));
      m->SetNome(QString::fromUtf8(d.Nome));
      FDM->MaquinaAdicionar(m);
    }
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    QVERIFY(Lista());
  }

  void cleanupTestCase() {
    delete FJanela;
    delete FDM;
  }

  void init() {
    FDM->Maquinas().front()->SetStatus(QString()); // the default machine: in no status filter
    for (const TDemo &d : Demo) {
      Maq(d.Serial)->SetStatus(QLatin1String(d.Status));
      Maq(d.Serial)->SetMensagem(false);
    }
    Lista()->edtPesquisar->clear();
    QTest::mouseClick(Lista()->ALL, Qt::LeftButton);
    Lista()->DoRefresh();
  }

  void filterAndSearch_data() {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QStringList>("esperado");
    const QString mazak = FDM->Maquinas().front()->Serial(); // the default machine comes first
    QTest::newRow("all") << "ALL"
                         << "" << QStringList{mazak, "S1", "S2", "S3", "S4", "S5"};
    QTest::newRow("all lathe") << "ALL"
                               << "lathe" << QStringList{"S1", "S2", "S5"};
    QTest::newRow("stopped lathe") << "STOPPED"
                                   << "lathe" << QStringList{"S1", "S5"};
    QTest::newRow("active") << "ACTIVE"
                            << "" << QStringList{"S2", "S3"};
    QTest::newRow("active lathe") << "ACTIVE"
                                  << "LATHE" << QStringList{"S2"};
    QTest::newRow("offline") << "OFFLINE"
                             << "" << QStringList{"S4"};
    QTest::newRow("offline none") << "OFFLINE"
                                  << "mill" << QStringList{};
    QTest::newRow("accent upper-cased") << "ALL"
                                        << "ção" << QStringList{"S5"};
    QTest::newRow("no match") << "ALL"
                              << "zzz" << QStringList{};
  }
  void filterAndSearch() {
    QFETCH(QString, filtro);
    QFETCH(QString, busca);
    QFETCH(QStringList, esperado);
    auto *l = Lista();
    QTest::mouseClick(l->layPrincipal->findChild<TORBRect *>(filtro), Qt::LeftButton);
    QCOMPARE(l->FNomeFiltro, filtro);
    Digitar(l->edtPesquisar, busca);
    QCOMPARE(l->SeriaisVisiveis(), esperado);
    // What passes the filter is what shows: the first rows are placed on screen, the others not.
    for (int i = 0; i < l->ListBox->Count(); ++i) {
      TORBItemMaquina *item = l->ListBox->Item(i);
      if (!esperado.contains(item->Serial()))
        QVERIFY2(!item->isVisible(), qPrintable(item->Serial()));
    }
    if (!esperado.isEmpty())
      QVERIFY(l->ItemPorSerial(esperado.first())->isVisible());
    // The selected filter is highlighted, the others are not.
    for (const char *n : {"ALL", "ACTIVE", "STOPPED", "OFFLINE"}) {
      const bool sel = filtro == QLatin1String(n);
      QCOMPARE(l->layPrincipal->findChild<TORBRect *>(QLatin1String(n))->Cor(),
               ORBCor(sel ? TORBCor::FiltroDestaque : TORBCor::FiltroNormal, false));
    }
  }

  void clearSearchShowsCurrentFilter() {
    auto *l = Lista();
    QTest::mouseClick(l->STOPPED, Qt::LeftButton);
    QTest::keyClicks(l->edtPesquisar, QStringLiteral("big"));
    QCOMPARE(l->SeriaisVisiveis(), QStringList{"S1"});
    QTest::mouseClick(l->btnExcluir, Qt::LeftButton);
    QVERIFY(l->edtPesquisar->text().isEmpty());
    QCOMPARE(l->SeriaisVisiveis(), (QStringList{"S1", "S5"}));
  }

  void lamps_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("alarme");
    QTest::addColumn<QString>("lampadas");
    QTest::newRow("active") << "ACTIVE" << false << "G--";
    QTest::newRow("active alarm") << "ACTIVE" << true << "GY-";
    QTest::newRow("stopped") << "STOPPED" << false << "--R";
    QTest::newRow("stopped alarm") << "STOPPED" << true << "-YR";
    QTest::newRow("offline alarm") << "OFFLINE" << true << "---";
    QTest::newRow("unknown keeps") << "BROKEN" << true << "GY-"; // from "active alarm" below
  }
  void lamps() {
    QFETCH(QString, status);
    QFETCH(bool, alarme);
    QFETCH(QString, lampadas);
    TMaquina *m = Maq("S3");
    m->SetStatus(QStringLiteral("ACTIVE"));
    m->SetMensagem(true);
    Lista()->DoRefresh();
    QCOMPARE(Lampadas("S3"), QStringLiteral("GY-"));
    m->SetStatus(status);
    m->SetMensagem(alarme);
    Lista()->DoRefreshInfo(QStringLiteral("S3"));
    QTRY_COMPARE(Lampadas("S3") + '/' + Lista()->ItemPorSerial(QStringLiteral("S3"))->Card()->Status(),
                 lampadas + '/' + status);
  }

  // A status change under the "ACTIVE" filter hides the card at once; the dispatch path.
  void dispatchUpdateReappliesFilter() {
    auto *l = Lista();
    QTest::mouseClick(l->ACTIVE, Qt::LeftButton);
    QCOMPARE(l->SeriaisVisiveis(), (QStringList{"S2", "S3"}));
    const QString topico = QStringLiteral("/IoT/") + FDM->Fdevice_id;
    FDM->MQTTClientPublishReceived(nullptr, 0, "STATUS|S3|0", topico);
    QTRY_COMPARE(l->SeriaisVisiveis(), QStringList{"S2"});
    QCOMPARE(l->ItemPorSerial(QStringLiteral("S3"))->Card()->Status(), QStringLiteral("STOPPED"));
    FDM->MQTTClientPublishReceived(nullptr, 0, "STATUS|S4|1", topico);
    QTRY_COMPARE(l->SeriaisVisiveis(), (QStringList{"S2", "S4"}));
  }

  // A burst of updates is applied once per frame with the same final picture.
  void burstIsCoalesced() {
    auto *l = Lista();
    const QString topico = QStringLiteral("/IoT/") + FDM->Fdevice_id;
    for (int i = 0; i < 200; ++i)
      FDM->MQTTClientPublishReceived(nullptr, 0, i % 2 ? "STATUS|S2|1" : "STATUS|S2|0", topico);
    FDM->MQTTClientPublishReceived(nullptr, 0, "STATUS|S2|-1", topico);
    QCOMPARE(l->ItemPorSerial(QStringLiteral("S2"))->Card()->Status(), QStringLiteral("ACTIVE")); // not yet
    QTRY_COMPARE(l->ItemPorSerial(QStringLiteral("S2"))->Card()->Status(), QStringLiteral("OFFLINE"));
    QCOMPARE(Lampadas("S2"), QStringLiteral("---"));
    l->DoRefreshInfo(QStringLiteral("NO-SUCH-SERIAL")); // ignored
    l->DoRefreshFoto(QStringLiteral("NO-SUCH-SERIAL"));
  }

  void refreshKeepsCardsRebuildAfterAdd() {
    auto *l = Lista();
    TFMXMaquina *antes = l->ItemPorSerial(QStringLiteral("S1"))->Card();
    Maq("S1")->SetNome(QStringLiteral("Renamed"));
    FJanela->IrParaMaquinaLista();
    QCOMPARE(l->ItemPorSerial(QStringLiteral("S1"))->Card(), antes); // refreshed in place
    QCOMPARE(antes->Nome(), QStringLiteral("Renamed"));
    Maq("S1")->SetNome(QStringLiteral("Big LATHE 2"));
    auto *m = new TMaquina;
    m->SetSerial(QStringLiteral("S9"));
    m->SetNome(QStringLiteral("New one"));
    FDM->MaquinaAdicionar(m);
    FJanela->IrParaMaquinaLista();
    QCOMPARE(l->ListTag(), FDM->MaquinasTag());
    QVERIFY(l->ItemPorSerial(QStringLiteral("S9")));
    QCOMPARE(l->ListBox->Count(), int(FDM->Maquinas().size()));
    FDM->MaquinaDeletar(m);
    FJanela->IrParaMaquinaLista();
    QVERIFY(!l->ItemPorSerial(QStringLiteral("S9")));
  }

  // Switching the scheme recolours dark lamps; lit lamps keep their colour.
  void schemeRecoloursOffLamps() {
    FJanela->FEscuro = false;
    FJanela->LayoutClaro();
    Maq("S2")->SetStatus(QStringLiteral("ACTIVE"));
    Lista()->DoRefresh();
    QTRY_COMPARE(Lamp("S2", TORBLampada::Verde)->FillColor(), ORBLampadaOn(TORBLampada::Verde));
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho)->FillColor(), ORBLampadaOff(TORBLampada::Vermelho, false));
    FJanela->FEscuro = true;
    FJanela->LayoutEscuro();
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho)->FillColor(), ORBLampadaOff(TORBLampada::Vermelho, true));
    QCOMPARE(Lamp("S2", TORBLampada::Verde)->FillColor(), ORBLampadaOn(TORBLampada::Verde));
    // A lamp that goes dark after the switch shows the dark scheme's off colour.
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho)->ColorOff, ORBLampadaOff(TORBLampada::Vermelho, true));
    Maq("S2")->SetStatus(QStringLiteral("OFFLINE"));
    Lista()->DoRefreshInfo(QStringLiteral("S2"));
    QTRY_COMPARE(Lamp("S2", TORBLampada::Verde)->FillColor(), ORBLampadaOff(TORBLampada::Verde, true));
    QCOMPARE(FJanela->rtgToolBarFundo->Cor(), ORBCor(TORBCor::ToolBar, true));
    QCOMPARE(Lista()->RecPesquisar->Cor(), ORBCor(TORBCor::ListaFundo, true));
    QCOMPARE(Lista()->ACTIVE->Cor(), ORBCor(TORBCor::FiltroNormal, true));
    FJanela->FEscuro = false;
    FJanela->LayoutClaro();
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho)->FillColor(), ORBLampadaOff(TORBLampada::Vermelho, false));
    QCOMPARE(FJanela->rtgToolBarFundo->Cor(), ORBCor(TORBCor::ToolBar, false));
  }

  void lampColumnTogglesDeleteIcon() {
    TORBItemMaquina *item = Lista()->ItemPorSerial(QStringLiteral("S4"));
    QVERIFY(!item->DeleteVisivel());
    QTest::mouseClick(item->Card()->Pirulito(), Qt::LeftButton);
    QVERIFY(item->DeleteVisivel());
    QVERIFY(Lista()->ttimerDelete->isActive());
    QTest::mouseClick(item->Card()->Pirulito(), Qt::LeftButton);
    QVERIFY(!item->DeleteVisivel());
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
  }

  // Delete: lamp column -> icon -> confirmation -> gone locally and DELETE on the token topic.
  void deleteFlowOnBroker() {
    QVERIFY(TORBTestBroker::Instance().Running());
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    QVERIFY(probe.Subscribe(QStringLiteral("/IoT/TOKEN")));
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->Conectar();
    QTRY_VERIFY_WITH_TIMEOUT(FDM->MQTTClient->IsConnected(), 5000);
    auto *l = Lista();
    for (bool confirmar : {false, true}) {
      TORBItemMaquina *item = l->ItemPorSerial(QStringLiteral("S3"));
      QVERIFY(item);
      QTest::mouseClick(item->Card()->Pirulito(), Qt::LeftButton);
      QVERIFY(item->DeleteVisivel());
      QTest::mouseClick(item->Delete(), Qt::LeftButton);
      const auto abertos = ORBDialogosAbertos(FJanela->layMain);
      QCOMPARE(abertos.size(), 1);
      TORBFMXDialog *d = abertos.first();
      QCOMPARE(d->TitleLabel()->text(), QStringLiteral("Delete"));
      QCOMPARE(d->TextLabel()->text(), QStringLiteral("Do you really to delete the machine :Mill? "));
      QTest::mouseClick(d->Button(confirmar ? btOk : btCancel), Qt::LeftButton);
      QTRY_VERIFY(!d->IsShowMsg());
      if (!confirmar) {
        QVERIFY(Maq("S3"));
        QVERIFY(l->ItemPorSerial(QStringLiteral("S3")));
        QTest::mouseClick(item->Card()->Pirulito(), Qt::LeftButton); // put the icon away
        continue;
      }
      QTRY_VERIFY(!Maq("S3"));
      QVERIFY(!l->ItemPorSerial(QStringLiteral("S3")));
      QVERIFY(!l->SeriaisVisiveis().contains(QStringLiteral("S3")));
      QVERIFY(probe.WaitFor(QStringLiteral("/IoT/TOKEN"), 5000,
                            QStringLiteral("DELETE|%1|S3").arg(FDM->Fdevice_id).toUtf8()));
    }
    // The cancelled round published nothing.
    int deletes = 0;
    for (const auto &msg : probe.On(QStringLiteral("/IoT/TOKEN")))
      deletes += msg.Payload.startsWith("DELETE|");
    QCOMPARE(deletes, 1);
    FDM->Desconectar();
  }
};

QTEST_MAIN(TstMachineList)
#include "tst_machinelist.moc"
