/*
 * Fills the maintenance schedule panel. Each TManutencaoProgramada becomes a TFMXProgramado row
 * that holds the entry, its title, a "Term: " text with the next date, and a late flag judged
 * against one shared current time. The model keeps the rows in a vector that Definir replaces as a
 * whole. The delegate paints a calendar icon, an edit icon when the row asks for one, the title
 * and the term. Each row also keeps its index in the list it came from, and a tap on a row becomes
 * ManutencaoClicada with that index. Redrawing the same serial keeps the scroll position.
 */
#include "ORBPainelProgramacao.h"

#include "ORBPalette.h"
#include "UClasseMaquina.h"
#include "UFormBase.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {
const QString KReticencias = QStringLiteral("...");
// This is the height of the title line; the term takes the rest of the content.
constexpr int KAlturaTitulo = 22;
constexpr int KLarguraEditar = 25;
} // namespace

// ---- TFMXProgramado

TFMXProgramado::TFMXProgramado() : FTxtTitulo(KReticencias), FTxtPrazo(KReticencias) {}

void TFMXProgramado::SetAgenda(const TManutencaoProgramada &AAgenda, const QDateTime &AAgora) {
  FTxtTitulo = KReticencias;
  FTxtPrazo = KReticencias;
  FAgenda = AAgenda;
  FTxtTitulo = AAgenda.Titulo();
  const QDateTime &proxima = AAgenda.DtProximaMnt();
  // The date's order is the translation's: month first in English, day first elsewhere.
  FTxtPrazo = tr("Term: ") + (proxima.isValid() ? proxima.toString(tr("MM/dd/yyyy")) : QString());
  // A row is late when it has no next date or the date is before AAgora: an hour before counts as
  // late, while a date equal to AAgora does not.
  FAtrasado = !proxima.isValid() || proxima < AAgora;
}

// ---- TORBModeloProgramacao

void TORBModeloProgramacao::Definir(std::vector<TFMXProgramado> ALinhas) {
  beginResetModel();
  FLinhas = std::move(ALinhas);
  endResetModel();
}

int TORBModeloProgramacao::rowCount(const QModelIndex &AParent) const {
  return AParent.isValid() ? 0 : int(FLinhas.size());
}

QVariant TORBModeloProgramacao::data(const QModelIndex &AIndex, int ARole) const {
  if (!AIndex.isValid() || AIndex.row() >= int(FLinhas.size()))
    return {};
  const TFMXProgramado &l = FLinhas[size_t(AIndex.row())];
  switch (ARole) {
  // The display role gives the title and the tooltip gives the entry's description; any other role
  // is empty.
  case Qt::DisplayRole: return l.TxtTitulo();
  case Qt::ToolTipRole: return l.Agenda().Descricao();
  default: return {};
  }
}

// ---- TORBDelegateProgramacao

TORBDelegateProgramacao::TORBDelegateProgramacao(TORBModeloProgramacao *AModelo, QObject *AParent)
    : TORBDelegatePainel(AlturaLinha, AParent), FModelo(AModelo) {}

void TORBDelegateProgramacao::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                    const QModelIndex &AIndex) const {
  const int linha = AIndex.row();
  // A row index past the vector paints nothing.
  if (linha < 0 || linha >= int(FModelo->Linhas().size()))
    return;
  const TFMXProgramado &l = FModelo->Linhas()[size_t(linha)];
  APainter->save();
  PintarPainel(APainter, AOption.rect);
  QRect c = Conteudo(AOption.rect);
  const qreal dpr = APainter->device() ? APainter->device()->devicePixelRatioF() : 1.0;
  // FFoto at the far left, its height square, margin 5 at its right.
  const int lado = c.height();
  // The late icon is chosen by the flag set in SetAgenda, so lateness is as of the last redraw,
  // not as of this paint.
  APainter->drawPixmap(QRect(c.left(), c.top(), lado, lado),
                       Icone(l.Atrasado() ? QStringLiteral(":/icons/calendar_late.png")
                                          : QStringLiteral(":/icons/calendar.png"),
                             lado, dpr));
  c.setLeft(c.left() + lado + 5);
  // FEditar at the far right, 25 wide with margins 5.
  if (l.Editar()) {
    // With content right edge 399, top 10 and height 60, the edit icon covers x 370 to 394 and y
    // 27 to 51, leaving 5 pixels free at the right.
    const QRect editar(c.right() - 5 - KLarguraEditar + 1, c.top() + (c.height() - KLarguraEditar) / 2,
                       KLarguraEditar, KLarguraEditar);
    APainter->drawPixmap(editar, Icone(QStringLiteral(":/icons/edit.png"), KLarguraEditar, dpr));
    // The text then ends at 364, 5 pixels before the icon, so the title and the term are elided
    // short of it.
    c.setRight(editar.left() - 5 - 1);
  }
  QFont titulo = ORBFonte(17, true);
  APainter->setFont(titulo);
  APainter->setPen(ORBColor(TORBCor::PainelLinhaTitulo, Escuro()));
  const QRect rt(c.left(), c.top(), c.width(), KAlturaTitulo);
  APainter->drawText(rt, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titulo).elidedText(l.TxtTitulo(), Qt::ElideRight, rt.width()));
  QFont prazo = ORBFonte(15);
  APainter->setFont(prazo);
  APainter->setPen(ORBColor(TORBCor::PainelLinhaTexto, Escuro()));
  // The term starts right under the 22-pixel title line and fills the rest of the content's
  // height.
  const QRect rp(c.left(), rt.bottom() + 1, c.width(), c.bottom() - rt.bottom());
  APainter->drawText(rp, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(prazo).elidedText(l.TxtPrazo(), Qt::ElideRight, rp.width()));
  APainter->restore();
}

