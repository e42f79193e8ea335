#include "ORBFMXMaquina.h"

#include "ORBPalette.h"
#include "ORBRecLight.h"
#include "UClasseMaquina.h"

#include <QCache>
#include <QIcon>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>

QRgb ORBLampadaOn(TORBLampada ALamp) {
  static const TORBCor cores[3] = {TORBCor::LampVerdeOn, TORBCor::LampAmareloOn, TORBCor::LampVermelhoOn};
  return ORBCor(cores[int(ALamp)], false);
}

QRgb ORBLampadaOff(TORBLampada ALamp, bool AEscuro) {
  static const TORBCor cores[3] = {TORBCor::LampVerdeOff, TORBCor::LampAmareloOff, TORBCor::LampVermelhoOff};
  return ORBCor(cores[int(ALamp)], AEscuro);
}

// ---- lamp column -------------------------------------------------------------------------

TORBPirulito::TORBPirulito(QWidget *AParent, bool AEscuro) : TORBRect(AParent) {
  for (int i = 0; i < 3; ++i) {
    auto *l = new TRecLight(this);
    l->ColorOn = ORBLampadaOn(TORBLampada(i));
    l->ColorOff = ORBLampadaOff(TORBLampada(i), AEscuro);
    l->SetFillColor(l->ColorOff);
    FLamp[i] = l;
  }
  setCursor(Qt::PointingHandCursor);
}

// Each lamp takes a third of the column with a 5 px gap below it.
void TORBPirulito::resizeEvent(QResizeEvent *) {
  const int h = height() / 3;
  for (int i = 0; i < 3; ++i)
    FLamp[i]->setGeometry(0, i * h, width(), h - 5);
}

// ---- card --------------------------------------------------------------------------------

