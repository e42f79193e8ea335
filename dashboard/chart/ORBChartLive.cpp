#include "ORBChartLive.h"

#include "ORBValores.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

TChartLive::TChartLive(bool AEscuro, QWidget *AParent)
    : TChartBase(AEscuro, AParent), FTimer(new QTimer(this)) {
  FMonotonico = [] {
    static QElapsedTimer relogio = [] {
      QElapsedTimer t;
      t.start();
      return t;
    }();
    return relogio.elapsed();
  };
  FParede = [] { return QDateTime::currentMSecsSinceEpoch(); };
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, &TChartLive::FTimerTimer);
  FTimer->start();
}

TChartLive::~TChartLive() = default;

void TChartLive::SetChartType(TChartType AType) {
  if (AType > TChartType::tgArea)
    return;
  FChartType = AType;
  update();
}

void TChartLive::SetDiscardInterval(int ASegundos) {
  FDiscardInterval = ASegundos > 0 ? ASegundos : 0;
  update();
}

void TChartLive::ValueAdd(double AValue, const QString &ATitle) {
  FPontos.push_back({FMonotonico(), FParede(), AValue, ATitle});
  Expirar();
  update();
}

void TChartLive::FromString(const QString &AValue) {
  ValueAdd(ORBValores::LerValor(AValue),
           QDateTime::fromMSecsSinceEpoch(FParede()).toString(QStringLiteral("hh:mm:ss")));
}

bool TChartLive::Expirar() {
  return false;
}

void TChartLive::Limpar() {
  FPontos.clear();
  update();
}

QString TChartLive::GetSubTitle() const {
  return {};
}

void TChartLive::SetRelogios(std::function<qint64()> AMonotonico, std::function<qint64()> AParede) {
  FMonotonico = std::move(AMonotonico);
  FParede = std::move(AParede);
}

void TChartLive::FTimerTimer() {}

void TChartLive::Pintar(QPainter &, const QRectF &) const {}
