#pragma once
// The dashboard container: the machine header on top and, below it, the groups built from a
// layout text in as many columns as the width holds (TORBLayoutColunas), scrolling (items separated by "|", fields by ";", see RControle).
// A registry maps each value key to the widgets showing it; SetValue hands a live value to
// every one of them. One class for both schemes; TORBDashBoardContainnerClaro and
// TORBDashBoardContainnerEscuro fix the scheme.
//
//   auto *c = new TORBDashBoardContainnerClaro(parent);
//   c->DefinirEstrutura(layout);           // raises EORBError "DefinirEstrutura n: ..."
//   c->Header()->SetNome(m->Nome());       // NOME, MODELO, H1 and FOTO also arrive as values
//   for (const QString &k : c->Chaves()) c->SetValue(k, m->Dados().value(k));
#include "IDashBoardListener.h"
#include "ORBAlarme.h"
#include "ORBGraficos.h"
#include "ORBGrupo.h"
#include "ORBHeader.h"
#include "ORBPotenciometro.h"
#include "ORBProgressBar.h"
#include "RControle.h"

#include <QHash>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class TORBLayoutColunas;

class TORBDashBoardContainner : public QWidget {
  Q_OBJECT
public:
  using TControles = QHash<QString, QHash<QString, IDashBoardListener *>>;

  TORBDashBoardContainner(QWidget *AParent, bool AEscuro);
  ~TORBDashBoardContainner() override;

  bool Escuro() const { return FEscuro; }

  // Discards the previous groups and registrations and builds the layout text. An item that
  // cannot be built ends the build with EORBError "DefinirEstrutura 6: DefinirEstrutura 5: "
  // and the cause; the items before it stay built and registered, the header always.
  void DefinirEstrutura(const QString &AEstrutura);
  // Hands the value to every widget registered under the key. False when the key has no
  // widget or the last widget served could not take the value; never raises.
  bool SetValue(const QString &AKey, const QString &AValue) noexcept;

  // Adds AControl under key AFila with name ANome, unless that name is there already.
  void RegistrarControle(const QString &ANome, const QString &AFila, IDashBoardListener *AControl);

  // Groups: none (nullptr) when a group of that name exists already.
  TGrupoValoresDesenho *AddGrupoValores(const QString &ANome, const QString &ATitulo);
  TGrupoPotenciometroDesenho *AddGrupoPotenciometro(const QString &ANome, const QString &ATitulo);
  TProgressBarDesenho *AddGrupoProgressBar(const QString &ANome, const QString &ATitulo);
  TAlarmeDesenho *AddGrupoAlarmes(const QString &ANome, const QString &ATitulo, const QString &AFila);
  // Rows and dials: the widget already registered under (key, name) when there is one of the
  // same kind; none when another kind holds that name or there is no group.
  TGrupoValoresDesenho::TItem *AddItemValor(TGrupoValoresDesenho *AGrupo, const QString &ANomeControle,
                                            const QString &ATitulo, const QString &ASufixo,
                                            const QString &AFila);
  TProgressBarDesenho::TItem *AddItemProgressBar(TGrupoDesenho *AGrupo, const QString &ANomeControle,
                                                 const QString &ATitulo, const QString &AFila);
  TGrupoPotenciometroDesenho::TPot1 *AddItemPotenciometro1(TGrupoPotenciometroDesenho *AGrupo,
                                                           const QString &ANome, const RControle &AControle);
  TGrupoPotenciometroDesenho::TPot2 *AddItemPotenciometro2(TGrupoPotenciometroDesenho *AGrupo,
                                                           const QString &ANome, const RControle &AControle);
  TGrupoPotenciometroDesenho::TPot3 *AddItemPotenciometro3(TGrupoPotenciometroDesenho *AGrupo,
                                                           const QString &ANome, const RControle &AControle);
  TGrupoPotenciometroDesenho::TPotTexto *
  AddItemCirculoTexto(TGrupoPotenciometroDesenho *AGrupo, const QString &ANome, const RControle &AControle);
  // Charts: each its own group. Gauge and live settings are applied also to a chart that
  // existed already.
  TGraficoPizzaDesenho *AddItemGraficoPizza(const QString &ANome, const RControle &AControle);
  TGraficoBarraHorizontalDesenho *AddItemGraficoBarraHorizontal(const QString &ANome,
                                                                const RControle &AControle);
  TGraficoLinhaDesenho *AddItemGraficoLinha(const QString &ANome, const RControle &AControle);
  TGraficoGaugeDesenho *AddItemGraficoGauge(const QString &ANome, const RControle &AControle);
  TGraficoLiveDesenho *AddItemGraficoLinhaLive(const QString &ANome, const RControle &AControle);

  THeader *Header() const { return FHeader; }
  // Every group widget of the layout by name ("V:Dados", "GG:Spindle-RPM" ...).
  const QHash<QString, TBaseDesenho *> &Grupos() const { return FGrupos; }
  // The groups top to bottom.
  QList<TBaseDesenho *> GruposEmOrdem() const;
  const TControles &Controles() const { return FControles; }
  // The keys with at least one widget (the layout's keys and the header's four).
  QStringList Chaves() const;
  // The scroll box, and the widget in it that holds the groups (new at every build).
  QScrollArea *Containner() const { return FContainner; }
  QWidget *Conteudo() const { return FConteudo; }

protected:
  // Shown (or moved to another window while shown): its window paints once per frame.
  bool event(QEvent *AEvent) override;

private:
  template <class T> T *NovoGrupo(const QString &ANome, const QString &ATitulo);
  template <class T, class F> T *Registrar(const QString &AFila, const QString &ANome, F ACriar);
  void CriarContainner();
  void ConstruirItem(const RControle &AItem);
  TGrupoValoresDesenho *GrupoValores(const QString &ANome, const QString &ATitulo);
  TGrupoPotenciometroDesenho *GrupoPotenciometro(const QString &ANome, const QString &ATitulo);

  const bool FEscuro;
  TControles FControles;
  QHash<QString, TBaseDesenho *> FGrupos;
  THeader *FHeader = nullptr;
  QScrollArea *FContainner = nullptr;
  QWidget *FConteudo = nullptr;
  TORBLayoutColunas *FPilha = nullptr;
  QVBoxLayout *FLayout;
  // The current values and dial groups of the build.
  QString FNomeValores, FNomePotenciometro;
  TGrupoValoresDesenho *FGrupoValores = nullptr;
  TGrupoPotenciometroDesenho *FGrupoPotenciometro = nullptr;
};

class TORBDashBoardContainnerClaro : public TORBDashBoardContainner {
  Q_OBJECT
public:
  explicit TORBDashBoardContainnerClaro(QWidget *AParent = nullptr)
      : TORBDashBoardContainner(AParent, false) {}
};

class TORBDashBoardContainnerEscuro : public TORBDashBoardContainner {
  Q_OBJECT
public:
  explicit TORBDashBoardContainnerEscuro(QWidget *AParent = nullptr)
      : TORBDashBoardContainner(AParent, true) {}
};
