#pragma once
// What the dashboard widgets share: sizes, the font, number display and the frame pacing of
// repaints.
#include <QFont>
#include <QLocale>
#include <QString>

class QPainter;
class QRect;
class QWidget;

inline constexpr int AlturaLinhaGrupo = 35;          // one row of a group
inline constexpr int AlturaGrupoPotenciometro = 140; // one row of dials

// "Roboto" (installed with the product) at a pixel size; the default family when missing.
QFont ORBFonteDesenho(int APixels, bool ANegrito = false);

// One line of text in ARect with the painter's font and pen, cut with an ellipsis where it
// does not fit ("trimmed per character").
void ORBDesenharTexto(QPainter &APainter, const QRect &ARect, int AAlinhamento, const QString &ATexto);

// A number as the patterns "0", "00", "00.00" show it: at least AInteiros integer digits,
// exactly ADecimais decimals with the locale's decimal mark, no thousands separator, rounded
// half away from zero on the decimal digits (12.5 -> 13, 1.005 -> 1.01). No "-0".
QString ORBFormatarNumero(double AValor, int AInteiros, int ADecimais, const QLocale &ALocale = QLocale());

namespace ORBQuadro {
// Length of one frame.
inline constexpr int Intervalo = 16;
// Paces the paint passes of AWidget's window to one per frame: Qt paints every widget that
// called update() in one pass, and a pass asked for within a frame (16 ms) of the last pass's
// start waits for the frame's end. Idempotent; the pacing lives as long as the window.
void Ritmar(QWidget *AWidget);
// Paint passes the window of AWidget has run under the pacing (0 when it is not paced), and
// when the last one started (nanoseconds on RelogioNs's monotonic clock). For benchmarks.
quint64 Passes(const QWidget *AWidget);
qint64 InicioUltimoPasso(const QWidget *AWidget);
qint64 RelogioNs();
} // namespace ORBQuadro
