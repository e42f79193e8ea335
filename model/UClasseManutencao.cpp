/*
 * Turns rows of a machine's maintenance answers into value records: scheduled items, past jobs and
 * maintainers. Each CreateFromDataSet reads the table's current row through the helpers below,
 * which map a missing or null column to an empty value. Only the scheduled item demands columns,
 * and it raises EORBError when one is absent. The scheduled item's next date is not read from the
 * database: ProximaData computes it from the last finished job and the 30-day work average that
 * GetQuery selects, and Ordenar then puts the list in due order. Each Colunas list names the
 * result columns its reader expects.
 */
#include "UClasseManutencao.h"

#include "ORBErrors.h"
#include "ORBMemTable.h"
#include "ORBSql.h"

#include <algorithm>
#include <cmath>

namespace {
// A row exists only when the table is open, positioned on a record and not past the end; every
// reader returns an empty record otherwise.
bool TemLinha(const TORBMemTable *ADataSet) {
  return ADataSet && ADataSet->Active() && ADataSet->RecNo() >= 0 && !ADataSet->Eof();
}

// A missing column and a SQL null both read as an empty string, so optional columns never throw.
QString Texto(const TORBMemTable &T, const char *AName) {
  const int I = T.FindField(QLatin1String(AName));
  return I >= 0 && !T.IsNull(I) ? T.Value(I).toString() : QString();
}

// Date columns arrive as dates (a cast to date) or as date-times.
QDateTime DataHora(const QVariant &V) {
  // A cast to date, as DtUltimaManutencao in GetQuery, becomes midnight of that day; any other
  // type gives an invalid QDateTime, meaning no date.
  if (V.typeId() == QMetaType::QDate)
    return V.toDate().startOfDay();
  if (V.typeId() == QMetaType::QDateTime)
    return V.toDateTime();
  return {};
}

QDateTime DataHora(const TORBMemTable &T, const char *AName) {
  const int I = T.FindField(QLatin1String(AName));
  return I >= 0 && !T.IsNull(I) ? DataHora(T.Value(I)) : QDateTime();
}

// Decimal columns arrive as decimal text, float columns as doubles; both read locale-free.
double Numero(const QVariant &V, bool *AOk = nullptr) {
  bool Ok = false;
  const double D = V.isValid() ? V.toString().toDouble(&Ok) : 0;
  if (AOk)
    *AOk = Ok && std::isfinite(D);
  // Text that is not a number, infinity and NaN all give 0 with *AOk false, so a caller can tell a
  // real 0 from a missing value.
  return Ok && std::isfinite(D) ? D : 0;
}

int Exigida(const TORBMemTable &T, const char *AName) {
  const int I = T.FindField(QLatin1String(AName));
  // Unlike Texto, a column the computation needs must be present; its absence means the answer is
  // not that of GetQuery.
  if (I < 0)
    throw EORBError(QStringLiteral("Field '%1' not found").arg(QLatin1String(AName)));
  return I;
}

// A last date on or before 31 December 1899 counts as none, as the zero date of the cloud.
bool TemData(const QDateTime &A) {
  // Strictly after the cutoff: 31 December 1899 itself is rejected, 1 January 1900 is accepted.
  return A.isValid() && A.date() > QDate(1899, 12, 31);
}
} // namespace

// ---- TManutencaoProgramada --------------------------------------------------------------

TManutencaoProgramada::TManutencaoProgramada(const QString &AID, double AQtde, const QString &ATipo,
                                             const QString &ATitulo, const QString &ADescricao,
                                             const QDateTime &ADtUltimaMnt, const QDateTime &ADtProximaMnt)
    : FID(AID), FQtde(AQtde), FTipo(ATipo), FTitulo(ATitulo), FDescricao(ADescricao),
      FDtUltimaMnt(ADtUltimaMnt), FDtProximaMnt(ADtProximaMnt) {}

