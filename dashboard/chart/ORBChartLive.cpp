/*
 * Keeps a deque of timestamped points and draws the last window of them. ValueAdd and FromString
 * append a point stamped by both clocks and call Expirar. The one-second timer calls Expirar again
 * and repaints while points remain, so old points expire even when no data arrives. The monotonic
 * clock alone places points and decides their expiry; the wall clock only stamps them and labels
 * the axis. Both clocks can be swapped through SetRelogios.
 */
#include "ORBChartLive.h"

#include "ORBChartDesenho.h"
#include "ORBPalette.h"
#include "ORBValores.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {
constexpr int KTick = 1000; // ms between expiry checks of an idle chart
constexpr qreal KMargem = 4;
constexpr qreal KBarraMaxima = 16; // widest bar of a sparse chart
const QString KFormatoHora = QStringLiteral("hh:mm:ss");

// One QElapsedTimer is started the first time any chart asks, so every chart shares the same zero;
// the lambda runs only once.
qint64 Monotonico() {
  static const QElapsedTimer relogio = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return relogio.elapsed();
}
} // namespace

// The timer has this chart as its QObject parent, which deletes it, so the destructor needs
// nothing of its own.
TChartLive::TChartLive(bool AEscuro, QWidget *AParent)
    : TChartBase(AEscuro, AParent), FTimer(new QTimer(this)), FMonotonico(&Monotonico),
      FParede(&QDateTime::currentMSecsSinceEpoch) {
  FTimer->setInterval(KTick);
  connect(FTimer, &QTimer::timeout, this, &TChartLive::FTimerTimer);
  FTimer->start();
}

TChartLive::~TChartLive() = default;

void TChartLive::SetChartType(TChartType AType) {
  // Any enumerator that comes after tgArea in the enum's order is rejected.
  if (AType > TChartType::tgArea)
    return; // not a style: keep the current one
  FChartType = AType;
  update();
}

void TChartLive::SetDiscardInterval(int ASegundos) {
  FDiscardInterval = qMax(0, ASegundos);
  // Expires at once, so a shorter window takes effect without waiting for a new point or a tick.
  Expirar();
  update();
}

void TChartLive::ValueAdd(double AValue, const QString &ATitle) {
  FPontos.push_back({FMonotonico(), FParede(), AValue, ATitle});
  Expirar();
  update();
}

void TChartLive::FromString(const QString &AValue) {
  const qint64 agora = FParede();
  QString titulo = QDateTime::fromMSecsSinceEpoch(agora).toString(KFormatoHora);
  if (!FPontos.empty() && FPontos.back().Title == titulo)
    titulo = FPontos.back().Title; // share the text of the same second: many points, one string
  ValueAdd(ORBValores::LerValor(AValue), titulo);
}

bool TChartLive::Expirar() {
  // Points arrive in monotonic order, so the expired ones are at the front.
  const qint64 limite = FMonotonico() - qint64(FDiscardInterval) * 1000;
  bool removeu = false;
  while (!FPontos.empty() && FPontos.front().Monotonico < limite) {
    FPontos.pop_front();
    removeu = true;
  }
  if (FPontos.empty())
    std::deque<TLineValue>().swap(FPontos); // give the memory of a burst back
  return removeu;
}

void TChartLive::Limpar() {
  std::deque<TLineValue>().swap(FPontos);
  update();
}

QString TChartLive::GetSubTitle() const {
  if (!Escuro())
    return QCoreApplication::translate("ORBChart", "Last %1 s").arg(FDiscardInterval);
  // In the dark form, 3725 s reads 01:02:05.
  const int s = FDiscardInterval;
  return QCoreApplication::translate("ORBChart", "Last %1")
      .arg(QStringLiteral("%1:%2:%3")
               .arg(s / 3600, 2, 10, QLatin1Char('0'))
               .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(s % 60, 2, 10, QLatin1Char('0')));
}

void TChartLive::SetRelogios(std::function<qint64()> AMonotonico, std::function<qint64()> AParede) {
  FMonotonico = std::move(AMonotonico);
  FParede = std::move(AParede);
}

void TChartLive::FTimerTimer() {
  try {
    // The time axis ends at "now": an idle chart moves on and lets its points go.
    Expirar();
    if (!FPontos.empty())
      update();
  } catch (...) { // nothing may leave a timer; the next tick tries again
  }
}

