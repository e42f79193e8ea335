/*
 * Implements the machine list as a model/view pair. Each TFMXMaquina card copies one machine's
 * texts, photo pointer and three lamp states. The model keeps every card in a vector indexed by
 * card number, maps rows to cards through FVisiveis and cards to rows through FLinhas, and the
 * delegate paints one card per row. The view turns taps and keys into signals that carry card
 * numbers. Lamps switched on wait on a queue of due times driven by one single-shot timer: Agendar
 * queues a card and Tique lights its lamps and repaints. Card numbers stay valid until the next
 * Reconstruir, which clears that queue; Filtrar changes rows but never card numbers.
 */
#include "ORBFMXMaquina.h"

#include "ORBChartDesenho.h"
#include "ORBPalette.h"
#include "UFormBase.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

QRgb ORBLampadaOn(TORBLampada ALamp) {
  // Indexed by the enum value 0..2, so only the three declared lamps are valid here.
  static const TORBCor cores[3] = {TORBCor::LampVerdeOn, TORBCor::LampAmareloOn, TORBCor::LampVermelhoOn};
  // The lit colour is always taken with the dark flag false, so it is the same in both schemes;
  // PintarPirulitos relies on that.
  return ORBCor(cores[int(ALamp)], false);
}

QRgb ORBLampadaOff(TORBLampada ALamp, bool AEscuro) {
  static const TORBCor cores[3] = {TORBCor::LampVerdeOff, TORBCor::LampAmareloOff, TORBCor::LampVermelhoOff};
  return ORBCor(cores[int(ALamp)], AEscuro);
}

qint64 ORBAgora() {
  // Started on the first call, so all lamp times are milliseconds since then and share one origin.
  static QElapsedTimer relogio;
  if (!relogio.isValid())
    relogio.start();
  return relogio.elapsed();
}

// ---- lamp --------------------------------------------------------------------------------

bool TORBLampadaCard::SetActive(bool AValue, qint64 AAgora) {
  // Setting the same state again changes nothing, not even a pending time, so repeated refreshes
  // of an active lamp do not push its lighting back.
  if (AValue == FActive)
    return false;
  FActive = AValue;
  // Switching off darkens at once and cancels any pending lighting, so a later Tique for this card
  // finds nothing to do.
  if (!AValue) {
    FAcendeEm = -1;
    FFill = ColorOff;
    return false;
  }
  // Switched on at 1000 ms, the lamp lights at Acender(1500) or later; true tells the caller to
  // queue the card.
  FAcendeEm = AAgora + Intervalo;
  return true;
}

bool TORBLampadaCard::Acender(qint64 AAgora) {
  // Nothing happens while the lamp is off, has nothing pending, or is not yet due.
  if (!FActive || FAcendeEm < 0 || AAgora < FAcendeEm)
    return false;
  // The pending time is cleared before the colour check, so a second queue entry for the same card
  // finds nothing pending.
  FAcendeEm = -1;
  if (FFill == ColorOn)
    return false;
  FFill = ColorOn;
  return true;
}

// ---- card --------------------------------------------------------------------------------

TFMXMaquina::TFMXMaquina(TMaquina *AMaquina, bool AEscuro) {
  // Every lamp starts inactive and dark in the given scheme, with nothing pending.
  for (int i = 0; i < 3; ++i) {
    FLamp[i].ColorOn = ORBLampadaOn(TORBLampada(i));
    FLamp[i].ColorOff = ORBLampadaOff(TORBLampada(i), AEscuro);
    FLamp[i].SetFillColor(FLamp[i].ColorOff);
  }
  // Lamps switched on here get a pending time; Reconstruir queues those cards after building them.
  SetMaquina(AMaquina);
}

void TFMXMaquina::SetMaquina(TMaquina *AMaquina) {
  FMaquina = AMaquina;
  // The serial is copied only here; RefreshInfo never changes it, which keeps the model's serial
  // index valid.
  FSerial = AMaquina ? AMaquina->Serial() : QString();
  RefreshInfo(ORBAgora());
  RefreshFoto();
}

