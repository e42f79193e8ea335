#include "ORBDesenho.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

QFont ORBFonteDesenho(int APixels, bool ANegrito) {
  // Made once per size: widgets ask for their fonts on every paint.
  static QHash<int, QFont> LFontes;
  const int chave = std::max(1, APixels) * 2 + (ANegrito ? 1 : 0);
  auto it = LFontes.find(chave);
  if (it == LFontes.end()) {
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(std::max(1, APixels));
    f.setBold(ANegrito);
    it = LFontes.insert(chave, f);
  }
  return *it;
}

void ORBDesenharTexto(QPainter &APainter, const QRect &ARect, int AAlinhamento, const QString &ATexto) {
  if (ARect.width() <= 0 || ATexto.isEmpty())
    return;
  const QString linha = APainter.fontMetrics().elidedText(ATexto, Qt::ElideRight, ARect.width());
  APainter.drawText(ARect, AAlinhamento | Qt::TextSingleLine, linha);
}

QString ORBFormatarNumero(double AValor, int AInteiros, int ADecimais, const QLocale &ALocale) {
  if (!std::isfinite(AValor))
    AValor = 0;
  // Round on the shortest decimal text of the value, so "1.005" rounds as it is written.
  const QString texto = QString::number(std::fabs(AValor), 'f', QLocale::FloatingPointShortest);
  const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
  QString inteiros = ponto < 0 ? texto : texto.left(ponto);
  QString decimais = ponto < 0 ? QString() : texto.mid(ponto + 1);
  bool subir = false;
  if (decimais.size() > ADecimais) {
    subir = decimais[ADecimais] >= QLatin1Char('5');
    decimais.truncate(ADecimais);
  }
  decimais = decimais.leftJustified(ADecimais, QLatin1Char('0'));
  if (subir) {
    QString digitos = inteiros + decimais;
    qsizetype i = digitos.size() - 1;
    for (; i >= 0; --i) {
      if (digitos[i] == QLatin1Char('9')) {
        digitos[i] = QLatin1Char('0');
      } else {
        digitos[i] = QChar(digitos[i].unicode() + 1);
        break;
      }
    }
    if (i < 0)
      digitos.prepend(QLatin1Char('1'));
    inteiros = digitos.left(digitos.size() - ADecimais);
    decimais = digitos.right(ADecimais);
  }
  while (inteiros.size() > 1 && inteiros.front() == QLatin1Char('0'))
    inteiros.remove(0, 1);
  inteiros = inteiros.rightJustified(std::max(AInteiros, 1), QLatin1Char('0'));
  QString r = inteiros;
  if (ADecimais > 0)
    r += ALocale.decimalPoint() + decimais;
  const bool zero =
      std::all_of(r.cbegin(), r.cend(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
  if (AValor < 0 && !zero)
    r.prepend(ALocale.negativeSign());
  return r;
}

namespace ORBQuadro {
namespace {

const char *const KNome = "ORBQuadro";

const QElapsedTimer &Origem() {
  static const QElapsedTimer LOrigem = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return LOrigem;
}

// Sits on a top-level window and lets its UpdateRequest (the event that makes Qt paint every
// dirty widget of the window) through at most once per frame; one that comes sooner is held
// and sent at the frame's end, with everything that became dirty meanwhile.
class TQuadro : public QObject {
public:
  explicit TQuadro(QWidget *AJanela) : QObject(AJanela), FJanela(AJanela) {
    setObjectName(QLatin1String(KNome));
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire a frame's twentieth early
    connect(&FTimer, &QTimer::timeout, this, [this] { Liberar(); });
    AJanela->installEventFilter(this);
  }
  quint64 Passes() const { return FPasses; }
  qint64 InicioNs() const { return FInicioNs; }

protected:
  bool eventFilter(QObject *AObj, QEvent *AEvent) override {
    if (AObj != FJanela || AEvent->type() != QEvent::UpdateRequest || FLiberando)
      return false;
    // Frames are counted from pass start to pass start, as a display's are: a value waits at
    // most one frame for its paint.
    if (FUltimo.isValid() && FUltimo.elapsed() < Intervalo) {
      if (!FTimer.isActive())
        FTimer.start(int(Intervalo - FUltimo.elapsed()));
    } else {
      Liberar();
    }
    return true; // Qt asks again only after a pass, and Liberar makes that pass
  }

private:
  void Liberar() {
    FTimer.stop();
    FUltimo.start();
    FInicioNs = Origem().nsecsElapsed();
    ++FPasses;
    FLiberando = true;
    try {
      QEvent e(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(FJanela, &e);
    } catch (...) { // nothing may leave an event filter or a timer; the next frame paints again
    }
    FLiberando = false;
  }

  QWidget *FJanela;
  QTimer FTimer;
  QElapsedTimer FUltimo;
  quint64 FPasses = 0;
  qint64 FInicioNs = 0;
  bool FLiberando = false;
};

TQuadro *Quadro(const QWidget *AWidget) {
  const QWidget *janela = AWidget ? AWidget->window() : nullptr;
  return janela ? janela->findChild<TQuadro *>(QLatin1String(KNome), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void Ritmar(QWidget *AWidget) {
  if (AWidget && !Quadro(AWidget))
    new TQuadro(AWidget->window());
}

quint64 Passes(const QWidget *AWidget) {
  const TQuadro *q = Quadro(AWidget);
  return q ? q->Passes() : 0;
}

qint64 RelogioNs() {
  return Origem().nsecsElapsed();
}

qint64 InicioUltimoPasso(const QWidget *AWidget) {
  const TQuadro *q = Quadro(AWidget);
  return q ? q->InicioNs() : 0;
}

} // namespace ORBQuadro