namespace {
constexpr int Espaco = 10;
constexpr int LadoFoto = 60;

// The same picture is usually shared by many machines: scale it once.
QPixmap FotoEscalada(const QImage &AFoto) {
  static QCache<qint64, QPixmap> cache(64);
  if (AFoto.isNull()) {
    QPixmap branco(LadoFoto, LadoFoto);
    branco.fill(ORBColor(TORBCor::Branco));
    return branco;
  }
  if (QPixmap *p = cache.object(AFoto.cacheKey()))
    return *p;
  QPixmap p =
      QPixmap::fromImage(AFoto.scaled(LadoFoto, LadoFoto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  cache.insert(AFoto.cacheKey(), new QPixmap(p));
  return p;
}
} // namespace

TFMXMaquina::TFMXMaquina(QWidget *AParent, bool AEscuro) : QWidget(AParent), FEscuro(AEscuro) {
  FImage = FotoEscalada(QImage());
}

TORBPirulito *TFMXMaquina::Pirulito() {
  if (!FPirulito) {
    FPirulito = new TORBPirulito(this, FEscuro);
    PosicionarPirulito();
    FPirulito->show();
    AplicarLampadas();
    emit PirulitoCriado(FPirulito);
  }
  return FPirulito;
}

void TFMXMaquina::showEvent(QShowEvent *AEvent) {
  QWidget::showEvent(AEvent);
  Pirulito();
}

void TFMXMaquina::AplicarLampadas() {
  if (!FPirulito)
    return;
  for (int i = 0; i < 3; ++i)
    FPirulito->Lampada(TORBLampada(i))->SetActive(FLampada[i]);
}

void TFMXMaquina::SetMaquina(TMaquina *AMaquina) {
  FMaquina = AMaquina;
  RefreshInfo();
  RefreshFoto();
}

void TFMXMaquina::RefreshInfo() {
  if (!FMaquina) {
    FNome.clear();
    FNomeMaiusculo.clear();
    FModelo.clear();
    FStatus.clear();
    update();
    return;
  }
  if (FNome != FMaquina->Nome()) {
    FNome = FMaquina->Nome();
    FNomeMaiusculo = QLocale().toUpper(FNome);
  }
  FModelo = FMaquina->ModeloNome();
  FStatus = FMaquina->Status();
  // Lamps by status; any other status text leaves them as they are.
  if (FStatus == TMaquinaStatus::Active) {
    FLampada[0] = true;
    FLampada[1] = FMaquina->Mensagem();
    FLampada[2] = false;
  } else if (FStatus == TMaquinaStatus::Stopped) {
    FLampada[0] = false;
    FLampada[1] = FMaquina->Mensagem();
    FLampada[2] = true;
  } else if (FStatus == TMaquinaStatus::Offline) {
    FLampada[0] = FLampada[1] = FLampada[2] = false;
  }
  AplicarLampadas();
  update();
}

void TFMXMaquina::RefreshFoto() {
  FImage = FotoEscalada(FMaquina ? FMaquina->Foto() : QImage());
  update();
}

void TFMXMaquina::SetCor(QRgb ACor) {
  FCor = ACor;
  update();
}

void TFMXMaquina::resizeEvent(QResizeEvent *) {
  PosicionarPirulito();
}

void TFMXMaquina::PosicionarPirulito() {
  if (FPirulito)
    FPirulito->setGeometry(width() - Espaco - 20, (height() - LadoFoto) / 2, 20, LadoFoto);
}

void TFMXMaquina::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (qAlpha(FCor))
    p.fillRect(rect(), QColor::fromRgba(FCor));
  const QRect foto(Espaco, (height() - LadoFoto) / 2, LadoFoto, LadoFoto);
  QPainterPath recorte;
  recorte.addRoundedRect(foto, 3, 3);
  p.save();
  p.setClipPath(recorte);
  p.drawPixmap(foto, FImage);
  p.restore();
  const int x = foto.right() + 1 + Espaco;
  const int w = width() - 2 * Espaco - 20 - x; // up to the lamp column
  if (w <= 0)
    return;
  const int y = foto.top() - 5;
  auto linha = [&](const QString &ATexto, int AY, int AH, int APx, bool ABold, TORBCor ACor) {
    const QFont f = ORBFonte(APx, ABold);
    p.setFont(f);
    p.setPen(QColor::fromRgba(ORBCor(ACor, false)));
    const QRect r(x, AY, w, AH);
    p.setClipRect(r); // one line, cut where the room ends
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ATexto);
    p.setClipping(false);
  };
  linha(FNome, y, 25, 17, true, TORBCor::CardNome);
  linha(FModelo, y + 26, 23, 15, false, TORBCor::CardTexto);
  linha(FStatus, y + 52, 23, 15, false, TORBCor::CardTexto);
}

void TFMXMaquina::mousePressEvent(QMouseEvent *AEvent) {
  FPressed = AEvent->button() == Qt::LeftButton;
  AEvent->accept();
}

void TFMXMaquina::mouseReleaseEvent(QMouseEvent *AEvent) {
  const bool tap = FPressed && rect().contains(AEvent->position().toPoint());
  FPressed = false;
  AEvent->accept();
  if (tap)
    emit clicked();
}

// ---- list item ---------------------------------------------------------------------------

TORBItemMaquina::TORBItemMaquina(QWidget *AParent, TMaquina *AMaquina, bool AEscuro)
    : QWidget(AParent), FSerial(AMaquina ? AMaquina->Serial() : QString()),
      FCard(new TFMXMaquina(this, AEscuro)) {
  setAttribute(Qt::WA_NoSystemBackground);
  FCard->SetMaquina(AMaquina);
  hide();
}

bool TORBItemMaquina::DeleteVisivel() const {
  return FDelete && !FDelete->isHidden();
}

// The delete icon is made on first use: most rows never show it.
void TORBItemMaquina::SetDeleteVisivel(bool AVisivel) {
  if (AVisivel && !FDelete) {
    FDelete = new QToolButton(this);
    FDelete->setObjectName(QStringLiteral("EXCLUIR"));
    FDelete->setIcon(QIcon(QStringLiteral(":/icons/delete.png")));
    FDelete->setIconSize(QSize(32, 32));
    FDelete->setAutoRaise(true);
    FDelete->setFocusPolicy(Qt::NoFocus);
    FDelete->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    connect(FDelete, &QToolButton::clicked, this, &TORBItemMaquina::DeleteClicked);
  }
  if (FDelete)
    FDelete->setVisible(AVisivel);
  Posicionar();
}