bool TFMXMaquina::RefreshInfo(qint64 AAgora) {
  // Without a record the texts are emptied but the lamps keep their state.
  if (!FMaquina) {
    FNome.clear();
    FModelo.clear();
    FStatus.clear();
    FMaiusculoFeito = false;
    return false;
  }
  // The cached upper-case name is dropped only when the name really changed.
  if (FNome != FMaquina->Nome()) {
    FNome = FMaquina->Nome();
    FMaiusculoFeito = false;
  }
  FModelo = FMaquina->ModeloNome();
  FStatus = FMaquina->Status();
  // Lamps by status; any other status text leaves them as they are.
  bool acesa[3];
  // Active lights green, Stopped lights red, and in both the yellow lamp follows the record's
  // message flag; Offline turns every lamp off.
  if (FStatus == TMaquinaStatus::Active) {
    acesa[0] = true;
    acesa[1] = FMaquina->Mensagem();
    acesa[2] = false;
  } else if (FStatus == TMaquinaStatus::Stopped) {
    acesa[0] = false;
    acesa[1] = FMaquina->Mensagem();
    acesa[2] = true;
  } else if (FStatus == TMaquinaStatus::Offline) {
    acesa[0] = acesa[1] = acesa[2] = false;
  } else {
    return false;
  }
  bool agendou = false;
  for (int i = 0; i < 3; ++i)
    agendou = FLamp[i].SetActive(acesa[i], AAgora) || agendou;
  return agendou;
}

void TFMXMaquina::RefreshFoto() {
  FFoto = FMaquina ? FMaquina->FotoDados() : nullptr;
}

const QString &TFMXMaquina::NomeMaiusculo() const {
  // Built once per name with the default locale in effect at that moment; a later locale change
  // does not rebuild it.
  if (!FMaiusculoFeito) {
    FNomeMaiusculo = QLocale().toUpper(FNome);
    FMaiusculoFeito = true;
  }
  return FNomeMaiusculo;
}

// ---- model -------------------------------------------------------------------------------

TORBModeloMaquinas::TORBModeloMaquinas(QObject *AParent)
    : QAbstractListModel(AParent), FTimer(new QTimer(this)) {
  // Single-shot: Agendar and Tique re-arm it for the earliest pending entry each time.
  FTimer->setSingleShot(true);
  FTimer->setTimerType(Qt::PreciseTimer);
  connect(FTimer, &QTimer::timeout, this, &TORBModeloMaquinas::Tique);
}

void TORBModeloMaquinas::Reconstruir(const std::vector<std::unique_ptr<TMaquina>> &AMaquinas, bool AEscuro) {
  // The queue and timer are cleared inside the reset because their card numbers refer to the old
  // vector.
  beginResetModel();
  FCards.clear();
  FPorSerial.clear();
  FEspera.clear();
  FTimer->stop();
  FCards.reserve(AMaquinas.size());
  FPorSerial.reserve(qsizetype(AMaquinas.size()));
  FVisiveis.resize(qsizetype(AMaquinas.size()));
  FLinhas.resize(qsizetype(AMaquinas.size()));
  for (const auto &m : AMaquinas) {
    const int c = int(FCards.size());
    FCards.emplace_back(m.get(), AEscuro);
    // Identity maps: row c shows card c until the next Filtrar.
    FVisiveis[c] = FLinhas[c] = c;
  }
  // Back to front, so that the first of duplicated serials wins.
  for (int c = int(FCards.size()) - 1; c >= 0; --c)
    FPorSerial.insert(FCards[size_t(c)].Serial(), c);
  // The lamps the build switched on light together, 500 ms from now.
  for (int c = 0; c < int(FCards.size()); ++c)
    for (int l = 0; l < 3; ++l)
      if (FCards[size_t(c)].Lampada(TORBLampada(l)).AcendeEm() >= 0) {
        // One queue entry per card is enough, because Tique tries all three lamps. Its due time is
        // taken after the lamps were set, so it is never earlier than theirs.
        Agendar(c);
        break;
      }
  endResetModel();
}

int TORBModeloMaquinas::LinhaDoCard(int ACard) const {
  // QVector::value returns -1 for a card number outside the vector.
  return FLinhas.value(ACard, -1);
}

