// The shop-floor board: tiles follow the registry and the filter, the dispatch's updates reach
// them once per frame, the time in state, the tile size rule, the keyboard, today's ACTIVE
// share (paced, cached, bad answers harmless) on a real broker and against the simulator,
// and outside texts drawn as written.
#include "IORBScreens.h"
#include "ORBPalette.h"
#include "ORBQuadroMaquinas.h"
#include "ORBTestBroker.h"
#include "ORBTestCloudSim.h"
#include "ORBTestMariaDB.h"
#include "ORBTestTexto.h"
#include "UDM.h"
#include "UFormQuadro.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
struct TDemo {
  const char *Serial, *Nome, *Status;
};
const TDemo Demo[] = {{"S1", "Big LATHE 2", "STOPPED"}, {"S2", "small lathe", "ACTIVE"},
                      {"S3", "Mill", "ACTIVE"},         {"S4", "Press", "OFFLINE"},
                      {"S5", "Lathe Ção", "STOPPED"}};

// Hands the board to the dispatch as the main window does while it shows.
class THost : public IORBScreenHost {
public:
  IORBMachineListScreen *Board = nullptr;
  IORBDashboardScreen *CurrentDashboard() override { return nullptr; }
  IORBMachineListScreen *CurrentMachineList() override { return Board; }
  IORBSettingsScreen *CurrentSettings() override { return nullptr; }
  void StatusConnecting() override {}
  void ExclusaoNaoGravada(const QString &, const QString &) override {}
};

// Counts the paint passes of a widget.
struct TPinturas : QObject {
  int N = 0;
  bool eventFilter(QObject *, QEvent *AEvent) override {
    if (AEvent->type() == QEvent::Paint)
      ++N;
    return false;
  }
};

// Columns of AImg that hold a pixel differing from the tile's fill in the rows of ARows.
int ColunasComTinta(const QImage &AImg, const QRect &ARows) {
  const QRgb fundo = AImg.pixel(ARows.left(), ARows.top());
  int n = 0;
  for (int x = ARows.left(); x <= ARows.right(); ++x)
    for (int y = ARows.top(); y <= ARows.bottom(); ++y)
      if (AImg.pixel(x, y) != fundo) {
        ++n;
        break;
      }
  return n;
}
} // namespace

