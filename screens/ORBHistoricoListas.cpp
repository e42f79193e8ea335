/*
 * Draws the icons and paints the rows of the two history lists. The programs model keeps the
 * answer's entries and the delegate reads them straight from the model to paint a card with icon,
 * texts and, when present, a three-state share bar. The alarms model keeps every entry but exposes
 * only the indexes the current filter passes (FVisiveis), so changing the filter never touches the
 * stored entries. Both setters skip the model reset when the new list matches the old one field by
 * field, which keeps the view's scroll place between refreshes.
 */
#include "ORBHistoricoListas.h"

#include "ORBChartBar.h"
#include "ORBPalette.h"
#include "UFormBase.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <functional>

// ---- icons --------------------------------------------------------------------------------

namespace {
// Draws on a 100 x 100 canvas scaled to ALado; kept per name, size and colour.
QPixmap Icone(const char *ANome, int ALado, QRgb ACor, const std::function<void(QPainter &)> &ADesenho) {
  // Shared by all three icons for the whole run; the key joins name, side and colour, so a 48 px
  // icon and a 32 px icon of one name are separate entries.
  static QHash<QString, QPixmap> cache;
  const QString chave = QStringLiteral("%1/%2/%3").arg(QLatin1String(ANome)).arg(ALado).arg(ACor);
  const auto it = cache.constFind(chave);
  if (it != cache.cend())
    return *it;
  QPixmap px(ALado, ALado);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawings are written in 0..100 units; for ALado 48 the scale is 0.48, so the point (50, 41)
  // lands at (24, 19.68).
  p.scale(ALado / 100.0, ALado / 100.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(ACor));
  ADesenho(p);
  p.end();
  cache.insert(chave, px);
  return px;
}
} // namespace

QPixmap ORBHistoricoIcones::Programa(int ALado, QRgb ACor) {
  return Icone("programa", ALado, ACor, [](QPainter &p) {
    // Screen, stand and base.
    QPainterPath tela;
    tela.addRoundedRect(QRectF(8, 12, 84, 58), 6, 6);
    tela.addRect(QRectF(15, 19, 70, 44));
    // Odd-even makes the inner rectangle a hole, so only the 7 px frame of the screen is filled.
    tela.setFillRule(Qt::OddEvenFill);
    p.drawPath(tela);
    p.drawRect(QRectF(43, 70, 14, 10));
    p.drawRoundedRect(QRectF(28, 80, 44, 7), 3, 3);
    // A gear on the screen.
    QPainterPath gear;
    const QPointF c(50, 41);
    // Eight teeth every 45 degrees, each a circle of radius 4.5 centred 13 units from the hub, so
    // they stick out past the body of radius 13.
    for (int i = 0; i < 8; ++i) {
      const qreal a = qDegreesToRadians(i * 45.0);
      const QPointF d(qCos(a), qSin(a));
      gear.addEllipse(c + d * 13, 4.5, 4.5);
    }
    gear.addEllipse(c, 13, 13);
    // simplified() merges the teeth and the body into one outline so the overlaps are not painted
    // twice.
    p.drawPath(gear.simplified());
    p.setBrush(QColor(Qt::transparent));
    // Clear erases what it covers instead of painting, so this circle punches a see-through hole
    // of radius 5 in the gear.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(c, 5, 5);
  });
}

QPixmap ORBHistoricoIcones::Alarme(int ALado, QRgb ACor) {
  return Icone("alarme", ALado, ACor, [](QPainter &p) {
    QPainterPath sino;
    // The bell's outline: a curved dome from the top down to the flared rim at y 74; the clapper
    // and the knob on top are separate circles.
    sino.moveTo(50, 10);
    sino.cubicTo(28, 10, 24, 30, 24, 48);
    sino.lineTo(24, 62);
    sino.lineTo(14, 74);
    sino.lineTo(86, 74);
    sino.lineTo(76, 62);
    sino.lineTo(76, 48);
    sino.cubicTo(76, 30, 72, 10, 50, 10);
    p.drawPath(sino);
    p.drawEllipse(QPointF(50, 83), 9, 9);
    p.drawEllipse(QPointF(50, 9), 5, 5);
  });
}

