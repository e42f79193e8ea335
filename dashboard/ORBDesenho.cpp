#include "ORBDesenho.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

QFont ORBFonteDesenho(int APixels, bool ANegrito) {
  QFont f(QStringLiteral("Roboto"));
  f.setPixelSize(std::max(1, APixels));
  f.setBold(ANegrito);
  return f;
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

// Gathers repaint requests and hands them to Qt at most once per frame. Lives as a child of
// the application, so it never outlives the event loop it uses.
class TQuadro : public QObject {
public:
  explicit TQuadro(QObject *AParent) : QObject(AParent) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Aplicar(); });
  }

  void Pedir(QWidget *AWidget) {
    auto it = FPendentes.find(AWidget);
    if (it == FPendentes.end())
      FPendentes.insert(AWidget, QPointer<QWidget>(AWidget));
    else if (it->isNull()) // a widget that was freed, and a new one at the same address
      *it = AWidget;
    if (!FTimer.isActive()) {
      const qint64 desde = FUltimo.isValid() ? FUltimo.elapsed() : Intervalo;
      FTimer.start(int(std::clamp<qint64>(Intervalo - desde, 0, Intervalo)));
    }
  }

private:
  void Aplicar() {
    FUltimo.restart();
    const auto pendentes = std::exchange(FPendentes, {});
    for (const QPointer<QWidget> &w : pendentes)
      if (w)
        w->update();
  }

  QTimer FTimer;
  QElapsedTimer FUltimo;
  QHash<QWidget *, QPointer<QWidget>> FPendentes;
};

TQuadro *Instancia() {
  static QPointer<TQuadro> LQuadro;
  if (!LQuadro && QCoreApplication::instance())
    LQuadro = new TQuadro(QCoreApplication::instance());
  return LQuadro;
}

} // namespace

void Redesenhar(QWidget *AWidget) {
  if (!AWidget)
    return;
  if (TQuadro *q = Instancia())
    q->Pedir(AWidget);
  else
    AWidget->update();
}

} // namespace ORBQuadro