void TORBModeloMaquinas::RefreshInfo(int ACard) {
  // The photo too: one that came while the list was not shown (a model's picture asked for
  // by the dashboard) reached no card then.
  FCards[size_t(ACard)].RefreshFoto();
  // A lamp just switched on is queued; the row is repainted in any case for the new texts and
  // photo.
  if (FCards[size_t(ACard)].RefreshInfo(ORBAgora()))
    Agendar(ACard);
  Redesenhar(ACard);
}

void TORBModeloMaquinas::RefreshFoto(int ACard) {
  FCards[size_t(ACard)].RefreshFoto();
  Redesenhar(ACard);
}

void TORBModeloMaquinas::Redesenhar(int ACard) {
  LinhasMudaram(ACard, ACard);
}

// Rows of the cards between ACardMin and ACardMax that are shown; one repaint for all.
void TORBModeloMaquinas::LinhasMudaram(int ACardMin, int ACardMax) {
  // Both -1 means no row to report.
  int primeira = -1, ultima = -1;
  // A single card uses the card-to-row map directly; a filtered-out card gives -1 and no signal.
  if (ACardMin == ACardMax) {
    primeira = ultima = LinhaDoCard(ACardMin);
  } else if (ACardMin <= ACardMax && !FVisiveis.isEmpty()) {
    const auto de = std::lower_bound(FVisiveis.cbegin(), FVisiveis.cend(), ACardMin);
    const auto ate = std::upper_bound(FVisiveis.cbegin(), FVisiveis.cend(), ACardMax);
    if (de < ate) {
      primeira = int(de - FVisiveis.cbegin());
      ultima = int(ate - FVisiveis.cbegin()) - 1;
    }
  }
  if (primeira >= 0)
    emit dataChanged(index(primeira), index(ultima));
}

void TORBModeloMaquinas::Agendar(int ACard) {
  // Due times use a constant delay on a monotonic clock, so appending keeps the deque in time
  // order.
  const qint64 quando = ORBAgora() + TORBLampadaCard::Intervalo;
  FEspera.emplace_back(quando, ACard);
  // A running timer already targets the front entry, which is due no later than this one.
  if (!FTimer->isActive())
    FTimer->start(int(qMax<qint64>(0, FEspera.front().first - ORBAgora())));
}

void TORBModeloMaquinas::Tique() {
  const qint64 agora = ORBAgora();
  // Start with an empty range (first above last), so a tick that lights nothing emits nothing.
  int menor = int(FCards.size()), maior = -1;
  // Pops every entry that is due; a card queued twice is handled twice, and the second pass
  // changes nothing.
  while (!FEspera.empty() && FEspera.front().first <= agora) {
    const int c = FEspera.front().second;
    FEspera.pop_front();
    bool mudou = false;
    for (int l = 0; l < 3; ++l)
      mudou = FCards[size_t(c)].Lampada(TORBLampada(l)).Acender(agora) || mudou;
    if (mudou) {
      menor = qMin(menor, c);
      maior = qMax(maior, c);
    }
  }
  // The new front entry lies after now, because the loop stopped at it.
  if (!FEspera.empty())
    FTimer->start(int(FEspera.front().first - agora));
  // One dataChanged from the lowest to the highest changed card; unchanged rows between them are
  // repainted too.
  LinhasMudaram(menor, maior);
}

void TORBModeloMaquinas::Filtrar(const QString &AFiltro, const QString &ABusca) {
  // The search is compared case-sensitively against the upper-cased name, so a lower-case search
  // text never matches letters.
  const bool todos = AFiltro == QLatin1String("ALL");
  QVector<int> visiveis;
  visiveis.reserve(qsizetype(FCards.size()));
  for (int c = 0; c < int(FCards.size()); ++c) {
    const TFMXMaquina &card = FCards[size_t(c)];
    if ((todos || card.Status() == AFiltro) && (ABusca.isEmpty() || card.NomeMaiusculo().contains(ABusca)))
      visiveis.append(c);
  }
  // An unchanged row list skips the reset, so the current row and the view state are kept.
  if (visiveis == FVisiveis)
    return;
  // A reset: the view holds nothing on rows (no selection, no current row) and keeps its
  // scroll position.
  beginResetModel();
  // FLinhas keeps one entry per card; filtered-out cards stay at -1.
  FLinhas.fill(-1);
  for (int r = 0; r < visiveis.size(); ++r)
    FLinhas[visiveis[r]] = r;
  FVisiveis = std::move(visiveis);
  endResetModel();
}

