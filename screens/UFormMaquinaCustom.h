#pragma once
// TFormMaquinaCustom: the machine dashboard screen. Shows one registered machine: its live
// dashboard (tabInfo: the machine's layout text built in the container of the colour scheme
// in force), its charts (tabGrafico), alarm history (tabAlarmes), maintenance schedule and
// history (tabProgramacao, tabHistorico) and a QR code of its serial (tabQRCode); pages to
// the previous or next registered machine. The dispatch reaches it through
// IORBDashboardScreen while it is the current screen.
//
// The tabs' panels live in their own files (ORBPainel*). The history charts go into
// Graficos()->Area(); the alarm history, schedule and history panels into the vertical
// layouts of tabAlarmes, tabProgramacao and tabHistorico (empty until those panels exist).
#include "IORBScreens.h"
#include "UFormBase.h"

#include <QList>
#include <QString>
#include <optional>

class QLabel;
class QStackedWidget;
class QTimer;
class TMaquina;
class TORBDashBoardContainner;
class TORBDashBoardContainnerClaro;
class TORBDashBoardContainnerEscuro;
class TORBPainelAlarmes;
class TORBPainelGraficos;
class TORBPainelHistorico;
class TORBPainelManutencaoHistorico;
class TORBPainelNavegacao;
class TORBPainelProgramacao;
class TORBPainelQRCode;
class TORBRect;

class TFormMaquinaCustom : public TFormBase, public IORBDashboardScreen {
  Q_OBJECT
public:
  // The section chosen in the navigation bar, and the period of the charts. The buttons are
  // painted from these, never read back from their colours.
  enum class TSecao { Maquina, Grafico, Alarme };
  enum class TPeriodo { Hora, Horas24, Dias7, Dias30 };
  // Rebuild requests are gathered this long: a reconnect brings the connection event, INFO,
  // photo and layout within milliseconds, and together they cost one build.
  static constexpr int JanelaCargaMs = 50;

  Q_INVOKABLE explicit TFormMaquinaCustom(QWidget *AParent = nullptr);
  ~TFormMaquinaCustom() override;

  // Starts showing AMaquina (the previous machine's live topics are dropped first). Builds
  // at once; a build error is shown to the user.
  void Iniciar(TMaquina *AMaquina);
  // Stops showing the machine: timers off, its DADOS and alarm-queue topics unsubscribed.
  void Parar();
  // The machine shown; null when none, or when it was deleted meanwhile.
  TMaquina *Maquina();
  QString Serial() const { return FSerial; }

  // IORBDashboardScreen
  QString SerialAtual() const override { return FSerial; }
  // Hands a value of the shown machine to the container that is built and shown.
  void SetValue(const QString &AKey, const QString &AValue) override;
  // A rebuild asked for by the dispatch or the connection: gathered for JanelaCargaMs, then
  // one build; its error goes to the session log.
  void CarregarEstrutura() override;
  void DoRefresh() override;
  // History answers (UFormMaquinaCustomHistorico.cpp): drawn only while a machine is shown;
  // a reply that does not read leaves the previous picture.
  void DesenhaGraficoHistoricoStatusMaquinaPizza(const QString &ADados) override;
  void DesenharGraficoHistoricoStatusMaquinaBarra(const QString &ADados) override;
  void DesenhaGraficoHistoricoPotenciometro(const QString &ADados) override;
  void DesenhaListaProgramas(const QString &ADados) override;
  // The alarm history: its texts also go to the machine's stored alarms.
  void ListarHistoricoAlarmes(const QString &ADados) override;
  // Save dialogs for the shown period's history and for the listed alarms.
  void ExportarGraficos();
  void ExportarAlarmes();

  // Tabs
  void PrepararInfo();
  void IrParaInfo();
  void IrParaProgramacao();
  void IrParaHistorico();
  void IrParaQRCode();
  // Colours of the light and dark scheme (the main window's FEscuro says which is in force).
  void LayoutClaro();
  void LayoutEscuro();
  // The scheme was switched while this screen exists: colours, and the shown machine built
  // again in the other scheme's container (the one left is emptied).
  void AplicarEsquema(bool AEscuro) override;
  bool Escuro() const;

  // Navigation
  void DoOnBackButton(bool &AHandled) override;
  void DoOnNextMachine(bool &AHandled) override;
  void DoOnBackMachine(bool &AHandled) override;
  // Enables the toolbar's arrows by the shown machine's place in the registry.
  void AtualizarBotoesNavegacao();
  // A navigation or period button by its name ("recMaquina", "rec24Hours" ...); other
  // names do nothing.
  void Navegar(const QString &ANome);
  // The history request set of the selected section and period (every 50 s, and at once
  // on a selection).
  void SolicitarGraficosTimer();

