// Start-up: the command line, the data module, then the main window, then the event loop.
#include "ORBAplicativo.h"
#include "UDM.h"
#include "UFormPrincipal.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char *argv[]) {
  ORBAplicativo::Identificar();
  ORBAplicativo::AtenderAjudaEVersao(argc, argv);
  QApplication app(argc, argv);
  // The installed icon (hicolor theme); a build that is not installed has none.
  app.setWindowIcon(QIcon::fromTheme(QString::fromLatin1(ORBAplicativo::IdDesktop)));
  const ORBAplicativo::TORBLinhaComando linha = ORBAplicativo::LerLinhaComando(app.arguments());
  if (!linha.Erro.isEmpty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", ORBAplicativo::Nome, qPrintable(linha.Erro),
                 ORBAplicativo::Nome);
    return 1;
  }
  TDataModulePrincipal dm;
  TFormPrincipal janela(linha.ArquivoINI);
  janela.show();
  return app.exec();
}