void TORBModeloMaquinas::PintarPirulitos(bool AEscuro) {
  for (TFMXMaquina &card : FCards)
    for (int l = 0; l < 3; ++l) {
      TORBLampadaCard &lamp = card.Lampada(TORBLampada(l));
      // Only a lamp showing the other scheme's off colour is repainted; lit lamps keep their
      // colour, which does not depend on the scheme.
      if (lamp.FillColor() == ORBLampadaOff(TORBLampada(l), !AEscuro))
        lamp.SetFillColor(ORBLampadaOff(TORBLampada(l), AEscuro));
      // The stored off colour follows the scheme too: the list is built before the scheme is
      // applied at start, and a lamp switched off later must not show the other scheme.
      lamp.ColorOff = ORBLampadaOff(TORBLampada(l), AEscuro);
    }
  // Covers every card; with no cards the range is 0..-1 and nothing is emitted.
  LinhasMudaram(0, int(FCards.size()) - 1);
}

int TORBModeloMaquinas::rowCount(const QModelIndex &AParent) const {
  // A flat list: any valid parent has no children.
  return AParent.isValid() ? 0 : int(FVisiveis.size());
}

QVariant TORBModeloMaquinas::data(const QModelIndex &AIndex, int ARole) const {
  // An out-of-range row maps to -1 and yields an empty value.
  const int c = CardDaLinha(AIndex.row());
  if (!AIndex.isValid() || c < 0)
    return {};
  const TFMXMaquina &card = FCards[size_t(c)];
  switch (ARole) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole: return card.Nome();
  case Qt::AccessibleDescriptionRole:
    // The model name and the readable status name, on two lines.
    return card.Modelo() + QLatin1Char('\n') + ORBChartDesenho::NomeEstado(card.Status());
  case SerialRole: return card.Serial();
  default: return {};
  }
}

// ---- delegate ----------------------------------------------------------------------------

namespace {
// Card layout in device-independent pixels, shared by painting and hit-testing so both agree.
constexpr int Espaco = 10;
constexpr int LadoFoto = 60;
constexpr int LarguraPirulito = 20;
constexpr int LarguraExcluir = 40;
constexpr int AlturaExcluir = 60;
} // namespace

// The thumbnail cache limit is counted in KB, so 8192 allows about 8 MB of pixmaps.
TORBCardDelegate::TORBCardDelegate(TORBModeloMaquinas *AModelo, QObject *AParent)
    : QStyledItemDelegate(AParent), FModelo(AModelo), FFonteNome(ORBFonte(17, true)),
      FFonteTexto(ORBFonte(15)), FExcluir(QStringLiteral(":/icons/delete.png")), FMiniaturas(8192) {}

QSize TORBCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
  // A fixed height; width 0 leaves the width to the view.
  return QSize(0, AlturaItem);
}

QRect TORBCardDelegate::RetanguloCard(const QRect &ALinha, bool ADelete) {
  // The card starts 1 px below the row top, which leaves a 1 px gap between cards, and gives up 40
  // px on the right when the delete icon shows.
  return QRect(ALinha.x(), ALinha.y() + 1, ALinha.width() - (ADelete ? LarguraExcluir : 0),
               ALinha.height() - 1);
}

QRect TORBCardDelegate::RetanguloPirulito(const QRect &ALinha, bool ADelete) {
  const QRect c = RetanguloCard(ALinha, ADelete);
  // Right-aligned 10 px inside the card and centred vertically: in a 90 px row the card is 89 px
  // tall, so the column starts (89-60)/2 = 14 px down.
  return QRect(c.x() + c.width() - Espaco - LarguraPirulito, c.y() + (c.height() - LadoFoto) / 2,
               LarguraPirulito, LadoFoto);
}

QRect TORBCardDelegate::RetanguloExcluir(const QRect &ALinha) {
  // The last 40 px of the row, 60 px tall and centred vertically.
  return QRect(ALinha.x() + ALinha.width() - LarguraExcluir,
               ALinha.y() + (ALinha.height() - AlturaExcluir) / 2, LarguraExcluir, AlturaExcluir);
}