  TSecao Secao() const { return FSecao; }
  TPeriodo Periodo() const { return FPeriodo; }
  // The container that is built and shown (the light one before the first build).
  TORBDashBoardContainner *ContainerAtual() const { return FContainerAtual; }
  int Construcoes() const { return FConstrucoes; }   // builds so far
  QString UltimoErro() const { return FUltimoErro; } // the last build's error, empty when none

  // Named parts
  QStackedWidget *tbcMaquina;
  QWidget *tabInfo;
  QWidget *tabProgramacao;
  QWidget *tabHistorico;
  QWidget *tabQRCode;
  QWidget *tabGrafico;
  QWidget *tabAlarmes;
  TORBRect *rtgBackground;
  TORBDashBoardContainnerClaro *ORBDashBoardContainnerClaro1;
  TORBDashBoardContainnerEscuro *ORBDashBoardContainnerEscuro1;
  TORBPainelNavegacao *LayNavegacao;
  TORBPainelGraficos *Graficos;
  TORBPainelQRCode *QRCode;
  TORBPainelHistorico *Historico; // the charts inside Graficos
  TORBPainelAlarmes *PainelAlarmes;
  TORBRect *modalCarregando;
  QLabel *lblCarregando;
  QTimer *TimerRefresh;      // 500 ms: the header's status
  QTimer *SolicitarGraficos; // 50 s: the history request set
  QTimer *Timer1;            // 1 s: the charts' loading overlay gives up
  QTimer *TimerCarregar;     // gathers rebuild requests

  // Maintenance tabs (UFormMaquinaCustomManutencao.cpp): the schedule and history panels
  // drawn from the shown machine's lists as they are now (no machine: no rows); a tapped
  // scheduled item opens the maintenance screen on it.
  void DesenhaAgendaManutencao();
  void DesenhaHistoricoManutencao();
  void DoManutencaoOnClick(int AItemIndex);
  TORBPainelProgramacao *PainelProgramacao = nullptr;       // in tabProgramacao
  TORBPainelManutencaoHistorico *PainelHistorico = nullptr; // in tabHistorico

protected:
  void retranslateUi() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void CriarComponentes(); // UFormMaquinaCustomUi.cpp
  void CriarPaineisManutencao();
  void ColorirPaineisManutencao(bool AEscuro);
  void RedesenharManutencao(); // the maintenance tab shown, after its lists changed
  void AplicarCores(bool AEscuro);
  void ColorirBotoes();
  void PrepararInfo(bool AAgora);
  // The whole build of the shown machine; returns the error text, empty when none. Never
  // raises. Unless forced (a user's action), a build with the machine, layout text, scheme
  // and broker session of the one shown is not done again: it would draw the same widgets,
  // drop the live charts' points and ask for every value again.
  QString Construir(bool AForcar);
  void Relatar(const QString &AErro, bool AUsuario);
  void CarregarListaMaquinas();
  void Paginar(int ADelta);
  void TimerRefreshTimer();
  void Timer1Timer();
  void TimerCarregarTimer();
  void AtualizarCabecalho();
  void AssinarFila(TMaquina *AMaquina);
  void DesassinarTopicos();
  void MostrarTab(QWidget *ATab);
  // The history panels (UFormMaquinaCustomHistorico.cpp).
  void CriarHistorico();
  void AplicarPeriodoHistorico();
  void TraduzirHistorico();
  void HistoricoSemResposta();

  TMaquina *FMaquina = nullptr;
  QString FSerial;
  int FMaquinasTag = 0; // registry stamp when FMaquina was last known to be in it
  QList<TMaquina *> FListMaq;
  bool FDesenhandoTela = false;
  // The shown machine's change stamp when the header last took its state; empty after a
  // machine or scheme change, so that the next tick applies the state whatever it is.
  std::optional<QString> FTagDados;
  TSecao FSecao = TSecao::Maquina;
  TPeriodo FPeriodo = TPeriodo::Hora;
  TORBDashBoardContainner *FContainerAtual = nullptr;
  bool FCargaPendente = false;
  int FConstrucoes = 0;
  // What the shown dashboard was built from.
  struct TConstruido {
    QString Serial, Layout;
    bool Escuro = false;
    quint64 Sessao = 0;
    bool operator==(const TConstruido &) const = default;
  };
  std::optional<TConstruido> FConstruido;
  quint64 FSessao = 0; // broker sessions seen: a new one lost every subscription
  QString FUltimoErro;
  // What this screen subscribed for the machine: its DADOS topic's serial and the
  // alarm-queue topic; unsubscribed on back, on paging and on Parar.
  QString FSerialAssinado;
  QString FFilaAssinada;
  QString FSerialHistorico; // the machine whose alarm history is listed
};
