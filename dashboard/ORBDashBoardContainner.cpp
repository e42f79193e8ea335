/*
 * Builds the dashboard's widget tree from a layout text and routes live values into it.
 * DefinirEstrutura clears the registry and deletes the previous content widget. It then lets the
 * header register again, creates a fresh content widget with its column layout, and passes each
 * parsed RControle to ConstruirItem, which picks the builder by kind. Builders go through
 * NovoGrupo, which creates each named group once and appends it to the columns, and through
 * Registrar, which files each widget in FControles under its value key and name. SetValue looks a
 * key up in that registry and hands the text to every widget found.
 */
#include "ORBDashBoardContainner.h"

#include "ORBChartGauge.h"
#include "ORBChartLive.h"
#include "ORBDesenho.h"
#include "ORBErrors.h"
#include "ORBLayoutColunas.h"
#include "ORBPalette.h"

#include <QEvent>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>
#include <exception>

namespace {
constexpr int KEspaco = 5; // between groups, and above the first

// Runs one step of a rebuild; its error comes out as EORBError prefixed with the step.
template <class F> void Passo(const char *APrefixo, F AFazer) {
  // Inside nested Passo calls an EORBError gathers each prefix, outermost first, so a failed item
  // reads "DefinirEstrutura 6: DefinirEstrutura 5: " plus the cause. Exceptions of other kinds are
  // not caught and pass through unchanged.
  try {
    AFazer();
  } catch (const EORBError &e) {
    throw EORBError(QLatin1String(APrefixo) + e.Message());
  } catch (const std::exception &e) {
    throw EORBError(QLatin1String(APrefixo) + QString::fromLocal8Bit(e.what()));
  }
}
} // namespace

TORBDashBoardContainner::TORBDashBoardContainner(QWidget *AParent, bool AEscuro)
    : QWidget(AParent), FEscuro(AEscuro), FLayout(new QVBoxLayout(this)) {
  // Header and scroll box stack with no gap between them; only the sides and the bottom keep a 5
  // pixel margin.
  FLayout->setContentsMargins(5, 0, 5, 5);
  FLayout->setSpacing(0);
  // The header registers its parts here, so the registry exists before it.
  FHeader = new THeader(this, AEscuro);
  FLayout->addWidget(FHeader);
  CriarContainner();
}

TORBDashBoardContainner::~TORBDashBoardContainner() {
  // The registry holds plain pointers into the widgets about to be freed with this one.
  FControles.clear();
  FGrupos.clear();
}

void TORBDashBoardContainner::CriarContainner() {
  if (!FContainner) { // one scroll box for the container's life; its content is rebuilt
    FContainner = new QScrollArea(this);
    FContainner->setFrameShape(QFrame::NoFrame);
    FContainner->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Horizontal scrolling is off and the content follows the viewport's width, so the column
    // layout reflows when the window is resized instead of scrolling sideways.
    FContainner->setWidgetResizable(true);
    FContainner->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(FContainner->viewport(), QScroller::TouchGesture);
    FLayout->addWidget(FContainner, 1);
  }
  // A new content widget is made on every call, because DefinirEstrutura deletes the previous one
  // together with all its groups.
  FConteudo = new QWidget;
  FConteudo->setAutoFillBackground(false);
  // Below the groups (a wide window has room to spare) the screen's own fill, not the
  // system's.
  QPalette fundo = FContainner->viewport()->palette();
  fundo.setColor(QPalette::Window, ORBColor(TORBCor::DashFundo, FEscuro));
  FContainner->viewport()->setPalette(fundo);
  FContainner->viewport()->setAutoFillBackground(true);
  FPilha = new TORBLayoutColunas(FConteudo);
  FPilha->setContentsMargins(0, KEspaco, 0, 0);
  FPilha->setSpacing(KEspaco);
  // The scroll area takes ownership of the content widget. Only takeWidget in DefinirEstrutura
  // gives it back to be deleted.
  FContainner->setWidget(FConteudo);
}