TORBCardDelegate::TZona TORBCardDelegate::Zona(const QRect &ALinha, bool ADelete, const QPoint &APonto) {
  // The lamp column lies inside the card rectangle, so it must be tested before the card; the
  // delete area lies outside the narrowed card.
  if (ADelete && RetanguloExcluir(ALinha).contains(APonto))
    return TZona::Excluir;
  if (RetanguloPirulito(ALinha, ADelete).contains(APonto))
    return TZona::Pirulito;
  if (RetanguloCard(ALinha, ADelete).contains(APonto))
    return TZona::Card;
  return TZona::Nenhuma;
}

// The photo scaled to the card once per picture and pixel ratio (machines of one model share
// it); decoded without keeping the full picture.
QPixmap TORBCardDelegate::Miniatura(const TORBFoto::TPtr &AFoto, qreal ADpr) const {
  // At pixel ratio 2 the side is 120 device pixels.
  const int lado = qRound(LadoFoto * ADpr);
  // The photo key occupies the high bits and the side the low 16, so each photo and each size gets
  // its own entry; no photo shares key 0.
  const quint64 chave = (quint64(AFoto ? AFoto->Chave() : 0) << 16) | quint64(lado);
  if (QPixmap *p = FMiniaturas.object(chave))
    return *p;
  // Decoding happens only on a cache miss.
  const QImage img = AFoto ? AFoto->Decodificar() : QImage();
  QPixmap p;
  if (img.isNull()) { // a card without a photo shows opaque white
    p = QPixmap(lado, lado);
    p.fill(ORBColor(TORBCor::Branco));
  } else {
    // Squashed to a square, ignoring the aspect ratio.
    p = QPixmap::fromImage(img.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  // With the ratio set, the pixmap fills the 60 px rectangle at full device resolution.
  p.setDevicePixelRatio(ADpr);
  // The cache owns the heap copy and may evict it at any time. The cost is 4 bytes per pixel in
  // KB, at least 1: the 120 px side costs 56.
  FMiniaturas.insert(chave, new QPixmap(p), qMax(1, lado * lado * 4 / 1024));
  return p;
}

void TORBCardDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                             const QModelIndex &AIndex) const {
  // A row with no card paints nothing.
  const int c = FModelo->CardDaLinha(AIndex.row());
  if (c < 0)
    return;
  const TFMXMaquina &card = FModelo->Card(c);
  QPainter &p = *APainter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRect r = RetanguloCard(AOption.rect, card.DeleteVisivel());
  // A fully transparent card colour paints no background.
  if (qAlpha(card.Cor()))
    p.fillRect(r, QColor::fromRgba(card.Cor()));
  const QRect foto(r.x() + Espaco, r.y() + (r.height() - LadoFoto) / 2, LadoFoto, LadoFoto);
  QPainterPath recorte;
  recorte.addRoundedRect(foto, 3, 3);
  // Clipped to a rounded rectangle so the photo gets 3 px corners.
  p.setClipPath(recorte);
  p.drawPixmap(foto, Miniatura(card.Foto(), p.device()->devicePixelRatioF()));
  p.setClipping(false);
  const int x = foto.right() + 1 + Espaco;
  // For a card at x 0 and 400 px wide, the photo spans 10..69, so the text starts at 80 and has
  // 400-20-20-80 = 280 px.
  const int w = r.x() + r.width() - 2 * Espaco - LarguraPirulito - x; // up to the lamp column
  const auto linha = [&](const QString &ATexto, int AY, int AH, const QFont &AFonte, TORBCor ACor) {
    p.setFont(AFonte);
    p.setPen(QColor::fromRgba(ORBCor(ACor, false)));
    const QRect t(x, AY, w, AH);
    p.setClipRect(t); // one line, cut where the room ends
    p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ATexto);
    p.setClipping(false);
  };
  // A card too narrow for text shows only the photo and lamps.
  if (w > 0) {
    // The name line starts 5 px above the photo; the model and status lines follow 26 and 52 px
    // lower.
    const int y = foto.top() - 5;
    linha(card.Nome(), y, 25, FFonteNome, TORBCor::CardNome);
    linha(card.Modelo(), y + 26, 23, FFonteTexto, TORBCor::CardTexto);
    linha(ORBChartDesenho::NomeEstado(card.Status()), y + 52, 23, FFonteTexto, TORBCor::CardTexto);
  }
  // The lamp column: green, yellow, red, each a third of the column with 5 px below it.
  const QRect col = RetanguloPirulito(AOption.rect, card.DeleteVisivel());
  // A 60 px column gives 20 px per lamp; each lamp is 15 px tall.
  const int h = col.height() / 3;
  p.setPen(Qt::NoPen);
  for (int l = 0; l < 3; ++l) {
    p.setBrush(QColor::fromRgba(card.Lampada(TORBLampada(l)).FillColor()));
    p.drawRoundedRect(QRectF(col.x(), col.y() + l * h, col.width(), h - 5), 3, 3);
  }
  if (AOption.state & QStyle::State_HasFocus) { // where the keyboard is
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(ORBCor(TORBCor::Ciano, false)), 3));
    // The 1.5 px inset keeps the 3 px pen inside the card.
    p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    p.setPen(Qt::NoPen);
  }
  if (card.DeleteVisivel()) {
    const QRect icone = RetanguloExcluir(AOption.rect);
    // A 32x32 icon centred on the delete area.
    const QRect alvo(icone.center() - QPoint(15, 15), QSize(32, 32));
    p.drawPixmap(alvo, FExcluir);
  }
  p.restore();
}

