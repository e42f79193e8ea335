// Renders the program's SVG icon into the PNG sizes of the desktop's icon theme.
// Usage: orb_appicon <icon.svg> <output folder> <size>...  writes <folder>/<size>/<name>.png
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Each size argument is checked and rendered in turn with the same renderer. Any bad size stops
// the run with status 2, and any failed write stops it with 1, so sizes listed earlier are already
// on disk when that happens.
int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: orb_appicon <icon.svg> <output folder> <size>...\n");
    return 2;
  }
  const QString svg = QString::fromLocal8Bit(argv[1]);
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "orb_appicon: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString nome = QFileInfo(svg).completeBaseName();
  for (int i = 3; i < argc; ++i) {
    // A non-numeric argument converts to 0, so it fails the 8..1024 range check below.
    const int lado = QByteArray(argv[i]).toInt();
    if (lado < 8 || lado > 1024) {
      std::fprintf(stderr, "orb_appicon: bad size %s\n", argv[i]);
      return 2;
    }
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // With no target rectangle, the renderer scales the SVG to fill the whole square image.
    renderer.render(&p);
    p.end();
    // The output goes into a subfolder named by the side length, e.g. "48" with icon orb.svg gives
    // <output folder>/48/orb.png.
    const QString pasta = QDir(QString::fromLocal8Bit(argv[2])).filePath(QString::number(lado));
    QDir().mkpath(pasta);
    if (!img.save(QDir(pasta).filePath(nome + QStringLiteral(".png")))) {
      std::fprintf(stderr, "orb_appicon: cannot write into %s\n", qPrintable(pasta));
      return 1;
    }
  }
  return 0;
}
