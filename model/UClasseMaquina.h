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
#include <memory>

class TORBMemTable;

// A machine photo: the picture's bytes as stored or received (PNG, JPEG ...) and the picture,
// decoded on first use. One instance per distinct content in the whole process: a picture
// that many machines carry (the default picture, a model's photo) is decoded and held once,
// and a photo read from the machine file costs its bytes until something shows it. Freed when
// no machine holds it any more. GUI thread only, like the records.
class TORBFoto {
public:
  using TPtr = std::shared_ptr<const TORBFoto>;
  enum class TVerificacao {
    Cabecalho, // only the header is read: the rest is known when the picture is first shown
    Completa   // decoded once to be sure (a received picture), then only the bytes are kept
  };

  // The shared photo of these bytes; null when they are not a picture the loader reads.
  static TPtr DeBytes(const QByteArray &ABytes, TVerificacao AVerificacao);
  // The shared photo of a picture made in code (copies of one QImage give the same photo);
  // null for a null image.
  static TPtr DeImagem(const QImage &AImagem);
  // Distinct photos alive now (for tests and benchmarks).
  static int Vivas();

  // The picture, decoded once and kept; a body that does not decode gives a null image.
  const QImage &Imagem() const;
  // The picture without keeping it decoded: thumbnails of thousands of rows must not hold
  // every full picture.
  QImage Decodificar() const;
  // Whether the picture decodes (decoded once to know, when nothing told yet).
  bool Legivel() const;
  // The bytes to store: as read or received, or PNG of a picture made in code.
  const QByteArray &Bytes() const;
  // Identity for caches of derived pictures; never reused within a run.
  qint64 Chave() const { return FChave; }

  TORBFoto(const QByteArray &ABytes, const QImage &AImagem); // use DeBytes / DeImagem

private:
  mutable QByteArray FBytes;
  mutable QImage FImagem;
  mutable bool FDecodificada;
  mutable int FLegivel; // -1 not known yet, 0 no, 1 yes
  qint64 FChave;
};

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
  // A line of the live alarm queue; "[vazio]" empties the live lines instead. A line held
  // already is not added again: the broker delivers a retained line anew at every
  // subscription (each dashboard build, each reconnect). True when the live lines changed.
  bool AlarmeAdicionar(const QString &AMensagem);
  // Texts of an alarm-history answer, oldest first, kept apart from the live lines (they
  // include alarms cleared long ago): only texts not held yet are appended, so a history
  // listed every 50 s does not grow the list.
  void AlarmesHistoricoAdicionar(const QStringList &ATextos);
  // Each list keeps its newest texts only.
  static constexpr qsizetype MaxAlarmes = 500;
  // Stores the latest value of a DADOS key. A layout names a few dozen keys; a gateway that
  // sends ever new ones (a counter in the key, a flood) would grow the record without end,
  // so a new key past MaxDados is dropped (false); known keys are always updated.
  bool DadoGravar(const QString &AKey, const QString &AValue);
  static constexpr qsizetype MaxDados = 1000;

  const QString &ModeloNome() const { return FModeloNome; }
  void SetModeloNome(const QString &A) { FModeloNome = A; }
  const QString &PrefixoLayout() const { return FFPrefixoLayout; }
  void SetPrefixoLayout(const QString &A) { FFPrefixoLayout = A; }
  const QString &Serial() const { return FSerial; }
  void SetSerial(const QString &A) { FSerial = A; }
  const QString &Nome() const { return FNome; }
  void SetNome(const QString &A) { FNome = A; }
  // The photo, decoded on first use; a null image when there is none. The reference stays
  // valid until the photo is replaced.
  const QImage &Foto() const;
  void SetFoto(const QImage &AFoto);
  void SetFoto(TORBFoto::TPtr AFoto) { FFoto = std::move(AFoto); }
  // The shared photo (null when empty): its bytes for the machine file, its key for caches.
  const TORBFoto::TPtr &FotoDados() const { return FFoto; }
  const QString &Status() const { return FStatus; }
  void SetStatus(const QString &A) { FStatus = A; }
  const QString &Estrutura() const { return FEstrutura; }
  void SetEstrutura(const QString &A) { FEstrutura = A; }
  const QString &AlarmeFila() const { return FAlarmeFila; }
  void SetAlarmeFila(const QString &A) { FAlarmeFila = A; }
  // The live alarm queue's lines, oldest first: what the dashboard's alarm block shows.
  const QStringList &Alarmes() const { return FAlarmes; }
  // The alarm history's texts, oldest first.
  const QStringList &AlarmesHistorico() const { return FAlarmesHistorico; }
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
  // The device stream's last alarm text while Mensagem is set (empty otherwise); live only.
  const QString &AlarmeTexto() const { return FAlarmeTexto; }
  void SetAlarmeTexto(const QString &A) { FAlarmeTexto = A; }
  static constexpr qsizetype MaxAlarmeTexto = 500; // an outside text: kept bounded

  // Maintenance lists: a reply replaces a whole list at once; a confirmed job appends.
  const QList<TManutencaoProgramada> &ManutProgramada() const { return FManutProgramada; }
  void SetManutProgramada(QList<TManutencaoProgramada> A) { FManutProgramada = std::move(A); }
  const QList<TManutencaoHistorico> &ManutHistorico() const { return FManutHistorico; }
  void SetManutHistorico(QList<TManutencaoHistorico> A) { FManutHistorico = std::move(A); }
  void ManutHistoricoAdicionar(const TManutencaoHistorico &A) { FManutHistorico.append(A); }
  const QList<TMaquinaManutentor> &Manutentores() const { return FManutentores; }
  void SetManutentores(QList<TMaquinaManutentor> A) { FManutentores = std::move(A); }

private:
  static void LimitarAlarmes(QStringList &ALista);

  QString FModeloNome;
  QString FFPrefixoLayout;
  QString FSerial;
  QString FNome;
  TORBFoto::TPtr FFoto;
  QString FStatus;
  QString FEstrutura;
  QString FAlarmeFila;
  QStringList FAlarmes;
  QStringList FAlarmesHistorico;
  QHash<QString, QString> FDados;
  QString FTagString;
  QString FInfoVersao;
  QString FModeloID;
  bool FMensagem = false;
  QString FAlarmeTexto;
  QList<TManutencaoProgramada> FManutProgramada;
  QList<TManutencaoHistorico> FManutHistorico;
  QList<TMaquinaManutentor> FManutentores;
};