// ---- list view ---------------------------------------------------------------------------

TORBListaMaquinas::TORBListaMaquinas(QWidget *AParent)
    : QListView(AParent), FModelo(new TORBModeloMaquinas(this)) {
  // The model and the delegate are parented to the view, which owns them.
  setModel(FModelo);
  setItemDelegate(new TORBCardDelegate(FModelo, this));
  // Every row has the same height, so the view can skip measuring each row.
  setUniformItemSizes(true);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  // Arrows, Page Up/Down, Enter and Delete work on the current card; text typed here goes to
  // the search box.
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  // Tracking lets mouseMoveEvent run without a pressed button, for the hover cursor.
  viewport()->setMouseTracking(true);
  // A wheel step scrolls a third of a card, 30 px.
  verticalScrollBar()->setSingleStep(TORBCardDelegate::AlturaItem / 3);
}

int TORBListaMaquinas::CardAtual() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? FModelo->CardDaLinha(i.row()) : -1;
}

void TORBListaMaquinas::SetCardAtual(int ACard) {
  // A negative card, or one that is filtered out, leaves the current row unchanged.
  const int linha = ACard >= 0 ? FModelo->LinhaDoCard(ACard) : -1;
  if (linha < 0)
    return;
  const QModelIndex i = FModelo->index(linha);
  setCurrentIndex(i);
  scrollTo(i);
}

void TORBListaMaquinas::keyPressEvent(QKeyEvent *AEvent) {
  // Enter and Delete are consumed even without a current card, so they never reach the parent.
  const int c = CardAtual();
  switch (AEvent->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (c >= 0)
      emit CardClicado(c);
    AEvent->accept();
    return;
  case Qt::Key_Delete:
    if (c >= 0)
      emit ExcluirPedido(c);
    AEvent->accept();
    return;
  case Qt::Key_Escape: // back/exit is the window's
    AEvent->ignore();
    return;
  default: break;
  }
  // Keys with Ctrl, Alt or Meta fall through to the default handling and are never taken as search
  // text.
  const bool atalho = AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!atalho && !AEvent->text().isEmpty() && AEvent->text().at(0).isPrint()) {
    emit TextoDigitado(AEvent->text());
    AEvent->accept();
    return;
  }
  // Arrows and page keys move the current row through QListView.
  QListView::keyPressEvent(AEvent);
}

void TORBListaMaquinas::contextMenuEvent(QContextMenuEvent *AEvent) {
  int c = -1;
  // A mouse request makes the card under the pointer current; a keyboard request uses the current
  // card.
  if (AEvent->reason() == QContextMenuEvent::Mouse) {
    const QModelIndex i = indexAt(AEvent->pos());
    c = i.isValid() ? FModelo->CardDaLinha(i.row()) : -1;
    if (c >= 0)
      setCurrentIndex(i);
  } else {
    c = CardAtual();
  }
  // With no card under the pointer or no current card, no menu is requested, but the event is
  // still consumed.
  if (c >= 0)
    emit MenuPedido(c, AEvent->globalPos());
  AEvent->accept();
}

