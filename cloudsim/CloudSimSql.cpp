/*
 * Runs the text of each query message on a MariaDB server through the C client API and turns the
 * outcome into reply text. CloudSimFillTable maps each result column's MySQL metadata to a
 * TORBColumn type. It then reads the rows into a TORBMemTable, which TORBFDTransport serializes.
 * Open splits the spec and calls Connect. Answer decodes, runs, fills and drains, and wraps every
 * failure in a "[FireDAC][Phys][MySQL]" message. SeedMachine calls the schema's SeedMachine
 * procedure, and every path drains pending results so the connection stays ready for the next
 * statement.
 */
#include "CloudSimSql.h"

#include "ORBErrors.h"
#include "ORBFunctions.h"
#include "ORBMemTable.h"

#include <QDateTime>
#include <QStringDecoder>
#include <memory>
#include <mysql.h>

namespace {
// The prefix makes simulator errors read like the data layer's own error messages.
QString FireDacError(const QString &AMessage) {
  return QStringLiteral("[FireDAC][Phys][MySQL] ") + AMessage;
}

QString DbError(MYSQL *ADb) {
  return QString::fromUtf8(mysql_error(ADb));
}

// Character set number 63 is the server's binary set. It separates BLOB from TEXT and
// BINARY/VARBINARY from CHAR/VARCHAR.
bool IsBinary(const MYSQL_FIELD &AField) {
  return AField.charsetnr == 63;
}

// The table column for a result column, as the cloud's data layer types it.
TORBColumn ColumnFor(const MYSQL_FIELD &F) {
  TORBColumn C;
  C.Name = QString::fromUtf8(F.name, int(F.name_length));
  // An unsigned LONG can reach 4294967295, which does not fit Int32, so it widens to Int64. An
  // unsigned LONGLONG becomes UInt64.
  const bool Unsigned = (F.flags & UNSIGNED_FLAG) != 0;
  switch (F.type) {
  case MYSQL_TYPE_TINY:
  case MYSQL_TYPE_SHORT:
  case MYSQL_TYPE_INT24:
  case MYSQL_TYPE_YEAR: C.DataType = TORBDataType::Int32; break;
  case MYSQL_TYPE_LONG: C.DataType = Unsigned ? TORBDataType::Int64 : TORBDataType::Int32; break;
  case MYSQL_TYPE_LONGLONG: C.DataType = Unsigned ? TORBDataType::UInt64 : TORBDataType::Int64; break;
  case MYSQL_TYPE_BIT: C.DataType = TORBDataType::Int64; break;
  case MYSQL_TYPE_FLOAT:
  case MYSQL_TYPE_DOUBLE: C.DataType = TORBDataType::Double; break;
  case MYSQL_TYPE_DECIMAL:
  case MYSQL_TYPE_NEWDECIMAL:
    C.DataType = TORBDataType::FmtBCD;
    C.Scale = int(F.decimals);
    // The display length counts the sign and the decimal point.
    C.Precision = qBound(1, int(F.length) - (F.decimals > 0 ? 1 : 0) - (Unsigned ? 0 : 1), 64);
    break;
  case MYSQL_TYPE_DATE:
  case MYSQL_TYPE_NEWDATE: C.DataType = TORBDataType::Date; break;
  case MYSQL_TYPE_TIME: C.DataType = TORBDataType::Time; break;
  case MYSQL_TYPE_DATETIME:
  case MYSQL_TYPE_TIMESTAMP: C.DataType = TORBDataType::DateTime; break;
  case MYSQL_TYPE_TINY_BLOB:
  case MYSQL_TYPE_MEDIUM_BLOB:
  case MYSQL_TYPE_LONG_BLOB:
  case MYSQL_TYPE_BLOB: C.DataType = IsBinary(F) ? TORBDataType::Blob : TORBDataType::WideMemo; break;
  default: // CHAR, VARCHAR, ENUM, SET, JSON, NULL ...
    // NULL-typed columns are excluded here, so they fall to WideString rather than ByteString.
    if (IsBinary(F) && F.type != MYSQL_TYPE_NULL) {
      C.DataType = TORBDataType::ByteString;
      C.Size = qMax(1, int(F.length));
    } else {
      // The connection speaks utf8mb4: the length is in bytes, four per character.
      C.DataType = TORBDataType::WideString;
      // For example, a VARCHAR(50) reports 200 bytes, and (200 + 3) / 4 gives 50 characters.
      C.Size = qMax(1, int((F.length + 3) / 4));
    }
    break;
  }
  return C;
}

// A null data pointer is SQL NULL and comes back as an invalid QVariant.
QVariant ValueFor(const TORBColumn &C, enum_field_types AType, const char *AData, unsigned long ALen) {
  if (!AData)
    return {};
  const QByteArray Raw(AData, qsizetype(ALen));
  // For example, b'101' arrives as the single byte 0x05 and yields 5.
  if (AType == MYSQL_TYPE_BIT) { // sent as big-endian bytes, not as digits
    quint64 V = 0;
    for (char B : Raw)
      V = (V << 8) | quint8(B);
    return qint64(V);
  }
  switch (C.DataType) {
  // Integers arrive as decimal text; text that does not parse yields 0.
  case TORBDataType::UInt64: return Raw.toULongLong();
  case TORBDataType::Int32:
  case TORBDataType::Int64: return Raw.toLongLong();
  case TORBDataType::Double: return Raw.toDouble();
  // Decimals stay as the server's text, so no digits are lost to a double.
  case TORBDataType::FmtBCD: return QString::fromLatin1(Raw);
  case TORBDataType::Date: {
    const QDate D = QDate::fromString(QString::fromLatin1(Raw), QStringLiteral("yyyy-MM-dd"));
    return D.isValid() ? QVariant(D) : QVariant(); // zero dates read as null
  }
  case TORBDataType::Time: {
    // The first 12 characters keep hours, minutes, seconds and milliseconds; further fraction
    // digits are dropped.
    const QTime T = QTime::fromString(QString::fromLatin1(Raw.left(12)), Qt::ISODateWithMs);
    return T.isValid() ? QVariant(T) : QVariant(); // beyond 24 h or negative: no time of day
  }
  case TORBDataType::DateTime: {
    // The server separates date and time with a space. After the replacement, the first 23
    // characters hold the date, the time and three fraction digits. Zero datetimes do not parse
    // and read as null.
    QString S = QString::fromLatin1(Raw);
    S.replace(' ', 'T');
    const QDateTime D = QDateTime::fromString(S.left(23), Qt::ISODateWithMs);
    return D.isValid() ? QVariant(D) : QVariant();
  }
  case TORBDataType::Blob:
  case TORBDataType::ByteString: return Raw;
  // WideString and WideMemo columns, among others, are decoded as UTF-8 text.
  default: return QString::fromUtf8(Raw);
  }
}
} // namespace

