/*
 * Fills the maintenance history panel. Each TManutencaoHistorico becomes a TFMXHistorico row that
 * keeps a copy of the entry and its three texts. The model holds the rows in a vector that Definir
 * replaces as a whole. The delegate paints each row as an icon, a bold title, the maintainer and
 * the end date. DesenhaHistoricoManutencao builds the rows from a machine, or from a serial and a
 * list, and keeps the scroll position when the serial is unchanged. retranslateUi rebuilds the
 * rows from the stored entries so the dates follow the new translation.
 */
#include "ORBPainelManutencaoHistorico.h"

#include "ORBPalette.h"
#include "UClasseMaquina.h"
#include "UFormBase.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {
const QString KReticencias = QStringLiteral("...");
// This is the height of the title line and of the maintainer line; the date line gets whatever
// height is left in the content.
constexpr int KAlturaLinhaTexto = 25;
} // namespace

// ---- TFMXHistorico

TFMXHistorico::TFMXHistorico()
    : FTxtTitulo(KReticencias), FTxtFuncionario(KReticencias), FTxtData(KReticencias) {}

void TFMXHistorico::SetHistorico(const TManutencaoHistorico &AHistorico) {
  FHistorico = AHistorico;
  // The texts come straight from the entry; the "..." placeholders remain only on a row that was
  // never given an entry.
  FTxtTitulo = AHistorico.ManutencaoTitulo();
  FTxtFuncionario = AHistorico.ManutentorNome();
  // Work still open has no end: nothing is shown rather than a made-up date.
  FTxtData =
      AHistorico.DataFim().isValid() ? AHistorico.DataFim().toString(tr("MM/dd/yy HH:mm:ss")) : QString();
}

// ---- TORBModeloHistorico

void TORBModeloHistorico::Definir(std::vector<TFMXHistorico> ALinhas) {
  // A reset rather than row inserts, because the whole vector is replaced and views must drop
  // every cached index and size.
  beginResetModel();
  FLinhas = std::move(ALinhas);
  endResetModel();
}

int TORBModeloHistorico::rowCount(const QModelIndex &AParent) const {
  // A flat list: only the invalid root index has children.
  return AParent.isValid() ? 0 : int(FLinhas.size());
}

QVariant TORBModeloHistorico::data(const QModelIndex &AIndex, int ARole) const {
  // A row past the vector gives an empty QVariant.
  if (!AIndex.isValid() || AIndex.row() >= int(FLinhas.size()))
    return {};
  // Only the display role has data (the title); the delegate reads everything else straight from
  // the rows.
  return ARole == Qt::DisplayRole ? QVariant(FLinhas[size_t(AIndex.row())].TxtTitulo()) : QVariant();
}

// ---- TORBDelegateHistorico

TORBDelegateHistorico::TORBDelegateHistorico(TORBModeloHistorico *AModelo, QObject *AParent)
    : TORBDelegatePainel(AlturaLinha, AParent), FModelo(AModelo) {}

