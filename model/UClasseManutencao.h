#pragma once
// The maintenance records of a machine: its scheduled items, its recent history and the
// people who may carry the work out. Plain copyable values: a machine's lists hold copies,
// a reply builds a whole new list before it replaces the old one, and a screen that keeps a
// choice keeps its own copy. An invalid QDateTime stands for "no date".
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TORBMemTable;

class TManutencaoProgramada {
public:
  static inline const QString TipoDias = QStringLiteral("Em dias");
  static inline const QString TipoHoras = QStringLiteral("Em horas");
  // Days of work assumed at least: a machine that ran less still wears.
  static constexpr double HorasMinimasPorDia = 8.0;

  TManutencaoProgramada() = default;
  TManutencaoProgramada(const QString &AID, double AQtde, const QString &ATipo, const QString &ATitulo,
                        const QString &ADescricao, const QDateTime &ADtUltimaMnt,
                        const QDateTime &ADtProximaMnt);

  // From the current row of ADataSet, with the approximate next date computed. No table or
  // no current row gives an empty record. Raises EORBError when the row lacks the columns the
  // next date needs (type, last date; for run hours also the quantity and the average).
  static TManutencaoProgramada CreateFromDataSet(const TORBMemTable *ADataSet);
  // The approximate next date: "Em dias" adds AQtde whole days to the last date; "Em horas"
  // adds AQtde / max(average hours per day, 8) whole days. No last date, or another type,
  // gives no date. AMediaHoras may be null or not a number.
  static QDateTime ProximaData(const QString &ATipo, double AQtde, const QDateTime &AUltima,
                               const QVariant &AMediaHoras);
  // Orders by ascending next date (stable); items without one go last, in their order.
  static void Ordenar(QList<TManutencaoProgramada> &AItens);
  // The statement that selects the scheduled items of the machine with serial ASerial.
  static QString GetQuery(const QString &ASerial);
  // The columns of that statement's result: an answer without all of them is not its answer.
  static const QStringList &Colunas();

  const QString &ID() const { return FID; }
  void SetID(const QString &A) { FID = A; }
  double Qtde() const { return FQtde; }
  void SetQtde(double A) { FQtde = A; }
  const QString &Tipo() const { return FTipo; }
  void SetTipo(const QString &A) { FTipo = A; }
  const QString &Titulo() const { return FTitulo; }
  void SetTitulo(const QString &A) { FTitulo = A; }
  const QString &Descricao() const { return FDescricao; }
  void SetDescricao(const QString &A) { FDescricao = A; }
  const QDateTime &DtUltimaMnt() const { return FDtUltimaMnt; }
  void SetDtUltimaMnt(const QDateTime &A) { FDtUltimaMnt = A; }
  const QDateTime &DtProximaMnt() const { return FDtProximaMnt; }
  void SetDtProximaMnt(const QDateTime &A) { FDtProximaMnt = A; }

private:
  QString FID;
  double FQtde = 0;
  QString FTipo;
  QString FTitulo;
  QString FDescricao;
  QDateTime FDtUltimaMnt;
  QDateTime FDtProximaMnt;
};

class TManutencaoHistorico {
public:
  TManutencaoHistorico() = default;
  TManutencaoHistorico(const QString &AID, const QString &AManutencaoID, const QString &AManutencaoTitulo,
                       const QDateTime &AData, const QDateTime &ADataFim, const QString &AManutentorNome);

  // From the current row; the maintainer's name is the short name unless that is blank.
  static TManutencaoHistorico CreateFromDataSet(const TORBMemTable *ADataSet);
  // The columns of the history select's result (ORBManutencaoSql::Historico).
  static const QStringList &Colunas();

  const QString &ID() const { return FID; }
  void SetID(const QString &A) { FID = A; }
  const QString &ManutencaoID() const { return FManutencaoID; }
  void SetManutencaoID(const QString &A) { FManutencaoID = A; }
  const QString &ManutencaoTitulo() const { return FManutencaoTitulo; }
  void SetManutencaoTitulo(const QString &A) { FManutencaoTitulo = A; }
  const QDateTime &DataIni() const { return FDataIni; }
  void SetDataIni(const QDateTime &A) { FDataIni = A; }
  const QDateTime &DataFim() const { return FDataFim; }
  void SetDataFim(const QDateTime &A) { FDataFim = A; }
  const QString &ManutentorNome() const { return FManutentorNome; }
  void SetManutentorNome(const QString &A) { FManutentorNome = A; }

private:
  QString FID;
  QString FManutencaoID;
  QString FManutencaoTitulo;
  QDateTime FDataIni;
  QDateTime FDataFim;
  QString FManutentorNome;
};

class TMaquinaManutentor {
public:
  TMaquinaManutentor() = default;
  TMaquinaManutentor(const QString &AID, const QString &ANome, const QString &AApelido,
                     const QString &AIdentificacao);

  static TMaquinaManutentor CreateFromDataSet(const TORBMemTable *ADataSet);
  // The columns of the maintainers' select's result (ORBManutencaoSql::Manutentores).
  static const QStringList &Colunas();
  // The one name shown: the short name unless it is blank, else the full name.
  QString NomeExibicao() const;

  const QString &ID() const { return FID; }
  void SetID(const QString &A) { FID = A; }
  const QString &Nome() const { return FNome; }
  void SetNome(const QString &A) { FNome = A; }
  const QString &Apelido() const { return FApelido; }
  void SetApelido(const QString &A) { FApelido = A; }
  const QString &Identificacao() const { return FIdentificacao; }
  void SetIdentificacao(const QString &A) { FIdentificacao = A; }

private:
  QString FID;
  QString FNome;
  QString FApelido;
  QString FIdentificacao;
};
