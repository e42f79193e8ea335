#pragma once
// Pieces of the SQL texts the client sends to the cloud's database: string literals, the
// date form of the inserts and the joining of a statement's lines.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ORBSql {
// AText between single quotes. The database reads a backslash as an escape inside a
// literal, so backslashes are doubled as well as quotes (and NUL written as \0): a note
// ending in "C:\" or holding quotes never changes the statement around it.
QString Literal(const QString &AText);
// "MM-dd-yyyy HH:mm:ss", the form the inserts hand to STR_TO_DATE, whatever the locale.
QString Data(const QDateTime &ADateTime);
// The lines joined with CR LF, with a CR LF after the last one.
QString Linhas(const QStringList &ALines);
// Every line break (CR LF, LF or CR) as CR LF.
QString QuebrasCRLF(const QString &AText);
} // namespace ORBSql
