#pragma once
// TMaquina: one registered machine: identity, how its layout is chosen, photo, live state
// (status text, alarm flag and lines, latest values by key) and its three maintenance lists.
// The registry owns the records; the inbound dispatch writes the live fields; the screens
// read them.
#include "UClasseManutencao.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class TORBMemTable;

enum class TMaquinaLayout { mlModelo = 0, mlSerial = 1, mlPadraoIoT = 2 };

// Status texts of a machine.
namespace TMaquinaStatus {
inline const QString Active = QStringLiteral("ACTIVE");
inline const QString Stopped = QStringLiteral("STOPPED");
inline const QString Offline = QStringLiteral("OFFLINE");
} // namespace TMaquinaStatus

class TMaquina {
public:
  TMaquina();

  void Clear();
  TMaquinaLayout GetLayout() const;
  TMaquinaLayout Layout() const { return GetLayout(); }
  // Fills the record from the current row of a table; absent columns leave fields as they
  // are. A FOTO that is not a readable picture raises EORBError.
  void LoadFromDataSet(const TORBMemTable *ADataSet);
  void SetStatusFromNumber(int ANumber);
  void SetStatusFromNumber(const QString &ANumber);
  void AlarmeAdicionar(const QString &AMensagem);

  const QString &ModeloNome() const { return FModeloNome; }
  void SetModeloNome(const QString &A) { FModeloNome = A; }
  const QString &PrefixoLayout() const { return FFPrefixoLayout; }
  void SetPrefixoLayout(const QString &A) { FFPrefixoLayout = A; }
  const QString &Serial() const { return FSerial; }
  void SetSerial(const QString &A) { FSerial = A; }
  const QString &Nome() const { return FNome; }
  void SetNome(const QString &A) { FNome = A; }
  const QImage &Foto() const { return FFoto; }
  QImage &Foto() { return FFoto; }
  const QString &Status() const { return FStatus; }
  void SetStatus(const QString &A) { FStatus = A; }
  const QString &Estrutura() const { return FEstrutura; }
  void SetEstrutura(const QString &A) { FEstrutura = A; }
  const QString &AlarmeFila() const { return FAlarmeFila; }
  void SetAlarmeFila(const QString &A) { FAlarmeFila = A; }
  const QStringList &Alarmes() const { return FAlarmes; }
  const QHash<QString, QString> &Dados() const { return FDados; }
  QHash<QString, QString> &Dados() { return FDados; }
  const QString &TagString() const { return FTagString; }
  void SetTagString(const QString &A) { FTagString = A; }
  const QString &InfoVersao() const { return FInfoVersao; }
  void SetInfoVersao(const QString &A) { FInfoVersao = A; }
  const QString &ModeloID() const { return FModeloID; }
  void SetModeloID(const QString &A) { FModeloID = A; }
  bool Mensagem() const { return FMensagem; }
  void SetMensagem(bool A) { FMensagem = A; }

  // Maintenance lists: a reply replaces a whole list at once; a confirmed job appends.
  const QList<TManutencaoProgramada> &ManutProgramada() const { return FManutProgramada; }
  void SetManutProgramada(QList<TManutencaoProgramada> A) { FManutProgramada = std::move(A); }
  const QList<TManutencaoHistorico> &ManutHistorico() const { return FManutHistorico; }
  void SetManutHistorico(QList<TManutencaoHistorico> A) { FManutHistorico = std::move(A); }
  void ManutHistoricoAdicionar(const TManutencaoHistorico &A) { FManutHistorico.append(A); }
  const QList<TMaquinaManutentor> &Manutentores() const { return FManutentores; }
  void SetManutentores(QList<TMaquinaManutentor> A) { FManutentores = std::move(A); }

private:
  QString FModeloNome;
  QString FFPrefixoLayout;
  QString FSerial;
  QString FNome;
  QImage FFoto;
  QString FStatus;
  QString FEstrutura;
  QString FAlarmeFila;
  QStringList FAlarmes;
  QHash<QString, QString> FDados;
  QString FTagString;
  QString FInfoVersao;
  QString FModeloID;
  bool FMensagem = false;
  QList<TManutencaoProgramada> FManutProgramada;
  QList<TManutencaoHistorico> FManutHistorico;
  QList<TMaquinaManutentor> FManutentores;
};