QDateTime TManutencaoProgramada::ProximaData(const QString &ATipo, double AQtde, const QDateTime &AUltima,
                                             const QVariant &AMediaHoras) {
  // Without a real last date there is nothing to count from, whatever the type.
  if (!TemData(AUltima))
    return {};
  // Whole days, added as calendar days: a daylight-saving change keeps the time of day.
  const double Q = std::trunc(AQtde);
  if (ATipo == TipoDias)
    return AUltima.addDays(qint64(std::clamp(Q, -1e6, 1e6)));
  if (ATipo == TipoHoras) {
    bool Ok = false;
    double H = Numero(AMediaHoras, &Ok);
    // A missing average, text that is not a number, or an average of 8 hours or less all use 8
    // hours per day. So 250 hours at an average of 5 become trunc(250 / 8) = 31 days, while at an
    // average of 10 they become 25 days.
    if (!Ok || !(H > HorasMinimasPorDia))
      H = HorasMinimasPorDia;
    // The division is truncated too, so a remainder smaller than one day of work is dropped.
    return AUltima.addDays(qint64(std::clamp(std::trunc(Q / H), -1e6, 1e6)));
  }
  // Any other type text, compared exactly and case-sensitively, has no rule and so no date.
  return {};
}

TManutencaoProgramada TManutencaoProgramada::CreateFromDataSet(const TORBMemTable *ADataSet) {
  TManutencaoProgramada R;
  if (!TemLinha(ADataSet))
    return R;
  const TORBMemTable &T = *ADataSet;
  // Type and last date are required for every type, so a row without them raises before any field
  // of R is set.
  const QString Tipo = T.Value(Exigida(T, "TEquipamentoManutencao_Tipo")).toString();
  const QDateTime Ultima = DataHora(T.Value(Exigida(T, "DtUltimaManutencao")));
  QVariant Media;
  double Qtde = 0;
  // Run hours also need the quantity and the 30-day average. For any other type a missing quantity
  // reads as 0, and the average stays a null variant, which the days rule ignores.
  if (Tipo == TipoHoras) {
    Media = T.Value(Exigida(T, "QtdeMediaHoras"));
    Qtde = Numero(T.Value(Exigida(T, "TEquipamentoManutencao_Qtde")));
  } else if (const int I = T.FindField(QStringLiteral("TEquipamentoManutencao_Qtde")); I >= 0) {
    Qtde = Numero(T.Value(I));
  }
  R.FID = Texto(T, "TEquipamentoManutencao_Id");
  R.FQtde = Qtde;
  R.FTipo = Tipo;
  R.FTitulo = Texto(T, "TEquipamentoManutencao_Titulo");
  R.FDescricao = Texto(T, "TEquipamentoManutencao_Descricao");
  R.FDtUltimaMnt = Ultima;
  // Computed last, from the same values stored above, so the stored quantity, type and last date
  // always match the next date.
  R.FDtProximaMnt = ProximaData(Tipo, Qtde, Ultima, Media);
  return R;
}

void TManutencaoProgramada::Ordenar(QList<TManutencaoProgramada> &AItens) {
  // The stable sort keeps items with equal dates, and all undated items, in their incoming order.
  std::stable_sort(AItens.begin(), AItens.end(),
                   [](const TManutencaoProgramada &A, const TManutencaoProgramada &B) {
                     const bool DA = A.FDtProximaMnt.isValid(), DB = B.FDtProximaMnt.isValid();
                     // Exactly one is dated, and the dated one comes first. Example: dates [none,
                     // 5 May, 1 May] sort to [1 May, 5 May, none].
                     if (DA != DB)
                       return DA;
                     // Two undated items compare as equal, which is what keeps their order.
                     return DA && A.FDtProximaMnt < B.FDtProximaMnt;
                   });
}

