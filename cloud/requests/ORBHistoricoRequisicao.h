#pragma once
// The history requests of a machine: request topic and payload, built from one reading of
// the local wall clock. Pure functions, so that a pinned clock tests every bound.
//
// Bounds are the local wall-clock time written "yyyy-MM-ddTHH:mm:ss.zzzZ" (the Z is part of
// the format the cloud reads, not a time zone). Hours are elapsed time (one hour before
// 01:30 on the night the clocks go forward is 23:30), days are calendar days (seven days
// before 14:00 is 14:00, whatever happened to the clocks in between).
#include <QDateTime>
#include <QString>
#include <optional>

// One request: publish APayload on ATopico.
struct TORBRequisicao {
  QString Topico;
  QString Payload;
};

namespace ORBHistoricoRequisicao {

// The start of an unbounded window: 30 December 1899, 00:00:00.000.
inline const QString DataZero = QStringLiteral("1899-12-30T00:00:00.000Z");

// The wall-clock fields of A in the bound format; empty for an invalid or out-of-range time.
QString FormatarLimite(const QDateTime &A);

// "/IoT/<serial>/GETALARME": reply, start, end. Start one day back when AHora is exactly 24,
// else unbounded.
std::optional<TORBRequisicao> Alarme(const QString &ASerial, double AHora, const QString &AGuid,
                                     const QDateTime &AAgora);
// "/IoT/<serial>/GETRESUMO": reply, tag, start, end over the last hour.
std::optional<TORBRequisicao> Resumo(const QString &ASerial, const QString &ATag, const QString &AGuid,
                                     const QDateTime &AAgora);
// "/IoT/<serial>/GETPROGRAMA": reply, tag, start, end over the last hour.
std::optional<TORBRequisicao> ProgramasHora(const QString &ASerial, const QString &ATag, const QString &AGuid,
                                            const QDateTime &AAgora);
// "/IoT/<serial>/GETCONSOLIDADO": "H", chart kind, reply, tag, start, end. AHora below 24:
// that many hours back (rounded to whole hours); exactly 24: one day back; above: unbounded.
std::optional<TORBRequisicao> ConsolidadoHora(const QString &ASerial, double AHora, const QString &ATag,
                                              const QString &ATipoChart, const QString &AGuid,
                                              const QDateTime &AAgora);
// "/IoT/<serial>/GETCONSOLIDADO": "D", chart kind, reply, tag, start, end; ADia days back
// (whole days on the calendar, a fraction as elapsed time).
std::optional<TORBRequisicao> ConsolidadoDia(const QString &ASerial, double ADia, const QString &ATag,
                                             const QString &ATipoChart, const QString &AGuid,
                                             const QDateTime &AAgora);

// "/IoT/<serial>/GETCONSOLIDADO": "H", chart kind, reply, tag, start, end, from AAgora's local
// midnight (00:00:00.000 of its date) to AAgora: the shares of today so far.
std::optional<TORBRequisicao> ConsolidadoHoje(const QString &ASerial, const QString &ATag,
                                              const QString &ATipoChart, const QString &AGuid,
                                              const QDateTime &AAgora);

} // namespace ORBHistoricoRequisicao