void TORBDashBoardContainner::DefinirEstrutura(const QString &AEstrutura) {
  Passo("DefinirEstrutura 2: ", [&] {
    // The registry is emptied before any widget is deleted, so no plain pointer in it outlives its
    // widget.
    FControles.clear();
    FGrupos.clear();
  });
  Passo("DefinirEstrutura 1: ", [&] {
    delete FContainner->takeWidget(); // every widget of the previous layout goes with it
    // While these are null, NovoGrupo refuses to build, until CriarContainner makes a new content
    // widget.
    FConteudo = nullptr;
    FPilha = nullptr;
  });
  // The header's parts survive the rebuild, but their registrations were just cleared, so they
  // must be filed again.
  Passo("DefinirEstrutura 3: ", [&] { FHeader->RegistrarComponentes(); });
  Passo("DefinirEstrutura 4: ", [&] { CriarContainner(); });
  Passo("DefinirEstrutura 6: ", [&] {
    // With these reset, the first values or dial item of the new build always opens or finds its
    // group afresh.
    FNomeValores.clear();
    FNomePotenciometro.clear();
    FGrupoValores = nullptr;
    FGrupoPotenciometro = nullptr;
    RControle item; // one record: short items carry fields over from the one before
    for (const QString &texto : ORBLayout::Itens(AEstrutura))
      Passo("DefinirEstrutura 5: ", [&] {
        item.Create(texto);
        ConstruirItem(item);
      });
  });
}

void TORBDashBoardContainner::ConstruirItem(const RControle &AItem) {
  using T = TTipoControle;
  switch (AItem.Tipo) {
  case T::tcProgBar:
  case T::tcValor: {
    // Value rows and progress rows share one group per caption. For example, items with Grupo
    // "Dados" all land in "V:Dados", and their rows are told apart in the registry by their key.
    const QString nome = QStringLiteral("V:") + AItem.Grupo;
    // Consecutive items of the same caption reuse the current group without a lookup.
    if (nome != FNomeValores) {
      FGrupoValores = GrupoValores(nome, AItem.Grupo);
      FNomeValores = nome;
    }
    if (AItem.Tipo == T::tcProgBar)
      AddItemProgressBar(FGrupoValores, nome, AItem.Titulo, AItem.Fila);
    else
      AddItemValor(FGrupoValores, nome, AItem.Titulo, AItem.Sufixo, AItem.Fila);
    break;
  }
  // The alarm panel is its own group and is registered under its key with the group name.
  case T::tcAlarme: AddGrupoAlarmes(QStringLiteral("A:") + AItem.Grupo, AItem.Grupo, AItem.Fila); break;
  case T::tcGrafPizza:
    // A chart's group name joins title and key. For example, title "Spindle" and key "RPM" give
    // "GP:Spindle-RPM", so the same title under two keys makes two charts.
    AddItemGraficoPizza(QStringLiteral("GP:") + AItem.Titulo + QLatin1Char('-') + AItem.Fila, AItem);
    break;
  case T::tcGrafBarra:
    AddItemGraficoBarraHorizontal(QStringLiteral("GB:") + AItem.Titulo + QLatin1Char('-') + AItem.Fila,
                                  AItem);
    break;
  case T::tcGrafLinha:
    AddItemGraficoLinha(QStringLiteral("GL:") + AItem.Titulo + QLatin1Char('-') + AItem.Fila, AItem);
    break;
  case T::tcGrafGauge:
    AddItemGraficoGauge(QStringLiteral("GG:") + AItem.Titulo + QLatin1Char('-') + AItem.Fila, AItem);
    break;
  case T::tcGrafLinhaLive:
    AddItemGraficoLinhaLive(QStringLiteral("GLL:") + AItem.Titulo + QLatin1Char('-') + AItem.Fila, AItem);
    break;
  case T::tcPot1:
  case T::tcPot2:
  case T::tcPot3:
  case T::tcPotTexto: {
    const QString nome = QStringLiteral("P:") + AItem.Grupo;
    // A null current group is looked up again even when the name has not changed.
    if (nome != FNomePotenciometro || !FGrupoPotenciometro) {
      FGrupoPotenciometro = GrupoPotenciometro(nome, AItem.Grupo);
      FNomePotenciometro = nome;
    }
    if (AItem.Tipo == T::tcPot1)
      AddItemPotenciometro1(FGrupoPotenciometro, nome, AItem);
    else if (AItem.Tipo == T::tcPot2)
      AddItemPotenciometro2(FGrupoPotenciometro, nome, AItem);
    else if (AItem.Tipo == T::tcPot3)
      AddItemPotenciometro3(FGrupoPotenciometro, nome, AItem);
    else
      AddItemCirculoTexto(FGrupoPotenciometro, nome, AItem);
    break;
  }
  case T::tcNenhum: break; // a kind number outside 1..12 builds nothing
  }
}

