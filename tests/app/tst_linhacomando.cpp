// The program's command line, run as users run it: help and version without a display, the
// errors, and a start on a settings file of its own that leaves the usual ones alone.
#include "ORBAplicativo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Each test runs the built program at ORBIOT_PATH as a child process; FDir holds the private home
// and a plain folder, both made in initTestCase before any run.
class TstLinhaComando : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;

  // A process environment with a private home; no display unless AOffscreen.
  QProcessEnvironment Ambiente(bool AOffscreen) const {
    // Display variables are removed so the help and version rows prove they need no display, and
    // XDG_CONFIG_HOME is removed so the user's settings path falls under the private HOME below.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"})
      e.remove(QString::fromLatin1(v));
    // With this home, a user settings file would appear at home/.config/orbiot/orbiot.ini, which
    // ArquivoDeConfiguracao checks stays absent.
    e.insert(QStringLiteral("HOME"), FDir.filePath(QStringLiteral("home")));
    if (AOffscreen)
      e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return e;
  }

private slots:
  void initTestCase() {
    QVERIFY(FDir.isValid());
    QVERIFY(QDir().mkpath(FDir.filePath(QStringLiteral("home"))));
    // "pasta" is an existing folder handed to --settings to get the "is not a file" error.
    QVERIFY(QDir().mkpath(FDir.filePath(QStringLiteral("pasta"))));
  }

  void Linha_data() {
    QTest::addColumn<QStringList>("Argumentos");
    QTest::addColumn<bool>("Offscreen");
    QTest::addColumn<int>("Saida");
    QTest::addColumn<QString>("Texto"); // expected in stdout (exit 0) or stderr
    // Version rows expect the whole stdout, including the trailing newline; that newline is what
    // makes Linha compare exactly rather than search.
    const QString LVersao = QStringLiteral("orbiot ") + ORBAplicativo::VersaoExibida() + '\n';
    QTest::newRow("--version, no display") << QStringList{"--version"} << false << 0 << LVersao;
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << LVersao;
    // A Qt option placed before --version must not stop the version from printing.
    QTest::newRow("version with a Qt option")
        << QStringList{"-platform", "offscreen", "--version"} << false << 0 << LVersao;
    QTest::newRow("--help, no display") << QStringList{"--help"} << false << 0 << "-s, --settings <file>";
    QTest::newRow("-h lists version") << QStringList{"-h"} << false << 0 << "-v, --version";
    // Error rows run offscreen, expect exit code 1, and look for the text in stderr.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 1 << "Unknown option 'bogus'";
    QTest::newRow("stray argument") << QStringList{"extra"} << true << 1 << "Unexpected argument 'extra'";
    QTest::newRow("settings without a file") << QStringList{"--settings"} << true << 1 << "Missing value";
    QTest::newRow("settings is a folder")
        << QStringList{"--settings", FDir.filePath("pasta")} << true << 1 << "is not a file";
    // No file can be created under /proc/self, so the program must refuse this path.
    QTest::newRow("settings folder not writable")
        << QStringList{"-s", "/proc/self/orbiot.ini"} << true << 1 << "cannot be written";
  }
  void Linha() {
    QFETCH(QStringList, Argumentos);
    QFETCH(bool, Offscreen);
    QFETCH(int, Saida);
    QFETCH(QString, Texto);
    QProcess p;
    p.setProcessEnvironment(Ambiente(Offscreen));
    p.start(QStringLiteral(ORBIOT_PATH), Argumentos);
    // A program that hangs past 30 seconds fails the row instead of blocking the suite.
    QVERIFY(p.waitForFinished(30000));
    const QString LOut = QString::fromUtf8(p.readAllStandardOutput());
    const QString LErr = QString::fromUtf8(p.readAllStandardError());
    // A crash is ruled out first; the exit-code check then prints both streams if it fails.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == Saida, qPrintable(LOut + LErr));
    // An expected text ending in a newline is compared exactly; any other text only has to occur
    // in stdout when the exit is 0, or in stderr otherwise.
    if (Saida == 0 && Texto.endsWith('\n'))
      QCOMPARE(LOut, Texto);
    else
      QVERIFY2((Saida == 0 ? LOut : LErr).contains(Texto), qPrintable(LOut + LErr));
  }

  // --settings: the program starts on that file (made with its folder) and writes nothing to
  // the file beside the executable or the user's one.
  void ArquivoDeConfiguracao() {
    // Neither "nova" nor "pasta" exists under FDir, so the program has to create both folders.
    const QString LIni = FDir.filePath(QStringLiteral("nova/pasta/teste.ini"));
    // The existence and modification time of the orbiot.ini beside the executable are noted so its
    // state after the run can be compared.
    const QFileInfo LAoLado(QFileInfo(QStringLiteral(ORBIOT_PATH)).path() + QStringLiteral("/orbiot.ini"));
    const bool LExistia = LAoLado.exists();
    const QDateTime LAntes = LExistia ? LAoLado.lastModified() : QDateTime();
    const QString LUsuario = FDir.filePath(QStringLiteral("home/.config/orbiot/orbiot.ini"));

    QProcess p;
    p.setProcessEnvironment(Ambiente(true));
    p.start(QStringLiteral(ORBIOT_PATH), {QStringLiteral("--settings"), LIni});
    // The program keeps running with its window, so only the start is awaited and its output file
    // is polled.
    QVERIFY(p.waitForStarted());
    // The first start's keys show that the window opened this file.
    const bool LEscrito = QTest::qWaitFor(
        [&] {
          return QSettings(LIni, QSettings::IniFormat).value(QStringLiteral("connection/Type")).toString() ==
                 QStringLiteral("0");
        },
        20000);
    // The state is read before the kill, so a program that wrote the file and then exited still
    // fails.
    const bool LVivo = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished();
    QVERIFY2(LEscrito, qPrintable(QString::fromUtf8(p.readAllStandardError())));
    QVERIFY(LVivo);
    QCOMPARE(QSettings(LIni, QSettings::IniFormat).value(QStringLiteral("Settings/Theme")).toString(),
             QStringLiteral("True"));
    QVERIFY(!QFileInfo::exists(LUsuario));
    QFileInfo LDepois(LAoLado.filePath());
    QCOMPARE(LDepois.exists(), LExistia);
    if (LExistia)
      QCOMPARE(LDepois.lastModified(), LAntes);
  }
};

// The test process itself needs no display; only the child processes are given one, the offscreen
// platform.
QTEST_GUILESS_MAIN(TstLinhaComando)
#include "tst_linhacomando.moc"