void TORBDelegateHistorico::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                  const QModelIndex &AIndex) const {
  const int linha = AIndex.row();
  // The delegate reads the model's vector directly; an index past it paints nothing.
  if (linha < 0 || linha >= int(FModelo->Linhas().size()))
    return;
  const TFMXHistorico &l = FModelo->Linhas()[size_t(linha)];
  // Save and restore keep this row's font and pen changes from leaking into the painting of other
  // rows.
  APainter->save();
  PintarPainel(APainter, AOption.rect);
  QRect c = Conteudo(AOption.rect);
  // With no paint device the pixel ratio falls back to 1.
  const qreal dpr = APainter->device() ? APainter->device()->devicePixelRatioF() : 1.0;
  // The icon is a square as tall as the content: 90 pixels for the 100-high rows.
  const int lado = c.height();
  APainter->drawPixmap(QRect(c.left(), c.top(), lado, lado),
                       Icone(QStringLiteral(":/icons/history_item.png"), lado, dpr));
  c.setLeft(c.left() + lado + 5);
  // Each text is elided at the right to the width of its rect, in the scheme's colour as it is
  // when the row is painted.
  const auto texto = [&](const QRect &R, const QFont &F, TORBCor ACor, const QString &T,
                         Qt::Alignment AAlin) {
    APainter->setFont(F);
    APainter->setPen(ORBColor(ACor, Escuro()));
    APainter->drawText(R, AAlin, QFontMetrics(F).elidedText(T, Qt::ElideRight, R.width()));
  };
  const QRect r1(c.left(), c.top(), c.width(), KAlturaLinhaTexto);
  const QRect r2(c.left(), r1.bottom() + 1, c.width(), KAlturaLinhaTexto);
  // The date line takes the rest of the content: with 90-pixel content, the title and the
  // maintainer take 25 each and the date gets 40.
  const QRect r3(c.left(), r2.bottom() + 1, c.width(), c.bottom() - r2.bottom());
  texto(r1, ORBFonte(18, true), TORBCor::PainelLinhaTitulo, l.TxtTitulo(), Qt::AlignLeft | Qt::AlignVCenter);
  texto(r2, ORBFonte(16), TORBCor::PainelLinhaTexto, l.TxtFuncionario(), Qt::AlignLeft | Qt::AlignVCenter);
  texto(r3, ORBFonte(16), TORBCor::PainelLinhaTexto, l.TxtData(), Qt::AlignLeft | Qt::AlignVCenter);
  APainter->restore();
}

// ---- TORBPainelManutencaoHistorico

TORBPainelManutencaoHistorico::TORBPainelManutencaoHistorico(QWidget *AParent) : TORBPainelLista(AParent) {
  setObjectName(QStringLiteral("tabHistoricoPainel"));
  Cabecalho()->setObjectName(QStringLiteral("rtgHistorico"));
  Titulo()->setObjectName(QStringLiteral("lblHistorico"));
  Fundo()->setObjectName(QStringLiteral("rtgHistoricoFundo"));
  Lista()->setObjectName(QStringLiteral("FContainnerHistorico"));
  FModelo = new TORBModeloHistorico(this);
  // The delegate is installed before SetEscuro so that the scheme reaches it; the delegate keeps a
  // plain pointer to the model, which is also parented to the panel.
  Lista()->setItemDelegate(new TORBDelegateHistorico(FModelo, this));
  Lista()->setModel(FModelo);
  SetEscuro(false);
  // Sets the title; the model is still empty, so no rows are rebuilt.
  retranslateUi();
}

void TORBPainelManutencaoHistorico::retranslateUi() {
  Titulo()->setText(tr("Maintenance history"));
  // Rows are rebuilt from the stored entries so the end dates use the new translation's format;
  // the serial is unchanged, so the scroll position is kept.
  QList<TManutencaoHistorico> itens;
  for (const TFMXHistorico &l : FModelo->Linhas())
    itens.append(l.Historico());
  if (!itens.isEmpty())
    DesenhaHistoricoManutencao(FSerial, itens);
}

void TORBPainelManutencaoHistorico::DesenhaHistoricoManutencao(const TMaquina *AMaquina) {
  // No machine clears the rows and the serial.
  if (AMaquina)
    DesenhaHistoricoManutencao(AMaquina->Serial(), AMaquina->ManutHistorico());
  else
    DesenhaHistoricoManutencao(QString(), {});
}

void TORBPainelManutencaoHistorico::DesenhaHistoricoManutencao(const QString &ASerial,
                                                               const QList<TManutencaoHistorico> &AItens) {
  // This is compared before FSerial is overwritten; an empty serial against an empty serial also
  // counts as the same machine.
  const bool mesma = ASerial == FSerial;
  // The position is read before Definir resets the rows and their scroll range.
  const int rolagem = Lista()->verticalScrollBar()->value();
  std::vector<TFMXHistorico> linhas(size_t(AItens.size()));
  for (qsizetype i = 0; i < AItens.size(); ++i)
    linhas[size_t(i)].SetHistorico(AItens[i]);
  FSerial = ASerial;
  FModelo->Definir(std::move(linhas));
  if (mesma) {
    Lista()->doItemsLayout(); // the scroll range of the new rows, before the position is set back
    // The scroll bar clamps to the new range: 800 when only 500 can be scrolled becomes 500.
    Lista()->verticalScrollBar()->setValue(rolagem);
  }
}
