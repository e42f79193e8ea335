// The dashboard screen's maintenance tabs: the schedule panel in tabProgramacao and the
// history panel in tabHistorico. Kept apart from the rest of the screen: the panels only
// read the shown machine's lists, which the data module replaces when a reply arrives
// (it then calls DoRefresh).
#include "ORBPainelManutencaoHistorico.h"
#include "IORBNavegacao.h"
#include "ORBPainelProgramacao.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"

#include <QLayout>
#include <QStackedWidget>

void TFormMaquinaCustom::CriarPaineisManutencao() {
  PainelProgramacao = new TORBPainelProgramacao(tabProgramacao);
  tabProgramacao->layout()->addWidget(PainelProgramacao);
  PainelHistorico = new TORBPainelManutencaoHistorico(tabHistorico);
  tabHistorico->layout()->addWidget(PainelHistorico);
  // Queued: the tap's mouse event finishes in the list before the screen changes.
  connect(PainelProgramacao, &TORBPainelProgramacao::ManutencaoClicada, this,
          &TFormMaquinaCustom::DoManutencaoOnClick, Qt::QueuedConnection);
}

void TFormMaquinaCustom::ColorirPaineisManutencao(bool AEscuro) {
  PainelProgramacao->SetEscuro(AEscuro);
  PainelHistorico->SetEscuro(AEscuro);
}

void TFormMaquinaCustom::DesenhaAgendaManutencao() {
  PainelProgramacao->DesenhaAgendaManutencao(Maquina());
}

void TFormMaquinaCustom::DesenhaHistoricoManutencao() {
  PainelHistorico->DesenhaHistoricoManutencao(Maquina());
}

void TFormMaquinaCustom::RedesenharManutencao() {
  if (tbcMaquina->currentWidget() == tabProgramacao)
    DesenhaAgendaManutencao();
  else if (tbcMaquina->currentWidget() == tabHistorico)
    DesenhaHistoricoManutencao();
}

void TFormMaquinaCustom::DoManutencaoOnClick(int AItemIndex) {
  try {
    // The machine may have gone since the rows were drawn: then there is nothing to record.
    TMaquina *m = Maquina();
    if (!m || !ORBNavegacao() || AItemIndex < 0 || AItemIndex >= m->ManutProgramada().size())
      return;
    ORBNavegacao()->IrParaMaquinaManutencao(m, AItemIndex);
  } catch (const std::exception &e) {
    if (DataModulePrincipal) // a tap called this: nothing may escape
      DataModulePrincipal->LogInsert(QStringLiteral("DoManutencaoOnClick: ") + QString::fromUtf8(e.what()));
  }
}
