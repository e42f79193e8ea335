#pragma once
// The statements of the maintenance requests, as the cloud's database receives them. Every
// value goes in as a literal of ORBSql::Literal, so no serial, id or note can change a
// statement's structure. The scheduled items' select is TManutencaoProgramada::GetQuery.
#include <QDateTime>
#include <QString>

namespace ORBManutencaoSql {
// The ten newest history entries of a machine.
QString Historico(const QString &ASerial);
// The people of the machine's owner who may carry maintenance out.
QString Manutentores(const QString &ASerial);
// One history entry. The hour meter is the machine's newest reading on its HORIMETRO topic
// (or 0). AObs is sent with its line breaks as CR LF.
QString InsertHistorico(const QString &AGuid, const QString &ASerial, const QString &AManutencaoID,
                        const QString &AManutentorID, const QDateTime &ADataIni, const QDateTime &ADataFim,
                        const QString &AObs);
// One photo row: the history entry it belongs to and the photo's object key.
QString InsertFoto(const QString &AManutencaoID, const QString &AChave);
} // namespace ORBManutencaoSql
