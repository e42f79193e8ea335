#include "ORBHistoricoRequisicao.h"

#include "ORBTopicos.h"

#include <cmath>

namespace ORBHistoricoRequisicao {

namespace {
// Beyond these the bound would not be a four-digit year; they also keep the conversions to
// whole numbers defined.
constexpr double MaxDias = 3.7e6;
constexpr double MaxHoras = MaxDias * 24;

QString Resposta(const QString &AGuid) {
  return QStringLiteral("/IoT/") + AGuid;
}

// Only "<serial>" is replaced: a serial is text of the user's, not a template.
QString Topico(int AIndice, const QString &ASerial) {
  return ORBTopicos::TemplateRequisicao(AIndice).replace(QLatin1String("<serial>"), ASerial);
}

// The request when both bounds can be written.
std::optional<TORBRequisicao> Montar(int AIndice, const QString &ASerial, QStringList ACampos,
                                     const QString &AInicio, const QDateTime &AAgora) {
  const QString fim = FormatarLimite(AAgora);
  if (AInicio.isEmpty() || fim.isEmpty())
    return std::nullopt;
  ACampos << AInicio << fim;
  return TORBRequisicao{Topico(AIndice, ASerial), ACampos.join(QLatin1Char('|'))};
}

bool TipoValido(const QString &ATipoChart) {
  return ATipoChart == QLatin1String("B") || ATipoChart == QLatin1String("P");
}

// The bound format from wall-clock fields.
QString Campos(QDate AData, QTime AHora) {
  if (!AData.isValid() || !AHora.isValid() || AData.year() < 1 || AData.year() > 9999)
    return {};
  return QString::asprintf("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", AData.year(), AData.month(), AData.day(),
                           AHora.hour(), AHora.minute(), AHora.second(), AHora.msec());
}

// ADias calendar days before A at the same wall-clock time. Only the date moves: no change of
// the clocks in between shifts the time of day, and no time-zone rule is asked (a time the
// clocks skipped that day is written as the calendar gives it).
QString DiasAntes(const QDateTime &A, qint64 ADias) {
  return A.isValid() ? Campos(A.date().addDays(-ADias), A.time()) : QString();
}
} // namespace

QString FormatarLimite(const QDateTime &A) {
  return A.isValid() ? Campos(A.date(), A.time()) : QString();
}

std::optional<TORBRequisicao> Alarme(const QString &ASerial, double AHora, const QString &AGuid,
                                     const QDateTime &AAgora) {
  const QString inicio = AHora == 24 ? DiasAntes(AAgora, 1) : DataZero;
  return Montar(ORBTopicos::trGetAlarme, ASerial, {Resposta(AGuid)}, inicio, AAgora);
}

std::optional<TORBRequisicao> Resumo(const QString &ASerial, const QString &ATag, const QString &AGuid,
                                     const QDateTime &AAgora) {
  return Montar(ORBTopicos::trGetResumo, ASerial, {Resposta(AGuid), ATag},
                FormatarLimite(AAgora.addSecs(-3600)), AAgora);
}

std::optional<TORBRequisicao> ProgramasHora(const QString &ASerial, const QString &ATag, const QString &AGuid,
                                            const QDateTime &AAgora) {
  return Montar(ORBTopicos::trGetPrograma, ASerial, {Resposta(AGuid), ATag},
                FormatarLimite(AAgora.addSecs(-3600)), AAgora);
}

std::optional<TORBRequisicao> ConsolidadoHora(const QString &ASerial, double AHora, const QString &ATag,
                                              const QString &ATipoChart, const QString &AGuid,
                                              const QDateTime &AAgora) {
  if (!TipoValido(ATipoChart) || std::isnan(AHora) || AHora < -MaxHoras)
    return std::nullopt;
  QString inicio;
  if (AHora < 24)
    inicio = FormatarLimite(AAgora.addSecs(-std::llround(AHora) * 3600));
  else if (AHora == 24)
    inicio = DiasAntes(AAgora, 1);
  else
    inicio = DataZero;
  return Montar(ORBTopicos::trGetConsolidado, ASerial,
                {QStringLiteral("H"), ATipoChart, Resposta(AGuid), ATag}, inicio, AAgora);
}

std::optional<TORBRequisicao> ConsolidadoDia(const QString &ASerial, double ADia, const QString &ATag,
                                             const QString &ATipoChart, const QString &AGuid,
                                             const QDateTime &AAgora) {
  if (!TipoValido(ATipoChart) || !std::isfinite(ADia) || std::fabs(ADia) > MaxDias)
    return std::nullopt;
  // The fraction of a day is elapsed time, the whole days are calendar days.
  const double inteiros = std::trunc(ADia);
  const qint64 fracao = std::llround((ADia - inteiros) * 86400000.0);
  return Montar(ORBTopicos::trGetConsolidado, ASerial,
                {QStringLiteral("D"), ATipoChart, Resposta(AGuid), ATag},
                DiasAntes(AAgora.addMSecs(-fracao), qint64(inteiros)), AAgora);
}

std::optional<TORBRequisicao> ConsolidadoHoje(const QString &ASerial, const QString &ATag,
                                              const QString &ATipoChart, const QString &AGuid,
                                              const QDateTime &AAgora) {
  if (!TipoValido(ATipoChart) || !AAgora.isValid())
    return std::nullopt;
  return Montar(ORBTopicos::trGetConsolidado, ASerial,
                {QStringLiteral("H"), ATipoChart, Resposta(AGuid), ATag}, Campos(AAgora.date(), QTime(0, 0)),
                AAgora);
}

} // namespace ORBHistoricoRequisicao
