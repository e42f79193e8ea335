// The machine dashboard as the user meets it, through a private broker and the simulator:
// opening a machine from the list, live values in every kind of widget, one GET per key,
// what back and paging leave subscribed (read from the broker's own log), the edge layouts,
// the QR tab decoded by an independent reader, a theme switch while open, the broker going
// away, and rebuilds that neither blank the values nor pile up.
#include "ORBChartBar.h"
#include "ORBChartGauge.h"
#include "ORBChartLine.h"
#include "ORBChartLive.h"
#include "ORBChartPizza.h"
#include "ORBDashBoardContainner.h"
#include "ORBFMXDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMaquina.h"
#include "ORBLanguage.h"
#include "ORBPainelGraficos.h"
#include "ORBPainelNavegacao.h"
#include "ORBPainelQRCode.h"
#include "ORBPalette.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestJanela.h"
#include "ORBTestQr.h"
#include "ORBTopicos.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"
#include "UQrCode.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QMultiHash>
#include <QSet>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
const QStringList KMaquinas{"MDS0001", "PDS0002", "SDS0003", "PDS0004", "SFAIL01"};

// A tap through the window, so that hit testing (and any overlay) decides who gets it.
void Tocar(QWidget *AWidget) {
  QWidget *w = AWidget->window();
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, AWidget->mapTo(w, AWidget->rect().center()));
}

// The first widget of type T registered under AKey.
template <class T> T *Widget(const TORBDashBoardContainner *AC, const QString &AKey) {
  for (IDashBoardListener *l : AC->Controles().value(AKey))
    if (auto *w = dynamic_cast<T *>(l))
      return w;
  return nullptr;
}

// What a group name says a widget of that key shows, read back as text ("" = nothing yet).
QString Mostrado(const TORBDashBoardContainner *AC, const QString &AKey) {
  if (auto *v = Widget<TGrupoValoresDesenho::TItem>(AC, AKey))
    return v->Valor();
  if (auto *p = Widget<TProgressBarDesenho::TItem>(AC, AKey))
    return p->Valor() == 0 ? QString() : QString::number(p->Valor());
  if (auto *d = Widget<TCircleBase>(AC, AKey))
    return d->Valor() == 0 ? QString() : QString::number(d->Valor());
  if (auto *g = Widget<TGraficoGaugeDesenho>(AC, AKey))
    return g->Gauge()->Value() == 0 ? QString() : QString::number(g->Gauge()->Value());
  if (auto *l = Widget<TGraficoLiveDesenho>(AC, AKey))
    return l->Linha()->Pontos().empty() ? QString() : QStringLiteral("live");
  if (auto *p = Widget<TGraficoPizzaDesenho>(AC, AKey))
    return p->Pizza()->Values().isEmpty() ? QString() : QStringLiteral("pie");
  if (auto *b = Widget<TGraficoBarraHorizontalDesenho>(AC, AKey))
    return b->Barras()->Values().isEmpty() ? QString() : QStringLiteral("bars");
  if (auto *l = Widget<TGraficoLinhaDesenho>(AC, AKey))
    return l->Linha()->Values().isEmpty() ? QString() : QStringLiteral("line");
  return {};
}

QImage Transposta(const QImage &A) {
  QImage t(A.height(), A.width(), A.format());
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      t.setPixel(y, x, A.pixel(x, y));
  return t;
}
} // namespace

