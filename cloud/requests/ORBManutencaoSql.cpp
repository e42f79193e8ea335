/*
 * Builds the text of each maintenance statement line by line. Each function hands ORBSql::Linhas a
 * list of lines, so every line, the last included, ends in CR LF. Every value from the caller
 * passes through Literal, which quotes it. The selects filter by the machine's serial, and the
 * inserts carry ids the caller has already made; nothing here runs a statement or reads its
 * answer.
 */
#include "ORBManutencaoSql.h"

#include "ORBSql.h"

using ORBSql::Literal;

namespace ORBManutencaoSql {

// At most ten entries, newest start first. The item join is an inner join, so an entry whose item
// row is missing is left out. The person join is a left join, so an entry with no matching person
// still comes back, with null names.
QString Historico(const QString &ASerial) {
  return ORBSql::Linhas({
      QStringLiteral("select"),
      QStringLiteral("  TManutencaoHist.TSensor_Id,"),
      QStringLiteral("  TManutencaoHist.TManutencaoHist_Id,"),
      QStringLiteral("  TManutencaoHist.TEquipamentoManutencao_Id,"),
      QStringLiteral("  TEquipamentoManutencao.TEquipamentoManutencao_Titulo,"),
      QStringLiteral("  TFuncionario.TFuncionario_Nome,"),
      QStringLiteral("  TFuncionario.TFuncionario_Apelido,"),
      QStringLiteral("  TManutencaoHist.TManutencaoHist_DataIni,"),
      QStringLiteral("  TManutencaoHist.TManutencaoHist_DataFim"),
      QStringLiteral("from"),
      QStringLiteral("  TManutencaoHist"),
      QStringLiteral("  join TEquipamentoManutencao on"),
      QStringLiteral(
          "    TManutencaoHist.TEquipamentoManutencao_Id = TEquipamentoManutencao.TEquipamentoManutencao_Id"),
      QStringLiteral("  left join TFuncionario on"),
      QStringLiteral("    TManutencaoHist.TFuncionario_Id = TFuncionario.TFuncionario_Id"),
      QString(),
      QStringLiteral("where"),
      QStringLiteral("  TManutencaoHist.TSensor_Id = ") + Literal(ASerial),
      QStringLiteral("order by"),
      QStringLiteral("  TManutencaoHist.TManutencaoHist_DataIni desc"),
      QStringLiteral("limit 10"),
  });
}

// The owner is reached through TEquipamento.TUsuario_Id, and every person row of that owner comes
// back. Each row repeats the machine's serial, which Registros compares with the serial that was
// asked for.
QString Manutentores(const QString &ASerial) {
  return ORBSql::Linhas({
      QStringLiteral("select"),
      QStringLiteral(" TEquipamento.TSensor_Id,"),
      QStringLiteral(" TFuncionario.TFuncionario_Id,"),
      QStringLiteral(" TFuncionario.TFuncionario_Nome,"),
      QStringLiteral(" TFuncionario.TFuncionario_Apelido,"),
      QStringLiteral(" TFuncionario.TFuncionario_Identificacao"),
      QStringLiteral("from"),
      QStringLiteral("  TEquipamento"),
      QStringLiteral("  join TUsuario on"),
      QStringLiteral("    TEquipamento.TUsuario_Id = TUsuario.TUsuario_Id"),
      QStringLiteral("  join TFuncionario on"),
      QStringLiteral("    TUsuario.TUsuario_Id = TFuncionario.TUsuario_Id"),
      QStringLiteral("where"),
      QStringLiteral("  TEquipamento.TSensor_Id = ") + Literal(ASerial),
  });
}

QString InsertHistorico(const QString &AGuid, const QString &ASerial, const QString &AManutencaoID,
                        const QString &AManutentorID, const QDateTime &ADataIni, const QDateTime &ADataFim,
                        const QString &AObs) {
  // Closes the quoted date and names the pattern STR_TO_DATE reads it with. %m-%d-%Y %H:%i:%s is
  // the database's spelling of ORBSql::Data's MM-dd-yyyy HH:mm:ss, with %i for minutes, so the two
  // must change together.
  const QString Formato = QStringLiteral("','%m-%d-%Y %H:%i:%s'),");
  // The hour-meter column is filled by a subquery. It takes the newest iot VALOR by DATA for this
  // sensor on the topic /IoT/<serial>/HORIMETRO, and coalesce turns no reading into 0.
  return ORBSql::Linhas({
      QStringLiteral("insert into TManutencaoHist("),
      QStringLiteral("  TManutencaoHist_Id,"),
      QStringLiteral("  TSensor_Id,"),
      QStringLiteral("  TEquipamentoManutencao_Id,"),
      QStringLiteral("  TFuncionario_Id,"),
      QStringLiteral("  TManutencaoHist_DataIni,"),
      QStringLiteral("  TManutencaoHist_DataFim,"),
      QStringLiteral("  TManutencaoHist_Obs,"),
      QStringLiteral("  TManutencaoHist_Horimetro"),
      QStringLiteral(")values("),
      QStringLiteral("  ") + Literal(AGuid) + QLatin1Char(','),
      QStringLiteral("  ") + Literal(ASerial) + QLatin1Char(','),
      QStringLiteral("  ") + Literal(AManutencaoID) + QLatin1Char(','),
      QStringLiteral("  ") + Literal(AManutentorID) + QLatin1Char(','),
      QStringLiteral("  STR_TO_DATE('") + ORBSql::Data(ADataIni) + Formato,
      QStringLiteral("  STR_TO_DATE('") + ORBSql::Data(ADataFim) + Formato,
      QStringLiteral("  ") + Literal(ORBSql::QuebrasCRLF(AObs)) + QLatin1Char(','),
      QStringLiteral("  coalesce(("),
      QStringLiteral("    select"),
      QStringLiteral("      VALOR"),
      QStringLiteral("    from"),
      QStringLiteral("      iot"),
      QStringLiteral("    where"),
      QStringLiteral("          iot.SENSOR = ") + Literal(ASerial),
      // One literal: "+" between strings is a numeric sum in the database, not a join.
      QStringLiteral("      and iot.TOPICO = (") +
          Literal(QStringLiteral("/IoT/") + ASerial + QStringLiteral("/HORIMETRO")) + QLatin1Char(')'),
      QStringLiteral("    order by"),
      QStringLiteral("      iot.DATA desc"),
      QStringLiteral("    limit 1"),
      QStringLiteral("  ),0)"),
      QStringLiteral(")"),
  });
}

// Links the history id to the object key that the upload returned; nothing in this statement
// checks that the entry exists.
QString InsertFoto(const QString &AManutencaoID, const QString &AChave) {
  return ORBSql::Linhas({
      QStringLiteral("insert into TManutencaoHistFoto("),
      QStringLiteral("  TManutencaoHist_Id,"),
      QStringLiteral("  TManutencaoHistFoto_Id"),
      QStringLiteral(")values("),
      QStringLiteral("  ") + Literal(AManutencaoID) + QLatin1Char(','),
      QStringLiteral("  ") + Literal(AChave),
      QStringLiteral(")"),
  });
}

} // namespace ORBManutencaoSql
