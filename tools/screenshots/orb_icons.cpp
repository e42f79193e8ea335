// Draws the product's icons with QPainter into resources/icons/*.png.
// Usage: orb_icons <output folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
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

QPen Traco(QColor ACor, qreal ALargura) {
  return QPen(ACor, ALargura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Seta(QPainter &p, bool AEsquerda, bool AHaste) {
  p.setPen(Traco(Qt::white, 9));
  const qreal x0 = AEsquerda ? 58 : 38, x1 = AEsquerda ? 30 : 66;
  p.drawLine(QPointF(x0, 22), QPointF(x1, 48));
  p.drawLine(QPointF(x1, 48), QPointF(x0, 74));
  if (AHaste)
    p.drawLine(QPointF(x1, 48), QPointF(AEsquerda ? 74 : 22, 48));
}
} // namespace

int main(int argc, char *argv[]) {
  QGuiApplication app(argc, argv);
  const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(pasta);
  const QSize q(96, 96);
  Salvar(pasta, "menu", q, [](QPainter &p) {
    p.setPen(Traco(Qt::white, 8));
    for (int y : {26, 48, 70})
      p.drawLine(18, y, 78, y);
  });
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
    QPainterPath balde;
    balde.moveTo(26, 32);
    balde.lineTo(32, 82);
    balde.lineTo(64, 82);
    balde.lineTo(70, 32);
    p.drawPath(balde);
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
    p.drawEllipse(QRectF(55, 75, 30, 30));
    p.drawEllipse(QRectF(108, 38, 22, 22));
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(140, 40, 220, 100), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("OrbIoT"));
  });
  return 0;
}