QString TManutencaoProgramada::GetQuery(const QString &ASerial) {
  // Two kinds of scalar subquery per item: the most recent DataFim of its history, cast to a date,
  // and the count and average of daily work time over the last 30 days of the machine's sensor. A
  // sensor with no daily rows gives a null average, which ProximaData replaces with 8 hours per
  // day. DtAproxProximaManutencao is selected as null and filled in code.
  return ORBSql::Linhas({
      QStringLiteral("select"),
      QStringLiteral("  TEquipamento.TSensor_Id,"),
      QStringLiteral("  TEquipamentoManutencao.TEquipamentoManutencao_Id,"),
      QStringLiteral("  TEquipamentoManutencao.TEquipamentoManutencao_Descricao,"),
      QStringLiteral(" \tTEquipamentoManutencao.TEquipamentoManutencao_Titulo,"),
      QStringLiteral("\tTEquipamentoManutencao.TEquipamentoManutencao_Tipo,"),
      QStringLiteral("  TEquipamentoManutencao.TEquipamentoManutencao_Qtde,"),
      QStringLiteral("  cast(null as datetime) as DtAproxProximaManutencao,"),
      QStringLiteral("        ("),
      QStringLiteral("\t\t      select   cast(TManutencaoHist.TManutencaoHist_DataFim as date)"),
      QStringLiteral("\t\t      from\t    TManutencaoHist"),
      QStringLiteral("        where\t   (TManutencaoHist.TEquipamentoManutencao_Id = "
                     "TEquipamentoManutencao.TEquipamentoManutencao_Id)"),
      QStringLiteral("\t\t      order by TManutencaoHist.TManutencaoHist_DataFim desc"),
      QStringLiteral("\t\t      limit 1"),
      QStringLiteral("        ) as DtUltimaManutencao,"),
      QStringLiteral("        ("),
      QStringLiteral("\t\t      select   count(*)"),
      QStringLiteral("\t\t      from\t    TConsDiaria"),
      QStringLiteral(
          "\t\t      where\t   (TConsDiaria.TConsDiaria_Data >= DATE_SUB(NOW(), INTERVAL 30 DAY)) and"),
      QStringLiteral("\t\t\t\t             (TConsDiaria.TSensor_Id = TEquipamento.TSensor_Id)"),
      QStringLiteral("        ) as QtdeMediaDias,"),
      QStringLiteral("        ("),
      QStringLiteral("\t\t      select   avg(TConsDiaria.TConsDiaria_TempoTrabalho)"),
      QStringLiteral("\t\t      from\t    TConsDiaria"),
      QStringLiteral(
          "\t\t      where\t   (TConsDiaria.TConsDiaria_Data >= DATE_SUB(NOW(), INTERVAL 30 DAY)) and"),
      QStringLiteral("\t\t\t\t             (TConsDiaria.TSensor_Id = TEquipamento.TSensor_Id)"),
      QStringLiteral("        ) as QtdeMediaHoras"),
      QStringLiteral("from\t   TEquipamentoManutencao"),
      QStringLiteral("\t\t      inner join TEquipamento on"),
      QStringLiteral("\t\t      (TEquipamentoManutencao.TEquipamento_Id = TEquipamento.TEquipamento_Id)"),
      QStringLiteral("where\t  (TEquipamento.TSensor_Id = ") + ORBSql::Literal(ASerial) + QLatin1Char(')'),
  });
}

const QStringList &TManutencaoProgramada::Colunas() {
  // Built once on first call, with the same names in the same order as the select list of
  // GetQuery, including the null placeholder and QtdeMediaDias, which CreateFromDataSet does not
  // read.
  static const QStringList C{QStringLiteral("TSensor_Id"),
                             QStringLiteral("TEquipamentoManutencao_Id"),
                             QStringLiteral("TEquipamentoManutencao_Descricao"),
                             QStringLiteral("TEquipamentoManutencao_Titulo"),
                             QStringLiteral("TEquipamentoManutencao_Tipo"),
                             QStringLiteral("TEquipamentoManutencao_Qtde"),
                             QStringLiteral("DtAproxProximaManutencao"),
                             QStringLiteral("DtUltimaManutencao"),
                             QStringLiteral("QtdeMediaDias"),
                             QStringLiteral("QtdeMediaHoras")};
  return C;
}