class TstDashScreen : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  std::unique_ptr<TORBTestCloudSim> FSim;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;
  std::unique_ptr<TORBTestProbe> FProbe;

  TMaquina *Maq(const QString &ASerial) const { return FDM->FindMachineBySerial(ASerial); }
  TFormMaquinaCustom *Dash() const {
    return qobject_cast<TFormMaquinaCustom *>(
        FJanela->tbcPrincipal->GetFormInMemory(TFormMaquinaCustom::staticMetaObject));
  }
  TORBDashBoardContainner *C() const { return Dash()->ContainerAtual(); }
  QString Cliente() const { return FDM->MQTTClient->ClientID; }
  bool Conectado() const { return FDM->MQTTClient->IsConnected(); }

  // Opens a machine as paging and the list do, and waits until its layout, if any comes
  // from the cloud, is the one drawn.
  void Abrir(const QString &ASerial) {
    FJanela->IrParaMaquina(Maq(ASerial));
    QCOMPARE(Dash()->Serial(), ASerial);
  }
  // The value keys of the layout the shown machine is drawn from (alarm blocks left out).
  QStringList ChavesDoLayout() const {
    TMaquina *m = Maq(Dash()->Serial());
    const QString layout = m->Estrutura().trimmed().isEmpty() ? FDM->GetLayoutPadrao() : m->Estrutura();
    QStringList r;
    RControle item;
    for (const QString &texto : ORBLayout::Itens(layout))
      if (item.Ler(texto) && item.Tipo != TTipoControle::tcAlarme && C()->Controles().contains(item.Fila))
        r << item.Fila;
    return r;
  }
  // Waits until every value key of the built layout shows a value.
  bool TodosComValor(int AMs = 15000) {
    const QStringList chaves = ChavesDoLayout();
    const bool ok = ORBWaitUntil(
        [&] {
          for (const QString &k : chaves)
            if (Mostrado(C(), k).isEmpty())
              return false;
          return true;
        },
        AMs);
    if (!ok)
      for (const QString &k : chaves)
        if (Mostrado(C(), k).isEmpty())
          qWarning("no value shown for %s", qPrintable(k));
    return ok;
  }
  // The broker's record of this client's subscriptions since AFrom entries.
  bool Logou(const QString &AEntrada, int AFrom = 0, int AMs = 5000) {
    return ORBWaitUntil(
        [&] { return TORBTestBroker::Instance().Assinaturas(Cliente()).mid(AFrom).contains(AEntrada); }, AMs);
  }
  int Entradas() const { return int(TORBTestBroker::Instance().Assinaturas(Cliente()).size()); }
  // Publishes a value of the machine until its widget shows it: a GET answer of the build
  // still on its way may overwrite the first copy.
  bool Mostra(const QString &ASerial, const QString &AKey, const QString &AValor) {
    QElapsedTimer t;
    return ORBWaitUntil([&] {
      if (Mostrado(C(), AKey) == AValor)
        return true;
      if (!t.isValid() || t.elapsed() > 150) {
        FProbe->Publish("/IoT/" + ASerial + "/DADOS", ("_" + AKey + "|" + AValor).toUtf8());
        t.start();
      }
      return false;
    });
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(TORBTestBroker::Instance().Running());
    // A slow stream: values come from the GET answers and from this test's own messages, and
    // the simulator's own alarm lines seldom cross a test's.
    QStringList args{"--machines",       "4", "--rate", "40", "--seed", "9", "--edge-layouts",
                     "--metadata-every", "0"};
    FSim = std::make_unique<TORBTestCloudSim>(args);
    QVERIFY2(FSim->Start(), qPrintable(FSim->ErrorText()));
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    QStringList serials = KMaquinas;
    for (int i = 1; i <= 6; ++i)
      serials << QStringLiteral("PEDGE%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString &s : serials) {
      auto *m = new TMaquina;
      m->SetSerial(s);
      FDM->MaquinaAdicionar(m);
    }
    // A layout that fails at its second item, as a machine file may hold one: the dispatch
    // would refuse it, and this standard sensor's layout is never replaced by the cloud.
    Maq("SFAIL01")->SetEstrutura("Dados;K1;Um;5;|Dados;K2;Dois;abc;|Dados;K3;Tres;5;");
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    FDM->Conectar();
    QVERIFY(ORBWaitUntil([&] { return Conectado(); }, 10000));
    // Names, models and layouts of every registered machine have come.
    QVERIFY(ORBWaitUntil(
        [&] {
          for (const QString &s : serials)
            if (Maq(s)->InfoVersao().isEmpty())
              return false;
          return !Maq("PDS0002")->Estrutura().isEmpty() && !Maq("PDS0004")->Estrutura().isEmpty();
        },
        15000));
    QVERIFY(ORBWaitUntil([&] { return !FJanela->modalCarregando->isVisible(); }, 5000));
  }

  void init() {
    FProbe = std::make_unique<TORBTestProbe>();
    QVERIFY(FProbe->Connect());
  }

  void cleanup() {
    FProbe.reset();
    for (QObject *o : ORBOpenPopups(FJanela->layMain))
      delete o;
    if (FJanela->FEscuro) {
      FJanela->FEscuro = false;
      if (Dash())
        Dash()->AplicarEsquema(false);
    }
  }

  void cleanupTestCase() {
    delete FJanela;
    delete FDM;
    FSim.reset();
  }

  // A tap on a card opens the machine: title, strip by layout kind, arrows; the dashboard
  // then moves with the machine: every widget kind gets values.
  void tapOpensALiveDashboard_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QStringList>("grupos"); // group names that must be built
    QTest::newRow("standard sensor") << "MDS0001" << true
                                     << QStringList{"V:Peça", "GP:Estados do turno-C1",
                                                    "GB:Estados por turno-D1", "GL:Horas por dia-HORIMETRO"};
    QTest::newRow("per serial") << "PDS0002" << false << QStringList{};
  }
  void tapOpensALiveDashboard() {
    QFETCH(QString, serial);
    QFETCH(bool, strip);
    QFETCH(QStringList, grupos);
    FJanela->IrParaMaquinaLista();
    auto *lista = qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm());
    QVERIFY(lista);
    // A tap on the card's body, through the window.
    const QRect card = lista->ListBox->RetanguloCard(lista->IndiceCard(serial));
    QVERIFY(!card.isEmpty());
    QTest::mouseClick(
        FJanela->windowHandle(), Qt::LeftButton, {},
        lista->ListBox->viewport()->mapTo(FJanela, QPoint(card.left() + 60, card.center().y())));
    QVERIFY(Dash());
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), Dash());
    QCOMPARE(FJanela->CurrentDashboard(), static_cast<IORBDashboardScreen *>(Dash()));
    QCOMPARE(FJanela->txtCabecalho->text(), Maq(serial)->Nome());
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), serial);
    QCOMPARE(FJanela->layBotoes->isVisible(), strip);
    QVERIFY(FJanela->btnProximaMaquina->isVisible() && FJanela->btnAnteriorMaquina->isVisible());
    QVERIFY(FJanela->btnVoltar->isVisible() && !FJanela->btnAdicionar->isVisible());
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabInfo);
    for (const QString &g : grupos)
      QVERIFY2(C()->Grupos().contains(g), qPrintable(g));
    QVERIFY2(TodosComValor(), qPrintable(Maq(serial)->Dados().keys().join(',')));
    // Live: a key's widget follows a new value of the stream.
    QString chave; // a value row of the layout
    for (const QString &k : ChavesDoLayout())
      if (Widget<TGrupoValoresDesenho::TItem>(C(), k))
        chave = k;
    QVERIFY(!chave.isEmpty());
    QVERIFY(Mostra(serial, chave, "424242"));
  }

  // After a build one GET goes out per distinct, non-empty key of the layout (sets compared:
  // the order is a hash order).
  void oneGetPerKey() {
    const QString serial = QStringLiteral("PDS0004");
    const QString get = "/IoT/" + serial + "/GET";
    QVERIFY(FProbe->Subscribe(get));
    Abrir(serial);
    QVERIFY(ORBWaitUntil([&] { return !FProbe->On(get).isEmpty(); }));
    QTest::qWait(300);
    QStringList enviados;
    for (const auto &m : FProbe->On(get))
      enviados << QString::fromUtf8(m.Payload);
    QSet<QString> chaves;
    RControle item;
    for (const QString &texto : ORBLayout::Itens(Maq(serial)->Estrutura())) {
      item.Create(texto);
      if (!item.Fila.isEmpty())
        chaves.insert(item.Fila);
    }
    QCOMPARE(Dash()->Construcoes() > 0, true);
    QCOMPARE(QSet<QString>(enviados.cbegin(), enviados.cend()), chaves);
    QCOMPARE(enviados.size(), chaves.size()); // once each
    for (const QString &k : enviados)
      QVERIFY2(!k.startsWith('_'), qPrintable(k)); // the key as the layout means it
  }

  // Back and paging drop the machine's DADOS and alarm-queue topics, as the broker sees it.
  void backAndPagingUnsubscribe() {
    const int i = int(std::find_if(FDM->Maquinas().cbegin(), FDM->Maquinas().cend(),
                                   [](const auto &m) { return m->Serial() == "PDS0002"; }) -
                      FDM->Maquinas().cbegin());
    const QString proximo = FDM->Maquinas()[size_t(i) + 1]->Serial();
    Abrir("PDS0002");
    const QString fila = Maq("PDS0002")->AlarmeFila();
    QVERIFY2(!fila.isEmpty(), "the per-serial layouts of the simulator have an alarm block");
    QVERIFY(Logou("+/IoT/PDS0002/DADOS"));
    QVERIFY(Logou("+/IoT/PDS0002/" + fila));
    int desde = Entradas();
    bool tratado = true;
    Dash()->DoOnNextMachine(tratado);
    QCOMPARE(Dash()->Serial(), proximo);
    QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), proximo);
    QVERIFY(Logou("-/IoT/PDS0002/DADOS", desde));
    QVERIFY(Logou("-/IoT/PDS0002/" + fila, desde));
    QVERIFY(Logou("+/IoT/" + proximo + "/DADOS", desde));
    desde = Entradas();
    Tocar(FJanela->btnVoltar);
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
    QVERIFY(Dash()->Serial().isEmpty());
    QVERIFY(!Dash()->TimerRefresh->isActive());
    QVERIFY(Logou("-/IoT/" + proximo + "/DADOS", desde));
    // Nothing of the machine is delivered to a screen that is not shown.
    QVERIFY(FJanela->CurrentDashboard() == nullptr);
  }

  // The arrows at the ends of the registry, and a tap on a disabled one.
  void pagingAtTheEnds() {
    const QString primeiro = FDM->Maquinas().front()->Serial();
    const QString ultimo = FDM->Maquinas().back()->Serial();
    Abrir(primeiro);
    QVERIFY(!FJanela->btnAnteriorMaquina->isEnabled());
    QVERIFY(FJanela->btnProximaMaquina->isEnabled());
    bool h = true;
    Dash()->DoOnBackMachine(h);
    QCOMPARE(Dash()->Serial(), primeiro);
    Abrir(ultimo);
    QVERIFY(FJanela->btnAnteriorMaquina->isEnabled());
    QVERIFY(!FJanela->btnProximaMaquina->isEnabled());
    Dash()->DoOnNextMachine(h);
    QCOMPARE(Dash()->Serial(), ultimo);
    Tocar(FJanela->btnAnteriorMaquina);
    QCOMPARE(Dash()->Serial(), FDM->Maquinas()[FDM->Maquinas().size() - 2]->Serial());
  }

  // The simulator's edge layouts: what the dispatch refuses keeps the default layout; what
  // it takes builds what the format says, and receives values.
  void edgeLayouts_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("recusado");
    QTest::addColumn<QStringList>("grupos");
    const QStringList padrao{"V:Peça", "GP:Estados do turno-C1", "GB:Estados por turno-D1",
                             "GL:Horas por dia-HORIMETRO"};
    QTest::newRow("trailing |: the empty item left out") << "PEDGE01" << false << QStringList{"V:Dados"};
    QTest::newRow("kinds 0 and 13") << "PEDGE02" << false << QStringList{"V:Dados"};
    QTest::newRow("A, B, A") << "PEDGE03" << false << QStringList{"V:A", "V:B"};
    QTest::newRow("short items after a gauge")
        << "PEDGE04" << false << QStringList{"GG:Rotação-RPM", "GG:Temperatura-TEMP", "GLL:Carga-CARGALIVE"};
    QTest::newRow("live window 0 s") << "PEDGE05" << false << QStringList{"GLL:Carga-CARGALIVE", "V:Dados"};
    QTest::newRow("live window of a day") << "PEDGE06" << true << padrao;
  }
  void edgeLayouts() {
    QFETCH(QString, serial);
    QFETCH(bool, recusado);
    QFETCH(QStringList, grupos);
    QCOMPARE(Maq(serial)->Estrutura().isEmpty(), recusado);
    Abrir(serial);
    QCOMPARE(Dash()->UltimoErro(), QString());
    QCOMPARE(QSet<QString>(C()->Grupos().keyBegin(), C()->Grupos().keyEnd()),
             QSet<QString>(grupos.cbegin(), grupos.cend()));
    if (recusado) // the default layout; this machine has no whole-payload topics for its charts
      QVERIFY(
          ORBWaitUntil([&] { return !Mostrado(C(), "PPH").isEmpty() && !Mostrado(C(), "IEP").isEmpty(); }));
    else
      QVERIFY2(TodosComValor(), qPrintable(serial));
    if (serial == "PEDGE02") {
      auto *g = qobject_cast<TGrupoValoresDesenho *>(C()->Grupos().value("V:Dados"));
      QCOMPARE(g->Itens().size(), 2); // kinds 0 and 13 built nothing
    } else if (serial == "PEDGE03") {
      auto *a = qobject_cast<TGrupoValoresDesenho *>(C()->Grupos().value("V:A"));
      QCOMPARE(a->Itens().size(), 2); // the caption that came back joined its group
    } else if (serial == "PEDGE04") {
      auto *t = Widget<TGraficoGaugeDesenho>(C(), "TEMP");
      QCOMPARE(t->Gauge()->MaxValue(), 12000.0); // carried over from the gauge before
      QVERIFY(t->ShowLegend());
      QCOMPARE(Widget<TGraficoLiveDesenho>(C(), "CARGALIVE")->Linha()->DiscardInterval(), 20);
    } else if (serial == "PEDGE05") {
      auto *l = Widget<TGraficoLiveDesenho>(C(), "CARGALIVE")->Linha();
      QCOMPARE(l->DiscardInterval(), 0);
      // The simulator streams this key too and its next value replaces ours at once (a window
      // of 0 s keeps only the newest millisecond): ours is sent again until it is seen newest,
      // and whatever the line holds is always of one millisecond.
      QElapsedTimer envio;
      bool misturados = false; // points of two milliseconds held at once
      QVERIFY(ORBWaitUntil(
          [&] {
            for (const TLineValue &p : l->Pontos())
              misturados = misturados || p.Monotonico != l->Pontos().back().Monotonico;
            if (!l->Pontos().empty() && l->Pontos().back().Value == 4242)
              return true;
            if (!envio.isValid() || envio.elapsed() > 100) {
              FProbe->Publish("/IoT/PEDGE05/DADOS", "CARGALIVE|4242");
              envio.start();
            }
            return false;
          },
          10000));
      QVERIFY(!misturados);
    }
  }

  // The QR tab draws the serial: an independent reader decodes it, not mirrored, and its
  // bytes are the serial's without a byte-order mark; modules are whole pixels.
  void qrTabDecodes() {
    Abrir("MDS0001");
    Dash()->IrParaQRCode();
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabQRCode);
    const QImage img = Dash()->QRCode->Imagem();
    QCOMPARE(img.size(), QSize(TORBPainelQRCode::Lado, TORBPainelQRCode::Lado) *
                             Dash()->QRCode->imgQRCode->devicePixelRatioF());
    const TORBQrLido r = ORBLerQrCode(img);
    QVERIFY(r.Valido);
    QCOMPARE(r.Texto, QStringLiteral("MDS0001"));
    QVERIFY(!r.Espelhado);
    QCOMPARE(r.Bytes, QByteArray("MDS0001"));
    // The transposed picture is what a mirrored symbol looks like to a reader.
    const TORBQrLido t = ORBLerQrCode(Transposta(img));
    QVERIFY(!t.Valido || t.Espelhado);
    // Sharp modules: the picture holds only black and white.
    for (int y = 0; y < img.height(); y += 3)
      for (int x = 0; x < img.width(); x += 3)
        QVERIFY(img.pixel(x, y) == 0xFF000000 || img.pixel(x, y) == 0xFFFFFFFF);
    // Another machine, another code.
    Abrir("SDS0003");
    Dash()->IrParaQRCode();
    QCOMPARE(ORBLerQrCode(Dash()->QRCode->Imagem()).Texto, QStringLiteral("SDS0003"));
  }

  // A tap on the toolbar title or subtitle while the dashboard shows opens the QR code screen
  // of that machine, toolbar untouched; back returns to the machine's dashboard, live again.
  // On any other screen the tap does nothing.
  void titleTapOpensTheQrScreen() {
    Abrir("MDS0001");
    for (QLabel *alvo : {FJanela->txtCabecalho, FJanela->txtCabecalhoDetalhe}) {
      Tocar(alvo);
      auto *qr = qobject_cast<TFormQrCode *>(FJanela->tbcPrincipal->ActualForm());
      QVERIFY(qr);
      QCOMPARE(qr->fserial, QStringLiteral("  MDS0001"));
      QCOMPARE(FJanela->txtCabecalho->text(), Maq("MDS0001")->Nome());
      QCOMPARE(FJanela->txtCabecalhoDetalhe->text(), QStringLiteral("MDS0001"));
      QVERIFY(FJanela->CurrentDashboard() == nullptr);
      QTest::qWait(50);
      const TORBQrLido lido = ORBLerQrCode(qr->imgQRCode->pixmap().toImage());
      QVERIFY(lido.Valido);
      QCOMPARE(lido.Bytes, QByteArray("MDS0001"));
      QVERIFY(!lido.Espelhado);
      // A tap on the title of the QR screen itself is not a dashboard's.
      Tocar(FJanela->txtCabecalho);
      QCOMPARE(FJanela->tbcPrincipal->ActualForm(), qr);
      Tocar(FJanela->btnVoltar);
      QCOMPARE(FJanela->tbcPrincipal->ActualForm(), Dash());
      QCOMPARE(Dash()->Serial(), QStringLiteral("MDS0001"));
      QVERIFY(Dash()->TimerRefresh->isActive());
      QString chave; // a value row of the layout
      for (const QString &k : ChavesDoLayout())
        if (Widget<TGrupoValoresDesenho::TItem>(C(), k))
          chave = k;
      QVERIFY(!chave.isEmpty());
      QVERIFY(Mostra("MDS0001", chave, alvo == FJanela->txtCabecalho ? "515" : "516"));
    }
    FJanela->IrParaMaquinaLista();
    QWidget *lista = FJanela->tbcPrincipal->ActualForm();
    Tocar(FJanela->txtCabecalho);
    QCOMPARE(FJanela->tbcPrincipal->ActualForm(), lista);
  }

  // A theme switch while a machine is shown: the dark container is built with the stored
  // values at once, its header takes the machine's state, and the light one is emptied.
  void themeSwitchWhileOpen() {
    Abrir("MDS0001");
    QVERIFY(TodosComValor());
    QVERIFY(ORBWaitUntil([&] { return C()->Header()->TxtStatus()->Value() != QString(); }));
    const QString pph = Mostrado(C(), "PPH");
    QVERIFY(!pph.isEmpty());
    FJanela->FEscuro = true;
    Dash()->AplicarEsquema(true);
    QCOMPARE(C(), static_cast<TORBDashBoardContainner *>(Dash()->ORBDashBoardContainnerEscuro1));
    QVERIFY(Dash()->ORBDashBoardContainnerEscuro1->isVisible());
    QVERIFY(!Dash()->ORBDashBoardContainnerClaro1->isVisible());
    QVERIFY(Dash()->ORBDashBoardContainnerClaro1->Grupos().isEmpty());
    QVERIFY(!Mostrado(C(), "PPH").isEmpty()); // no GET answer needed
    QVERIFY(!Mostrado(C(), "C1").isEmpty());
    static const QHash<QString, QString> palavras{
        {"ACTIVE", "ACTIVE"}, {"STOPPED", "STOPPED"}, {"OFFLINE", "OFFLINE"}};
    QCOMPARE(C()->Header()->TxtStatus()->Value(), palavras.value(Maq("MDS0001")->Status()));
    QCOMPARE(Dash()->rtgBackground->Cor(), ORBCor(TORBCor::DashFundo, true));
    QCOMPARE(Dash()->LayNavegacao->recMaquina->Cor(), ORBCor(TORBCor::NavSelecionado, true));
    // Live values go to the dark container only.
    QVERIFY(Mostra("MDS0001", "PPD", "777"));
    QVERIFY(Dash()->ORBDashBoardContainnerClaro1->Controles().value("PPD").isEmpty());
    // The settings screen applies the scheme it already has (on opening, on a language tap):
    // the dashboard is not built again.
    const int antes = Dash()->Construcoes();
    Dash()->AplicarEsquema(true);
    QTest::qWait(150); // longer than the gathering of build requests
    QCOMPARE(Dash()->Construcoes(), antes);
  }

  // Opening a machine sends the last hour's request set; a period or the alarm section sends
  // theirs. Bounds from the local wall clock (pinned at 00:30, so the hour before is the day
  // before; thirty days before 1 March is 30 January), reply topics on identifiers renewed
  // per machine and period, the old ones unsubscribed.
  void historyRequestsWithAPinnedClock() {
    FDM->SetRelogio([] { return QDateTime(QDate(2026, 3, 1), QTime(0, 30)); });
    for (const char *t : {"GETRESUMO", "GETPROGRAMA", "GETCONSOLIDADO", "GETALARME"})
      QVERIFY(FProbe->Subscribe(QStringLiteral("/IoT/PDS0004/") + QLatin1String(t)));
    const QString antigo = FDM->GuidPotLinha();
    const int desde = Entradas();
    Abrir("PDS0004");
    QVERIFY(FDM->GuidPotLinha() != antigo);
    const auto recebidos = [&](const char *ATopico, int AQuantos) {
      const QString topico = QStringLiteral("/IoT/PDS0004/") + QLatin1String(ATopico);
      ORBWaitUntil([&] { return FProbe->On(topico).size() >= AQuantos; });
      QTest::qWait(100);
      QSet<QString> r;
      for (const auto &m : FProbe->On(topico))
        r.insert(QString::fromUtf8(m.Payload));
      FProbe->Messages.removeIf([&](const TORBTestProbe::TMsg &m) { return m.Topic == topico; });
      return r;
    };
    const QString hora = QStringLiteral("|2026-02-28T23:30:00.000Z|2026-03-01T00:30:00.000Z");
    QCOMPARE(recebidos("GETRESUMO", 2), (QSet<QString>{"/IoT/" + FDM->GuidPotLinha() + "|320" + hora,
                                                       "/IoT/" + FDM->GuidStatusHora() + "|99" + hora}));
    QCOMPARE(recebidos("GETPROGRAMA", 1), QSet<QString>{"/IoT/" + FDM->GuidProgHora() + "|700" + hora});
    QVERIFY(Logou("-/IoT/" + antigo, desde));
    QVERIFY(Logou("+/IoT/" + FDM->GuidPotLinha(), desde));
    Tocar(Dash()->LayNavegacao->recGrafico);
    recebidos("GETRESUMO", 2); // the charts section asks for its period again
    Tocar(Dash()->Graficos->rec30Days);
    const QString dias30 = QStringLiteral("|99|2026-01-30T00:30:00.000Z|2026-03-01T00:30:00.000Z");
    QCOMPARE(recebidos("GETCONSOLIDADO", 2), (QSet<QString>{"D|P|/IoT/" + FDM->GuidStatus30Dias() + dias30,
                                                            "D|B|/IoT/" + FDM->GuidStatusbar() + dias30}));
    Tocar(Dash()->Graficos->rec24Hours);
    const QString horas24 = QStringLiteral("|99|2026-02-28T00:30:00.000Z|2026-03-01T00:30:00.000Z");
    QCOMPARE(recebidos("GETCONSOLIDADO", 2),
             (QSet<QString>{"H|B|/IoT/" + FDM->GuidStatusBarra24Hora() + horas24,
                            "H|P|/IoT/" + FDM->GuidStatus24Hora() + horas24}));
    Tocar(Dash()->LayNavegacao->recAlarme);
    QCOMPARE(recebidos("GETALARME", 1), QSet<QString>{"/IoT/" + FDM->GuidAlarme() +
                                                      "|2026-02-28T00:30:00.000Z|2026-03-01T00:30:00.000Z"});
    FDM->SetRelogio({});
  }

  // The navigation captions follow the language id (set on the re-translation, after Qt's
  // own texts); the period buttons are design texts translated by the catalogues.
  void captionsInThreeLanguages_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QStringList>("navegacao");
    QTest::addColumn<QString>("periodo");
    QTest::newRow("Portuguese") << 1046 << QStringList{"Status", "Gráficos", "Alarmes"} << "Últimas 24 horas";
    QTest::newRow("Spanish") << 22538 << QStringList{"Estatus", "Gráficos", "Alarmas"}
                             << "Las últimas 24 horas";
    QTest::newRow("English") << 1033 << QStringList{"State", "Charts", "Alarms"} << "Last 24 Hours";
  }
  void captionsInThreeLanguages() {
    QFETCH(int, idioma);
    QFETCH(QStringList, navegacao);
    QFETCH(QString, periodo);
    Abrir("MDS0001");
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    QCoreApplication::processEvents();
    TORBPainelNavegacao *n = Dash()->LayNavegacao;
    QCOMPARE((QStringList{n->recMaquina->Legenda()->text(), n->recGrafico->Legenda()->text(),
                          n->recAlarme->Legenda()->text()}),
             navegacao);
    QCOMPARE(Dash()->Graficos->rec24Hours->Legenda()->text(), periodo);
    QCOMPARE(FJanela->txtCabecalho->text(), Maq("MDS0001")->Nome()); // a machine's name: no language
  }

  // A machine that never received a message shows OFFLINE, not what the header showed for
  // the machine before (whose change stamp was just as empty).
  void headerOfAMachineWithoutMessages() {
    FDM->Desconectar(); // no message may reach the new machines
    QVERIFY(ORBWaitUntil([&] { return !Conectado(); }));
    QList<TMaquina *> novas;
    for (const char *serial : {"SNOMSG1", "SNOMSG2"}) {
      auto *m = new TMaquina;
      m->SetSerial(QLatin1String(serial));
      FDM->MaquinaAdicionar(m);
      novas << m;
    }
    Abrir("SNOMSG1");
    QCOMPARE(C()->Header()->TxtStatus()->Value(), QStringLiteral("OFFLINE"));
    C()->Header()->DoSetValue("ACTIVE"); // as an H1 value on DADOS would
    QCOMPARE(C()->Header()->Status(), TStatus::Trabalhando);
    Abrir("SNOMSG2");
    QCOMPARE(C()->Header()->Status(), TStatus::Offline);
    QCOMPARE(C()->Header()->TxtStatus()->Value(), QStringLiteral("OFFLINE"));
    FJanela->IrParaMaquinaLista();
    for (TMaquina *m : novas)
      FDM->MaquinaDeletar(m);
    FDM->TimerConexao->start();
    FDM->Conectar();
    QVERIFY(ORBWaitUntil([&] { return Conectado(); }, 10000));
  }

  // The chosen period and section are kept: a refresh of the info tab repaints them as they
  // are, and the chart area shows the section the user chose.
  void periodSelectionSurvivesARefresh() {
    Abrir("PDS0002");
    QCOMPARE(Dash()->Periodo(), TFormMaquinaCustom::TPeriodo::Hora);
    Tocar(Dash()->LayNavegacao->recGrafico);
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabGrafico);
    Tocar(Dash()->Graficos->rec7Days);
    QCOMPARE(Dash()->Periodo(), TFormMaquinaCustom::TPeriodo::Dias7);
    Dash()->PrepararInfo();
    Dash()->DoRefresh();
    QTest::qWait(TFormMaquinaCustom::JanelaCargaMs * 2);
    const QRgb sim = ORBCor(TORBCor::NavSelecionado, false), nao = ORBCor(TORBCor::NavNormal, false);
    QCOMPARE(Dash()->Graficos->rec7Days->Cor(), sim);
    QCOMPARE(Dash()->Graficos->recHours->Cor(), nao);
    QCOMPARE(Dash()->LayNavegacao->recGrafico->Cor(), sim);
    QCOMPARE(Dash()->LayNavegacao->recMaquina->Cor(), nao);
    Tocar(Dash()->LayNavegacao->recAlarme);
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabAlarmes);
    QCOMPARE(Dash()->LayNavegacao->recAlarme->Cor(), sim);
    Tocar(Dash()->LayNavegacao->recMaquina);
    QCOMPARE(Dash()->tbcMaquina->currentWidget(), Dash()->tabInfo);
    // Another machine starts on the last hour again.
    Abrir("PDS0004");
    QCOMPARE(Dash()->Periodo(), TFormMaquinaCustom::TPeriodo::Hora);
    QCOMPARE(Dash()->Graficos->recHours->Cor(), sim);
  }

  // A layout that fails at an item: the user is told with the step's message, and the
  // items built before it still get their subscription, their GET and their values.
  void buildFailureLeavesALiveDashboard() {
    const QString get = "/IoT/SFAIL01/GET";
    QVERIFY(FProbe->Subscribe(get));
    const int desde = Entradas();
    Abrir("SFAIL01");
    const QString erro = Dash()->UltimoErro();
    QVERIFY2(erro.startsWith("Error 2: DefinirEstrutura 6: DefinirEstrutura 5: "), qPrintable(erro));
    QVERIFY(erro.contains("abc"));
    const QList<TORBFMXDialog *> abertos = ORBDialogosAbertos(FJanela->layMain);
    QCOMPARE(abertos.size(), 1);
    QCOMPARE(abertos.first()->Text, erro);
    QVERIFY(Logou("+/IoT/SFAIL01/DADOS", desde));
    QVERIFY(FProbe->WaitFor(get, 5000, "K1"));
    for (const auto &m : FProbe->On(get))
      QVERIFY2(m.Payload != "K2" && m.Payload != "K3", m.Payload.constData());
    QVERIFY(Mostra("SFAIL01", "K1", "31"));
  }

  // An alarm block whose key is no plain topic level, or names one of the machine's own
  // topics, subscribes nothing for its queue, and leaving drops nothing but DADOS.
  void hostileAlarmKeys_data() {
    QTest::addColumn<QString>("chave");
    QTest::newRow("wildcard #") << "#";
    QTest::newRow("wildcard +") << "+";
    QTest::newRow("deeper level") << "ALARMES/x";
    QTest::newRow("the machine's INFO") << "INFO";
  }
  void hostileAlarmKeys() {
    QFETCH(QString, chave);
    auto *m = new TMaquina;
    m->SetSerial("SHOST01");
    m->SetEstrutura("Alarmes;" + chave + ";Alarmes;6;|Dados;K1;Um;5;");
    FDM->MaquinaAdicionar(m);
    const int desde = Entradas();
    Abrir("SHOST01");
    QCOMPARE(Dash()->UltimoErro(), QString());
    QVERIFY(C()->Grupos().contains("V:Dados"));
    QVERIFY(Logou("+/IoT/SHOST01/DADOS", desde));
    Tocar(FJanela->btnVoltar);
    QVERIFY(Logou("-/IoT/SHOST01/DADOS", desde));
    QTest::qWait(200);
    const QStringList log = TORBTestBroker::Instance().Assinaturas(Cliente()).mid(desde);
    QVERIFY2(!log.contains("+/IoT/SHOST01/" + chave) || chave == "INFO", qPrintable(log.join(' ')));
    for (const QString &e : log)
      QVERIFY2(!e.startsWith("-/IoT/SHOST01/") || e == "-/IoT/SHOST01/DADOS", qPrintable(e));
    FDM->MaquinaDeletar(m);
  }

  // Rebuild requests of one moment cost one build: the connection event, a new layout, an
  // INFO change and a photo, all at once. Requests that change nothing the dashboard is built
  // from build nothing: the live charts keep their points.
  void rebuildRequestsAreGathered() {
    Abrir("PDS0002");
    QVERIFY(TodosComValor());
    TMaquina *m = Maq("PDS0002");
    const QString original = m->Estrutura();
    int antes = Dash()->Construcoes();
    FDM->MQTTClientConnectedStatusChanged(nullptr, true, csConnected);
    Dash()->DoRefresh(); // as INFO with a new version does
    FDM->MQTTClientPublishReceived(nullptr, 0, "", "/IoT/PDS0002/FOTO");
    FDM->MQTTClientPublishReceived(nullptr, 0, (original + "|Extra;EXTRA;Extra;5;").toUtf8(),
                                   "/IoT/PDS0002/LAYOUT");
    FDM->MQTTClientPublishReceived(nullptr, 0, FDM->GetLayoutPadrao().toUtf8(), ORBTopicos::LayoutPadrao);
    QCOMPARE(Dash()->Construcoes(), antes); // nothing built yet: gathered
    QTest::qWait(TFormMaquinaCustom::JanelaCargaMs * 4);
    QCOMPARE(Dash()->Construcoes(), antes + 1);
    QVERIFY(C()->Grupos().contains("V:Extra"));
    // The values stayed through the rebuild, before any GET answer.
    for (const QString &k : ChavesDoLayout())
      if (!m->Dados().value(k).isEmpty())
        QVERIFY2(!Mostrado(C(), k).isEmpty(), qPrintable(k));
    // Nothing changed: no build, no GET set.
    TGraficoLiveDesenho *live = nullptr;
    for (const QString &k : ChavesDoLayout())
      if (!live)
        live = Widget<TGraficoLiveDesenho>(C(), k);
    QVERIFY(live);
    QVERIFY(ORBWaitUntil([&] { return !live->Linha()->Pontos().empty(); }));
    antes = Dash()->Construcoes();
    const QString get = "/IoT/PDS0002/GET";
    QVERIFY(FProbe->Subscribe(get));
    Dash()->CarregarEstrutura();
    Dash()->DoRefresh();
    FDM->MQTTClientPublishReceived(nullptr, 0, m->Estrutura().toUtf8(), "/IoT/PDS0002/LAYOUT");
    QTest::qWait(TFormMaquinaCustom::JanelaCargaMs * 4);
    QCOMPARE(Dash()->Construcoes(), antes);
    QVERIFY(!live->Linha()->Pontos().empty());
    QVERIFY(FProbe->On(get).isEmpty());
    FDM->MQTTClientPublishReceived(nullptr, 0, original.toUtf8(), "/IoT/PDS0002/LAYOUT");
    QVERIFY(ORBWaitUntil([&] { return Dash()->Construcoes() == antes + 1; }));
  }

  // Lines on the alarm queue named by the layout show in the block; the stored ones come
  // back after a rebuild; "[vazio]" empties it.
  void alarmQueueLines() {
    Abrir("PDS0002");
    const QString fila = Maq("PDS0002")->AlarmeFila();
    TAlarmeDesenho *bloco = Widget<TAlarmeDesenho>(C(), fila);
    QVERIFY(bloco);
    const QString topico = "/IoT/PDS0002/" + fila;
    const QString linha = QStringLiteral("E-STOP pressed %1").arg(QDateTime::currentMSecsSinceEpoch());
    QVERIFY(FProbe->Publish(topico, linha.toUtf8()));
    QVERIFY(ORBWaitUntil([&] { return bloco->Mensagens().contains(linha); }));
    // After a rebuild (here in the other scheme) the block shows the lines the machine holds,
    // newest first.
    FJanela->FEscuro = true;
    Dash()->AplicarEsquema(true);
    bloco = Widget<TAlarmeDesenho>(C(), fila);
    QStringList guardadas = Maq("PDS0002")->Alarmes();
    std::reverse(guardadas.begin(), guardadas.end());
    QCOMPARE(bloco->Mensagens(), guardadas);
    QVERIFY(FProbe->Publish(topico, "[vazio]"));
    QVERIFY(ORBWaitUntil([&] { return !bloco->Mensagens().contains(linha); }));
  }

  // The history's texts (cleared alarms among them) never reach the live block, and a line
  // the broker keeps retained shows once however many times the dashboard is built.
  void alarmBlockShowsLiveLinesOnce() {
    Abrir("PDS0002");
    const QString fila = Maq("PDS0002")->AlarmeFila();
    const QString topico = "/IoT/PDS0002/" + fila;
    QVERIFY(FProbe->Publish(topico, "[vazio]"));
    QVERIFY(ORBWaitUntil([&] { return Maq("PDS0002")->Alarmes().isEmpty(); }));
    const QString retida = QStringLiteral("Spindle fault %1").arg(QDateTime::currentMSecsSinceEpoch());
    QVERIFY(FProbe->Publish(topico, retida.toUtf8(), true));
    QVERIFY(ORBWaitUntil([&] { return Widget<TAlarmeDesenho>(C(), fila)->Mensagens().contains(retida); }));
    Dash()->ListarHistoricoAlarmes(QStringLiteral("Cleared long ago|05/03 10:00|ALARME\r\n"
                                                  "Tool change|05/03 10:01|MENSAGEM"));
    QCOMPARE(Maq("PDS0002")->AlarmesHistorico().size(), 2);
    const bool escuro = FJanela->FEscuro;
    for (int i = 0; i < 3; ++i) {
      FJanela->FEscuro = !FJanela->FEscuro;
      Dash()->AplicarEsquema(FJanela->FEscuro);
      QTest::qWait(400); // the subscription made by the build brings the retained line again
      QCOMPARE(Widget<TAlarmeDesenho>(C(), fila)->Mensagens(), QStringList{retida});
      QCOMPARE(Maq("PDS0002")->Alarmes(), QStringList{retida});
    }
    FJanela->FEscuro = escuro;
    Dash()->AplicarEsquema(escuro);
    QVERIFY(FProbe->Publish(topico, QByteArray(), true)); // the broker forgets it
    QVERIFY(FProbe->Publish(topico, "[vazio]"));
    QVERIFY(ORBWaitUntil([&] { return Widget<TAlarmeDesenho>(C(), fila)->Mensagens().isEmpty(); }));
  }

  // Leaving by the drawer stops the dashboard too; a machine deleted afterwards is never
  // touched again, and one deleted while shown stops the screen on its next tick.
  void deletedMachines() {
    auto *m = new TMaquina;
    m->SetSerial("SDEL001");
    FDM->MaquinaAdicionar(m);
    Abrir("SDEL001");
    Tocar(FJanela->btnMenu);
    QTest::qWait(300); // the drawer slides in
    Tocar(FJanela->rtgMaquinas);
    QVERIFY(qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm()));
    QVERIFY(Dash()->Serial().isEmpty());
    QVERIFY(!Dash()->TimerRefresh->isActive());
    FDM->MaquinaDeletar(m);
    auto *n = new TMaquina;
    n->SetSerial("SDEL002");
    FDM->MaquinaAdicionar(n);
    Abrir("SDEL002");
    FDM->MaquinaDeletar(n); // behind the screen's back
    QVERIFY(ORBWaitUntil([&] { return Dash()->Serial().isEmpty(); }, 2000));
    bool h = true;
    Dash()->DoOnNextMachine(h); // no machine: nothing happens
    Dash()->DoRefresh();
    QVERIFY(Dash()->Serial().isEmpty());
  }

  // With the broker gone the dashboard opens from what is stored; when it is back the
  // connection brings one build, its subscriptions and its GETs.
  void openWhileTheBrokerIsDown() {
    TORBTestBroker::Instance().Stop();
    QVERIFY(ORBWaitUntil([&] { return !Conectado(); }, 10000));
    Abrir("PDS0002");
    QVERIFY(!C()->Grupos().isEmpty());
    QCOMPARE(Dash()->UltimoErro(), QString());
    QVERIFY(ORBWaitUntil([&] { return FJanela->modalCarregando->isVisible(); }, 2000));
    const int antes = Dash()->Construcoes();
    const int desde = Entradas();
    QVERIFY(TORBTestBroker::Instance().Start());
    QVERIFY(ORBWaitUntil([&] { return Conectado(); }, 15000));
    QVERIFY(Logou("+/IoT/PDS0002/DADOS", desde, 5000));
    QVERIFY(ORBWaitUntil([&] { return Dash()->Construcoes() == antes + 1; }, 3000));
    QTest::qWait(TFormMaquinaCustom::JanelaCargaMs * 3);
    QCOMPARE(Dash()->Construcoes(), antes + 1);
    QVERIFY(TodosComValor());
  }
};

QTEST_MAIN(TstDashScreen)
#include "tst_dashscreen.moc"