// A caption that comes back after another group ("A, B, A") adds its rows to the group
// that exists already rather than to none.
TGrupoValoresDesenho *TORBDashBoardContainner::GrupoValores(const QString &ANome, const QString &ATitulo) {
  // AddGrupoValores gives null when the name exists, so the existing group is fetched. The cast
  // gives null if that name holds another kind of widget.
  if (auto *g = AddGrupoValores(ANome, ATitulo))
    return g;
  return qobject_cast<TGrupoValoresDesenho *>(FGrupos.value(ANome));
}

TGrupoPotenciometroDesenho *TORBDashBoardContainner::GrupoPotenciometro(const QString &ANome,
                                                                        const QString &ATitulo) {
  if (auto *g = AddGrupoPotenciometro(ANome, ATitulo))
    return g;
  return qobject_cast<TGrupoPotenciometroDesenho *>(FGrupos.value(ANome));
}

// ---- the common steps

template <class T> T *TORBDashBoardContainner::NovoGrupo(const QString &ANome, const QString &ATitulo) {
  // The group is a child of the content widget, so it is freed with it. It is stacked in the order
  // the layout text lists it.
  if (FGrupos.contains(ANome) || !FConteudo)
    return nullptr;
  auto *g = new T(FConteudo, FEscuro);
  g->setObjectName(ANome);
  FGrupos.insert(ANome, g);
  g->SetTitulo(ATitulo);
  FPilha->addWidget(g);
  return g;
}

template <class T, class F>
T *TORBDashBoardContainner::Registrar(const QString &AFila, const QString &ANome, F ACriar) {
  // The registry is two levels deep: first the value key, then the control name within that key.
  const auto it = FControles.constFind(AFila);
  if (it != FControles.cend()) {
    const auto j = it->constFind(ANome);
    // A widget of another kind under the same name (a value row and a progress row of one
    // group and key) is never taken for this kind: the second item is skipped.
    if (j != it->cend())
      return dynamic_cast<T *>(*j);
  }
  // The widget is created only when (key, name) is free. A null result, from a missing group or a
  // taken group name, is not registered.
  T *w = ACriar();
  if (w)
    FControles[AFila].insert(ANome, w);
  return w;
}

void TORBDashBoardContainner::RegistrarControle(const QString &ANome, const QString &AFila,
                                                IDashBoardListener *AControl) {
  // The first widget filed under a name wins, and a later one under the same key and name is
  // dropped.
  auto &interno = FControles[AFila];
  if (!interno.contains(ANome))
    interno.insert(ANome, AControl);
}

// ---- groups

TGrupoValoresDesenho *TORBDashBoardContainner::AddGrupoValores(const QString &ANome, const QString &ATitulo) {
  return NovoGrupo<TGrupoValoresDesenho>(ANome, ATitulo);
}

TGrupoPotenciometroDesenho *TORBDashBoardContainner::AddGrupoPotenciometro(const QString &ANome,
                                                                           const QString &ATitulo) {
  return NovoGrupo<TGrupoPotenciometroDesenho>(ANome, ATitulo);
}

TProgressBarDesenho *TORBDashBoardContainner::AddGrupoProgressBar(const QString &ANome,
                                                                  const QString &ATitulo) {
  // Unlike the other group builders, this one registers nothing under a key.
  return NovoGrupo<TProgressBarDesenho>(ANome, ATitulo);
}

TAlarmeDesenho *TORBDashBoardContainner::AddGrupoAlarmes(const QString &ANome, const QString &ATitulo,
                                                         const QString &AFila) {
  // When the panel's name already belongs to a panel under another key, NovoGrupo gives null and
  // nothing is registered.
  return Registrar<TAlarmeDesenho>(AFila, ANome, [&] { return NovoGrupo<TAlarmeDesenho>(ANome, ATitulo); });
}

// ---- rows and dials

