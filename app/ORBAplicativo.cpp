/*
 * Sets the program's identity for the desktop and reads its command line in two passes that share
 * one option set from PrepararParser. AtenderAjudaEVersao runs first on the raw argv: only when a
 * help or version flag is present does it build a temporary core application and let the parser
 * print and end the process. LerLinhaComando runs later on the arguments the application object
 * left. It rejects any positional argument, then checks the --settings path and creates its
 * folder.
 */
#include "ORBAplicativo.h"

#include "ORBSettings.h"
#include "ORBVersao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace ORBAplicativo {

namespace {
const char *const OpcaoConfiguracao = "settings";

// Matches whole arguments only, skipping argv[0]. "prog --settings a.ini -v" gives true; "prog --
// -v" gives false because the scan stops at "--".
bool PedeAjudaOuVersao(int argc, char *argv[]) {
  static const char *const LOpcoes[] = {"-h", "-?", "--help", "--help-all", "-v", "--version"};
  for (int i = 1; i < argc; ++i) {
    if (qstrcmp(argv[i], "--") == 0)
      return false; // what follows is no option
    for (const char *o : LOpcoes)
      if (qstrcmp(argv[i], o) == 0)
        return true;
  }
  return false;
}
} // namespace

// Joins three fields with dots: Major 2, Minor 1, Release 7 give "2.1.7".
QString VersaoExibida() {
  return QStringLiteral("%1.%2.%3")
      .arg(VersaoAplicativo.Major)
      .arg(VersaoAplicativo.Minor)
      .arg(VersaoAplicativo.Release);
}

void Identificar() {
  QCoreApplication::setApplicationName(QString::fromLatin1(Nome));
  QCoreApplication::setApplicationVersion(VersaoExibida());
  QGuiApplication::setApplicationDisplayName(QStringLiteral("OrbIoT"));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(IdDesktop));
}

void PrepararParser(QCommandLineParser &AParser) {
  AParser.setApplicationDescription(
      QStringLiteral("Monitors CNC machine tools over MQTT: live state, dashboards, history and maintenance."));
  AParser.addHelpOption();
  AParser.addVersionOption();
  AParser.addOption(QCommandLineOption(
      {QStringLiteral("s"), QString::fromLatin1(OpcaoConfiguracao)},
      QStringLiteral("Use <file> as the settings file (created when missing) instead of the usual one "
                     "(~/.config/orbiot/orbiot.ini when installed, else beside a build's program)."),
      QStringLiteral("file")));
}

// showHelp(0) and showVersion both end the process, so nothing after this call runs when either
// flag was parsed.
void AtenderAjudaEVersao(int argc, char *argv[]) {
  if (!PedeAjudaOuVersao(argc, argv))
    return;
  // A core application only: help and version need no display (a terminal over ssh).
  QCoreApplication LApp(argc, argv);
  QCommandLineParser LParser;
  PrepararParser(LParser);
  // Qt's own options (-platform ...) are unknown here; they do not stop help or version.
  LParser.parse(LApp.arguments());
  if (LParser.isSet(QStringLiteral("help")) || LParser.isSet(QStringLiteral("help-all")))
    LParser.showHelp(0);
  if (LParser.isSet(QStringLiteral("version")))
    LParser.showVersion();
}

// Returns at the first problem with Erro set and ArquivoINI empty. Both fields empty means no
// --settings was given.
TORBLinhaComando LerLinhaComando(const QStringList &AArgumentos) {
  TORBLinhaComando LLinha;
  QCommandLineParser LParser;
  PrepararParser(LParser);
  if (!LParser.parse(AArgumentos)) {
    LLinha.Erro = LParser.errorText();
    return LLinha;
  }
  // Only the first stray argument is named: "prog foo bar" reports 'foo'.
  if (!LParser.positionalArguments().isEmpty()) {
    LLinha.Erro = QStringLiteral("Unexpected argument '%1'.").arg(LParser.positionalArguments().constFirst());
    return LLinha;
  }
  if (!LParser.isSet(QString::fromLatin1(OpcaoConfiguracao)))
    return LLinha;

  const QString LValor = LParser.value(QString::fromLatin1(OpcaoConfiguracao));
  const QFileInfo LArquivo(LValor);
  // "--settings ''" and "--settings /tmp" are both rejected here, before any folder is touched.
  if (LValor.isEmpty() || LArquivo.isDir()) {
    LLinha.Erro = QStringLiteral("The settings file '%1' is not a file.").arg(LValor);
    return LLinha;
  }
  // Every write replaces the file through a temporary one beside it: a folder we cannot
  // write to would lose each change without a word.
  const QString LPasta = LArquivo.absolutePath();
  // mkpath succeeds when the folder already exists. A relative "conf/a.ini" resolves against the
  // current directory.
  if (!QDir().mkpath(LPasta) || !TORBIniFile::PastaGravavel(LPasta)) {
    LLinha.Erro = QStringLiteral("The settings file's folder '%1' cannot be written.").arg(LPasta);
    return LLinha;
  }
  // Stored absolute, so a later change of the current directory does not move the file.
  LLinha.ArquivoINI = LArquivo.absoluteFilePath();
  return LLinha;
}

} // namespace ORBAplicativo
