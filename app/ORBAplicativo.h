#pragma once
// The program's identity as the desktop sees it (application name, desktop entry, version
// text) and its command line. main.cpp calls these before and after making the application
// object; the names are the ones the desktop entry and the package install under.
#include <QString>

class QCommandLineParser;
class QCoreApplication;

namespace ORBAplicativo {
// Application name: the window's class on X11 (the desktop entry's StartupWMClass) and the
// folder of the per-user settings.
inline constexpr const char *Nome = "orbiot";
// The desktop entry's name without ".desktop" (Wayland app id, AppStream id).
inline constexpr const char *IdDesktop = ORB_APP_ID;

// The version the drawer shows: Major.Minor.Release of the application's version.
QString VersaoExibida();

// Application name, version and desktop entry; call before the application object exists.
void Identificar();

// What the command line asked for once help and version are handled.
struct TORBLinhaComando {
  QString ArquivoINI; // --settings, made absolute; empty = the usual place
  QString Erro;       // a message for the user when the line cannot be used
};

// Our options on a parser (help, version, settings file).
void PrepararParser(QCommandLineParser &AParser);

// --help and --version print and end the process without a display: main calls this before
// making the widgets application, with the raw arguments. Does nothing for other lines.
void AtenderAjudaEVersao(int argc, char *argv[]);

// Reads the line (Qt's own options already taken by the application object) and checks the
// settings file it names: its folder is made when missing.
TORBLinhaComando LerLinhaComando(const QStringList &AArgumentos);
} // namespace ORBAplicativo
