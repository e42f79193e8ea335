// Draws the product's icons with QPainter into resources/icons/*.png, and the dashboard dials'
// icons (POT_1..3 in the value colour, their white "_Claro" twins) into resources/dashboard/.
// Usage: orb_icons <icons folder> [dial icons folder, default: <icons folder>/../dashboard]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {
// Shared by every icon: the drawing callback paints into a transparent, antialiased image of the
// given size. The painter is ended before the save so all painting is finished in the image. The
// save result is not checked.
void Salvar(const QString &APasta, const QString &ANome, QSize ATam,
            const std::function<void(QPainter &)> &ADesenho) {
  QImage img(ATam, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  ADesenho(p);
  p.end();
  img.save(QDir(APasta).filePath(ANome + QStringLiteral(".png")));
}

// Round caps and joins give every stroke and line end a rounded tip; drawPoint with this pen makes
// a round dot as wide as the pen.
QPen Traco(QColor ACor, qreal ALargura) {
  return QPen(ACor, ALargura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A chevron in the 96 x 96 box, spanning y 22..74 around the middle row 48. Pointing left, the tip
// is at x 30 and the arms end at x 58. Pointing right, the tip is at x 66 and the arms end at x
// 38. The optional shaft runs from the tip across to x 74 (or x 22).
void Seta(QPainter &p, bool AEsquerda, bool AHaste) {
  p.setPen(Traco(Qt::white, 9));
  const qreal x0 = AEsquerda ? 58 : 38, x1 = AEsquerda ? 30 : 66;
  p.drawLine(QPointF(x0, 22), QPointF(x1, 48));
  p.drawLine(QPointF(x1, 48), QPointF(x0, 74));
  if (AHaste)
    p.drawLine(QPointF(x1, 48), QPointF(AEsquerda ? 74 : 22, 48));
}
// The three dial icons, 200 x 200 on transparent, in one colour.
void Potenciometros(const QString &APasta, const QString &ASufixo, QColor ACor) {
  // All three dials share this box and the colour given, so the plain and "_Claro" sets differ
  // only in colour.
  const QSize q(200, 200);
  Salvar(APasta, "POT_1" + ASufixo, q, [&](QPainter &p) { // a sine wave
    QPainterPath onda;
    for (int x = 0; x <= 160; ++x) {
      // One full sine period over x 20..180, with amplitude 52 around y 100, so the wave spans y
      // 48..152. The minus sign flips screen y, so the first half-wave rises.
      const QPointF pt(20 + x, 100 - 52 * std::sin(x / 160.0 * 2 * M_PI));
      if (x == 0)
        onda.moveTo(pt);
      else
        onda.lineTo(pt);
    }
    p.setPen(Traco(ACor, 16));
    p.drawPath(onda);
  });
  Salvar(APasta, "POT_2" + ASufixo, q, [&](QPainter &p) { // a motor: body with M, flange, shaft
    p.setPen(Traco(ACor, 12));
    p.setBrush(Qt::NoBrush);
    // The body outline spans x 52..156. The filled flange (x 22..42) is joined to it by a neck at
    // x 42..54, y 84..116. The shaft at x 160..188 is centred on y 100.
    p.drawRoundedRect(QRectF(52, 50, 104, 100), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(ACor);
    p.drawRoundedRect(QRectF(22, 38, 20, 124), 5, 5); // flange
    p.drawRect(QRectF(42, 84, 12, 32));
    p.drawRoundedRect(QRectF(160, 90, 28, 20), 4, 4); // shaft
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(70);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ACor);
    // The letter is centred in the same rectangle as the body outline. If the Roboto family is not
    // installed, Qt's font matching substitutes another family.
    p.drawText(QRectF(52, 50, 104, 100), Qt::AlignCenter, QStringLiteral("M"));
  });
  Salvar(APasta, "POT_3" + ASufixo, q, [&](QPainter &p) { // a pulse trace, a dot at each end
    QPainterPath traco;
    // A square pulse starting at x 30 on the low level 130. It rises to 62 at x 62, falls at x
    // 100, rises again at x 138 and ends at x 170 on the high level.
    traco.moveTo(30, 130);
    for (const QPointF &pt : {QPointF(62, 130), QPointF(62, 62), QPointF(100, 62), QPointF(100, 130),
                              QPointF(138, 130), QPointF(138, 62), QPointF(170, 62)})
      traco.lineTo(pt);
    p.setPen(Traco(ACor, 12));
    p.drawPath(traco);
    p.setPen(Qt::NoPen);
    p.setBrush(ACor);
    // The end dots sit 4 px beyond the trace ends, at x 26 and x 174, each on the level where its
    // end lies.
    p.drawEllipse(QPointF(26, 130), 15, 15);
    p.drawEllipse(QPointF(174, 62), 15, 15);
  });
}

// The machine dashboard's icons, white on transparent: its navigation bar (state, charts,
// alarms) and the toolbar strip (information, schedule, history).
void IconesMaquina(const QString &APasta) {
  // All six machine icons use this 96 x 96 box and a 6 px white stroke.
  const QSize q(96, 96);
  Salvar(APasta, "nav_state", q, [](QPainter &p) { // a machine tool: body, window, spindle
    p.setPen(Traco(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(14, 18, 68, 56), 6, 6);
    p.drawRect(QRectF(24, 28, 32, 24));
    p.drawLine(68, 30, 68, 46);
    p.drawLine(10, 82, 86, 82);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(68, 60), 5, 5);
  });
  Salvar(APasta, "nav_charts", q, [](QPainter &p) { // bars over an axis
    p.setPen(Traco(Qt::white, 6));
    p.drawLine(14, 14, 14, 82);
    p.drawLine(14, 82, 84, 82);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(26, 50, 12, 26), 2, 2);
    p.drawRoundedRect(QRectF(44, 30, 12, 46), 2, 2);
    p.drawRoundedRect(QRectF(62, 40, 12, 36), 2, 2);
  });
  Salvar(APasta, "nav_alarms", q, [](QPainter &p) { // a bell
    QPainterPath sino;
    sino.moveTo(22, 68);
    // Two cubic curves from the rim's left end (22, 68) up to the crown (48, 22) and down to (74,
    // 68). Closing the path draws the bell's mouth.
    sino.cubicTo(30, 60, 26, 30, 48, 22);
    sino.cubicTo(70, 30, 66, 60, 74, 68);
    sino.closeSubpath();
    p.setPen(Traco(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sino);
    p.drawLine(16, 70, 80, 70);
    p.drawLine(48, 14, 48, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(48, 80), 7, 7);
  });
  Salvar(APasta, "info", q, [](QPainter &p) { // "i" in a ring
    p.setPen(Traco(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(12, 12, 72, 72));
    p.drawLine(48, 44, 48, 68);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(48, 31), 5, 5);
  });
  Salvar(APasta, "schedule", q, [](QPainter &p) { // a calendar page
    p.setPen(Traco(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(14, 20, 68, 62), 6, 6);
    p.drawLine(14, 38, 82, 38);
    p.drawLine(32, 12, 32, 26);
    p.drawLine(64, 12, 64, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int l = 0; l < 2; ++l)
      for (int c = 0; c < 3; ++c)
        p.drawRect(QRectF(26 + c * 17, 47 + l * 15, 9, 8));
  });
  Salvar(APasta, "history", q, [](QPainter &p) { // a clock with a turning arrow
    p.setPen(Traco(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at 120° and runs 300° counter-clockwise
    // to 60°. That leaves the top of the dial open.
    p.drawArc(QRectF(16, 16, 64, 64), 120 * 16, 300 * 16);
    p.drawLine(48, 30, 48, 50);
    p.drawLine(48, 50, 62, 58);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath ponta;
    // A filled triangle at the upper left, near the start of the arc, marks the arrowhead.
    ponta.moveTo(14, 26);
    ponta.lineTo(34, 22);
    ponta.lineTo(22, 40);
    ponta.closeSubpath();
    p.drawPath(ponta);
  });
}

// Bold by default; in this file only the badges use it.
QFont Fonte(int APixel, bool ABold = true) {
  QFont f(QStringLiteral("Roboto"));
  f.setPixelSize(APixel);
  f.setBold(ABold);
  return f;
}

// A round status lamp with a soft rim, as the list draws them.
void Lampada(QPainter &p, QRectF AR, QColor ACor) {
  // darker(130) darkens the rim colour to about 1/1.3 of its brightness, which gives the soft
  // edge.
  p.setPen(QPen(ACor.darker(130), 3));
  p.setBrush(ACor);
  p.drawEllipse(AR);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  // A translucent white highlight in the upper left quarter. For a 68 px lamp at (14, 14) it is
  // about 20 x 15 px at (31, 24).
  p.drawEllipse(
      QRectF(AR.x() + AR.width() * 0.25, AR.y() + AR.height() * 0.15, AR.width() * 0.3, AR.height() * 0.22));
}

// A filled rounded badge with a white letter group (contact channels).
void Selo(QPainter &p, QColor AFundo, const QString &ATexto, int APixel) {
  p.setPen(Qt::NoPen);
  p.setBrush(AFundo);
  // The badge fills the 96 px icon box with an 8 px margin; the text is centred in the same
  // rectangle.
  p.drawRoundedRect(QRectF(8, 8, 80, 80), 18, 18);
  p.setFont(Fonte(APixel));
  p.setPen(Qt::white);
  p.drawText(QRectF(8, 8, 80, 80), Qt::AlignCenter, ATexto);
}
} // namespace

int main(int argc, char *argv[]) {
  QGuiApplication app(argc, argv);
  // Without arguments the icons go into the current folder. The dial folder's default is built
  // with "..", which filePath leaves as given.
  const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(pasta);
  const QString dials =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir(pasta).filePath(QStringLiteral("../dashboard"));
  QDir().mkpath(dials);
  // The dials are drawn twice: with no suffix in the value colour, and with "_Claro" in white.
  Potenciometros(dials, QString(), QColor(0x23, 0x90, 0x9E)); // the light palette's value colour
  Potenciometros(dials, QStringLiteral("_Claro"), Qt::white);
  const QSize q(96, 96);
  // Three 60 px bars at y 26, 48 and 70, evenly spaced about the centre row.
  Salvar(pasta, "menu", q, [](QPainter &p) {
    p.setPen(Traco(Qt::white, 8));
    for (int y : {26, 48, 70})
      p.drawLine(18, y, 78, y);
  });
  // Back is the left chevron with a shaft; prev and next are bare chevrons.
  Salvar(pasta, "back", q, [](QPainter &p) { Seta(p, true, true); });
  Salvar(pasta, "prev", q, [](QPainter &p) { Seta(p, true, false); });
  Salvar(pasta, "next", q, [](QPainter &p) { Seta(p, false, false); });
  Salvar(pasta, "add", q, [](QPainter &p) {
    p.setPen(Traco(Qt::white, 7));
    p.drawEllipse(QRectF(12, 12, 72, 72));
    p.drawLine(48, 30, 48, 66);
    p.drawLine(30, 48, 66, 48);
  });
  Salvar(pasta, "delete", q, [](QPainter &p) { // EXCLUIR: a red bin
    const QColor vermelho(0xD8, 0x1C, 0x0E);
    p.setPen(Traco(vermelho, 6));
    p.drawLine(20, 26, 76, 26);
    p.drawLine(38, 26, 40, 16);
    p.drawLine(40, 16, 56, 16);
    p.drawLine(56, 16, 58, 26);
    // An open path with no top edge: the lid line above closes the bin visually.
    QPainterPath balde;
    balde.moveTo(26, 32);
    balde.lineTo(32, 82);
    balde.lineTo(64, 82);
    balde.lineTo(70, 32);
    p.drawPath(balde);
    // Three ribs inside the bin, evenly spaced about the centre x 48.
    for (int x : {40, 48, 56})
      p.drawLine(x, 42, x, 72);
  });
  Salvar(pasta, "clear", q, [](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9D, 0x9D, 0x9D));
    p.drawEllipse(QRectF(10, 10, 76, 76));
    p.setPen(Traco(Qt::white, 8));
    p.drawLine(34, 34, 62, 62);
    p.drawLine(62, 34, 34, 62);
  });
  Salvar(pasta, "keyboard", q, [](QPainter &p) {
    const QColor azul(0x29, 0x80, 0xB9);
    p.setPen(Traco(azul, 5));
    p.drawRoundedRect(QRectF(8, 24, 80, 50), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(azul);
    for (int linha = 0; linha < 2; ++linha)
      for (int c = 0; c < 6; ++c)
        p.drawRect(QRectF(17 + c * 11, 33 + linha * 12, 7, 7));
    p.drawRect(QRectF(28, 58, 40, 7));
  });
  Salvar(pasta, "logo", QSize(360, 180), [](QPainter &p) {
    p.setPen(Traco(Qt::white, 10));
    p.drawEllipse(QRectF(20, 40, 100, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The inner dot is centred in the 100 px ring; the small dot at its upper right overlaps the
    // ring's edge.
    p.drawEllipse(QRectF(55, 75, 30, 30));
    p.drawEllipse(QRectF(108, 38, 22, 22));
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(140, 40, 220, 100), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("OrbIoT"));
  });
  IconesMaquina(pasta);
  // Settings: language flags (simplified) and the connect button.
  const QSize bandeira(96, 64);
  // The flags are 96 x 64, so their proportions differ from the square icons.
  Salvar(pasta, "flag_us", bandeira, [](QPainter &p) {
    for (int i = 0; i < 7; ++i) {
      // Seven stripes of 64/7 ≈ 9.14 px, red on even rows. Each is 0.5 px taller than its pitch,
      // so antialiased edges overlap and show no seam.
      p.fillRect(QRectF(0, i * 64.0 / 7, 96, 64.0 / 7 + 0.5), i % 2 ? Qt::white : QColor(0xB2, 0x22, 0x34));
    }
    // The canton is 42 px wide and four stripes (≈ 36.6 px) tall.
    p.fillRect(QRectF(0, 0, 42, 64.0 * 4 / 7), QColor(0x3C, 0x3B, 0x6E));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c)
        p.drawEllipse(QPointF(5 + c * 8 + (r % 2) * 4, 5 + r * 8.5), 1.6, 1.6);
  });
  Salvar(pasta, "flag_br", bandeira, [](QPainter &p) {
    p.fillRect(QRectF(0, 0, 96, 64), QColor(0x00, 0x9C, 0x3B));
    // The diamond's points stop 6 px short of each edge, leaving a green border.
    QPolygonF losango{{48, 6}, {90, 32}, {48, 58}, {6, 32}};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xDF, 0x00));
    p.drawPolygon(losango);
    p.setBrush(QColor(0x00, 0x27, 0x76));
    p.drawEllipse(QPointF(48, 32), 15, 15);
  });
  Salvar(pasta, "flag_es", bandeira, [](QPainter &p) {
    p.fillRect(QRectF(0, 0, 96, 64), QColor(0xAA, 0x15, 0x1B));
    // The middle band covers y 16..48, half the flag's height.
    p.fillRect(QRectF(0, 16, 96, 32), QColor(0xF1, 0xBF, 0x00));
  });
  Salvar(pasta, "connect", q, [](QPainter &p) { // a plug going into its socket
    p.setPen(Traco(Qt::white, 7));
    // The cable runs from the lower left into the plug body. The two prongs at the upper right
    // point away from it.
    p.drawLine(14, 82, 34, 62);
    p.drawRoundedRect(QRectF(30, 34, 30, 30), 4, 4);
    p.drawLine(52, 40, 70, 22);
    p.drawLine(56, 48, 76, 28);
  });
  // Instructions: what each list row explains.
  Salvar(pasta, "help_lamp_green", q,
         [](QPainter &p) { Lampada(p, QRectF(14, 14, 68, 68), QColor(0x35, 0xD1, 0x01)); });
  Salvar(pasta, "help_lamp_alarm", q, [](QPainter &p) {
    Lampada(p, QRectF(14, 14, 68, 68), QColor(0x35, 0xD1, 0x01));
    // A smaller amber lamp overlaps the green one's upper right, drawn after it so it stays on
    // top.
    Lampada(p, QRectF(52, 4, 40, 40), QColor(0xFD, 0xBC, 0x00));
  });
  Salvar(pasta, "help_lamp_red", q,
         [](QPainter &p) { Lampada(p, QRectF(14, 14, 68, 68), QColor(0xD8, 0x1C, 0x0E)); });
  const QColor ciano(0x3E, 0xD2, 0xE6), azul(0x23, 0x90, 0x9E);
  Salvar(pasta, "help_add", q, [&](QPainter &p) {
    p.setPen(Traco(ciano, 7));
    p.drawEllipse(QRectF(12, 12, 72, 72));
    p.drawLine(48, 30, 48, 66);
    p.drawLine(30, 48, 66, 48);
  });
  Salvar(pasta, "help_machine", q, [&](QPainter &p) { // a machine tool: body, door, screen
    p.setPen(Traco(azul, 6));
    p.drawRoundedRect(QRectF(12, 20, 72, 58), 6, 6);
    p.drawRect(QRectF(22, 32, 34, 36));
    p.drawRect(QRectF(64, 32, 12, 10));
    p.drawLine(18, 86, 78, 86);
  });
  Salvar(pasta, "help_alarm", q, [&](QPainter &p) { // a warning triangle
    p.setPen(Traco(QColor(0xD8, 0x1C, 0x0E), 7));
    // drawPolygon closes the triangle, and the round join softens its corners. The drawPoint
    // below, with a 7 px round-capped pen, makes the dot under the bar.
    p.drawPolygon(QPolygonF{{48, 12}, {86, 80}, {10, 80}});
    p.drawLine(48, 36, 48, 58);
    p.drawPoint(48, 70);
  });
  Salvar(pasta, "help_charts", q, [&](QPainter &p) {
    p.setPen(Traco(azul, 6));
    p.drawLine(14, 84, 84, 84);
    p.setPen(Qt::NoPen);
    p.setBrush(ciano);
    p.drawRect(QRectF(20, 50, 14, 30));
    p.drawRect(QRectF(41, 30, 14, 50));
    p.drawRect(QRectF(62, 60, 14, 20));
    p.setPen(Traco(QColor(0xFD, 0xBC, 0x00), 5));
    // The line is drawn after the bars so it stays over them.
    p.drawPolyline(QPolygonF{{18, 40}, {46, 18}, {70, 44}, {84, 26}});
  });
  Salvar(pasta, "help_info", q, [&](QPainter &p) {
    p.setPen(Traco(azul, 7));
    p.drawEllipse(QRectF(12, 12, 72, 72));
    p.drawLine(48, 44, 48, 68);
    p.drawPoint(48, 30);
  });
  Salvar(pasta, "help_tool", q, [&](QPainter &p) { // a spanner: handle and an open jaw
    p.setPen(Qt::NoPen);
    p.setBrush(azul);
    // Drawing about the centre, turned by -45°, lays the spanner diagonally.
    p.translate(48, 48);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-7, -4, 14, 44), 6, 6);
    QPainterPath cabeca;
    cabeca.addEllipse(QPointF(0, -20), 20, 20);
    QPainterPath boca;
    boca.addRect(QRectF(-7, -44, 14, 26));
    // A 20 px head circle at (0, -20) minus a 14 px wide slot from y -44 to -18 leaves an open
    // jaw. The slot reaches 2 px into the handle, which runs from y -4 to 40.
    p.drawPath(cabeca.subtracted(boca));
  });
  Salvar(pasta, "help_calendar", q, [&](QPainter &p) {
    p.setPen(Traco(azul, 6));
    p.drawRoundedRect(QRectF(12, 20, 72, 64), 6, 6);
    p.drawLine(12, 38, 84, 38);
    p.drawLine(32, 12, 32, 26);
    p.drawLine(64, 12, 64, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(ciano);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c)
        p.drawRect(QRectF(21 + c * 15, 47 + r * 16, 9, 9));
  });
  Salvar(pasta, "help_arrows", q, [&](QPainter &p) {
    p.setPen(Traco(azul, 8));
    // Two chevrons facing out, with tips at x 16 and x 80 on the middle row.
    p.drawLine(40, 24, 16, 48);
    p.drawLine(16, 48, 40, 72);
    p.drawLine(56, 24, 80, 48);
    p.drawLine(80, 48, 56, 72);
  });
  // About: the contact channels, drawn as plain badges.
  Salvar(pasta, "social_facebook", q, [](QPainter &p) { Selo(p, QColor(0x18, 0x77, 0xF2), "f", 60); });
  Salvar(pasta, "social_youtube", q, [](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE6, 0x21, 0x17));
    p.drawRoundedRect(QRectF(6, 20, 84, 56), 16, 16);
    p.setBrush(Qt::white);
    // The play triangle is white on the red rounded rectangle; the brush is switched but the pen
    // stays off.
    p.drawPolygon(QPolygonF{{38, 34}, {64, 48}, {38, 62}});
  });
  Salvar(pasta, "social_twitter", q, [](QPainter &p) { Selo(p, QColor(0x1D, 0x9B, 0xF0), "t", 60); });
  Salvar(pasta, "social_linkedin", q, [](QPainter &p) { Selo(p, QColor(0x0A, 0x66, 0xC2), "in", 44); });
  Salvar(pasta, "social_instagram", q, [](QPainter &p) {
    p.setPen(Traco(QColor(0xC1, 0x35, 0x84), 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 12, 72, 72), 20, 20);
    p.drawEllipse(QRectF(32, 32, 32, 32));
    // The 8 px round-capped point makes the small lens dot at the upper right.
    p.drawPoint(68, 28);
  });
  Salvar(pasta, "contact_email", q, [](QPainter &p) {
    p.setPen(Traco(QColor(0x23, 0x90, 0x9E), 6));
    p.drawRect(QRectF(10, 22, 76, 52));
    // The polyline from the top corners down to (48, 54) draws the envelope's flap inside the
    // frame.
    p.drawPolyline(QPolygonF{{10, 22}, {48, 54}, {86, 22}});
  });
  Salvar(pasta, "contact_phone", q, [](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x25, 0xD3, 0x66));
    p.drawEllipse(QRectF(8, 8, 80, 80));
    p.setPen(Traco(Qt::white, 9));
    // The arc runs from 200° through the bottom to 340° on a 40 px circle. The two short lines are
    // the handset's ends.
    p.drawArc(QRectF(28, 28, 40, 40), 200 * 16, 140 * 16);
    p.drawLine(31, 42, 36, 32);
    p.drawLine(56, 66, 66, 61);
  });
  return 0;
}