QPixmap ORBHistoricoIcones::Mensagem(int ALado, QRgb ACor) {
  return Icone("mensagem", ALado, ACor, [](QPainter &p) {
    QPainterPath balao;
    balao.addRoundedRect(QRectF(10, 14, 80, 56), 12, 12);
    // The tail is a triangle added to the balloon path; simplified() unites it with the rounded
    // body before filling.
    balao.moveTo(26, 66);
    balao.lineTo(22, 90);
    balao.lineTo(46, 68);
    p.drawPath(balao.simplified());
    // From here on each shape erases, cutting three text lines out of the balloon, the last one
    // shorter (36 instead of 56 units wide).
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (int i = 0; i < 3; ++i)
      p.drawRoundedRect(QRectF(22, 27 + i * 12, i == 2 ? 36 : 56, 6), 3, 3);
  });
}

// ---- programs -----------------------------------------------------------------------------

void TORBProgramasModel::SetProgramas(QList<TProgramaValue> AProgramas) {
  const auto igual = [](const TProgramaValue &A, const TProgramaValue &B) {
    return A.Nome == B.Nome && A.Fim == B.Fim && A.TemParticipacao == B.TemParticipacao &&
           A.Ativo == B.Ativo && A.Parado == B.Parado && A.Desligado == B.Desligado;
  };
  // The four-iterator form also compares lengths, so a list that only grew or shrank is still seen
  // as changed. Two empty lists are equal and cause no reset.
  if (std::equal(AProgramas.cbegin(), AProgramas.cend(), FProgramas.cbegin(), FProgramas.cend(), igual))
    return; // unchanged: the rows stay as they are
  beginResetModel();
  FProgramas = std::move(AProgramas);
  endResetModel();
}

int TORBProgramasModel::rowCount(const QModelIndex &AParent) const {
  // A flat list: only the invisible root has children.
  return AParent.isValid() ? 0 : int(FProgramas.size());
}

QVariant TORBProgramasModel::data(const QModelIndex &AIndex, int ARole) const {
  if (!AIndex.isValid() || AIndex.row() >= FProgramas.size())
    return {};
  const TProgramaValue &p = FProgramas[AIndex.row()];
  if (ARole == Qt::DisplayRole)
    return p.Nome;
  if (ARole == Qt::ToolTipRole)
    return TORBProgramaDelegate::Detalhe(p);
  return {};
}

TORBProgramaDelegate::TORBProgramaDelegate(bool AEscuro, QObject *AParent)
    : QStyledItemDelegate(AParent), FEscuro(AEscuro) {}

QString TORBProgramaDelegate::Detalhe(const TProgramaValue &AProg) {
  return tr("At %1 Finished").arg(AProg.FimHora);
}

QSize TORBProgramaDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &) const {
  // Every row has the fixed height whatever its content; the views set uniform item sizes, which
  // relies on this.
  return {AOption.rect.width(), Altura};
}