// ---- TORBPainelProgramacao

TORBPainelProgramacao::TORBPainelProgramacao(QWidget *AParent) : TORBPainelLista(AParent) {
  setObjectName(QStringLiteral("tabProgramacaoPainel"));
  Cabecalho()->setObjectName(QStringLiteral("rtgProgramacao"));
  Titulo()->setObjectName(QStringLiteral("lblProgramacao"));
  Fundo()->setObjectName(QStringLiteral("rtgProgramacaoFundo"));
  Lista()->setObjectName(QStringLiteral("FContainnerAgenda"));
  FModelo = new TORBModeloProgramacao(this);
  auto *delegate = new TORBDelegateProgramacao(FModelo, this);
  Lista()->setItemDelegate(delegate);
  Lista()->setModel(FModelo);
  // Taps arrive as row numbers; DoManutencaoOnClick turns them into the index of the entry in its
  // list.
  connect(Lista(), &TORBListaPainel::LinhaTocada, this, &TORBPainelProgramacao::DoManutencaoOnClick);
  // The delegate is already installed, so SetEscuro reaches it.
  SetEscuro(false);
  retranslateUi();
}

void TORBPainelProgramacao::retranslateUi() {
  Titulo()->setText(tr("Maintenance schedule"));
  QList<TManutencaoProgramada> itens;
  for (const TFMXProgramado &l : FModelo->Linhas())
    itens.append(l.Agenda());
  // The rebuild takes a fresh current time, so the late flags are worked out again as well.
  if (!itens.isEmpty())
    DesenhaAgendaManutencao(FSerial, itens);
}

void TORBPainelProgramacao::DesenhaAgendaManutencao(const TMaquina *AMaquina) {
  if (AMaquina)
    DesenhaAgendaManutencao(AMaquina->Serial(), AMaquina->ManutProgramada());
  else
    DesenhaAgendaManutencao(QString(), {});
}

void TORBPainelProgramacao::DesenhaAgendaManutencao(const QString &ASerial,
                                                    const QList<TManutencaoProgramada> &AItens) {
  const bool mesma = ASerial == FSerial;
  const int rolagem = Lista()->verticalScrollBar()->value();
  // One time is taken for all rows, so every late flag is judged against the same instant.
  const QDateTime agora = Agora();
  std::vector<TFMXProgramado> linhas(size_t(AItens.size()));
  for (qsizetype i = 0; i < AItens.size(); ++i) {
    linhas[size_t(i)].SetAgenda(AItens[i], agora);
    // Each row keeps its position in AItens, which ManutencaoClicada reports.
    linhas[size_t(i)].SetItemIndex(int(i));
  }
  FSerial = ASerial;
  FModelo->Definir(std::move(linhas));
  if (mesma) {
    // Without laying the items out first, the old or empty scroll range would clamp the restored
    // position.
    Lista()->doItemsLayout(); // the scroll range of the new rows, before the position is set back
    Lista()->verticalScrollBar()->setValue(rolagem);
  }
}

void TORBPainelProgramacao::DoManutencaoOnClick(int ALinha) {
  // A row outside the current rows, for example after a redraw shortened the list, emits nothing.
  if (ALinha >= 0 && ALinha < Linhas())
    emit ManutencaoClicada(Linha(ALinha).ItemIndex());
}