class TstQuadro : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  THost FHost;
  QWidget *FJanela = nullptr;
  QLineEdit *FAntes = nullptr; // a control before the board, for Tab
  TFormQuadro *FQuadro = nullptr;
  qint64 FAgora = 1000000;

  TMaquina *Maq(const QString &ASerial) const { return FDM->FindMachineBySerial(ASerial); }
  void Fluxo(const QString &ALinha) {
    FDM->MQTTClientPublishReceived(nullptr, 0, ALinha.toUtf8(), QStringLiteral("/IoT/") + FDM->Fdevice_id);
  }
  // The board's view gets exactly AArea.
  void Dimensionar(const QSize &AArea) {
    TORBVistaQuadro *v = FQuadro->Vista();
    for (int i = 0; i < 3 && v->size() != AArea; ++i) {
      FJanela->resize(FJanela->size() + AArea - v->size());
      QCoreApplication::processEvents();
    }
    QCOMPARE(v->size(), AArea);
  }
  // Machines D0000..D<n-1> added after the demo ones (the default machine stays first).
  void Frota(int AN) {
    for (int i = 0; i < AN; ++i) {
      auto *m = new TMaquina;
      m->SetSerial(QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0')));
      m->SetNome(QStringLiteral("Machine %1").arg(i));
      m->SetStatus(QStringLiteral("ACTIVE"));
      FDM->MaquinaAdicionar(m);
    }
  }
  void SemFrota() {
    QList<TMaquina *> fora;
    for (const auto &m : FDM->Maquinas())
      if (m->Serial().startsWith(QLatin1Char('D')))
        fora << m.get();
    for (TMaquina *m : fora)
      FDM->MaquinaDeletar(m);
  }
  bool Conectar() {
    return ORBWaitUntil(
        [&] {
          if (!FDM->MQTTClient->IsConnected())
            FDM->Conectar();
          return FDM->MQTTClient->IsConnected();
        },
        15000);
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(FDir.isValid());
    QVERIFY(TORBTestBroker::Instance().Running());
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    FDM->TimerConexao->stop();
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FDM->Maquinas().front()->SetNome(QStringLiteral("Default"));
    for (const TDemo &d : Demo) {
      auto *m = new TMaquina;
      m->SetSerial(QLatin1String(d.Serial));
      m->SetNome(QString::fromUtf8(d.Nome));
      FDM->MaquinaAdicionar(m);
    }
    FJanela = new QWidget;
    auto *lay = new QVBoxLayout(FJanela);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    FAntes = new QLineEdit(FJanela);
    lay->addWidget(FAntes);
    FQuadro = new TFormQuadro;
    lay->addWidget(FQuadro->layPrincipal, 1);
    FQuadro->SetRelogio([this] { return FAgora; });
    // The tests step the shares' pacing themselves, on the pinned clock.
    FQuadro->TimerParticipacao->setInterval(24 * 3600 * 1000);
    FHost.Board = FQuadro;
    FDM->SetScreenHost(&FHost);
    FJanela->resize(1000, 700);
    FJanela->show();
    FJanela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FJanela));
  }

  void cleanupTestCase() {
    FDM->SetScreenHost(nullptr);
    delete FJanela;
    delete FQuadro;
    delete FDM;
  }

  void init() {
    FDM->Maquinas().front()->SetStatus(QString()); // the default machine: in no status filter
    for (const TDemo &d : Demo) {
      Maq(QLatin1String(d.Serial))->SetStatus(QLatin1String(d.Status));
      Maq(QLatin1String(d.Serial))->SetMensagem(false);
    }
    FQuadro->SetFiltro({}, QStringLiteral("ALL"));
    FQuadro->DoRefresh();
  }

  // ---- tiles, registry and filter ------------------------------------------------------

  void tilesFollowFilter_data() {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QStringList>("esperado");
    const QString padrao = FDM->Maquinas().front()->Serial();
    QTest::newRow("all") << "ALL" << "" << QStringList{padrao, "S1", "S2", "S3", "S4", "S5"};
    QTest::newRow("active") << "ACTIVE" << "" << QStringList{"S2", "S3"};
    QTest::newRow("stopped") << "STOPPED" << "" << QStringList{"S1", "S5"};
    QTest::newRow("offline") << "OFFLINE" << "" << QStringList{"S4"};
    QTest::newRow("search any case") << "ALL" << "lathe" << QStringList{"S1", "S2", "S5"};
    QTest::newRow("search and state") << "STOPPED" << "lathe" << QStringList{"S1", "S5"};
    QTest::newRow("accents") << "ALL" << "ção" << QStringList{"S5"};
    QTest::newRow("nothing") << "ACTIVE" << "press" << QStringList{};
  }
  void tilesFollowFilter() {
    QFETCH(QString, filtro);
    QFETCH(QString, busca);
    QFETCH(QStringList, esperado);
    FQuadro->SetFiltro(busca, filtro);
    QCOMPARE(FQuadro->SeriaisVisiveis(), esperado);
  }

  void tilesFollowRegistry() {
    auto *m = new TMaquina;
    m->SetSerial(QStringLiteral("S9"));
    m->SetNome(QStringLiteral("New one"));
    FDM->MaquinaAdicionar(m);
    FQuadro->DoRefresh();
    QVERIFY(FQuadro->SeriaisVisiveis().contains(QStringLiteral("S9")));
    FDM->MaquinaDeletar(Maq(QStringLiteral("S9")));
    // The dispatch's mark after the registry changed rebuilds instead of touching a freed record.
    FQuadro->DoRefreshInfo(QStringLiteral("S1"));
    FQuadro->FlushRefreshInfo();
    QVERIFY(!FQuadro->SeriaisVisiveis().contains(QStringLiteral("S9")));
    QCOMPARE(FQuadro->SeriaisVisiveis().size(), qsizetype(6));
  }

  // ---- the dispatch's updates ---------------------------------------------------------------

  void dispatchUpdatesTileOncePerFrame() {
    FQuadro->SetFiltro({}, QStringLiteral("ACTIVE"));
    QCOMPARE(FQuadro->SeriaisVisiveis(), (QStringList{"S2", "S3"}));
    QCoreApplication::processEvents();
    TPinturas pinturas;
    FQuadro->Vista()->viewport()->installEventFilter(&pinturas);
    // A burst: S2 stops, starts, stops ... ends stopped; S1 starts.
    for (int i = 0; i < 200; ++i)
      Fluxo(QStringLiteral("STATUS|S2|%1").arg((i + 1) % 2));
    Fluxo(QStringLiteral("STATUS|S1|1"));
    // Nothing applied before the frame.
    QCOMPARE(FQuadro->Bloco(QStringLiteral("S2"))->Status, QStringLiteral("ACTIVE"));
    QTest::qWait(80);
    FQuadro->Vista()->viewport()->removeEventFilter(&pinturas);
    QCOMPARE(FQuadro->Bloco(QStringLiteral("S2"))->Status, QStringLiteral("STOPPED"));
    QCOMPARE(FQuadro->SeriaisVisiveis(), (QStringList{"S1", "S3"})); // the filter followed
    QVERIFY2(pinturas.N >= 1 && pinturas.N <= 2, qPrintable(QString::number(pinturas.N)));
  }

  void alarmTextOnTile() {
    Fluxo(QStringLiteral("ALARME|S3|Spindle overheat 2045"));
    QTest::qWait(40);
    const int p = FQuadro->Posicao(QStringLiteral("S3"));
    QCOMPARE(FQuadro->Vista()->Textos(p).value(3), QStringLiteral("Spindle overheat 2045"));
    Fluxo(QStringLiteral("ALARME|S3|normal"));
    QTest::qWait(40);
    QCOMPARE(FQuadro->Vista()->Textos(p).value(3), QString());
  }

  // ---- time in state -------------------------------------------------------------------------

  void durationText_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("texto");
    QTest::newRow("just now") << qint64(59000) << "< 1 min";
    QTest::newRow("minutes") << qint64(12 * 60000 + 59000) << "12 min";
    QTest::newRow("hours") << qint64((3 * 60 + 5) * 60000) << "3 h 05 min";
    QTest::newRow("days") << qint64((52 * 60 + 7) * 60000) << "2 d 04 h";
    QTest::newRow("clock behind") << qint64(-5000) << "< 1 min";
  }
  void durationText() {
    QFETCH(qint64, ms);
    QFETCH(QString, texto);
    QCOMPARE(TFormQuadro::TextoDuracao(ms), texto);
  }

  void timeInState() {
    // S4 was seen when the board was first built: 12 minutes on, it is 12 minutes off (at
    // least; earlier tests moved the clock too).
    FHost.Board = nullptr;
    Fluxo(QStringLiteral("STATUS|S4|0"));
    Fluxo(QStringLiteral("STATUS|S4|-1"));
    FHost.Board = FQuadro;
    FAgora += 12 * 60000;
    QCOMPARE(FQuadro->TempoNoEstado(QStringLiteral("S4")), QStringLiteral("12 min"));
    // A change through the device stream starts the count again, even while the board is not
    // the screen the dispatch refreshes.
    FHost.Board = nullptr;
    Fluxo(QStringLiteral("STATUS|S4|1"));
    QCOMPARE(FQuadro->TempoNoEstado(QStringLiteral("S4")), QStringLiteral("< 1 min"));
    FAgora += (3 * 60 + 5) * 60000;
    // An alarm coming and going is no new state.
    Fluxo(QStringLiteral("ALARME|S4|Door open"));
    Fluxo(QStringLiteral("ALARME|S4|normal"));
    FHost.Board = FQuadro;
    FQuadro->DoRefresh();
    QCOMPARE(FQuadro->TempoNoEstado(QStringLiteral("S4")), QStringLiteral("3 h 05 min"));
    QVERIFY(FQuadro->Vista()->Textos(FQuadro->Posicao(QStringLiteral("S4"))).value(1).contains(
        QStringLiteral("3 h 05 min")));
    // A state set without a signal (a record changed elsewhere) is noticed at the refresh.
    Maq(QStringLiteral("S4"))->SetStatus(QStringLiteral("STOPPED"));
    FQuadro->DoRefresh();
    QCOMPARE(FQuadro->TempoNoEstado(QStringLiteral("S4")), QStringLiteral("< 1 min"));
  }

  // ---- size rule --------------------------------------------------------------------------

  void tileSizeRule_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("maquinas");
    QTest::addColumn<bool>("rola");
    QTest::newRow("40 at 1920x1000") << QSize(1920, 1000) << 40 << false;
    QTest::newRow("7 at 1920x1000") << QSize(1920, 1000) << 7 << false;
    QTest::newRow("1000 at 1920x1000") << QSize(1920, 1000) << 1000 << true;
    QTest::newRow("40 at 1280x720") << QSize(1280, 720) << 40 << true;
    QTest::newRow("narrow") << QSize(420, 800) << 12 << true;
    QTest::newRow("one") << QSize(1920, 1000) << 1 << false;
  }
  void tileSizeRule() {
    QFETCH(QSize, area);
    QFETCH(int, maquinas);
    QFETCH(bool, rola);
    const TORBGradeQuadro g = TORBGradeQuadro::Calcular(area, maquinas);
    QVERIFY(g.FonteTexto >= 18);
    QVERIFY(g.FonteNome > g.FonteTexto);
    QCOMPARE(g.AlturaConteudo() > area.height(), rola);
    for (int i = 0; i < maquinas; i += std::max(1, maquinas / 50)) {
      const QRect r = g.Retangulo(i);
      QVERIFY(r.left() >= 0 && r.right() < area.width());
      if (!rola)
        QVERIFY2(r.bottom() < area.height(), qPrintable(QString::number(i)));
    }
    if (area.width() >= 1280)
      QVERIFY(g.Bloco.width() >= TORBGradeQuadro::LarguraMinima);
    // Fewer machines, bigger tiles.
    if (maquinas > 1) {
      const TORBGradeQuadro menos = TORBGradeQuadro::Calcular(area, maquinas / 2);
      QVERIFY(menos.Bloco.width() * menos.Bloco.height() >= g.Bloco.width() * g.Bloco.height());
    }
  }

  void fortyFitOnScreen() {
    Frota(40 - 6);
    FQuadro->DoRefresh();
    Dimensionar(QSize(1920, 1000));
    TORBVistaQuadro *v = FQuadro->Vista();
    QCOMPARE(FQuadro->SeriaisVisiveis().size(), qsizetype(40));
    QCOMPARE(v->verticalScrollBar()->maximum(), 0);
    for (int i = 0; i < 40; ++i)
      QVERIFY(v->viewport()->rect().contains(v->RetanguloPosicao(i)));
    QVERIFY(v->Grade().FonteTexto >= 18);
    // Every text of a tile fits its tile (none is cut to nothing).
    QImage img(v->viewport()->size(), QImage::Format_ARGB32);
    v->viewport()->render(&img);
    const QRect r0 = v->RetanguloPosicao(0);
    QVERIFY(ColunasComTinta(img, QRect(r0.left() + 2, r0.top() + 8, r0.width() - 4, r0.height() / 3)) > 20);
    SemFrota();
    FQuadro->DoRefresh();
  }

  // ---- keyboard and choosing -----------------------------------------------------------

  void keyboardMovesAndEnterChooses() {
    Frota(40);
    FQuadro->DoRefresh();
    Dimensionar(QSize(1280, 720));
    TORBVistaQuadro *v = FQuadro->Vista();
    const int cols = v->Grade().Colunas;
    QVERIFY(cols > 1);
    // Tab from the control before it reaches the board; the first tile in view is current.
    FAntes->setFocus();
    QTest::keyClick(FAntes, Qt::Key_Tab);
    QVERIFY(v->hasFocus());
    QCOMPARE(v->Atual(), 0);
    QTest::keyClick(v, Qt::Key_Right);
    QCOMPARE(v->Atual(), 1);
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(v->Atual(), 1 + cols);
    QTest::keyClick(v, Qt::Key_Left);
    QTest::keyClick(v, Qt::Key_Up);
    QCOMPARE(v->Atual(), 0);
    QTest::keyClick(v, Qt::Key_Up); // stays at the edge
    QCOMPARE(v->Atual(), 0);
    QTest::keyClick(v, Qt::Key_PageDown);
    QVERIFY(v->Atual() >= cols);
    QVERIFY(v->Atual() % cols == 0);
    QTest::keyClick(v, Qt::Key_End);
    QCOMPARE(v->Atual(), int(FQuadro->SeriaisVisiveis().size()) - 1);
    // The current tile is scrolled into view.
    QVERIFY(v->viewport()->rect().contains(v->RetanguloPosicao(v->Atual())));
    QVERIFY(v->verticalScrollBar()->value() > 0);
    QTest::keyClick(v, Qt::Key_Home);
    QCOMPARE(v->Atual(), 0);
    QCOMPARE(v->verticalScrollBar()->value(), 0);
    // The frame shows on the current tile.
    QImage com(v->viewport()->size(), QImage::Format_ARGB32);
    v->viewport()->render(&com);
    const QRect r = v->RetanguloPosicao(0);
    const QColor foco = ORBColor(TORBCor::QuadroFoco, FQuadro->Escuro());
    QCOMPARE(com.pixelColor(r.center().x(), r.top() - 3), foco);

    QSignalSpy escolhida(FQuadro, &TFormQuadro::MaquinaEscolhida);
    QTest::keyClick(v, Qt::Key_Right);
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(escolhida.size(), qsizetype(1));
    QCOMPARE(escolhida.at(0).at(0).value<TMaquina *>(), Maq(FQuadro->SeriaisVisiveis().at(1)));
    // A click (press and release on the same tile).
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->RetanguloPosicao(2).center());
    QCOMPARE(escolhida.size(), qsizetype(2));
    QCOMPARE(escolhida.at(1).at(0).value<TMaquina *>(), Maq(FQuadro->SeriaisVisiveis().at(2)));
    QCOMPARE(v->Atual(), 2);
    // A press on one tile and a release on another chooses nothing.
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, v->RetanguloPosicao(3).center());
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, v->RetanguloPosicao(4).center());
    QCOMPARE(escolhida.size(), qsizetype(2));
    SemFrota();
    FQuadro->DoRefresh();
    Dimensionar(QSize(1000, 660));
  }

  // ---- outside texts ------------------------------------------------------------------------

  void outsideTextsDrawnAsWritten() {
    Maq(QStringLiteral("S2"))->SetNome(ORBTextoComMarcacao);
    Maq(QStringLiteral("S3"))->SetNome(QStringLiteral("x"));
    Fluxo(QStringLiteral("ALARME|S2|") + ORBTextoComMarcacao);
    FQuadro->DoRefresh();
    TORBVistaQuadro *v = FQuadro->Vista();
    const int p2 = FQuadro->Posicao(QStringLiteral("S2")), p3 = FQuadro->Posicao(QStringLiteral("S3"));
    QCOMPARE(v->Textos(p2).value(0), ORBTextoComMarcacao);
    QCOMPARE(v->Textos(p2).value(3), ORBTextoComMarcacao);
    // As written, the markup's characters take far more room than the one bold x markup
    // would give.
    const QSize t(400, 300);
    QImage a(t, QImage::Format_ARGB32), b(t, QImage::Format_ARGB32);
    {
      QPainter pa(&a), pb(&b);
      v->PintarBloco(pa, QRect(QPoint(0, 0), t), p2, false);
      v->PintarBloco(pb, QRect(QPoint(0, 0), t), p3, false);
    }
    const QRect nome(20, 14, t.width() - 40, v->Grade().FonteNome);
    QVERIFY(ColunasComTinta(a, nome) > 6 * ColunasComTinta(b, nome));
    Maq(QStringLiteral("S2"))->SetNome(QStringLiteral("small lathe"));
    Maq(QStringLiteral("S3"))->SetNome(QStringLiteral("Mill"));
    Fluxo(QStringLiteral("ALARME|S2|normal"));
  }

  // ---- today's share -------------------------------------------------------------------------

  void shareParsing_data() {
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<double>("esperado"); // -1: no share
    QTest::newRow("cloud's form") << "ACTIVE|63.20\r\nSTOP|30.00\r\nPOWER_OFF|6.80" << 63.2;
    QTest::newRow("decimal comma, tagged") << "ACTIVE|50,0|S1\r\nSTOP|50,0|S1" << 50.0;
    QTest::newRow("active kinds add up") << "ACTIVE CUTTING|30\nACTIVE_NOT_CUTTING|20\nSTOP|50" << 50.0;
    QTest::newRow("not summing to 100") << "ACTIVE|1\nSTOP|3" << 25.0;
    QTest::newRow("never active") << "STOP|100" << 0.0;
    QTest::newRow("empty: nothing today") << "" << -1.0;
    QTest::newRow("not a number") << "ACTIVE|abc\nSTOP|3" << -1.0;
    QTest::newRow("negative") << "ACTIVE|-5\nSTOP|3" << -1.0;
    QTest::newRow("all zero") << "ACTIVE|0\nSTOP|0" << -1.0;
    QTest::newRow("too long") << "ACTIVE|50\nSTOP|50\n" + QString(5000, QLatin1Char('x')) << -1.0;
  }
  void shareParsing() {
    QFETCH(QString, resposta);
    QFETCH(double, esperado);
    const auto v = TORBParticipacoes::LerParticipacao(resposta);
    if (esperado < 0)
      QVERIFY(!v);
    else {
      QVERIFY(v);
      QCOMPARE(*v, esperado);
    }
  }

  // Against the simulator: its history responder answers the board's requests.
  void sharesFromTheSimulator() {
    QVERIFY2(TORBTestMariaDB::Instance().Running(), qPrintable(TORBTestMariaDB::Instance().ErrorText()));
    const QStringList seriais{"MQDR0001", "PQDR0002"};
    QStringList args{"--machines", "2", "--rate", "60", "--seed", "7", "--metadata-every", "0",
                     "--mariadb", TORBTestMariaDB::Instance().Spec()};
    for (const QString &s : seriais)
      args << "--serial" << s;
    TORBTestCloudSim sim(args);
    QVERIFY2(sim.Start(), qPrintable(sim.ErrorText()));
    for (const QString &s : seriais) {
      auto *m = new TMaquina;
      m->SetSerial(s);
      m->SetNome(s);
      FDM->MaquinaAdicionar(m);
    }
    FQuadro->SetFiltro(QStringLiteral("QDR"), QStringLiteral("ALL"));
    FQuadro->DoRefresh();
    QCOMPARE(FQuadro->SeriaisVisiveis(), seriais);
    FDM->Desconectar();
    QVERIFY(Conectar()); // registers the machines with the simulator
    QTest::qWait(1500);  // some live history after the registration
    FQuadro->SetRelogio({}); // the simulator answers in real time
    const auto temParte = [&] {
      FQuadro->SolicitarParticipacoes();
      for (const QString &s : seriais)
        if (!FQuadro->Participacoes()->Valor(s))
          return false;
      return true;
    };
    QVERIFY2(ORBWaitUntil(temParte, 20000), qPrintable(sim.Output().join(QLatin1Char('\n')).right(2000)));
    for (const QString &s : seriais) {
      const double v = *FQuadro->Participacoes()->Valor(s);
      QVERIFY(v >= 0 && v <= 100);
      QVERIFY(FQuadro->Vista()->Textos(FQuadro->Posicao(s)).value(2).contains(QStringLiteral(" % today")));
    }
    FQuadro->SetRelogio([this] { return FAgora; });
    FDM->Desconectar();
    for (const QString &s : seriais)
      FDM->MaquinaDeletar(Maq(s));
  }

  // On the test broker: a probe sees every request the board publishes; answers are handed
  // to the dispatch as the broker would deliver them.
  void sharesPacedCachedAndBadAnswersHarmless() {
    Frota(994); // a thousand machines with the others
    FQuadro->DoRefresh();
    Dimensionar(QSize(1920, 1000));
    QVERIFY(Conectar());
    TORBTestProbe probe;
    QVERIFY(probe.Connect());
    const QStringList todos = FQuadro->SeriaisVisiveis();
    QCOMPARE(todos.size(), qsizetype(1000));
    for (const QString &s : todos)
      QVERIFY(probe.Subscribe(QStringLiteral("/IoT/") + s + QStringLiteral("/GETCONSOLIDADO")));
    probe.Messages.clear(); // the probe's own checks of its subscriptions
    const auto esperar = [&](qsizetype AN) {
      ORBWaitUntil([&] { return probe.Messages.size() >= AN; }, 3000);
      QTest::qWait(100); // and nothing more arrives
      return probe.Messages.size();
    };
    const auto serial = [&](int i) { return probe.Messages[i].Topic.section(QLatin1Char('/'), 2, 2); };
    const auto resposta = [&](int i) { return QString::fromUtf8(probe.Messages[i].Payload).section(QLatin1Char('|'), 2, 2); };
    const auto responder = [&](int i, const QString &ATexto) {
      FDM->MQTTClientPublishReceived(nullptr, 0, ATexto.toUtf8(), resposta(i));
    };
    const auto parte = [&](const QString &ASerial) {
      return FQuadro->Vista()->Textos(FQuadro->Posicao(ASerial)).value(2);
    };

    // Ten seconds of pacing on the pinned clock without answers: three in flight, no more.
    for (int i = 0; i < 40; ++i) {
      FQuadro->SolicitarParticipacoes();
      FAgora += 240;
    }
    QCOMPARE(esperar(3), qsizetype(3));
    QCOMPARE(FDM->RespostasPendentes(), 3);
    // Tiles in view first; the request is today's state shares.
    const auto [primeira, ultima] = FQuadro->Vista()->FaixaVisivel();
    const QStringList emVista = todos.mid(primeira, ultima - primeira + 1);
    const QString meiaNoite = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                              QStringLiteral("T00:00:00.000Z");
    for (int i = 0; i < 3; ++i) {
      QVERIFY2(emVista.contains(serial(i)), qPrintable(serial(i)));
      const QStringList f = QString::fromUtf8(probe.Messages[i].Payload).split(QLatin1Char('|'));
      QCOMPARE(f.size(), 6);
      QCOMPARE(f.mid(0, 2), (QStringList{"H", "P"}));
      QCOMPARE(f[3], QStringLiteral("99"));
      QCOMPARE(f[4], meiaNoite);
    }
    // A good answer, a malformed one, an oversized one: only the first gives a share.
    responder(0, QStringLiteral("ACTIVE|63.20\r\nSTOP|30.00\r\nPOWER_OFF|6.80"));
    responder(1, QStringLiteral("ACTIVE|<b>x</b>\r\nSTOP|3"));
    responder(2, QStringLiteral("ACTIVE|50\r\n") + QString(100000, QLatin1Char('9')));
    responder(0, QStringLiteral("ACTIVE|1\r\nSTOP|99")); // a second answer finds no route
    QCOMPARE(FDM->RespostasPendentes(), 0);
    QCOMPARE(FQuadro->Participacoes()->EmVoo(), 0);
    QCOMPARE(parte(serial(0)), QStringLiteral("ACTIVE 63 % today"));
    QCOMPARE(parte(serial(1)), QString());
    QCOMPARE(parte(serial(2)), QString());
    const QStringList respondidos{serial(0), serial(1), serial(2)};

    // Answers at once: the pace is at most four a second, and nothing answered is asked again.
    FAgora += 1000;
    int feitos = 3;
    QList<int> porSegundo;
    for (int seg = 0; seg < 5; ++seg) {
      const int inicio = feitos;
      for (int t = 0; t < 4; ++t) {
        FQuadro->SolicitarParticipacoes();
        if (const int n = FDM->RespostasPendentes(); n > 0) // sent at once, seen by the probe soon
          QCOMPARE(esperar(feitos + n), qsizetype(feitos + n));
        for (; feitos < probe.Messages.size(); ++feitos) {
          QVERIFY(!respondidos.contains(serial(feitos)));
          responder(feitos, QStringLiteral("ACTIVE|10\r\nSTOP|90"));
        }
        FAgora += 250;
      }
      porSegundo << feitos - inicio;
    }
    for (int n : porSegundo)
      QVERIFY2(n >= 1 && n <= TORBParticipacoes::MaxPorSegundo, qPrintable(QString::number(n)));

    // Kept for some minutes: before then only tiles never answered are asked for; past it the
    // tiles in view are asked again first (the malformed ones after a shorter wait).
    FAgora += TORBParticipacoes::NovaTentativa;
    probe.Messages.clear();
    feitos = 0;
    FQuadro->SolicitarParticipacoes();
    esperar(1);
    for (; feitos < probe.Messages.size(); ++feitos) {
      QVERIFY(serial(feitos) != respondidos[0]);
      responder(feitos, QStringLiteral("ACTIVE|10\r\nSTOP|90"));
    }
    QVERIFY(feitos > 0);
    FAgora += TORBParticipacoes::Validade;
    probe.Messages.clear();
    FQuadro->SolicitarParticipacoes();
    QVERIFY(esperar(1) >= 1);
    QCOMPARE(serial(0), todos[primeira]);

    // Not connected: nothing is sent and nothing waits.
    FDM->Desconectar();
    FAgora += TORBParticipacoes::Espera;
    probe.Messages.clear();
    FQuadro->SolicitarParticipacoes();
    QCOMPARE(esperar(0), qsizetype(0));
    QCOMPARE(FDM->RespostasPendentes(), 0);
    SemFrota();
    FQuadro->DoRefresh();
  }

};

QTEST_MAIN(TstQuadro)
#include "tst_quadro.moc"