namespace {
// The row's card: a rounded panel with a little space around it.
QRectF Cartao(const QRect &ARect) {
  // Insets of 4 px at the sides and 3 px above and below leave a gap between neighbouring cards.
  return QRectF(ARect).adjusted(4, 3, -4, -3);
}

void PintarTextos(QPainter &p, const QRectF &AArea, const QString &ATitulo, const QString &ADetalhe,
                  bool AEscuro, int ATamanho) {
  p.setPen(ORBColor(TORBCor::ValorTexto, AEscuro));
  p.setFont(ORBFonte(ATamanho, true));
  // The title fills the upper half aligned to its bottom; the detail fills the lower half, 2 px
  // lower, aligned to its top, so the two lines meet near the middle. Both are elided to the
  // width.
  const QRectF cima(AArea.left(), AArea.top(), AArea.width(), AArea.height() / 2);
  p.drawText(cima, Qt::AlignLeft | Qt::AlignBottom,
             p.fontMetrics().elidedText(ATitulo, Qt::ElideRight, int(cima.width())));
  p.setPen(ORBColor(TORBCor::TextoRotulo, AEscuro));
  // The detail is 4 points smaller than the title: 20 gives 16, 17 gives 13.
  p.setFont(ORBFonte(ATamanho - 4));
  const QRectF baixo(AArea.left(), cima.bottom() + 2, AArea.width(), AArea.height() / 2 - 2);
  p.drawText(baixo, Qt::AlignLeft | Qt::AlignTop,
             p.fontMetrics().elidedText(ADetalhe, Qt::ElideRight, int(baixo.width())));
}
} // namespace

void TORBProgramaDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                 const QModelIndex &AIndex) const {
  const auto *m = qobject_cast<const TORBProgramasModel *>(AIndex.model());
  // Reads the model's list directly, so the delegate only paints rows of a TORBProgramasModel; any
  // other model gets nothing painted.
  if (!m || AIndex.row() >= m->Programas().size())
    return;
  const TProgramaValue &prog = m->Programas()[AIndex.row()];
  QPainter &p = *APainter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF c = Cartao(AOption.rect);
  p.setPen(Qt::NoPen);
  p.setBrush(ORBColor(TORBCor::ValorFundo, FEscuro));
  p.drawRoundedRect(c, 6, 6);
  const int lado = 48;
  p.drawPixmap(QPointF(c.left() + 12, c.center().y() - lado / 2.0),
               ORBHistoricoIcones::Programa(lado, ORBCor(TORBCor::ValorTexto, FEscuro)));
  // Texts begin 14 px after the 48 px icon, which itself sits 12 px inside the card.
  const qreal esquerda = c.left() + 12 + lado + 14;
  QRectF textos(esquerda, c.top() + 8, c.right() - 10 - esquerda, c.height() - 16);
  int fonte = 20;
  if (prog.TemParticipacao) {
    // Running in green, stopped in red, off in grey, each with its share written on it: on
    // the right half of a wide row, under the texts of a narrow one.
    const QList<TChartBarValue> partes = {
        {QStringLiteral("ACTIVE"), {}, prog.Ativo, ORBCor(TORBCor::EstadoAtivo)},
        {QStringLiteral("STOP"), {}, prog.Parado, ORBCor(TORBCor::EstadoParado)},
        {QStringLiteral("POWER OFF"), {}, prog.Desligado, ORBCor(TORBCor::EstadoDesligado)}};
    QRectF barra;
    // Example: a 700 px card puts a 340 px bar (half the width less 10) from the centre
    // rightwards, 28 px tall; a 500 px card puts an 18 px bar along the bottom under the shrunk
    // texts, with a 17-point title.
    if (c.width() >= 600) {
      barra = QRectF(c.center().x(), c.center().y() - 14, c.width() / 2 - 10, 28);
      textos.setRight(barra.left() - 10);
    } else {
      barra = QRectF(esquerda, c.bottom() - 26, textos.width(), 18);
      textos = QRectF(esquerda, c.top() + 4, textos.width(), barra.top() - c.top() - 6);
      fonte = 17;
    }
    TChartBar::PintarBarra(p, barra, partes, true);
  }
  PintarTextos(p, textos, prog.Nome, Detalhe(prog), FEscuro, fonte);
  p.restore();
}

// ---- alarms -------------------------------------------------------------------------------