QRect TORBListaMaquinas::RetanguloLinha(int ACard) {
  const int linha = FModelo->LinhaDoCard(ACard);
  if (linha < 0)
    return {};
  // Forces any layout pending after a reset, so the rectangle is right even just after Filtrar.
  executeDelayedItemsLayout();
  return visualRect(FModelo->index(linha));
}

QRect TORBListaMaquinas::RetanguloCard(int ACard) {
  const QRect l = RetanguloLinha(ACard);
  return l.isEmpty() ? QRect() : TORBCardDelegate::RetanguloCard(l, FModelo->Card(ACard).DeleteVisivel());
}

QRect TORBListaMaquinas::RetanguloPirulito(int ACard) {
  const QRect l = RetanguloLinha(ACard);
  return l.isEmpty() ? QRect() : TORBCardDelegate::RetanguloPirulito(l, FModelo->Card(ACard).DeleteVisivel());
}

QRect TORBListaMaquinas::RetanguloExcluir(int ACard) {
  const QRect l = RetanguloLinha(ACard);
  // Also empty when the card's delete icon is hidden.
  return l.isEmpty() || !FModelo->Card(ACard).DeleteVisivel() ? QRect()
                                                              : TORBCardDelegate::RetanguloExcluir(l);
}

std::pair<int, TORBCardDelegate::TZona> TORBListaMaquinas::Alvo(const QPoint &APonto) {
  const QModelIndex i = indexAt(APonto);
  const int c = i.isValid() ? FModelo->CardDaLinha(i.row()) : -1;
  if (c < 0)
    return {-1, TORBCardDelegate::TZona::Nenhuma};
  // The zone is computed from the row's current rectangle and the card's delete flag, as in paint.
  return {c, TORBCardDelegate::Zona(visualRect(i), FModelo->Card(c).DeleteVisivel(), APonto)};
}

// Taps are the list's own: no selection, no current row, no drag.
void TORBListaMaquinas::mousePressEvent(QMouseEvent *AEvent) {
  // The base handler is not called, so there is no selection, no current-row change and no drag.
  // Any other button clears the pending press.
  FPressionado = AEvent->button() == Qt::LeftButton ? Alvo(AEvent->position().toPoint())
                                                    : std::pair{-1, TORBCardDelegate::TZona::Nenhuma};
  AEvent->accept();
}

void TORBListaMaquinas::mouseDoubleClickEvent(QMouseEvent *AEvent) {
  mousePressEvent(AEvent); // a quick second tap is a tap too
}

void TORBListaMaquinas::mouseReleaseEvent(QMouseEvent *AEvent) {
  // The press is cleared first, so a release without a recorded press does nothing.
  const auto pressionado = std::exchange(FPressionado, {-1, TORBCardDelegate::TZona::Nenhuma});
  AEvent->accept();
  // Card and zone must both match: a press on the lamps released on the card body emits nothing.
  if (AEvent->button() != Qt::LeftButton || pressionado.first < 0 ||
      Alvo(AEvent->position().toPoint()) != pressionado)
    return;
  switch (pressionado.second) {
  case TORBCardDelegate::TZona::Card: emit CardClicado(pressionado.first); break;
  case TORBCardDelegate::TZona::Pirulito: emit PirulitoClicado(pressionado.first); break;
  case TORBCardDelegate::TZona::Excluir: emit ExcluirClicado(pressionado.first); break;
  case TORBCardDelegate::TZona::Nenhuma: break;
  }
}

void TORBListaMaquinas::mouseMoveEvent(QMouseEvent *AEvent) {
  // The hand cursor shows only over the lamp column and the delete icon.
  const auto zona = Alvo(AEvent->position().toPoint()).second;
  if (zona == TORBCardDelegate::TZona::Pirulito || zona == TORBCardDelegate::TZona::Excluir)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
  AEvent->accept();
}