void TORBItemMaquina::resizeEvent(QResizeEvent *) {
  Posicionar();
}

void TORBItemMaquina::Posicionar() {
  const bool d = DeleteVisivel();
  FCard->setGeometry(0, 1, width() - (d ? 40 : 0), height() - 1);
  if (d)
    FDelete->setGeometry(width() - 40, (height() - 60) / 2, 40, 60);
}

// ---- list --------------------------------------------------------------------------------

TORBListaMaquinas::TORBListaMaquinas(QWidget *AParent)
    : QAbstractScrollArea(AParent), FConteudo(new QWidget(viewport())) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(AlturaItem / 3);
  viewport()->setAutoFillBackground(false);
}

// Freeing the rows one by one costs a search of the parent's child list each (quadratic
// with thousands of rows); freeing their common parent is linear.
void TORBListaMaquinas::Limpar() {
  FMostrados.clear();
  FVisiveis.clear();
  FItens.clear();
  FPassa.clear();
  delete FConteudo;
  FConteudo = new QWidget(viewport());
  FConteudo->setGeometry(viewport()->rect());
  FConteudo->show();
}

void TORBListaMaquinas::Adicionar(TORBItemMaquina *AItem) {
  AItem->setParent(FConteudo);
  AItem->hide();
  AItem->SetIndice(int(FItens.size()));
  FItens.append(AItem);
  FPassa.append(true);
}

void TORBListaMaquinas::Reorganizar() {
  FVisiveis.clear();
  FVisiveis.reserve(FItens.size());
  for (int i = 0; i < FItens.size(); ++i)
    if (FPassa[i])
      FVisiveis.append(i);
  QScrollBar *sb = verticalScrollBar();
  sb->setPageStep(viewport()->height());
  sb->setRange(0, qMax(0, int(FVisiveis.size()) * AlturaItem - viewport()->height()));
  Posicionar();
}

QVector<TORBItemMaquina *> TORBListaMaquinas::ItensVisiveis() const {
  QVector<TORBItemMaquina *> r;
  r.reserve(FVisiveis.size());
  for (int i : FVisiveis)
    r.append(FItens[i]);
  return r;
}

void TORBListaMaquinas::GarantirVisivel(TORBItemMaquina *AItem) {
  const int k = FVisiveis.indexOf(int(FItens.indexOf(AItem)));
  if (k < 0)
    return;
  QScrollBar *sb = verticalScrollBar();
  const int topo = k * AlturaItem;
  if (topo < sb->value())
    sb->setValue(topo);
  else if (topo + AlturaItem > sb->value() + viewport()->height())
    sb->setValue(topo + AlturaItem - viewport()->height());
  Posicionar();
}

// Only the rows that intersect the viewport are shown; the rest stay hidden widgets.
void TORBListaMaquinas::Posicionar() {
  const int topo = verticalScrollBar()->value();
  const int altura = viewport()->height();
  const int largura = viewport()->width();
  QVector<TORBItemMaquina *> agora;
  if (!FVisiveis.isEmpty()) {
    const int primeiro = qBound(0, topo / AlturaItem, int(FVisiveis.size()) - 1);
    const int ultimo = qBound(0, (topo + altura) / AlturaItem, int(FVisiveis.size()) - 1);
    for (int k = primeiro; k <= ultimo; ++k) {
      TORBItemMaquina *item = FItens[FVisiveis[k]];
      item->setGeometry(0, k * AlturaItem - topo, largura, AlturaItem);
      agora.append(item);
    }
  }
  for (TORBItemMaquina *item : std::as_const(FMostrados))
    if (!agora.contains(item))
      item->hide();
  for (TORBItemMaquina *item : std::as_const(agora))
    item->show();
  FMostrados = agora;
}

void TORBListaMaquinas::scrollContentsBy(int, int) {
  Posicionar();
}

void TORBListaMaquinas::resizeEvent(QResizeEvent *AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  FConteudo->setGeometry(viewport()->rect());
  Reorganizar();
}
