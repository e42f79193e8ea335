// The data module's maintenance requests: the three selects that fill a machine's lists,
// the history and photo inserts that a maintenance job waits for, and the photo bucket.
#include "IORBScreens.h"
#include "ORBFunctions.h"
#include "ORBManutencaoSql.h"
#include "ORBMemTable.h"
#include "UDM.h"

#include <QTimer>
#include <memory>

namespace {
// The rows of a reply as records, in row order. Raises EORBError for a reply that is not a
// table, so that the list it would replace stays as it was.
template <typename T> QList<T> Registros(const QString &APayload) {
  TORBMemTable Tabela;
  TORBFDTransport::ConvertFromString(Tabela, APayload);
  QList<T> Lista;
  Lista.reserve(Tabela.RecordCount());
  for (bool Ok = Tabela.First(); Ok; Ok = Tabela.Next())
    Lista.append(T::CreateFromDataSet(&Tabela));
  return Lista;
}
} // namespace

void TDataModulePrincipal::ManutencaoRecebida(const QString &ASerial) {
  emit ManutencaoAtualizada(ASerial);
  if (FScreenHost)
    if (auto *dash = FScreenHost->CurrentDashboard(); dash && dash->SerialAtual() == ASerial)
      dash->DoRefresh();
}

// The reply is taken for the serial that was asked for: an empty table empties that list.
QString TDataModulePrincipal::MaquinaSolicitarManutencaoHistorico(const QString &ASerial) {
  return IssueQuery(ORBManutencaoSql::Historico(ASerial),
                    [this, ASerial](const QString &, const QString &AP) {
                      QList<TManutencaoHistorico> Lista = Registros<TManutencaoHistorico>(AP);
                      if (TMaquina *M = FindMachineBySerial(ASerial)) {
                        M->SetManutHistorico(std::move(Lista));
                        ManutencaoRecebida(ASerial);
                      }
                    });
}

QString TDataModulePrincipal::MaquinaSolicitarManutencaoProgramada(const QString &ASerial) {
  return IssueQuery(TManutencaoProgramada::GetQuery(ASerial),
                    [this, ASerial](const QString &, const QString &AP) {
                      QList<TManutencaoProgramada> Lista = Registros<TManutencaoProgramada>(AP);
                      TManutencaoProgramada::Ordenar(Lista);
                      if (TMaquina *M = FindMachineBySerial(ASerial)) {
                        M->SetManutProgramada(std::move(Lista));
                        ManutencaoRecebida(ASerial);
                      }
                    });
}

QString TDataModulePrincipal::MaquinaSolicitarManutentores(const QString &ASerial) {
  return IssueQuery(ORBManutencaoSql::Manutentores(ASerial),
                    [this, ASerial](const QString &, const QString &AP) {
                      QList<TMaquinaManutentor> Lista = Registros<TMaquinaManutentor>(AP);
                      if (TMaquina *M = FindMachineBySerial(ASerial)) {
                        M->SetManutentores(std::move(Lista));
                        ManutencaoRecebida(ASerial);
                      }
                    });
}

void TDataModulePrincipal::MaquinaRegistrarHistoricoManutencao(
    const QString &AGuid, const QString &ASerial, const QString &AManutencaoID, const QString &AManutentorID,
    const QDateTime &ADataIni, const QDateTime &ADataFim, const QString &AObs, TRegistroProc ADone) {
  auto Done = std::make_shared<TRegistroProc>(std::move(ADone));
  const QString Id = IssueQuery(
      ORBManutencaoSql::InsertHistorico(AGuid, ASerial, AManutencaoID, AManutentorID, ADataIni, ADataFim,
                                        AObs),
      [Done](const QString &, const QString &) { (*Done)(QString()); },
      [Done](const QString &, const QString &AErro) { (*Done)(AErro); }, TempoRespostaMs);
  if (Id.isEmpty())
    QTimer::singleShot(0, this, [Done] {
      try {
        (*Done)(QStringLiteral("Not connected!"));
      } catch (...) {
      }
    });
}

void TDataModulePrincipal::MaquinaRegistrarHistoricoManutencaoFoto(const QString &AManutencaoID,
                                                                   const QByteArray &APng,
                                                                   TRegistroFotoProc ADone) {
  S3Upload(APng, [this, AManutencaoID, ADone](const QString &AChave, const QString &AErro) {
    if (AChave.isEmpty()) {
      ADone(QString(), AErro);
      return;
    }
    // Its own query id and procedure: the row's reply can never land on another query.
    const QString Id = IssueQuery(
        ORBManutencaoSql::InsertFoto(AManutencaoID, AChave),
        [AChave, ADone](const QString &, const QString &) { ADone(AChave, QString()); },
        [AChave, ADone](const QString &, const QString &AMsg) { ADone(AChave, AMsg); }, TempoRespostaMs);
    if (Id.isEmpty())
      ADone(AChave, QStringLiteral("Not connected!"));
  });
}

QString TDataModulePrincipal::S3Upload(const QByteArray &AFile, TORBS3Storage::TUploadProc ADone) {
  return S3->Upload(AFile, std::move(ADone));
}

void TDataModulePrincipal::S3Download(const QString &AGuid, TORBS3Storage::TDownloadProc ADone) {
  S3->Download(AGuid, std::move(ADone));
}
