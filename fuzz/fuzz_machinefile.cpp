// Fuzz target: the local machine file reader, through the data module's own load path.
#include "ORBErrors.h"
#include "ORBFuzzSupport.h"
#include "ORBTopicos.h"
#include "UDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char *argv[] = {arg0};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir dir(ORBFuzzTempTemplate());
  const QString arq = dir.filePath(QStringLiteral("mtbMaquinas.xml"));
  {
    QFile f(arq);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char *>(AData), qint64(ASize));
  }
  TDataModulePrincipal dm(nullptr, arq);
  if (dm.Maquinas().empty())
    __builtin_trap(); // a start always has at least the default machine
  // Serials and model ids become topic levels: a file never brings a wildcard or a "|".
  for (const auto &m : dm.Maquinas())
    if (!ORBTopicos::NivelValido(m->Serial()) ||
        (!m->ModeloID().isEmpty() && !ORBTopicos::NivelValido(m->ModeloID())))
      __builtin_trap();
  try {
    dm.MaquinaListaSalvar(); // whatever was read can be stored again
  } catch (const EORBError &) {
    __builtin_trap();
  }
  // An input that was not read whole is kept beside the file; one run makes millions.
  for (const QString &n : QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files))
    QFile::remove(dir.filePath(n));
  return 0;
}