void CloudSimFillTable(MYSQL *ADb, TORBMemTable &ATable) {
  // Fields are cleared first, so a statement without a result set leaves the table with no
  // columns.
  ATable.ClearFields();
  // The result is freed on every exit, including the throw below.
  std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES *)> Owned(mysql_store_result(ADb), &mysql_free_result);
  MYSQL_RES *Res = Owned.get();
  if (!Res) {
    // No result while the statement has columns means the rows could not be fetched, which is an
    // error rather than an empty answer.
    if (mysql_field_count(ADb) != 0)
      throw EORBError(DbError(ADb));
    return; // no result set (insert, update ...): a table without columns or rows
  }
  const unsigned N = mysql_num_fields(Res);
  const MYSQL_FIELD *Fields = mysql_fetch_fields(Res);
  QList<TORBColumn> Cols;
  for (unsigned I = 0; I < N; ++I)
    Cols << ColumnFor(Fields[I]);
  // Declared lengths can be shorter than what a value holds in UTF-16 (expressions, text
  // outside the basic plane): widen rather than refuse the row.
  while (MYSQL_ROW Row = mysql_fetch_row(Res)) {
    const unsigned long *Len = mysql_fetch_lengths(Res);
    for (unsigned I = 0; I < N; ++I)
      if (Row[I] && Cols[I].DataType == TORBDataType::WideString)
        Cols[I].Size = qMax(Cols[I].Size, int(QString::fromUtf8(Row[I], int(Len[I])).size()));
  }
  // Rows of a query result are unchanged rows, as the cloud's data layer sends them.
  TORBTableData Data;
  Data.Columns = Cols;
  // Rewinds to the first row for the pass that builds the rows.
  mysql_data_seek(Res, 0);
  qint64 RowID = 0;
  while (MYSQL_ROW Row = mysql_fetch_row(Res)) {
    const unsigned long *Len = mysql_fetch_lengths(Res);
    TORBRow R;
    // RowIDs run 0..n-1 in the order the server returned the rows.
    R.RowID = RowID++;
    for (unsigned I = 0; I < N; ++I) {
      const QVariant V = ValueFor(Cols[I], Fields[I].type, Row[I], Len[I]);
      // NULLs stay invalid instead of being normalized into a typed value.
      R.Current << (V.isValid() ? ORBNormalizeValue(Cols[I].DataType, V) : V);
    }
    Data.Rows << R;
  }
  ATable.SetData(std::move(Data));
}

TCloudSimSql::TCloudSimSql(QObject *AParent) : QObject(AParent) {}

TCloudSimSql::~TCloudSimSql() {
  if (FDb)
    mysql_close(FDb);
}