TGrupoValoresDesenho::TItem *
TORBDashBoardContainner::AddItemValor(TGrupoValoresDesenho *AGrupo, const QString &ANomeControle,
                                      const QString &ATitulo, const QString &ASufixo, const QString &AFila) {
  return Registrar<TGrupoValoresDesenho::TItem>(AFila, ANomeControle, [&]() -> TGrupoValoresDesenho::TItem * {
    return AGrupo ? AGrupo->CreateItem(ATitulo, AFila, ASufixo) : nullptr;
  });
}

TProgressBarDesenho::TItem *TORBDashBoardContainner::AddItemProgressBar(TGrupoDesenho *AGrupo,
                                                                        const QString &ANomeControle,
                                                                        const QString &ATitulo,
                                                                        const QString &AFila) {
  return Registrar<TProgressBarDesenho::TItem>(AFila, ANomeControle, [&]() -> TProgressBarDesenho::TItem * {
    return AGrupo ? TProgressBarDesenho::CreateItem(AGrupo, ATitulo, AFila) : nullptr;
  });
}

TGrupoPotenciometroDesenho::TPot1 *
TORBDashBoardContainner::AddItemPotenciometro1(TGrupoPotenciometroDesenho *AGrupo, const QString &ANome,
                                               const RControle &AControle) {
  return Registrar<TGrupoPotenciometroDesenho::TPot1>(
      AControle.Fila, ANome, [&] { return AGrupo ? AGrupo->AddPot1(AControle.Fila) : nullptr; });
}

TGrupoPotenciometroDesenho::TPot2 *
TORBDashBoardContainner::AddItemPotenciometro2(TGrupoPotenciometroDesenho *AGrupo, const QString &ANome,
                                               const RControle &AControle) {
  return Registrar<TGrupoPotenciometroDesenho::TPot2>(
      AControle.Fila, ANome, [&] { return AGrupo ? AGrupo->AddPot2(AControle.Fila) : nullptr; });
}

TGrupoPotenciometroDesenho::TPot3 *
TORBDashBoardContainner::AddItemPotenciometro3(TGrupoPotenciometroDesenho *AGrupo, const QString &ANome,
                                               const RControle &AControle) {
  return Registrar<TGrupoPotenciometroDesenho::TPot3>(
      AControle.Fila, ANome, [&] { return AGrupo ? AGrupo->AddPot3(AControle.Fila) : nullptr; });
}

TGrupoPotenciometroDesenho::TPotTexto *
TORBDashBoardContainner::AddItemCirculoTexto(TGrupoPotenciometroDesenho *AGrupo, const QString &ANome,
                                             const RControle &AControle) {
  return Registrar<TGrupoPotenciometroDesenho::TPotTexto>(AControle.Fila, ANome, [&] {
    return AGrupo ? AGrupo->AddPotTexto(AControle.Fila, AControle.Titulo, AControle.Sufixo) : nullptr;
  });
}

// ---- charts

TGraficoPizzaDesenho *TORBDashBoardContainner::AddItemGraficoPizza(const QString &ANome,
                                                                   const RControle &AControle) {
  return Registrar<TGraficoPizzaDesenho>(AControle.Fila, ANome, [&] {
    auto *g = NovoGrupo<TGraficoPizzaDesenho>(ANome, AControle.Titulo);
    if (g)
      g->SetShowLegend(AControle.ExibirLegenda);
    return g;
  });
}

TGraficoBarraHorizontalDesenho *
TORBDashBoardContainner::AddItemGraficoBarraHorizontal(const QString &ANome, const RControle &AControle) {
  return Registrar<TGraficoBarraHorizontalDesenho>(AControle.Fila, ANome, [&] {
    auto *g = NovoGrupo<TGraficoBarraHorizontalDesenho>(ANome, AControle.Titulo);
    if (g)
      g->SetShowLegend(AControle.ExibirLegenda);
    return g;
  });
}

TGraficoLinhaDesenho *TORBDashBoardContainner::AddItemGraficoLinha(const QString &ANome,
                                                                   const RControle &AControle) {
  return Registrar<TGraficoLinhaDesenho>(AControle.Fila, ANome, [&] {
    auto *g = NovoGrupo<TGraficoLinhaDesenho>(ANome, AControle.Titulo);
    if (g)
      g->SetShowLegend(AControle.ExibirLegenda);
    return g;
  });
}