void TORBAlarmesModel::SetAlarmes(QList<TAlarmeValue> AAlarmes) {
  // The history comes again every 50 s: an unchanged one keeps the rows and the scroll place.
  const auto igual = [](const TAlarmeValue &A, const TAlarmeValue &B) {
    // The time and the kind of each entry are part of Detalhe and Tipo; equal lists keep the model
    // untouched.
    return A.Tipo == B.Tipo && A.Texto == B.Texto && A.Detalhe == B.Detalhe;
  };
  if (std::equal(AAlarmes.cbegin(), AAlarmes.cend(), FAlarmes.cbegin(), FAlarmes.cend(), igual))
    return;
  beginResetModel();
  FAlarmes = std::move(AAlarmes);
  // The visible indexes must be rebuilt inside the reset, since they point into the list just
  // replaced.
  Filtrar();
  endResetModel();
}

void TORBAlarmesModel::SetFiltro(TFiltro AFiltro) {
  // Same filter: no reset, so the view keeps its place.
  if (AFiltro == FFiltro)
    return;
  beginResetModel();
  FFiltro = AFiltro;
  Filtrar();
  endResetModel();
}

void TORBAlarmesModel::Filtrar() {
  FVisiveis.clear();
  FVisiveis.reserve(FAlarmes.size());
  for (int i = 0; i < FAlarmes.size(); ++i) {
    const TAlarmeTipo t = FAlarmes[i].Tipo;
    if (FFiltro == TFiltro::Todos || (FFiltro == TFiltro::Alarmes && t == TAlarmeTipo::Alarme) ||
        (FFiltro == TFiltro::Mensagens && t == TAlarmeTipo::Mensagem))
      FVisiveis.append(i);
  }
}

int TORBAlarmesModel::rowCount(const QModelIndex &AParent) const {
  return AParent.isValid() ? 0 : int(FVisiveis.size());
}

QVariant TORBAlarmesModel::data(const QModelIndex &AIndex, int ARole) const {
  if (!AIndex.isValid() || AIndex.row() >= FVisiveis.size())
    return {};
  // The row counts visible entries, so the entry is found through FVisiveis.
  const TAlarmeValue &a = Visivel(AIndex.row());
  switch (ARole) {
  case Qt::DisplayRole: return a.Texto;
  case Qt::ToolTipRole: return a.Detalhe;
  case Qt::UserRole:
    return a.Tipo == TAlarmeTipo::Mensagem ? QStringLiteral("MENSAGEM") : QStringLiteral("ALARME");
  default: return {};
  }
}

TORBAlarmeDelegate::TORBAlarmeDelegate(bool AEscuro, QObject *AParent)
    : QStyledItemDelegate(AParent), FEscuro(AEscuro) {}

QSize TORBAlarmeDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &) const {
  return {AOption.rect.width(), Altura};
}

void TORBAlarmeDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                               const QModelIndex &AIndex) const {
  const auto *m = qobject_cast<const TORBAlarmesModel *>(AIndex.model());
  // Bounds are checked against the visible rows, the same range Visivel indexes.
  if (!m || AIndex.row() >= m->rowCount())
    return;
  const TAlarmeValue &a = m->Visivel(AIndex.row());
  QPainter &p = *APainter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF c = Cartao(AOption.rect);
  p.setPen(Qt::NoPen);
  p.setBrush(ORBColor(TORBCor::ValorFundo, FEscuro));
  p.drawRoundedRect(c, 6, 6);
  const int lado = 32;
  const bool alarme = a.Tipo == TAlarmeTipo::Alarme;
  // Alarms get the bell in the stop colour, which does not follow the dark mode; messages get the
  // balloon in the text colour of the current mode.
  const QPixmap icone = alarme ? ORBHistoricoIcones::Alarme(lado, ORBCor(TORBCor::EstadoParado))
                               : ORBHistoricoIcones::Mensagem(lado, ORBCor(TORBCor::ValorTexto, FEscuro));
  p.drawPixmap(QPointF(c.left() + 12, c.center().y() - lado / 2.0), icone);
  const qreal esquerda = c.left() + 12 + lado + 14;
  PintarTextos(p, QRectF(esquerda, c.top() + 4, c.right() - 10 - esquerda, c.height() - 8), a.Texto,
               a.Detalhe, FEscuro, 16);
  p.restore();
}