// The first three fields are host, port and user, the last is the database, and everything between
// is rejoined with ':'. For example, "h:3306:u:a:b:db" gives the password "a:b". The fields are
// stored before the port is checked.
bool TCloudSimSql::Open(const QString &ASpec, QString &AError) {
  const QStringList P = ASpec.split(':');
  if (P.size() < 5) {
    AError = QStringLiteral("--mariadb wants host:port:user:password:database");
    return false;
  }
  FHost = P.first();
  bool Ok = false;
  FPort = P[1].toUInt(&Ok);
  FUser = P[2];
  FDatabase = P.last();
  FPassword = P.mid(3, P.size() - 4).join(':');
  if (!Ok || FPort == 0 || FPort > 65535) {
    AError = QStringLiteral("--mariadb: bad port %1").arg(P[1]);
    return false;
  }
  return Connect(AError);
}

// Closes any previous handle, so Connect can be called again on the same object.
bool TCloudSimSql::Connect(QString &AError) {
  if (FDb)
    mysql_close(FDb);
  FDb = mysql_init(nullptr);
  // Using utf8mb4 is what makes ColumnFor's four-bytes-per-character sizing hold.
  mysql_options(FDb, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const my_bool Reconnect = 1;
  mysql_options(FDb, MYSQL_OPT_RECONNECT, &Reconnect);
  const unsigned Timeout = 10;
  mysql_options(FDb, MYSQL_OPT_CONNECT_TIMEOUT, &Timeout);
  // One statement per message; several in one text are refused by the server (no
  // CLIENT_MULTI_STATEMENTS). CLIENT_MULTI_RESULTS lets procedures be called.
  if (!mysql_real_connect(FDb, FHost.toUtf8().constData(), FUser.toUtf8().constData(),
                          FPassword.toUtf8().constData(), FDatabase.toUtf8().constData(), FPort, nullptr,
                          CLIENT_MULTI_RESULTS)) {
    AError = QStringLiteral("MariaDB %1:%2: %3").arg(FHost).arg(FPort).arg(DbError(FDb));
    return false;
  }
  return true;
}

// With CLIENT_MULTI_RESULTS, a CALL leaves further results on the connection. They must be
// consumed before the next query can be sent.
void TCloudSimSql::DrainResults() {
  while (mysql_next_result(FDb) == 0)
    if (MYSQL_RES *R = mysql_store_result(FDb))
      mysql_free_result(R);
}

// Accepts only "/ORBDB/ORBIOT/<name>" with a leading slash. For example, "/ORBDB/ORBIOT/abc" gives
// "/ORBDB/ORBIOT/abc/retorno", while "ORBDB/ORBIOT/abc" gives empty. A reply topic has five
// levels, so it is never itself a query topic.
QString TCloudSimSql::ReplyTopic(const QString &ATopic) {
  const QStringList T = ATopic.split('/');
  if (T.size() != 4 || !T[0].isEmpty() || T[1] != QLatin1String("ORBDB") || T[2] != QLatin1String("ORBIOT") ||
      T[3].isEmpty())
    return {};
  return ATopic + QStringLiteral("/retorno");
}

QByteArray TCloudSimSql::Answer(const QByteArray &AStatement) {
  // The stateless decoder flags invalid bytes, so a payload that is not UTF-8 is answered with an
  // error and never run.
  QStringDecoder Dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString Text = Dec.decode(AStatement);
  if (Dec.hasError())
    return FireDacError(QStringLiteral("statement is not UTF-8 text")).toUtf8();
  if (Text.trimmed().isEmpty())
    return FireDacError(QStringLiteral("empty statement")).toUtf8();
  // Run exactly as received, like the real cloud: a statement that the database refuses is
  // answered with its error, never rewritten into one that passes.
  const QByteArray Sql = Text.toUtf8();
  if (mysql_real_query(FDb, Sql.constData(), (unsigned long)Sql.size()) != 0) {
    // The message is read before DrainResults makes further client calls.
    const QString Msg = DbError(FDb);
    DrainResults();
    return FireDacError(Msg).toUtf8();
  }
  // The fill can throw. Both paths drain and return text, so Answer always yields exactly one
  // reply.
  try {
    TORBMemTable Table;
    CloudSimFillTable(FDb, Table);
    DrainResults();
    return TORBFDTransport::ConvertToString(Table).toUtf8();
  } catch (const EORBError &E) {
    DrainResults();
    return FireDacError(E.Message()).toUtf8();
  }
}

bool TCloudSimSql::SeedMachine(const QString &ASerial, QString &AError) {
  const QByteArray S = ASerial.toUtf8();
  QByteArray Esc(S.size() * 2 + 1, '\0');
  // Twice the input plus one byte is the largest output mysql_real_escape_string can write. The
  // result is then cut to the length it reports.
  Esc.resize(qsizetype(mysql_real_escape_string(FDb, Esc.data(), S.constData(), (unsigned long)S.size())));
  const QByteArray Call = "CALL SeedMachine('" + Esc + "')";
  const bool Ok = mysql_real_query(FDb, Call.constData(), (unsigned long)Call.size()) == 0;
  if (!Ok) {
    AError = DbError(FDb);
    return false;
  }
  // The procedure may return a result set. The first one is freed here, and any others are
  // drained.
  if (MYSQL_RES *R = mysql_store_result(FDb))
    mysql_free_result(R);
  DrainResults();
  return true;
}
