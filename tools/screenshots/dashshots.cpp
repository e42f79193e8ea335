// Renders a machine dashboard built from a layout with every kind of item, fed with live
// values, light and dark, in English and Portuguese number formats, to PNG files
// dashboard_<scheme>_<language>.png. Usage: orb_dashshots [output folder]
// (default: docs/screenshots of the source tree).
#include "ORBChartLive.h"
#include "ORBDashBoardContainner.h"
#include "ORBPalette.h"
#include "ORBServerMethodLib.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <cmath>
#include <memory>

namespace {

// Records separated by "|", fields by ";"; the first field names the group and the second the
// item's key, which SetValue addresses. The four "Carga" live charts are found in Alimentar
// through the key at the end of their object names.
const char *const KLayout =
    "Potenciômetros;_FEED;Avanço;1;%|Potenciômetros;_SPINDLE;Spindle;2;%|Potenciômetros;_RAPID;Rápido;3;%|"
    "Potenciômetros;TEMP;Temperatura;12;°C|"
    "Produção;PECAS;Peças;5;|Produção;MPPH;Velocidade;5;/hr|Produção;PROGRAMA;Programa;5;|"
    "Produção;CARGA;Carga;4;|Produção;CARGA2;Carga eixo "
    "Z;4;|Produção;OEE;OEE;4;|Produção;CARGA3;Sobrecarga;4;|"
    "Alarmes;ALARMES;Alarmes;6;|"
    "Spindle;RPM;Rotação;10;rpm;0;0;12000;10|"
    "Estados;STATUSPIE;Estados;7;;1|Turnos;TURNOS;Turnos;8;;1|Avanço;FEEDLINE;Avanço;9;;0|"
    "Carga;CARGALIVE;Carga do eixo;11;%;0;0;0;60;0|Carga;CARGABAR;Carga (barras);11;%;0;0;0;30;1|"
    "Carga;CARGAHBAR;Carga (horizontal);11;%;0;0;0;20;2|Carga;CARGAAREA;Carga (área);11;%;0;0;0;90;3";

// Encodes the built-in picture as PNG bytes inside a JSON parameter named FOTO; when the resource
// cannot be loaded, the image is null and the bytes stay empty.
QString FotoJson() {
  QImage foto(QStringLiteral(":/pictures/MAQ_PADRAO.png"));
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  foto.save(&b, "PNG");
  TJSonIni ini;
  TORBMemoryStream s;
  s.Data = png;
  ini.AddParam(QStringLiteral("FOTO"), s);
  return ini.ToCleanJsonString();
}

void Alimentar(TORBDashBoardContainner &c) {
  // The values mix "." and "," decimals, one ends in CR LF, several exceed 100, and ALARMES is
  // given twice, so the picture shows how items display such input.
  const std::pair<const char *, const char *> valores[] = {
      {"NOME", "Big LATHE 2"},
      {"MODELO", "Lathe TX-200"},
      {"H1", "ACTIVE"},
      {"FEED", "85"},
      {"SPINDLE", "100"},
      {"RAPID", "25.5"},
      {"TEMP", "42,6"},
      {"PECAS", "1234"},
      {"MPPH", "56.7"},
      {"PROGRAMA", "O1234 - FLANGE\r\n"},
      {"CARGA", "73.4"},
      {"CARGA2", "100"},
      {"OEE", "150"},
      {"CARGA3", "190"},
      {"ALARMES", "EMERGENCY STOP"},
      {"ALARMES", "SPINDLE OVERLOAD 1012"},
      {"RPM", "8450.5"},
      {"STATUSPIE", "2024-03-01T00:00:00-03:00|2024-03-07T23:59:59-03:00|ACTIVE;60|STOP;25|POWER OFF;10|"
                    "STOP ALARM;5"},
      {"TURNOS", "2024-03-01|2024-03-07|1º;5;3;2|2º;8;1;1|3º;2;2;6"},
      {"FEEDLINE", "2024-03-05|2024-03-05|08h;80|09h;95|10h;100|11h;70|12h;0|13h;85|14h;110|15h;100"},
  };
  // Applied in array order, so the second ALARMES value arrives after the first.
  for (const auto &[k, v] : valores)
    c.SetValue(QString::fromUtf8(k), QString::fromUtf8(v));
  c.SetValue(QStringLiteral("FOTO"), FotoJson());
  // The live charts get a minute of values on a clock of their own, one per second.
  for (const QString &chave : {QStringLiteral("CARGALIVE"), QStringLiteral("CARGABAR"),
                               QStringLiteral("CARGAHBAR"), QStringLiteral("CARGAAREA")}) {
    // Every group is checked for each key; only the live chart whose object name ends in "-" plus
    // that key is fed.
    for (TBaseDesenho *g : c.Grupos()) {
      auto *live = qobject_cast<TGraficoLiveDesenho *>(g);
      if (!live || !g->objectName().endsWith(QLatin1Char('-') + chave))
        continue;
      // The clock stays with the chart: the picture is taken at its last second.
      auto agora = std::make_shared<qint64>(0);
      const qint64 parede = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)).toMSecsSinceEpoch();
      live->Linha()->SetRelogios([agora] { return *agora; }, [agora, parede] { return parede + *agora; });
      // The clock stands at s seconds when value s arrives; s = 0 gives "55.0". After the loop it
      // reads 60000, and the decrement brings it back to the last value's 59000.
      for (int s = 0; s < 60; ++s, *agora += 1000)
        c.SetValue(chave, QString::number(55 + 30 * std::sin(s / 7.0) + (s % 5) * 2, 'f', 1));
      *agora -= 1000;
    }
  }
}

// Keeps events flowing for AMs milliseconds, so timers, layouts and paints run before a grab.
void Esperar(int AMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < AMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString pasta =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ORB_SOURCE_DIR "/docs/screenshots");
  QDir().mkpath(pasta);
  for (const char *idioma : {"en_US", "pt_BR"}) {
    // Set before this pass builds its widgets, so their numbers take that language's format.
    QLocale::setDefault(QLocale(QString::fromLatin1(idioma)));
    for (bool escuro : {false, true}) {
      // A new widget tree per language and scheme, destroyed when the pass ends.
      QWidget fundo;
      fundo.setAutoFillBackground(true);
      QPalette pal = fundo.palette();
      pal.setColor(QPalette::Window, ORBColor(TORBCor::DashFundo, escuro));
      fundo.setPalette(pal);
      TORBDashBoardContainner c(&fundo, escuro);
      c.DefinirEstrutura(QString::fromUtf8(KLayout));
      c.Header()->SetMensagem(true);
      Alimentar(c);
      // Tall enough to show every group without scrolling.
      const int largura = 420;
      // First laid out at 800 pixels tall so that the content's size hint can be measured.
      fundo.resize(largura, 800);
      c.setGeometry(fundo.rect());
      fundo.show();
      Esperar(100);
      // Header plus content plus a 10-pixel margin, so no group needs scrolling.
      const int altura = THeader::Altura + c.Containner()->widget()->sizeHint().height() + 10;
      fundo.resize(largura, altura);
      c.setGeometry(fundo.rect());
      Esperar(700); // the lamps light on their 500 ms tick
      // For example, dark and "pt_BR" give dashboard_dark_pt.png.
      const QString nome = QStringLiteral("dashboard_%1_%2.png")
                               .arg(escuro ? QStringLiteral("dark") : QStringLiteral("light"),
                                    QString::fromLatin1(idioma).left(2));
      fundo.grab().save(QDir(pasta).filePath(nome));
    }
  }
  return 0;
}
