#include "ORBChartTexto.h"

#include <QTimeZone>

namespace ORBChartTexto {

namespace {

// Splits the frame, reads the period and hands every entry's parts to AEntrada. Nothing is
// returned unless the whole text was read.
template <typename T, typename F>
std::optional<TChartTexto<T>> Ler(const QString &ATexto, QString *AErro, F AEntrada) {
  const QStringList campos = ATexto.split(QLatin1Char('|'));
  TChartTexto<T> r;
  if (campos.size() < 2)
    return r; // no period: an empty chart, the period stays as it was
  TPeriodo p{LerDataIso(campos[0]), LerDataIso(campos[1])};
  if (!p.DataIni.isValid() || !p.DataFim.isValid()) {
    if (AErro)
      *AErro = QStringLiteral("not an ISO 8601 date-time: \"%1\"")
                   .arg((p.DataIni.isValid() ? campos[1] : campos[0]).left(40));
    return std::nullopt;
  }
  r.Periodo = p;
  r.Valores.reserve(campos.size() - 2);
  for (qsizetype i = 2; i < campos.size(); ++i)
    AEntrada(campos[i].split(QLatin1Char(';')), r.Valores);
  return r;
}

} // namespace

QDateTime LerDataIso(const QString &ATexto) {
  QDateTime d = QDateTime::fromString(ATexto.trimmed(), Qt::ISODateWithMs);
  if (d.isValid() && d.timeSpec() == Qt::LocalTime)      // no offset written: read as UTC, never
    d = QDateTime(d.date(), d.time(), QTimeZone::utc()); // as the user's zone
  return d;
}

std::optional<TChartTexto<TChartPizzaValue>> LerPizza(const QString &ATexto, QString *AErro) {
  return Ler<TChartPizzaValue>(ATexto, AErro, [](const QStringList &AP, QList<TChartPizzaValue> &AV) {
    if (AP.size() >= 2)
      AV.append({AP[0], ORBValores::LerValor(AP[1]), 0});
  });
}

std::optional<TChartTexto<TChartBarValue>> LerBarras(const QString &ATexto, QString *AErro) {
  return Ler<TChartBarValue>(ATexto, AErro, [](const QStringList &AP, QList<TChartBarValue> &AV) {
    if (AP.size() < 3)
      return;
    static const QString nomes[] = {QStringLiteral("ACTIVE"), QStringLiteral("STOP"),
                                    QStringLiteral("POWER OFF")};
    for (int i = 0; i < 3; ++i)
      AV.append({nomes[i], AP[0], i + 1 < AP.size() ? ORBValores::LerValor(AP[i + 1]) : 0.0, 0});
  });
}

std::optional<TChartTexto<TChartLineValue>> LerLinha(const QString &ATexto, QString *AErro) {
  return Ler<TChartLineValue>(ATexto, AErro, [](const QStringList &AP, QList<TChartLineValue> &AV) {
    if (AP.size() >= 2)
      AV.append({AP[0], ORBValores::LerValor(AP[1])});
  });
}

} // namespace ORBChartTexto
