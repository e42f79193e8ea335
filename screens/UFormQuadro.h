#pragma once
// TFormQuadro: the shop-floor board. Every registered machine (or the filtered ones) as a tile
// in its state's colour, sized to fill the screen: name, time in the current state, the alarm
// text, today's ACTIVE share. Updated in place by the inbound dispatch like the machine list
// (marked, then applied at most once per frame); no widget per machine.
#include "IORBScreens.h"
#include "ORBQuadroMaquinas.h"
#include "UFormBase.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <vector>

class QTimer;
class TMaquina;

class TFormQuadro : public TFormBase, public IORBMachineListScreen {
  Q_OBJECT
public:
  Q_INVOKABLE explicit TFormQuadro(QWidget *AParent = nullptr);

  void DoRefresh() override;
  void DoRefreshInfo(const QString &ASerial) override; // coalesced (one frame)
  void DoRefreshFoto(const QString &ASerial) override; // the board shows no photos
  void AplicarEsquema(bool AEscuro) override;
  bool Escuro() const { return FEscuro; }
  // The list's filter: "ALL", "ACTIVE", "STOPPED" or "OFFLINE", and its name search.
  void SetFiltro(const QString &ATexto, const QString &AStatus);
  // Runs the pending coalesced refreshes now.
  void FlushRefreshInfo();

  // Monotonic milliseconds for the time in state and the shares' pacing; tests pin it.
  void SetRelogio(std::function<qint64()> ARelogio);
  // One step of the shares' pacing, run by TimerParticipacao while the board shows.
  void SolicitarParticipacoes();
  QTimer *TimerParticipacao;

  // What the tests and the screenshots look at.
  TORBVistaQuadro *Vista() const { return FVista; }
  TORBParticipacoes *Participacoes() const { return FParticipacoes; }
  QStringList SeriaisVisiveis() const; // the tiles the filter shows, in registry order
  int Posicao(const QString &ASerial) const; // among the visible tiles, -1 when not shown
  const TBlocoMaquina *Bloco(const QString &ASerial) const;
  QString TempoNoEstado(const QString &ASerial) const;
  // "12 min", "3 h 05 min", "2 d 04 h".
  static QString TextoDuracao(qint64 AMs);

signals:
  // A tile was chosen (Enter, a click or a tap): open this machine.
  void MaquinaEscolhida(TMaquina *AMaquina);

protected:
  void retranslateUi() override;
  bool eventFilter(QObject *AObjeto, QEvent *AEvento) override;

private:
  void Reconstruir();
  void AplicarFiltro();
  void Ligar();
  void EstadoMudou(const QString &ASerial, const QString &AStatusAnterior, bool AAlarmeAnterior);
  void Escolher(int APosicao);
  qint64 Agora() const;
  bool Mostrado() const;

  std::vector<TBlocoMaquina> FBlocos; // registry order
  QHash<QString, int> FPorSerial;     // the first block of a serial
  QVector<int> FVisiveis;             // position -> block
  QVector<int> FPosicoes;             // block -> position, -1 when filtered out
  std::vector<QString> FSeriais;      // every block's serial, for the shares' pacing
  QString FFiltro = QStringLiteral("ALL");
  QString FBusca; // upper-cased
  int FListTag = -1;
  bool FEscuro = false;
  QSet<int> FPendentes;
  QTimer *FTimerRefresh;
  QTimer *FTimerTempo;        // the minutes in state move on
  TORBVistaQuadro *FVista;
  TORBParticipacoes *FParticipacoes;
  // When each serial's state last changed (or the board first saw it), monotonic ms, and
  // the state it changed to.
  struct TDesde {
    qint64 Quando = 0;
    QString Status;
  };
  QHash<QString, TDesde> FDesde;
  void Visto(const TBlocoMaquina &ABloco);
  std::function<qint64()> FRelogio;
  QPointer<QObject> FDMLigado; // the data module whose state changes are followed
};
