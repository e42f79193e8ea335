// The machine list as the user sees it: filters and search, lamps and their timing on screen,
// rebuild versus refresh, coalesced updates from the dispatch, photos, scheme recolouring,
// taps, and the delete flow on a real broker.
#include "ORBBase64.h"
#include "ORBFMXDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMaquina.h"
#include "ORBPalette.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "UDM.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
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
  const TFMXMaquina *Card(const char *ASerial) const {
    return Lista()->CardPorSerial(QLatin1String(ASerial));
  }
  const TORBLampadaCard &Lamp(const char *ASerial, TORBLampada AL) const {
    return Card(ASerial)->Lampada(AL);
  }
  // A part of a card in the list's viewport, scrolled into view first (only when it is not in
  // view: scrolling to a shown row repaints it, which would hide a missing repaint).
  enum TParte { Corpo, Coluna, Icone };
  QRect Parte(const char *ASerial, TParte AParte) const {
    TORBListaMaquinas *l = Lista()->ListBox;
    const int c = Lista()->IndiceCard(QLatin1String(ASerial));
    if (!l->viewport()->rect().contains(l->RetanguloCard(c)))
      l->scrollTo(l->model()->index(l->Modelo()->LinhaDoCard(c), 0));
    return AParte == Corpo    ? l->RetanguloCard(c)
           : AParte == Coluna ? l->RetanguloPirulito(c)
                              : l->RetanguloExcluir(c);
  }
  void Tocar(const char *ASerial, TParte AParte) const {
    const QRect r = Parte(ASerial, AParte);
    QVERIFY2(!r.isEmpty(), ASerial);
    QTest::mouseClick(Lista()->ListBox->viewport(), Qt::LeftButton, {}, r.center());
  }
  // The colour on screen (what the window last flushed) at a point of the list's viewport.
  QColor NaTela(const QPoint &APonto) const {
    QWidget *vp = Lista()->ListBox->viewport();
    const QPoint g = vp->mapTo(FJanela, APonto);
    return FJanela->screen()->grabWindow(FJanela->winId(), g.x(), g.y(), 1, 1).toImage().pixelColor(0, 0);
  }
  QPoint CentroLampada(const char *ASerial, TORBLampada AL) const {
    const QRect col = Parte(ASerial, Coluna);
    return QPoint(col.center().x(), col.top() + int(AL) * col.height() / 3 + 7);
  }
  // Lit lamps of a card as "GYR" letters ('-' when dark).
  QString Lampadas(const char *ASerial) const {
    QString r;
    const char letras[] = "GYR";
    for (int i = 0; i < 3; ++i)
      r += Lamp(ASerial, TORBLampada(i)).Active() ? QLatin1Char(letras[i]) : QLatin1Char('-');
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
    // The list's model keeps the item-model contract through everything below.
    new QAbstractItemModelTester(Lista()->ListBox->Modelo(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, this);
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
    FDM->TimerConexao->stop(); // no broker here: the connecting overlay would cover the list
    FJanela->tmrStatus->stop();
    FJanela->modalCarregando->hide();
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
    // What passes the filter is what shows, row after row from the top: hidden machines take
    // no room, and nothing shows below the last one.
    l->ListBox->scrollToTop();
    QApplication::processEvents();
    QStringList naTela;
    for (int y = TORBCardDelegate::AlturaItem / 2; y < l->ListBox->viewport()->height();
         y += TORBCardDelegate::AlturaItem)
      naTela << l->ListBox->indexAt(QPoint(30, y)).data(TORBModeloMaquinas::SerialRole).toString();
    while (!naTela.isEmpty() && naTela.last().isEmpty())
      naTela.removeLast();
    QCOMPARE(naTela, esperado.mid(0, naTela.size()));
    QCOMPARE(naTela.size(),
             qMin(esperado.size(), l->ListBox->viewport()->height() / TORBCardDelegate::AlturaItem));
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
    QTRY_COMPARE(Lampadas("S3") + '/' + Card("S3")->Status(), lampadas + '/' + status);
  }

  // A status change under the "ACTIVE" filter hides the card at once; the dispatch path.
  void dispatchUpdateReappliesFilter() {
    auto *l = Lista();
    QTest::mouseClick(l->ACTIVE, Qt::LeftButton);
    QCOMPARE(l->SeriaisVisiveis(), (QStringList{"S2", "S3"}));
    const QString topico = QStringLiteral("/IoT/") + FDM->Fdevice_id;
    FDM->MQTTClientPublishReceived(nullptr, 0, "STATUS|S3|0", topico);
    QTRY_COMPARE(l->SeriaisVisiveis(), QStringList{"S2"});
    QCOMPARE(Card("S3")->Status(), QStringLiteral("STOPPED"));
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
    QCOMPARE(Card("S2")->Status(), QStringLiteral("ACTIVE")); // not yet
    QTRY_COMPARE(Card("S2")->Status(), QStringLiteral("OFFLINE"));
    QCOMPARE(Lampadas("S2"), QStringLiteral("---"));
    l->DoRefreshInfo(QStringLiteral("NO-SUCH-SERIAL")); // ignored
    l->DoRefreshFoto(QStringLiteral("NO-SUCH-SERIAL"));
  }

  // Returning to the list without changes refreshes the cards in place (an open delete icon
  // stays, a lit lamp stays lit); after an add they are all built again.
  void refreshKeepsCardsRebuildAfterAdd() {
    auto *l = Lista();
    Maq("S2")->SetStatus(QStringLiteral("ACTIVE"));
    l->DoRefresh();
    QTRY_COMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), ORBLampadaOn(TORBLampada::Verde));
    Tocar("S1", Coluna);
    QVERIFY(Card("S1")->DeleteVisivel());
    Maq("S1")->SetNome(QStringLiteral("Renamed"));
    FJanela->IrParaMaquinaLista();
    QCOMPARE(Card("S1")->Nome(), QStringLiteral("Renamed"));
    QVERIFY(Card("S1")->DeleteVisivel());
    QCOMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), ORBLampadaOn(TORBLampada::Verde));
    Maq("S1")->SetNome(QStringLiteral("Big LATHE 2"));
    auto *m = new TMaquina;
    m->SetSerial(QStringLiteral("S9"));
    m->SetNome(QStringLiteral("New one"));
    FDM->MaquinaAdicionar(m);
    FJanela->IrParaMaquinaLista();
    QCOMPARE(l->ListTag(), FDM->MaquinasTag());
    QVERIFY(Card("S9"));
    QVERIFY(!Card("S1")->DeleteVisivel());
    QVERIFY(!l->ttimerDelete->isActive());
    QCOMPARE(Lamp("S2", TORBLampada::Verde).FillColor(),
             ORBLampadaOff(TORBLampada::Verde, false)); // lights again
    QCOMPARE(l->ListBox->Modelo()->Cards(), int(FDM->Maquinas().size()));
    FDM->MaquinaDeletar(m);
    FJanela->IrParaMaquinaLista();
    QVERIFY(!Card("S9"));
  }

  // Switching the scheme recolours dark lamps; lit lamps keep their colour.
  void schemeRecoloursOffLamps() {
    FJanela->FEscuro = false;
    FJanela->LayoutClaro();
    Maq("S2")->SetStatus(QStringLiteral("ACTIVE"));
    Lista()->DoRefresh();
    QTRY_COMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), ORBLampadaOn(TORBLampada::Verde));
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho).FillColor(), ORBLampadaOff(TORBLampada::Vermelho, false));
    FJanela->FEscuro = true;
    FJanela->LayoutEscuro();
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho).FillColor(), ORBLampadaOff(TORBLampada::Vermelho, true));
    QCOMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), ORBLampadaOn(TORBLampada::Verde));
    // What the screen shows follows.
    QTRY_COMPARE(NaTela(CentroLampada("S2", TORBLampada::Vermelho)),
                 QColor::fromRgba(ORBLampadaOff(TORBLampada::Vermelho, true)));
    QCOMPARE(NaTela(CentroLampada("S2", TORBLampada::Verde)),
             QColor::fromRgba(ORBLampadaOn(TORBLampada::Verde)));
    // A lamp that goes dark after the switch shows the dark scheme's off colour.
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho).ColorOff, ORBLampadaOff(TORBLampada::Vermelho, true));
    Maq("S2")->SetStatus(QStringLiteral("OFFLINE"));
    Lista()->DoRefreshInfo(QStringLiteral("S2"));
    QTRY_COMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), ORBLampadaOff(TORBLampada::Verde, true));
    QCOMPARE(FJanela->rtgToolBarFundo->Cor(), ORBCor(TORBCor::ToolBar, true));
    QCOMPARE(Lista()->RecPesquisar->Cor(), ORBCor(TORBCor::ListaFundo, true));
    QCOMPARE(Lista()->ACTIVE->Cor(), ORBCor(TORBCor::FiltroNormal, true));
    FJanela->FEscuro = false;
    FJanela->LayoutClaro();
    QCOMPARE(Lamp("S2", TORBLampada::Vermelho).FillColor(), ORBLampadaOff(TORBLampada::Vermelho, false));
    QCOMPARE(FJanela->rtgToolBarFundo->Cor(), ORBCor(TORBCor::ToolBar, false));
  }

  // The lamp column toggles the delete icon (one open at a time); an icon left alone for the
  // delete timer's minute is put away again, without asking anything.
  void lampColumnTogglesDeleteIcon() {
    auto *l = Lista();
    QCOMPARE(l->ttimerDelete->interval(), 60000);
    QVERIFY(!Card("S4")->DeleteVisivel());
    QVERIFY(Parte("S4", Icone).isEmpty());
    Tocar("S4", Coluna);
    QVERIFY(Card("S4")->DeleteVisivel());
    QVERIFY(l->ttimerDelete->isActive());
    // The card makes room for the icon, and the icon is drawn there.
    QCOMPARE(Parte("S4", Corpo).right() + 1, Parte("S4", Icone).left());
    QTRY_VERIFY(NaTela(Parte("S4", Icone).center()) != NaTela(Parte("S4", Icone).topLeft() + QPoint(1, 1)));
    Tocar("S2", Coluna); // another card's column moves the icon there
    QVERIFY(!Card("S4")->DeleteVisivel());
    QVERIFY(Card("S2")->DeleteVisivel());
    Tocar("S2", Coluna);
    QVERIFY(!Card("S2")->DeleteVisivel());
    QVERIFY(!l->ttimerDelete->isActive());
    l->ttimerDelete->setInterval(50);
    Tocar("S4", Coluna);
    QTRY_VERIFY(!Card("S4")->DeleteVisivel());
    l->ttimerDelete->setInterval(60000);
    QVERIFY(ORBDialogosAbertos(FJanela->layMain).isEmpty());
  }

  // A tap on a card opens its machine; on the lamp column, or pressed on one card and released
  // on another, it does not.
  void tapOpensMachine() {
    auto *l = Lista();
    QSignalSpy abertas(l, &TFormMaquinaLista::CardTocado);
    Tocar("S4", Coluna);
    QVERIFY(l->ttimerDelete->isActive());
    Tocar("S3", Corpo);
    QCOMPARE(abertas.size(), 1);
    QCOMPARE(abertas.first().first().value<TMaquina *>(), Maq("S3"));
    QVERIFY(!l->ttimerDelete->isActive()); // the tap disarms the delete timer
    QVERIFY(!Lista());                     // the machine's dashboard opened
    FJanela->IrParaMaquinaLista();
    Tocar("S4", Coluna); // put the icon away
    QCOMPARE(abertas.size(), 1);
    QWidget *vp = l->ListBox->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, Parte("S2", Corpo).center());
    QTest::mouseRelease(vp, Qt::LeftButton, {}, Parte("S3", Corpo).center());
    QCOMPARE(abertas.size(), 1);
  }

  // A lamp switched on lights 500 ms later, on screen too; switched off it goes dark at once;
  // on and off again within the 500 ms it never shows lit.
  void lampTiming() {
    TMaquina *m = Maq("S2");
    m->SetStatus(QStringLiteral("OFFLINE"));
    Lista()->DoRefresh();
    const QColor apagada = QColor::fromRgba(ORBLampadaOff(TORBLampada::Verde, false));
    const QColor acesa = QColor::fromRgba(ORBLampadaOn(TORBLampada::Verde));
    QTRY_COMPARE(NaTela(CentroLampada("S2", TORBLampada::Verde)), apagada);
    QElapsedTimer relogio;
    m->SetStatus(QStringLiteral("ACTIVE"));
    relogio.start();
    Lista()->DoRefreshInfo(QStringLiteral("S2"));
    Lista()->FlushRefreshInfo();
    QVERIFY(Lamp("S2", TORBLampada::Verde).Active());
    QCOMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), apagada.rgba());
    QTRY_COMPARE(NaTela(CentroLampada("S2", TORBLampada::Verde)), acesa);
    QVERIFY2(relogio.elapsed() >= TORBLampadaCard::Intervalo - 1,
             qPrintable(QString::number(relogio.elapsed())));
    m->SetStatus(QStringLiteral("OFFLINE"));
    Lista()->DoRefreshInfo(QStringLiteral("S2"));
    Lista()->FlushRefreshInfo();
    QCOMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), apagada.rgba()); // at once
    QTRY_COMPARE(NaTela(CentroLampada("S2", TORBLampada::Verde)), apagada);
    for (const char *st : {"ACTIVE", "OFFLINE"}) {
      m->SetStatus(QLatin1String(st));
      Lista()->DoRefreshInfo(QStringLiteral("S2"));
      Lista()->FlushRefreshInfo();
    }
    QTest::qWait(TORBLampadaCard::Intervalo + 200);
    QCOMPARE(Lamp("S2", TORBLampada::Verde).FillColor(), apagada.rgba());
    QCOMPARE(NaTela(CentroLampada("S2", TORBLampada::Verde)), apagada);
  }

  // A photo message reaches the card on screen; machines showing the same picture share it.
  void photoReachesCard() {
    QImage vermelha(8, 8, QImage::Format_ARGB32);
    vermelha.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    vermelha.save(&buf, "PNG");
    const QByteArray texto = TORBBase64::Encode(png).toUtf8();
    for (const char *s : {"S1", "S4"})
      FDM->MQTTClientPublishReceived(nullptr, 0, texto, QStringLiteral("/IoT/%1/FOTO").arg(QLatin1String(s)));
    QVERIFY(Card("S1")->Foto());
    QCOMPARE(Card("S1")->Foto(), Card("S4")->Foto());
    QCOMPARE(Card("S1")->Foto(), Maq("S1")->FotoDados());
    const QRect foto = Parte("S4", Corpo).adjusted(10, 0, 0, 0);
    QTRY_COMPARE(NaTela(QPoint(foto.left() + 30, foto.center().y())), QColor(Qt::red));
  }

  // A photo that came while another screen was shown (a model's picture asked for by the
  // dashboard reaches no card then) is on the card when the list shows again.
  void photoChangedElsewhereShowsOnReturn() {
    QImage verde(8, 8, QImage::Format_ARGB32);
    verde.fill(Qt::green);
    Maq("S3")->SetFoto(verde); // as the dispatch does while the dashboard is the current screen
    QVERIFY(Card("S3")->Foto() != Maq("S3")->FotoDados());
    Lista()->DoRefresh(); // back on the list, same registry: the cards are refreshed in place
    QCOMPARE(Card("S3")->Foto(), Maq("S3")->FotoDados());
    const QRect foto = Parte("S3", Corpo).adjusted(10, 0, 0, 0);
    QTRY_COMPARE(NaTela(QPoint(foto.left() + 30, foto.center().y())), QColor(Qt::green));
  }

  // An update that takes a row out under a scrolled list keeps the list where it was.
  void refilterKeepsScrollPosition() {
    auto *l = Lista();
    QList<TMaquina *> extra;
    for (int i = 0; i < 20; ++i) {
      auto *m = new TMaquina;
      m->SetSerial(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')));
      m->SetNome(QStringLiteral("Row %1").arg(i));
      FDM->MaquinaAdicionar(m);
      m->SetStatus(QStringLiteral("ACTIVE"));
      extra << m;
    }
    l->DoRefresh();
    QTest::mouseClick(l->ACTIVE, Qt::LeftButton);
    QScrollBar *sb = l->ListBox->verticalScrollBar();
    QApplication::processEvents();
    QVERIFY(sb->maximum() > 2 * TORBCardDelegate::AlturaItem);
    sb->setValue(sb->maximum());
    const int antes = sb->value();
    const QString topico = QStringLiteral("/IoT/") + FDM->Fdevice_id;
    FDM->MQTTClientPublishReceived(nullptr, 0, "STATUS|S2|0", topico); // S2 leaves, above the view
    QTRY_VERIFY(!l->SeriaisVisiveis().contains(QStringLiteral("S2")));
    QApplication::processEvents();
    QVERIFY2(sb->value() >= antes - TORBCardDelegate::AlturaItem, qPrintable(QString::number(sb->value())));
    for (TMaquina *m : extra)
      FDM->MaquinaDeletar(m);
    l->DoRefresh();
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
      QVERIFY(Card("S3"));
      Tocar("S3", Coluna);
      QVERIFY(Card("S3")->DeleteVisivel());
      Tocar("S3", Icone);
      const auto abertos = ORBDialogosAbertos(FJanela->layMain);
      QCOMPARE(abertos.size(), 1);
      TORBFMXDialog *d = abertos.first();
      QCOMPARE(d->TitleLabel()->text(), QStringLiteral("Delete"));
      QCOMPARE(d->TextLabel()->text(), QStringLiteral("Do you really to delete the machine :Mill? "));
      QTest::mouseClick(d->Button(confirmar ? btOk : btCancel), Qt::LeftButton);
      QTRY_VERIFY(!d->IsShowMsg());
      if (!confirmar) {
        QVERIFY(Maq("S3"));
        QVERIFY(Card("S3"));
        Tocar("S3", Coluna); // put the icon away
        continue;
      }
      QTRY_VERIFY(!Maq("S3"));
      QVERIFY(!Card("S3"));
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