TGraficoGaugeDesenho *TORBDashBoardContainner::AddItemGraficoGauge(const QString &ANome,
                                                                   const RControle &AControle) {
  auto *g = Registrar<TGraficoGaugeDesenho>(AControle.Fila, ANome, [&] {
    auto *w = NovoGrupo<TGraficoGaugeDesenho>(ANome, AControle.Titulo);
    if (w)
      w->SetShowLegend(AControle.ExibirLegenda);
    return w;
  });
  if (g) {
    // These settings are applied after Registrar, so a gauge found under the same key and name
    // also takes the new range and suffix. The subtitle is read back once they are set.
    g->Gauge()->SetMinValue(AControle.ValorMinimo);
    g->Gauge()->SetMaxValue(AControle.ValorMaximo);
    g->Gauge()->SetSufix(AControle.Sufixo);
    g->SetSubTitulo(g->Gauge()->GetSubTitle());
  }
  return g;
}

TGraficoLiveDesenho *TORBDashBoardContainner::AddItemGraficoLinhaLive(const QString &ANome,
                                                                      const RControle &AControle) {
  // The window is a time of day: a whole day or a negative length has none.
  if (AControle.Intervalo < 0 || AControle.Intervalo > IntervaloMaximoLive)
    throw EORBError(QStringLiteral("live chart interval %1 s is outside 0..%2 s")
                        .arg(AControle.Intervalo)
                        .arg(IntervaloMaximoLive));
  // The interval is checked before anything is built, so a bad item leaves no group behind. Its
  // error reaches DefinirEstrutura wrapped in the item's prefixes.
  auto *g = Registrar<TGraficoLiveDesenho>(AControle.Fila, ANome, [&] {
    auto *w = NovoGrupo<TGraficoLiveDesenho>(ANome, AControle.Titulo);
    if (w)
      w->SetShowLegend(AControle.ExibirLegenda);
    return w;
  });
  if (g) {
    // As with the gauge, chart type and discard interval also reach a chart that existed already.
    g->SetChartType(AControle.TipoGrafico);
    g->Linha()->SetDiscardInterval(AControle.Intervalo);
    g->SetSubTitulo(g->Linha()->GetSubTitle());
  }
  return g;
}

// ---- values

bool TORBDashBoardContainner::SetValue(const QString &AKey, const QString &AValue) noexcept {
  try {
    const auto it = FControles.constFind(AKey);
    if (it == FControles.cend())
      return false;
    const auto ouvintes = *it; // shared copy: the walk never sees the registry change
    // The result reflects only the last widget. For example, with three widgets where the second
    // throws and the third takes the value, the result is true; if the last one throws, it is
    // false.
    bool ok = false;
    for (IDashBoardListener *l : ouvintes) {
      try {
        l->DoSetValue(AValue);
        ok = true;
      } catch (...) {
        ok = false; // this widget keeps its picture; the others still get the value
      }
    }
    return ok;
  } catch (...) {
    return false;
  }
}

bool TORBDashBoardContainner::event(QEvent *AEvent) {
  // Ritmar fits the window with a pacer that lets paint passes through at most once per frame. A
  // reparent while visible can mean a new window, which needs its own pacer.
  if (AEvent->type() == QEvent::Show || (AEvent->type() == QEvent::ParentChange && isVisible()))
    ORBQuadro::Ritmar(this);
  return QWidget::event(AEvent);
}

// ---- views

QList<TBaseDesenho *> TORBDashBoardContainner::GruposEmOrdem() const {
  QList<TBaseDesenho *> r;
  // FPilha is null only between a discard and the new content widget during a rebuild.
  if (!FPilha)
    return r;
  // The layout's order is the build order, and items that are not group widgets are skipped.
  for (int i = 0; i < FPilha->count(); ++i)
    if (auto *g = qobject_cast<TBaseDesenho *>(FPilha->itemAt(i)->widget()))
      r.append(g);
  return r;
}

QStringList TORBDashBoardContainner::Chaves() const {
  QStringList r;
  for (auto it = FControles.cbegin(); it != FControles.cend(); ++it)
    if (!it->isEmpty())
      r.append(it.key());
  return r;
}
