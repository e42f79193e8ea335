// Any value into the header's photo. Even-sized inputs are the value text itself (a parameter
// document); odd-sized ones are the picture bytes inside a well-formed document, so the
// picture decoders see them. The photo is white or a picture, never larger than the panel
// keeps, and painting it never fails.
#include "ORBHeader.h"
#include "ORBServerMethodLib.h"

#include <QApplication>
#include <QImage>
#include <cstdlib>

namespace {
struct TEnv {
  int argc = 1;
  char arg0[8] = "fuzz";
  char *argv[1] = {arg0};
  QApplication *app;
  THeader::TFotoInternal *Claro, *Escuro;
  TEnv() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(argc, argv);
    Claro = new THeader::TFotoInternal(nullptr, false);
    Escuro = new THeader::TFotoInternal(nullptr, true);
    for (auto *f : {Claro, Escuro})
      f->resize(100, 105);
  }
};

void Verificar(bool ACondicao) {
  if (!ACondicao)
    abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  static TEnv env;
  const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  QString valor;
  if (ASize % 2 == 0) {
    valor = QString::fromUtf8(bytes);
  } else {
    TJSonIni ini;
    TORBMemoryStream s;
    s.Data = bytes;
    ini.AddParam(QStringLiteral("FOTO"), s);
    valor = ini.ToCleanJsonString();
  }
  THeader::TFotoInternal &f = (ASize % 4 < 2) ? *env.Claro : *env.Escuro;
  f.DoSetValue(valor);
  Verificar(f.Foto().isNull() == f.Branca());
  Verificar(f.Foto().width() <= THeader::TFotoInternal::LadoMaximo &&
            f.Foto().height() <= THeader::TFotoInternal::LadoMaximo);
  QImage img(f.size(), QImage::Format_ARGB32_Premultiplied);
  f.render(&img);
  return 0;
}
