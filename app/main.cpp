// Start-up: the data module first, then the main window, then the event loop.
#include "UDM.h"
#include "UFormPrincipal.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  TDataModulePrincipal dm;
  TFormPrincipal janela;
  janela.show();
  return app.exec();
}