// ---- TManutencaoHistorico ---------------------------------------------------------------

TManutencaoHistorico::TManutencaoHistorico(const QString &AID, const QString &AManutencaoID,
                                           const QString &AManutencaoTitulo, const QDateTime &AData,
                                           const QDateTime &ADataFim, const QString &AManutentorNome)
    : FID(AID), FManutencaoID(AManutencaoID), FManutencaoTitulo(AManutencaoTitulo), FDataIni(AData),
      FDataFim(ADataFim), FManutentorNome(AManutentorNome) {}

TManutencaoHistorico TManutencaoHistorico::CreateFromDataSet(const TORBMemTable *ADataSet) {
  TManutencaoHistorico R;
  if (!TemLinha(ADataSet))
    return R;
  const TORBMemTable &T = *ADataSet;
  // Every column here is optional: a missing one leaves its field empty or its date invalid, so
  // this reader never throws.
  R.FID = Texto(T, "TManutencaoHist_Id");
  R.FManutencaoID = Texto(T, "TEquipamentoManutencao_Id");
  R.FManutencaoTitulo = Texto(T, "TEquipamentoManutencao_Titulo");
  R.FDataIni = DataHora(T, "TManutencaoHist_DataIni");
  R.FDataFim = DataHora(T, "TManutencaoHist_DataFim");
  const QString Apelido = Texto(T, "TFuncionario_Apelido");
  // A short name of spaces only counts as blank and falls back to the full name; a non-blank short
  // name is kept as received, spaces included.
  R.FManutentorNome = Apelido.trimmed().isEmpty() ? Texto(T, "TFuncionario_Nome") : Apelido;
  return R;
}

const QStringList &TManutencaoHistorico::Colunas() {
  static const QStringList C{QStringLiteral("TSensor_Id"),
                             QStringLiteral("TManutencaoHist_Id"),
                             QStringLiteral("TEquipamentoManutencao_Id"),
                             QStringLiteral("TEquipamentoManutencao_Titulo"),
                             QStringLiteral("TFuncionario_Nome"),
                             QStringLiteral("TFuncionario_Apelido"),
                             QStringLiteral("TManutencaoHist_DataIni"),
                             QStringLiteral("TManutencaoHist_DataFim")};
  return C;
}

// ---- TMaquinaManutentor -----------------------------------------------------------------

TMaquinaManutentor::TMaquinaManutentor(const QString &AID, const QString &ANome, const QString &AApelido,
                                       const QString &AIdentificacao)
    : FID(AID), FNome(ANome), FApelido(AApelido), FIdentificacao(AIdentificacao) {}

TMaquinaManutentor TMaquinaManutentor::CreateFromDataSet(const TORBMemTable *ADataSet) {
  TMaquinaManutentor R;
  if (!TemLinha(ADataSet))
    return R;
  const TORBMemTable &T = *ADataSet;
  R.FID = Texto(T, "TFuncionario_Id");
  R.FNome = Texto(T, "TFuncionario_Nome");
  R.FApelido = Texto(T, "TFuncionario_Apelido");
  R.FIdentificacao = Texto(T, "TFuncionario_Identificacao");
  return R;
}

QString TMaquinaManutentor::NomeExibicao() const {
  // The same blank test as the history reader, so a maintainer's short name of spaces only shows
  // the full name in both places.
  return FApelido.trimmed().isEmpty() ? FNome : FApelido;
}

const QStringList &TMaquinaManutentor::Colunas() {
  static const QStringList C{QStringLiteral("TSensor_Id"), QStringLiteral("TFuncionario_Id"),
                             QStringLiteral("TFuncionario_Nome"), QStringLiteral("TFuncionario_Apelido"),
                             QStringLiteral("TFuncionario_Identificacao")};
  return C;
}
