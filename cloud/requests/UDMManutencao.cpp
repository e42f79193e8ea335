// The data module's maintenance requests: the three selects that fill a machine's lists,
// the history and photo inserts that a maintenance job waits for, and the photo bucket.
#include "IORBScreens.h"
#include "ORBErrors.h"
#include "ORBFunctions.h"
#include "ORBManutencaoSql.h"
#include "ORBMemTable.h"
#include "UDM.h"

#include <QTimer>
#include <memory>

namespace {
// Query ids are four digits on a topic every installation shares, so an answer may be another
// query's. Only what reads as the answer to the statement that was sent is taken; anything
// else raises EORBError with the reason, and the reply handler reports it.

// The same serial as the database compares it: letter case and trailing blanks aside.
bool MesmoSerial(QString A, QString B) {
  while (A.endsWith(QLatin1Char(' ')))
    A.chop(1);
  while (B.endsWith(QLatin1Char(' ')))
    B.chop(1);
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The rows of a select's answer as records, in row order: a table with every column the
// statement selects, each row of the machine ASerial. Raises otherwise, so that the list it
// would replace stays as it was.
template <typename T> QList<T> Registros(const QString &APayload, const QString &ASerial) {
  TORBMemTable Tabela;
  TORBFDTransport::ConvertFromString(Tabela, APayload);
  for (const QString &Coluna : T::Colunas())
    if (Tabela.FindField(Coluna) < 0)
      throw EORBError(QStringLiteral("The answer lacks the column %1").arg(Coluna));
  const int Serial = Tabela.FindField(QStringLiteral("TSensor_Id"));
  QList<T> Lista;
  Lista.reserve(Tabela.RecordCount());
  for (bool Ok = Tabela.First(); Ok; Ok = Tabela.Next()) {
    if (!MesmoSerial(Tabela.Value(Serial).toString(), ASerial))
      throw EORBError(QStringLiteral("The answer holds rows of another machine"));
    Lista.append(T::CreateFromDataSet(&Tabela));
  }
  return Lista;
}

// An insert returns no rows: its answer is a table (in the cloud's data-set list text)
// without any. Raises otherwise.
void ConfirmarInsert(const QString &APayload) {
  TORBMemTable Tabela;
  TORBFDTransport::ConvertFromString(Tabela, APayload);
  if (Tabela.RecordCount() > 0)
    throw EORBError(
        QStringLiteral("The answer holds %1 rows, not the answer to an insert").arg(Tabela.RecordCount()));
}

// A select that ends without filling its list says why in the session log.
TQueryErrorProc FalhaNoLog(TDataModulePrincipal *ADM, const char *ALista, const QString &ASerial) {
  return [ADM, ALista, ASerial](const QString &AId, const QString &AMotivo) {
    ADM->LogInsert(QStringLiteral("%1 of %2 not read (query %3): %4")
                       .arg(QLatin1String(ALista), ORBTrecho(ASerial, 100), AId, ORBTrecho(AMotivo)));
  };
}

// The procedure, callable once: a late error after a confirmation (or the reverse) is dropped.
template <typename... A> std::function<void(A...)> UmaVez(std::function<void(A...)> AProc) {
  auto P = std::make_shared<std::function<void(A...)>>(std::move(AProc));
  return [P](A... AArgs) {
    if (!*P)
      return;
    const std::function<void(A...)> F = std::move(*P);
    *P = nullptr;
    F(AArgs...);
  };
}
} // namespace

void TDataModulePrincipal::ManutencaoRecebida(const QString &ASerial) {
  emit ManutencaoAtualizada(ASerial);
  if (FScreenHost)
    if (auto *dash = FScreenHost->CurrentDashboard(); dash && dash->SerialAtual() == ASerial)
      dash->DoRefresh();
}

// The answer is taken for the serial that was asked for, and only when it reads as that
// select's table for that serial: an empty table empties that list, anything else leaves the
// list as it was and writes the reason into the session log.
QString TDataModulePrincipal::MaquinaSolicitarManutencaoHistorico(const QString &ASerial) {
  return IssueQuery(
      ORBManutencaoSql::Historico(ASerial),
      [this, ASerial](const QString &, const QString &AP) {
        QList<TManutencaoHistorico> Lista = Registros<TManutencaoHistorico>(AP, ASerial);
        if (TMaquina *M = FindMachineBySerial(ASerial)) {
          M->SetManutHistorico(std::move(Lista));
          ManutencaoRecebida(ASerial);
        }
      },
      FalhaNoLog(this, "Maintenance history", ASerial));
}

QString TDataModulePrincipal::MaquinaSolicitarManutencaoProgramada(const QString &ASerial) {
  return IssueQuery(
      TManutencaoProgramada::GetQuery(ASerial),
      [this, ASerial](const QString &, const QString &AP) {
        QList<TManutencaoProgramada> Lista = Registros<TManutencaoProgramada>(AP, ASerial);
        TManutencaoProgramada::Ordenar(Lista);
        if (TMaquina *M = FindMachineBySerial(ASerial)) {
          M->SetManutProgramada(std::move(Lista));
          ManutencaoRecebida(ASerial);
        }
      },
      FalhaNoLog(this, "Maintenance schedule", ASerial));
}

QString TDataModulePrincipal::MaquinaSolicitarManutentores(const QString &ASerial) {
  return IssueQuery(
      ORBManutencaoSql::Manutentores(ASerial),
      [this, ASerial](const QString &, const QString &AP) {
        QList<TMaquinaManutentor> Lista = Registros<TMaquinaManutentor>(AP, ASerial);
        if (TMaquina *M = FindMachineBySerial(ASerial)) {
          M->SetManutentores(std::move(Lista));
          ManutencaoRecebida(ASerial);
        }
      },
      FalhaNoLog(this, "Maintainers", ASerial));
}

// Confirmed only by an answer that reads as an insert's (ConfirmarInsert); any other answer
// reaches ADone as the failure it is, through the query's error procedure.
void TDataModulePrincipal::MaquinaRegistrarHistoricoManutencao(
    const QString &AGuid, const QString &ASerial, const QString &AManutencaoID, const QString &AManutentorID,
    const QDateTime &ADataIni, const QDateTime &ADataFim, const QString &AObs, TRegistroProc ADone) {
  const TRegistroProc Done = UmaVez(std::move(ADone));
  const QString Id = IssueQuery(
      ORBManutencaoSql::InsertHistorico(AGuid, ASerial, AManutencaoID, AManutentorID, ADataIni, ADataFim,
                                        AObs),
      [Done](const QString &, const QString &AP) {
        ConfirmarInsert(AP);
        Done(QString());
      },
      [Done](const QString &, const QString &AErro) { Done(AErro); }, TempoRespostaMs);
  if (Id.isEmpty())
    QTimer::singleShot(0, this, [Done] {
      try {
        Done(QStringLiteral("Not connected!"));
      } catch (...) {
      }
    });
}

void TDataModulePrincipal::MaquinaRegistrarHistoricoManutencaoFoto(const QString &AManutencaoID,
                                                                   const QByteArray &APng,
                                                                   TRegistroFotoProc ADone) {
  const TRegistroFotoProc Done = UmaVez(std::move(ADone));
  // An empty object is no photo: never stored under a row that would claim one.
  if (APng.isEmpty()) {
    QTimer::singleShot(0, this, [Done] {
      try {
        Done(QString(), QStringLiteral("The photo could not be encoded"));
      } catch (...) {
      }
    });
    return;
  }
  S3Upload(APng, [this, AManutencaoID, Done](const QString &AChave, const QString &AErro) {
    if (AChave.isEmpty()) {
      Done(QString(), AErro);
      return;
    }
    // Its own query id and procedure: the row's reply can never land on another query.
    const QString Id = IssueQuery(
        ORBManutencaoSql::InsertFoto(AManutencaoID, AChave),
        [AChave, Done](const QString &, const QString &AP) {
          ConfirmarInsert(AP);
          Done(AChave, QString());
        },
        [AChave, Done](const QString &, const QString &AMsg) { Done(AChave, AMsg); }, TempoRespostaMs);
    if (Id.isEmpty())
      Done(AChave, QStringLiteral("Not connected!"));
  });
}

QString TDataModulePrincipal::S3Upload(const QByteArray &AFile, TORBS3Storage::TUploadProc ADone) {
  return S3->Upload(AFile, std::move(ADone));
}

void TDataModulePrincipal::S3Download(const QString &AGuid, TORBS3Storage::TDownloadProc ADone) {
  S3->Download(AGuid, std::move(ADone));
}
