// The dashboard widgets: numbers read the same on every locale and shown with the language's
// marks, value rows, progress rows (text, colour, and the bar painted from the kept fraction
// at whatever width the frame has), dials, groups' heights, the header's status words, lamps
// and photo, the alarm block, and the compiled-in dial icons.
#include "ORBAlarme.h"
#include "ORBChartGauge.h"
#include "ORBDashBoardContainner.h"
#include "ORBDesenho.h"
#include "ORBErrors.h"
#include "ORBGraficos.h"
#include "ORBHeader.h"
#include "ORBPalette.h"
#include "ORBPotenciometro.h"
#include "ORBProgressBar.h"
#include "ORBRecLight.h"
#include "ORBServerMethodLib.h"
#include "ORBValores.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

namespace {

// Restores the default locale when a test ends, whatever happens.
struct TLocale {
  // Anterior is default-built, so it takes the default locale before the constructor body replaces
  // it; the destructor then puts that earlier locale back.
  QLocale Anterior;
  explicit TLocale(const char *ANome) { QLocale::setDefault(QLocale(QString::fromLatin1(ANome))); }
  ~TLocale() { QLocale::setDefault(Anterior); }
};

// What the widget paints, on transparent (no window background).
QImage Pintar(QWidget &AWidget) {
  // The image starts fully transparent, so any pixel the widget leaves unpainted keeps alpha 0,
  // which the icon tests check.
  QImage img(AWidget.size(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // Only DrawChildren is passed, without DrawWindowBackground, so the widget's own background is
  // not filled in and child widgets are still drawn.
  AWidget.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// Builds the header's photo value: the image as PNG bytes in a TORBMemoryStream, stored under
// ANome and written with ToCleanJsonString, as the photo tests feed to TFotoInternal.
QString FotoJson(const QImage &AFoto, const QString &ANome = QStringLiteral("FOTO")) {
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  AFoto.save(&b, "PNG");
  TJSonIni ini;
  TORBMemoryStream s;
  s.Data = png;
  ini.AddParam(ANome, s);
  return ini.ToCleanJsonString();
}

} // namespace

// QtTest runs each private slot as a test, and a slot named X_data supplies the rows that slot X
// reads with QFETCH and QTEST.
class TstDashWidgets : public QObject {
  Q_OBJECT
private slots:
  void Formatar_data();
  void Formatar();
  void MesmoValorEmTodoLocale_data();
  void MesmoValorEmTodoLocale();
  void LinhaDeValor();
  void Progresso_data();
  void Progresso();
  void BarraSegueALargura();
  void AlturaDosGrupos();
  void Dial();
  void StatusDoHeader_data();
  void StatusDoHeader();
  void MensagemSoNoStatus();
  void FotoDoHeader_data();
  void FotoDoHeader();
  void FotoGrandeReduzida();
  void Alarmes();
  void Icones();
  void CoresDoEsquema();
};

// Rows give the value, the minimum integer digits (padded with zeros, 5 as "05"), the decimals,
// the locale and the expected text. Halves round away from zero (12.5 to 13, -12.5 to -13, 13.5 to
// 14), 1.005 rounds as the decimal is written, 99.995 carries past two digits to 100,00, and a
// result of zero, including NaN, never shows a minus sign.
void TstDashWidgets::Formatar_data() {
  QTest::addColumn<double>("valor");
  QTest::addColumn<int>("inteiros");
  QTest::addColumn<int>("decimais");
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("texto");
  QTest::newRow("12.5 half up") << 12.5 << 1 << 0 << "en_US"
                                << "13";
  QTest::newRow("-12.5 away from zero") << -12.5 << 1 << 0 << "en_US"
                                        << "-13";
  QTest::newRow("13.5") << 13.5 << 1 << 0 << "en_US"
                        << "14";
  QTest::newRow("-0.4 no minus zero") << -0.4 << 1 << 0 << "en_US"
                                      << "0";
  QTest::newRow("5 as 00") << 5.0 << 2 << 0 << "en_US"
                           << "05";
  QTest::newRow("-5 as 00") << -5.0 << 2 << 0 << "en_US"
                            << "-05";
  QTest::newRow("150 as 00") << 150.0 << 2 << 0 << "en_US"
                             << "150";
  QTest::newRow("9.5 as 00") << 9.5 << 2 << 0 << "en_US"
                             << "10";
  QTest::newRow("12.5 as 00.00, en") << 12.5 << 2 << 2 << "en_US"
                                     << "12.50";
  QTest::newRow("12.5 as 00.00, pt") << 12.5 << 2 << 2 << "pt_BR"
                                     << "12,50";
  QTest::newRow("1.005 as written") << 1.005 << 2 << 2 << "en_US"
                                    << "01.01";
  QTest::newRow("99.995 carries") << 99.995 << 2 << 2 << "es_ES"
                                  << "100,00";
  QTest::newRow("-5 as 00.00") << -5.0 << 2 << 2 << "en_US"
                               << "-05.00";
  QTest::newRow("-0.004 as 00.00") << -0.004 << 2 << 2 << "en_US"
                                   << "00.00";
  QTest::newRow("no thousands separator") << 1234567.0 << 1 << 0 << "pt_BR"
                                          << "1234567";
  QTest::newRow("huge") << 1e20 << 1 << 0 << "en_US"
                        << "100000000000000000000";
  QTest::newRow("not a number") << qQNaN() << 2 << 2 << "en_US"
                                << "00.00";
}

void TstDashWidgets::Formatar() {
  QFETCH(double, valor);
  QFETCH(int, inteiros);
  QFETCH(int, decimais);
  QFETCH(QString, locale);
  // Formats with the row's locale passed explicitly, not through the default locale, and compares
  // the result with the row's "texto" column.
  QTEST(ORBFormatarNumero(valor, inteiros, decimais, QLocale(locale)), "texto");
}

// Every widget reads a value text the same way on every user's locale; only the way it is
// shown follows the language.
void TstDashWidgets::MesmoValorEmTodoLocale_data() {
  QTest::addColumn<QByteArray>("locale");
  QTest::addColumn<QString>("texto");
  QTest::addColumn<double>("valor");
  QTest::addColumn<QString>("dial");
  // Each case gives the text sent, the number every widget must read from it and the dial's text.
  // A comma and a dot both read as the decimal mark, so "1.000" is 1 even in pt_BR; blanks are
  // trimmed, and "abc" or an empty text reads 0.
  const struct {
    const char *texto;
    double valor;
    const char *dial;
  } casos[] = {{"12.5", 12.5, "13%"},  {"12,5", 12.5, "13%"},   {"1.000", 1, "1%"},
               {" 85 ", 85, "85%"},    {"abc", 0, "0%"},        {"-30", -30, "-30%"},
               {"1e3", 1000, "1000%"}, {"99.49", 99.49, "99%"}, {"", 0, "0%"}};
  // Three locales times nine cases make 27 rows, each named by its locale and the quoted text.
  for (const char *loc : {"en_US", "pt_BR", "es_ES"})
    for (const auto &c : casos)
      QTest::addRow("%s '%s'", loc, c.texto)
          << QByteArray(loc) << QString::fromLatin1(c.texto) << c.valor << QString::fromLatin1(c.dial);
}

void TstDashWidgets::MesmoValorEmTodoLocale() {
  QFETCH(QByteArray, locale);
  QFETCH(QString, texto);
  QFETCH(double, valor);
  // Sets the row's default locale for this run; QCOMPARE returns early on failure, and the
  // destructor still restores the locale.
  TLocale l(locale.constData());
  TGrupoPotenciometroDesenho grupo(nullptr, false);
  // The third argument is the unit appended to the dial's text, so 12.5 shows as "13%".
  auto *dial = grupo.AddPotTexto("K", "T", "%");
  dial->DoSetValue(texto);
  QCOMPARE(dial->Valor(), valor);
  QTEST(dial->Texto(), "dial");
  TProgressBarDesenho::TItem progresso(nullptr, false);
  progresso.DoSetValue(texto);
  QCOMPARE(progresso.Valor(), valor);
  TGraficoGaugeDesenho gauge(nullptr, false);
  // A maximum of 2000 lies above every value in the table (the largest is 1000 from "1e3"), so the
  // gauge's value is compared against the parsed number.
  gauge.Gauge()->SetMaxValue(2000);
  gauge.DoSetValue(texto);
  QCOMPARE(gauge.Gauge()->Value(), valor);
  // The figures follow the language: 12,50 in Portuguese and Spanish, 12.50 in English.
  if (valor == 12.5)
    QCOMPARE(gauge.Gauge()->TextoValor(), locale == "en_US" ? QString("12.50") : QString("12,50"));
}

// A dark group holding one value row with name, key and suffix; before any value arrives the row's
// value is an empty string.
void TstDashWidgets::LinhaDeValor() {
  TGrupoValoresDesenho grupo(nullptr, true);
  auto *row = grupo.CreateItem("Programa", "PROG", "/hr");
  QCOMPARE(row->Nome(), QString("Programa"));
  QCOMPARE(row->Sufixo(), QString("/hr"));
  QCOMPARE(row->Valor(), QString());
  // Carriage returns and line feeds are removed without putting a blank in their place, so the two
  // lines join as "O1234- FLANGE".
  row->DoSetValue("O1234\r\n- FLANGE\n");
  QCOMPARE(row->Valor(), QString("O1234- FLANGE"));
  row->DoSetValue("  12.5 ");
  QCOMPARE(row->Valor(), QString("  12.5 ")); // the text as the machine sent it, on one line
}

// Up to 100 the bar is cyan, from above 100 to below 180 it uses ProgressoAlto, and from 180 up
// ProgressoMuitoAlto. A negative value uses its magnitude (-30 fills 0.3), and anything beyond 100
// fills only 0.985. The text has at least two digits (5 as "05%"), and 179.9 reads "180%" but
// stays in the ProgressoAlto band.
void TstDashWidgets::Progresso_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<QString>("mostra");
  QTest::addColumn<int>("cor");
  QTest::addColumn<double>("fracao");
  // The colours go into the rows as ints because the column type is int; Progresso turns them back
  // into TORBCor.
  const int ciano = int(TORBCor::Ciano), alto = int(TORBCor::ProgressoAlto),
            muito = int(TORBCor::ProgressoMuitoAlto);
  QTest::newRow("50") << "50"
                      << "50%" << ciano << 0.5;
  QTest::newRow("5") << "5"
                     << "05%" << ciano << 0.05;
  QTest::newRow("exactly 100 is cyan") << "100"
                                       << "100%" << ciano << 1.0;
  QTest::newRow("100.4 is orange") << "100.4"
                                   << "100%" << alto << 0.985;
  QTest::newRow("150") << "150"
                       << "150%" << alto << 0.985;
  QTest::newRow("179.9") << "179.9"
                         << "180%" << alto << 0.985;
  QTest::newRow("180") << "180"
                       << "180%" << muito << 0.985;
  QTest::newRow("200") << "200"
                       << "200%" << muito << 0.985;
  QTest::newRow("-30 mirrored") << "-30"
                                << "-30%" << ciano << 0.3;
  QTest::newRow("-150") << "-150"
                        << "-150%" << ciano << 0.985;
  QTest::newRow("12,5 rounds up") << "12,5"
                                  << "13%" << ciano << 0.125;
  QTest::newRow("not a number") << "abc"
                                << "00%" << ciano << 0.0;
}

void TstDashWidgets::Progresso() {
  QFETCH(QString, texto);
  QFETCH(int, cor);
  QFETCH(double, fracao);
  // Every row is checked in both schemes, and the expected colour is looked up with the same
  // escuro flag.
  for (bool escuro : {false, true}) {
    TProgressBarDesenho::TItem item(nullptr, escuro);
    // 170 gives the item the ProgressoAlto colour first, so a row in the cyan range shows that the
    // colour is recomputed.
    item.DoSetValue("170"); // a colour before: the new value sets its own
    item.DoSetValue(texto);
    QTEST(item.Texto(), "mostra");
    QCOMPARE(item.CorProgresso(), ORBCor(TORBCor(cor), escuro));
    QCOMPARE(item.Fracao(), fracao);
  }
}

// The bar is painted from the kept value at the frame's width when painted: a value that
// arrived while the row was narrow (before the first layout) is drawn right once it is wide.
void TstDashWidgets::BarraSegueALargura() {
  TProgressBarDesenho grupo(nullptr, false);
  auto *item = TProgressBarDesenho::CreateItem(&grupo, "Carga", "CARGA");
  // The value arrives while the group is only 60 wide, before it is widened below.
  grupo.resize(60, grupo.height());
  item->DoSetValue("50");
  for (int largura : {300, 500}) {
    grupo.resize(largura, grupo.height());
    const QImage img = Pintar(*item);
    // The row stays 10 pixels narrower than its group at each width.
    QCOMPARE(item->width(), largura - 10); // the row follows the group
    const QRectF moldura = item->Moldura();
    const int y = int(moldura.center().y());
    // Maps a fraction to a pixel inside the frame's one-pixel border: for a frame at left 0 and
    // 290 wide, x(0.45) is int(1 + 288 * 0.45) = 130.
    const auto x = [&](double f) { return int(moldura.left() + 1 + (moldura.width() - 2) * f); };
    // At 50 %, 45 % along the frame is filled cyan, and 55 % along still shows the frame's colour.
    QCOMPARE(img.pixel(x(0.45), y), ORBCor(TORBCor::Ciano));
    QCOMPARE(img.pixel(x(0.55), y), ORBCor(TORBCor::ProgressoMoldura));
    item->DoSetValue("150"); // 98.5 %: orange to just short of the frame's end
    const QImage alto = Pintar(*item);
    QCOMPARE(alto.pixel(x(0.97), y), ORBCor(TORBCor::ProgressoAlto));
    // One pixel past the point 98.5 % along the frame lies beyond the fill, so it must not be
    // orange.
    const int depois = int(moldura.left() + 1 + moldura.width() * 0.985) + 1;
    QVERIFY(alto.pixel(depois, y) != ORBCor(TORBCor::ProgressoAlto));
    // Goes back to 50 so the next width starts from the same state as the first.
    item->DoSetValue("50");
  }
}

void TstDashWidgets::AlturaDosGrupos() {
  TGrupoValoresDesenho valores(nullptr, false);
  // An empty values group is 35 high; three rows bring it to 140, so each row adds 35.
  QCOMPARE(valores.height(), 35);
  for (int i = 0; i < 3; ++i)
    valores.CreateItem(QString("R%1").arg(i), "K", "");
  QCOMPARE(valores.height(), 140);
  // A title of blanks hides the title line; the group keeps its height.
  valores.SetTitulo("   ");
  // Only blanks count as no title; " Dados " with blanks around the word shows the title again.
  QVERIFY(!valores.TituloVisivel());
  QCOMPARE(valores.height(), 140);
  valores.SetTitulo(" Dados ");
  QVERIFY(valores.TituloVisivel());

  TGrupoPotenciometroDesenho pot(nullptr, false);
  // A dial group is 150 high both empty and with one dial; four dials on two lines give 290, so
  // the second line adds 140.
  QCOMPARE(pot.height(), 150);
  pot.AddPot1("A");
  QCOMPARE(pot.height(), 150);
  pot.AddPot2("B");
  pot.AddPot3("C");
  pot.AddPotTexto("D", "Temp", "C");
  QCOMPARE(pot.Linhas(), 2);
  QCOMPARE(pot.height(), 290);
  // Every dial lies inside the group, below the title: none is cut off.
  pot.resize(380, pot.height());
  // The group is widened to 380 and shown before any dial's geometry is read.
  pot.show();
  for (TCircleBase *d : pot.Dials()) {
    QVERIFY(pot.Containner().contains(d->geometry()));
    // Each dial's drawing surface must also be wider than 60 pixels at this width.
    QVERIFY(d->Superficie().width() > 60);
  }
  // Default heights of a new alarm block and a new pie chart, built with no parent.
  QCOMPARE(TAlarmeDesenho(nullptr, false).height(), 150);
  QCOMPARE(TGraficoPizzaDesenho(nullptr, false).height(), 200);
}

void TstDashWidgets::Dial() {
  TGrupoPotenciometroDesenho grupo(nullptr, false);
  auto *pot = grupo.AddPot1("FEED");
  QCOMPARE(pot->Texto(), QString("0%")); // a new dial reads 0%
  // A comma decimal is read on the dial as well: 12.6 rounds to 13.
  pot->DoSetValue("12,6");
  QCOMPARE(pot->Texto(), QString("13%"));
  // Text that is not a number sets the dial to 0% instead of keeping the earlier 13%.
  pot->DoSetValue("overload");
  QCOMPARE(pot->Texto(), QString("0%"));
  // For a text dial the second argument becomes its title and the third the unit after the number:
  // 42.5 shows as "43°C".
  auto *texto = grupo.AddPotTexto("TEMP", "Temperatura", QString::fromUtf8("°C"));
  QCOMPARE(texto->Titulo(), QString("Temperatura"));
  texto->DoSetValue("42.5");
  QCOMPARE(texto->Texto(), QString::fromUtf8("43°C"));
}

// Digits and words map to a status text: OK is ONLINE, -1 and OFFLINE are OFFLINE, 0 and STOPPED
// light red, 1 and ACTIVE light green, and OK lights green only in the dark scheme. "ONLINE" and
// lower-case "active" leave the text empty, so words are matched exactly. Nine rows per scheme
// make 18.
void TstDashWidgets::StatusDoHeader_data() {
  QTest::addColumn<bool>("escuro");
  QTest::addColumn<QString>("valor");
  QTest::addColumn<QString>("texto");
  QTest::addColumn<bool>("verde");
  QTest::addColumn<bool>("vermelho");
  for (bool escuro : {false, true}) {
    const char *s = escuro ? "dark" : "light";
    QTest::addRow("%s OK", s) << escuro << "OK"
                              << "ONLINE" << escuro << false;
    QTest::addRow("%s -1", s) << escuro << "-1"
                              << "OFFLINE" << false << false;
    QTest::addRow("%s OFFLINE", s) << escuro << "OFFLINE"
                                   << "OFFLINE" << false << false;
    QTest::addRow("%s 0", s) << escuro << "0"
                             << "STOPPED" << false << true;
    QTest::addRow("%s STOPPED", s) << escuro << "STOPPED"
                                   << "STOPPED" << false << true;
    QTest::addRow("%s 1", s) << escuro << "1"
                             << "ACTIVE" << true << false;
    QTest::addRow("%s ACTIVE", s) << escuro << "ACTIVE"
                                  << "ACTIVE" << true << false;
    QTest::addRow("%s ONLINE changes nothing", s) << escuro << "ONLINE"
                                                  << "" << false << false;
    QTest::addRow("%s active changes nothing", s) << escuro << "active"
                                                  << "" << false << false;
  }
}

void TstDashWidgets::StatusDoHeader() {
  QFETCH(bool, escuro);
  QFETCH(QString, valor);
  QFETCH(bool, verde);
  QFETCH(bool, vermelho);
  // The header registers with its container, so it is tested inside one.
  TORBDashBoardContainner c(nullptr, escuro);
  THeader *h = c.Header();
  h->DoSetValue(valor);
  // QTEST compares the status text with the row's "texto" column, which is empty for values the
  // header does not take.
  QTEST(h->TxtStatus()->Value(), "texto");
  // The light header lights its lamps on their 500 ms tick; the dark one paints green and
  // red at once.
  const auto aceso = [&](TRecLight *l) { return escuro ? l->FillColor() == l->ColorOn : l->Active(); };
  QCOMPARE(aceso(h->RecVerde()), verde);
  QCOMPARE(aceso(h->RecVermelho()), vermelho);
  // No status in these rows lights the yellow lamp.
  QVERIFY(!h->RecAmarelo()->Active());
  if (escuro) // no timer runs for green and red in the dark header
    QVERIFY(!h->RecVerde()->TimerActive() && !h->RecVermelho()->TimerActive());
  // Each lamp's off colour comes from the scheme the container was built with.
  QCOMPARE(h->RecVerde()->ColorOff, ORBCor(TORBCor::LampVerdeOff, escuro));
  QCOMPARE(h->RecAmarelo()->ColorOff, ORBCor(TORBCor::LampAmareloOff, escuro));
  QCOMPARE(h->RecVermelho()->ColorOff, ORBCor(TORBCor::LampVermelhoOff, escuro));
}

void TstDashWidgets::MensagemSoNoStatus() {
  // A light container supplies the header here, so the lamp checks below use Active().
  TORBDashBoardContainnerClaro c;
  THeader *h = c.Header();
  // The message flag alone does not touch the lamps; the yellow lamp comes on only with the next
  // status, here Parada, together with red.
  h->SetMensagem(true);
  QVERIFY(!h->RecAmarelo()->Active()); // stored only
  h->SetStatus(TStatus::Parada);
  QVERIFY(h->RecAmarelo()->Active());
  QVERIFY(h->RecVermelho()->Active());
  // After Parada, Alerta leaves both the status text and the red lamp as they were.
  h->SetStatus(TStatus::Alerta); // changes nothing
  QCOMPARE(h->TxtStatus()->Value(), QString("STOPPED"));
  QVERIFY(h->RecVermelho()->Active());
}

// The parameter name is matched without regard to case or surrounding blanks, so " foto " counts
// and "PHOTO" does not. Invalid JSON, an empty text, an empty ini written with ToJSonString, and a
// FOTO string that is not an image all leave no photo.
void TstDashWidgets::FotoDoHeader_data() {
  QTest::addColumn<QString>("valor");
  QTest::addColumn<bool>("foto");
  QImage vermelha(30, 20, QImage::Format_RGB32);
  vermelha.fill(QColor(200, 0, 0));
  QTest::newRow("photo") << FotoJson(vermelha) << true;
  QTest::newRow("name in lower case with blanks") << FotoJson(vermelha, " foto ") << true;
  QTest::newRow("other parameter") << FotoJson(vermelha, "PHOTO") << false;
  QTest::newRow("not json") << "{not json" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("the Base64 form") << TJSonIni().ToJSonString() << false;
  TJSonIni lixo;
  // FOTO is given a plain string instead of a stream, so its bytes cannot be read as a picture.
  lixo.AddParam(QStringLiteral("FOTO"), QStringLiteral("these bytes are no picture"));
  QTest::newRow("bytes that are no picture") << lixo.ToCleanJsonString() << false;
}

void TstDashWidgets::FotoDoHeader() {
  QFETCH(QString, valor);
  QFETCH(bool, foto);
  for (bool escuro : {false, true}) {
    THeader::TFotoInternal painel(nullptr, escuro);
    // The middle pixel sampled below, (50, 52), lies in this 100 by 105 panel.
    painel.resize(100, 105);
    QImage azul(10, 10, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    // A blue photo is loaded first, so a value without a photo must clear it: the panel turns
    // white, not blue.
    painel.LoadFromBitmap(azul); // a photo before: the value replaces it
    painel.DoSetValue(valor);
    QCOMPARE(!painel.Foto().isNull(), foto);
    QCOMPARE(painel.Branca(), !foto);
    // What the user sees in the middle of the panel: the red photo or white.
    const QRgb meio = Pintar(painel).pixel(50, 52);
    QCOMPARE(meio, foto ? qRgb(200, 0, 0) : qRgb(255, 255, 255));
  }
}

void TstDashWidgets::FotoGrandeReduzida() {
  THeader::TFotoInternal painel(nullptr, false);
  // A 3000 by 1500 photo comes back as 512 by 256, which keeps its 2:1 shape.
  QImage grande(3000, 1500, QImage::Format_RGB32);
  grande.fill(Qt::darkGreen);
  painel.DoSetValue(FotoJson(grande));
  QCOMPARE(painel.Foto().size(), QSize(512, 256));
}

void TstDashWidgets::Alarmes() {
  TAlarmeDesenho bloco(nullptr, true);
  // A new block has no messages and no warning.
  QVERIFY(!bloco.Warning());
  bloco.DoSetValue("A");
  // Messages are kept with their blanks, and the newest goes first.
  bloco.DoSetValue("  B  ");
  QCOMPARE(bloco.Mensagens(), (QStringList{"  B  ", "A"})); // newest first, as received
  QVERIFY(bloco.Warning());
  // A text of blanks and an empty text are both ignored, so the count stays at 2.
  bloco.DoSetValue("   ");
  bloco.DoSetValue("");
  QCOMPARE(bloco.Mensagens().size(), 2);
  // " [vazio] ", blanks included, clears every message and turns the warning off.
  bloco.DoSetValue(" [vazio] ");
  QVERIFY(bloco.Mensagens().isEmpty());
  QVERIFY(!bloco.Warning());
  // Sending MaximoMensagens + 10 numbered messages keeps only the newest MaximoMensagens; the
  // first is the last one sent, MaximoMensagens + 9.
  for (int i = 0; i < TAlarmeDesenho::MaximoMensagens + 10; ++i)
    bloco.DoSetValue(QString::number(i));
  QCOMPARE(bloco.Mensagens().size(), TAlarmeDesenho::MaximoMensagens);
  QCOMPARE(bloco.Mensagens().first(), QString::number(TAlarmeDesenho::MaximoMensagens + 9));
}

void TstDashWidgets::Icones() {
  for (bool escuro : {false, true})
    for (int n = 1; n <= 3; ++n) {
      // For dials 1 to 3, each scheme has its own icon name, and each icon is 200 by 200.
      const QString nome = ORBIcones::NomePot(n, escuro);
      TGrupoPotenciometroDesenho::TDashBoardPotenciometroBase dial(nullptr, escuro, nome);
      QCOMPARE(dial.Imagem().size(), QSize(200, 200));
      // Names match without regard to case.
      dial.LoadImageFromResource(nome.toLower());
      QCOMPARE(dial.Imagem().size(), QSize(200, 200));
      // Drawn in the value colour, or white for the dark set, on transparent.
      const QImage img = dial.Imagem().convertToFormat(QImage::Format_ARGB32);
      // The top-left corner is transparent, and more than 1000 pixels must be exactly the ink
      // colour: white in the dark set, the value colour in the light set.
      QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
      int tinta = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (img.pixel(x, y) == (escuro ? 0xFFFFFFFFu : ORBCor(TORBCor::TextoValor)))
            ++tinta;
      QVERIFY2(tinta > 1000, qPrintable(nome));
    }
  // On a dial the icon sits centred in the upper half: the sine's middle crosses the centre
  // of the icon's box, in the icon's colour.
  for (bool escuro : {false, true}) {
    TGrupoPotenciometroDesenho::TPot1 dial(nullptr, escuro);
    for (int lado : {100, 160}) {
      dial.resize(lado, lado);
      const QImage img = Pintar(dial);
      // For a 100 side this samples (50, 29), for 160 it samples (80, 46). The sampled colour must
      // be within 40 of the ink in summed red, green and blue difference, and nearly opaque.
      const QColor meio = img.pixelColor(lado / 2, lado * 29 / 100);
      const QColor tinta = escuro ? QColor(Qt::white) : ORBColor(TORBCor::TextoValor);
      QVERIFY2(qAbs(meio.red() - tinta.red()) + qAbs(meio.green() - tinta.green()) +
                           qAbs(meio.blue() - tinta.blue()) <
                       40 &&
                   meio.alpha() > 200,
               qPrintable(meio.name(QColor::HexArgb)));
      // For sides 100 and 160 this row is y = 12 and y = 19.
      QCOMPARE(qAlpha(img.pixel(lado / 2, lado * 12 / 100)), 0); // above the wave: nothing
    }
  }
  // Building a dial from an icon name that has no compiled-in image must throw EORBError.
  QVERIFY_THROWS_EXCEPTION(EORBError,
                           TGrupoPotenciometroDesenho::TDashBoardPotenciometroBase(nullptr, false, "POT_4"));
}

// Each scheme paints its own colours: panel, value row, progress frame, dial ring.
void TstDashWidgets::CoresDoEsquema() {
  for (bool escuro : {false, true}) {
    TGrupoValoresDesenho grupo(nullptr, escuro);
    // The group is resized to 300 wide; its rows and the sampled pixels below depend on that
    // width.
    grupo.resize(300, 10);
    auto *row = grupo.CreateItem("Peças", "K", "");
    TProgressBarDesenho::CreateItem(&grupo, "Carga", "C");
    const QImage img = Pintar(grupo);
    // Four pixels in from the top-right corner shows the group's own background.
    QCOMPARE(img.pixel(grupo.width() - 4, 4), ORBCor(TORBCor::GrupoFundo, escuro));
    const QRect r = row->geometry();
    // Three pixels inside the row's lower-left corner shows the value row's background.
    QCOMPARE(img.pixel(r.left() + 3, r.bottom() - 3), ORBCor(TORBCor::ValorFundo, escuro));
    // Itens() holds the rows in creation order, so index 1 is the progress item added second; the
    // static_cast depends on that order.
    auto *barra = static_cast<TProgressBarDesenho::TItem *>(grupo.Itens().at(1));
    // Moldura is in the item's coordinates, and adding pos() moves it into the group's image. With
    // no value set, the frame's middle shows the frame colour.
    const QPointF meio = barra->Moldura().center() + barra->pos();
    QCOMPARE(img.pixel(meio.toPoint()), ORBCor(TORBCor::ProgressoMoldura, escuro));
    TGrupoPotenciometroDesenho::TPotTexto dial(nullptr, escuro);
    dial.resize(100, 100);
    // A 100 by 100 text dial has the top of its ring at (50, 6).
    QCOMPARE(Pintar(dial).pixel(50, 6), ORBCor(TORBCor::DialAnel, escuro)); // top of the ring
  }
}

QTEST_MAIN(TstDashWidgets)
#include "tst_dashwidgets.moc"
