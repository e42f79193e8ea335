// Any layout text into a dashboard container (offscreen), then values for its keys. Input:
// the layout on the first line; every further line "key<TAB>value" is routed with SetValue.
// A layout builds exactly when the dispatch's check accepts it; a failed build keeps a
// consistent container (every registered widget is one of its own); no value ever escapes
// SetValue; now and then the whole dashboard is painted with the values it got.
#include "ORBDashBoardContainner.h"
#include "ORBErrors.h"
#include "ORBTopicos.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <cstdlib>

namespace {
struct TEnv {
  int argc = 1;
  char arg0[8] = "fuzz";
  char *argv[1] = {arg0};
  QApplication *app;
  TORBDashBoardContainner *Claro, *Escuro;
  TEnv() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(argc, argv);
    Claro = new TORBDashBoardContainnerClaro;
    Escuro = new TORBDashBoardContainnerEscuro;
    for (auto *c : {Claro, Escuro})
      c->resize(420, 900);
  }
};

void Verificar(bool ACondicao) {
  if (!ACondicao)
    abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  static TEnv env;
  const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  const QStringList linhas = texto.split(QLatin1Char('\n'));
  const QString layout = linhas.value(0);
  TORBDashBoardContainner &c = (ASize % 2) ? *env.Escuro : *env.Claro;
  bool construiu = true;
  try {
    c.DefinirEstrutura(layout);
  } catch (const EORBError &e) {
    construiu = false;
    Verificar(e.Message().startsWith(QLatin1String("DefinirEstrutura 6: DefinirEstrutura 5: ")));
  }
  Verificar(construiu == ORBTopicos::LayoutValido(layout));
  for (auto it = c.Controles().cbegin(); it != c.Controles().cend(); ++it)
    for (IDashBoardListener *l : *it) {
      auto *w = dynamic_cast<QWidget *>(l);
      Verificar(w && c.isAncestorOf(w));
    }
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const qsizetype tab = linhas[i].indexOf(QLatin1Char('\t'));
    c.SetValue(linhas[i].left(tab < 0 ? linhas[i].size() : tab),
               tab < 0 ? QString() : linhas[i].mid(tab + 1));
  }
  if (ASize % 4 < 2) { // paint what the values made of the widgets
    QImage img(c.size(), QImage::Format_ARGB32_Premultiplied);
    c.render(&img);
  }
  return 0;
}