void TChartLive::Pintar(QPainter &APainter, const QRectF &ARect) const {
  using namespace ORBChartDesenho;
  const qint64 agora = FMonotonico();
  // The window is at least one second, so a 0 s window still spans an axis and tempo never divides
  // by zero.
  const qint64 janela = qMax<qint64>(1000, qint64(FDiscardInterval) * 1000);
  const qint64 inicio = agora - janela;
  double menor = qInf(), maior = -qInf();
  qsizetype visiveis = 0;
  for (const TLineValue &p : FPontos)
    if (p.Monotonico >= inicio && std::isfinite(p.Value)) {
      menor = qMin(menor, p.Value);
      maior = qMax(maior, p.Value);
      ++visiveis;
    }
  if (visiveis == 0)
    return;
  const bool linha = FChartType == TChartType::tgLinha;
  const bool deitada = FChartType == TChartType::tgBarraHorizontal;
  if (!linha) { // bars and areas grow from 0
    menor = qMin(menor, 0.0);
    maior = qMax(maior, 0.0);
  }
  const TEixos eixos(ARect.adjusted(KMargem, KMargem, -KMargem, -KMargem), menor, maior, deitada,
                     QStringLiteral("00:00:00"), Idioma());
  const QRectF &area = eixos.Area();
  // Time runs left to right, or bottom to top for horizontal bars; labels in wall time.
  const auto tempo = [&](qint64 AMono) -> qreal {
    // This is the point's share of the window: with a 60000 ms window, a point 15000 ms old gives
    // f = 0.75.
    const double f = double(AMono - inicio) / double(janela);
    return deitada ? area.bottom() - f * area.height() : area.left() + f * area.width();
  };
  const qint64 parede = FParede();
  const int offset = QDateTime::fromMSecsSinceEpoch(parede).offsetFromUtc();
  QList<TRotulo> rotulos;
  // Ticks are chosen in wall time over the window ending now, then moved onto the monotonic axis
  // by t.Ms - parede + agora. A shifted wall clock therefore moves only the labels, not the
  // points.
  for (const TTick &t : TicksTempo(parede - janela, parede, eixos.CabemRotulos(), offset, KFormatoHora))
    rotulos.append({tempo(t.Ms - parede + agora), t.Texto});
  eixos.Pintar(APainter, rotulos, CorEixo(TORBCor::ChartEixo),
               ORBCor(TORBCor::ChartGrade, Escuro()));

  APainter.save();
  APainter.setClipRect(area.adjusted(-1, -1, 1, 1));
  const QColor cor = QColor::fromRgba(ORBCor(TORBCor::ChartLinha, Escuro()));
  if (linha || FChartType == TChartType::tgArea) {
    TReducao reducao;
    for (const TLineValue &p : FPontos)
      if (p.Monotonico >= inicio && std::isfinite(p.Value))
        reducao.Adicionar(QPointF(tempo(p.Monotonico), eixos.Posicao(p.Value)));
    const QList<TColuna> colunas = reducao.Concluir();
    if (!linha) {
      APainter.setPen(Qt::NoPen);
      APainter.setBrush(QColor::fromRgba(ORBCor(TORBCor::ChartArea, Escuro())));
      APainter.drawPolygon(Envoltoria(colunas, eixos.Posicao(0)));
    }
    PintarTraco(APainter, colunas, cor, 2);
  } else {
    // Bars from 0, one per point while they have room, else one per pixel column (or row)
    // reaching the column's lowest and highest value.
    const qreal comprimento = deitada ? area.height() : area.width();
    // Bar thickness is 70 % of each visible point's share of the length, bounded to 1..16: 600 px
    // and 20 points give 21, cut to 16; 1000 points give 0.42, raised to 1.
    const qreal largura = qBound<qreal>(1, comprimento / double(visiveis) * 0.7, KBarraMaxima);
    APainter.setPen(Qt::NoPen);
    const auto barra = [&](qreal APos, double AMenor, double AMaior) {
      // Each bar spans from 0 to the column's extreme value, so a column wholly above 0 still
      // starts at the zero line.
      const qreal a = eixos.Posicao(qMin(AMenor, 0.0)), b = eixos.Posicao(qMax(AMaior, 0.0));
      if (deitada)
        APainter.fillRect(
            QRectF(QPointF(qMin(a, b), APos - largura / 2), QPointF(qMax(a, b), APos + largura / 2)), cor);
      else
        APainter.fillRect(
            QRectF(QPointF(APos - largura / 2, qMin(a, b)), QPointF(APos + largura / 2, qMax(a, b))), cor);
    };
    bool aberta = false;
    qint64 coluna = 0;
    qreal pos = 0;
    double cMenor = 0, cMaior = 0;
    for (const TLineValue &p : FPontos) {
      if (p.Monotonico < inicio || !std::isfinite(p.Value))
        continue;
      const qreal q = tempo(p.Monotonico);
      // Points that fall in the same bar-width slot share one bar; the clamp keeps the value
      // within range for the conversion to qint64.
      const qint64 c = static_cast<qint64>(qBound(-1e6, std::floor(q / largura), 1e6));
      // Points are in time order, so a slot's points arrive one after another and a single open
      // bar at a time is enough.
      if (aberta && c == coluna) {
        cMenor = qMin(cMenor, p.Value);
        cMaior = qMax(cMaior, p.Value);
        continue;
      }
      if (aberta)
        barra(pos, cMenor, cMaior);
      aberta = true;
      coluna = c;
      // The bar is drawn at the position of its slot's first point.
      pos = q;
      cMenor = cMaior = p.Value;
    }
    if (aberta)
      barra(pos, cMenor, cMaior);
  }
  APainter.restore();
}
