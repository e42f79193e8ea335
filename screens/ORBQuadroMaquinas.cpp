/*
 * Lays machines out as a board of coloured tiles and tracks each machine's share of active time
 * today. TORBGradeQuadro turns an area and a tile count into columns, tile size, origin and fonts.
 * TORBParticipacoes keeps one entry per serial, sends rate-limited requests on each Passo, matches
 * answers by guid and expires silent ones. TORBVistaQuadro paints the tiles listed in
 * FFonte.Visiveis on a vertically scrolled grid, follows a current tile by serial and emits
 * Escolhido.
 */
#include "ORBQuadroMaquinas.h"

#include "ORBHistoricoResposta.h"
#include "ORBPalette.h"
#include "UDM.h"
#include "UFormBase.h"

#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>

// ---- tile ---------------------------------------------------------------------------------

void TBlocoMaquina::Copiar(const TMaquina &AMaquina) {
  Serial = AMaquina.Serial();
  // The upper-case cache is reset only when the name changes, so Maiusculo redoes toUpper only
  // then.
  if (Nome != AMaquina.Nome()) {
    Nome = AMaquina.Nome();
    MaiusculoFeito = false;
  }
  Status = AMaquina.Status();
  // The alarm text is kept only while Mensagem() is set; otherwise it is cleared.
  EmAlarme = AMaquina.Mensagem();
  Alarme = EmAlarme ? AMaquina.AlarmeTexto() : QString();
}

// Upper-cases the name lazily with the current locale and caches it, so later calls reuse the
// result until Copiar sees a new name.
const QString &TBlocoMaquina::Maiusculo() const {
  if (!MaiusculoFeito) {
    NomeMaiusculo = QLocale().toUpper(Nome);
    MaiusculoFeito = true;
  }
  return NomeMaiusculo;
}

// ---- grid ---------------------------------------------------------------------------------

namespace {
// Tiles keep a readable shape: never taller than this share of their width, never wider than
// this many times their height.
constexpr double AltoMaximo = 0.78;
constexpr double LargoMaximo = 2.4;
// Calcular penalises tiles flatter than this ratio; taller ones within AltoMaximo score by area
// alone.
constexpr double FormaIdeal = 0.72; // height / width
} // namespace

// Tries each column count from 1 up to the tile count, at most 64. For each, it sizes the largest
// tile that fits with Espaco gaps, trims it to a readable shape and keeps the best score. When no
// count meets the minimum size, it falls back to a scrolled grid.
TORBGradeQuadro TORBGradeQuadro::Calcular(const QSize &AArea, int ABlocos) {
  TORBGradeQuadro g;
  const int W = std::max(AArea.width(), 1);
  const int H = std::max(AArea.height(), 1);
  const int n = std::max(ABlocos, 0);
  double melhor = -1;
  for (int c = 1; c <= std::max(n, 1) && c <= 64; ++c) {
    const int r = n == 0 ? 1 : (n + c - 1) / c;
    int w = (W - (c + 1) * Espaco) / c;
    int h = (H - (r + 1) * Espaco) / r;
    if (w < LarguraMinima || h < AlturaMinima)
      continue;
    // Example: 400 x 400 becomes 400 x 312 here, and 312 * 2.4 leaves the width at 400.
    h = std::min(h, int(w * AltoMaximo));
    w = std::min(w, int(h * LargoMaximo));
    // The area counts, and so does the shape: a flat strip reads worse than a card of about
    // 4 : 3 with the same area.
    const double nota = double(w) * h * std::min(1.0, double(h) / (w * FormaIdeal));
    // Example: 400 x 312 scores 124800, while 500 x 250 scores 125000 * 250 / 360, about 86806.
    // Strict > keeps the fewer columns on a tie.
    if (nota > melhor) {
      melhor = nota;
      g.Colunas = c;
      g.Linhas = n == 0 ? 0 : r;
      g.Bloco = QSize(w, h);
    }
  }
  if (melhor < 0) { // they do not all fit: the readable size, scrolled
    const int c = std::max(1, (W - Espaco) / (LarguraMinima + Espaco));
    const int w = std::max(1, (W - (c + 1) * Espaco) / c);
    // Scrolled tiles keep the readable size: never bigger than tiles that all fit would be.
    const int h = std::max(AlturaMinima, std::min(int(w * 0.62), H - 2 * Espaco));
    g.Colunas = c;
    g.Linhas = (n + c - 1) / c;
    g.Bloco = QSize(w, h);
  }
  // A grid smaller than the area sits in its middle.
  const int largura = g.Colunas * g.Bloco.width() + (g.Colunas - 1) * Espaco;
  const int altura = g.Linhas * g.Bloco.height() + std::max(g.Linhas - 1, 0) * Espaco;
  // The origin is never nearer than Espaco to the top-left, so a grid taller than the area starts
  // at Espaco and scrolls.
  g.Origem = QPoint(std::max(Espaco, (W - largura) / 2), std::max(Espaco, (H - altura) / 2));
  const int h = g.Bloco.height();
  g.FonteNome = std::clamp(int(h * 0.18), FonteMinima + 4, 64);
  g.FonteTexto = std::clamp(int(h * 0.125), FonteMinima, 44);
  // A narrow tile cannot carry the height's fonts.
  g.FonteNome = std::max(FonteMinima + 4, std::min(g.FonteNome, int(g.Bloco.width() / 8.5)));
  g.FonteTexto = std::max(FonteMinima, std::min(g.FonteTexto, int(g.Bloco.width() / 11.5)));
  return g;
}

QRect TORBGradeQuadro::Retangulo(int AIndice) const {
  const int c = AIndice % Colunas, r = AIndice / Colunas;
  return QRect(Origem.x() + c * (Bloco.width() + Espaco), Origem.y() + r * Passo(), Bloco.width(),
               Bloco.height());
}

int TORBGradeQuadro::AlturaConteudo() const {
  return Linhas == 0 ? 0 : Origem.y() + Linhas * Passo();
}

// ---- shares -------------------------------------------------------------------------------

TORBParticipacoes::TORBParticipacoes(QObject *AParent) : QObject(AParent) {}

// Cancels each request still in flight through FDM, which is set only once Enviar has sent one.
TORBParticipacoes::~TORBParticipacoes() {
  // Routes of requests still in flight would call into a gone object.
  if (FDM)
    for (const TEntrada &e : std::as_const(FEntradas))
      if (!e.Guid.isEmpty())
        FDM->CancelarResposta(e.Guid);
}

// Milliseconds from Relogio when set; otherwise from one QElapsedTimer shared by all instances and
// started on first use.
qint64 TORBParticipacoes::Agora() const {
  if (Relogio)
    return Relogio();
  static QElapsedTimer t;
  if (!t.isValid())
    t.start();
  return t.elapsed();
}

// Parses the day's pie answer into the percentage of time in states whose name starts with ACTIVE.
// Oversized, unreadable, empty, negative, non-finite or zero-total data gives no value.
std::optional<double> TORBParticipacoes::LerParticipacao(const QString &AResposta) {
  if (AResposta.size() > MaxResposta)
    return std::nullopt;
  const auto fatias = ORBHistoricoResposta::LerPizza(AResposta);
  if (!fatias || fatias->isEmpty())
    return std::nullopt; // unreadable, or nothing recorded today
  double total = 0, ativo = 0;
  for (const TChartPizzaValue &f : *fatias) {
    if (!std::isfinite(f.Value) || f.Value < 0)
      return std::nullopt;
    total += f.Value;
    // "ACTIVE", "ACTIVE CUTTING", "ACTIVE NOT CUTTING": the machine runs.
    if (f.Name.trimmed().toUpper().startsWith(QLatin1String("ACTIVE")))
      ativo += f.Value;
  }
  if (!(total > 0) || !std::isfinite(total))
    return std::nullopt;
  // Example: 30 ACTIVE CUTTING, 10 ACTIVE NOT CUTTING and 40 STOPPED give 100 * 40 / 80 = 50.
  return std::clamp(100.0 * ativo / total, 0.0, 100.0);
}

std::optional<double> TORBParticipacoes::Valor(const QString &ASerial) const {
  const auto it = FEntradas.constFind(ASerial);
  return it == FEntradas.cend() ? std::nullopt : it->Valor;
}

// Stores a value stamped now, so Devido treats it as fresh, and always emits Mudou. A pending
// request keeps its guid, and its answer will overwrite this value.
void TORBParticipacoes::Guardar(const QString &ASerial, std::optional<double> AValor) {
  TEntrada &e = FEntradas[ASerial];
  e.Valor = AValor;
  e.Quando = Agora();
  emit Mudou(ASerial);
}

// A serial is due when it was never asked. It is also due when not in flight and either unstamped
// or older than Validade (after a value) or NovaTentativa (after no value).
bool TORBParticipacoes::Devido(const QString &ASerial, qint64 AAgora) const {
  const auto it = FEntradas.constFind(ASerial);
  if (it == FEntradas.cend())
    return true;
  if (!it->Guid.isEmpty())
    return false; // in flight
  if (it->Quando < 0)
    return true;
  return AAgora - it->Quando >= (it->Valor ? Validade : NovaTentativa);
}

// The callback holds a QPointer, so an answer after destruction is dropped. It reads the guid
// through a shared string filled in once the call returns. An empty guid records nothing.
bool TORBParticipacoes::Enviar(TDataModulePrincipal *ADM, const QString &ASerial, qint64 AAgora) {
  QPointer<TORBParticipacoes> eu(this);
  const QString serial = ASerial;
  auto guid = std::make_shared<QString>();
  const QString g = ADM->MaquinaSolicitarParticipacaoHoje(serial, [eu, serial, guid](const QString &ATexto) {
    if (eu)
      eu->Resposta(serial, *guid, ATexto);
  });
  if (g.isEmpty())
    return false; // not connected, or a serial that cannot be asked for
  *guid = g;
  TEntrada &e = FEntradas[serial];
  e.Guid = g;
  e.Enviado = AAgora;
  // Each send counts once in FEmVoo and once in FEnvios, the stamps behind the per-second limit in
  // Passo.
  ++FEmVoo;
  FEnvios.push_back(AAgora);
  FDM = ADM;
  return true;
}

// Accepts an answer only for the serial's pending guid, then frees its slot, stamps it and stores
// the parsed share; Mudou fires only if the value changed.
void TORBParticipacoes::Resposta(const QString &ASerial, const QString &AGuid, const QString &ATexto) {
  const auto it = FEntradas.find(ASerial);
  if (it == FEntradas.end() || it->Guid.isEmpty() || it->Guid != AGuid)
    return; // a request given up, or one for a serial no longer on the board
  it->Guid.clear();
  --FEmVoo;
  it->Quando = Agora();
  const std::optional<double> antes = it->Valor;
  it->Valor = LerParticipacao(ATexto);
  if (antes != it->Valor)
    emit Mudou(ASerial);
}

// One round: expires requests older than Espera and drops send stamps older than a second. It then
// sends for due serials, those in view first, while both the MaxEmVoo and MaxPorSegundo limits
// allow; a failed Enviar ends the round.
void TORBParticipacoes::Passo(TDataModulePrincipal *ADM, const QStringList &AEmVista,
                              const std::vector<QString> &ATodos) {
  const qint64 agora = Agora();
  // Requests that got no answer in time free their place.
  for (auto it = FEntradas.begin(); it != FEntradas.end(); ++it)
    if (!it->Guid.isEmpty() && agora - it->Enviado >= Espera) {
      if (FDM)
        FDM->CancelarResposta(it->Guid);
      it->Guid.clear();
      // The timeout is stamped as Quando, so Devido waits NovaTentativa, or Validade if a value is
      // kept, before trying again.
      it->Quando = agora;
      --FEmVoo;
    }
  while (!FEnvios.empty() && agora - FEnvios.front() >= 1000)
    FEnvios.pop_front();
  if (!ADM)
    return;
  const auto livre = [this] { return FEmVoo < MaxEmVoo && int(FEnvios.size()) < MaxPorSegundo; };
  for (const QString &s : AEmVista) {
    if (!livre())
      return;
    if (Devido(s, agora) && !Enviar(ADM, s, agora))
      return;
  }
  for (const QString &s : ATodos) {
    if (!livre())
      return;
    if (Devido(s, agora) && !Enviar(ADM, s, agora))
      return;
  }
}

// Forgets serials not in ARegistrados, cancelling their pending requests and freeing their
// in-flight slots; erase returns the next iterator.
void TORBParticipacoes::Podar(const QHash<QString, int> &ARegistrados) {
  for (auto it = FEntradas.begin(); it != FEntradas.end();) {
    if (ARegistrados.contains(it.key())) {
      ++it;
      continue;
    }
    if (!it->Guid.isEmpty()) {
      if (FDM)
        FDM->CancelarResposta(it->Guid);
      --FEmVoo;
    }
    it = FEntradas.erase(it);
  }
}

// ---- view ---------------------------------------------------------------------------------

TORBVistaQuadro::TORBVistaQuadro(QWidget *AParent) : QAbstractScrollArea(AParent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::PointingHandCursor);
}

int TORBVistaQuadro::Quantidade() const {
  return FFonte.Visiveis ? int(FFonte.Visiveis->size()) : 0;
}

const TBlocoMaquina *TORBVistaQuadro::BlocoEm(int APosicao) const {
  if (APosicao < 0 || APosicao >= Quantidade() || !FFonte.Blocos)
    return nullptr;
  const int b = FFonte.Visiveis->at(APosicao);
  return b >= 0 && b < int(FFonte.Blocos->size()) ? &(*FFonte.Blocos)[size_t(b)] : nullptr;
}

// Reads Quantidade and the viewport size, so the grid, scroll range and current position stay
// stale until it runs again after either changes.
void TORBVistaQuadro::Recalcular() {
  // The grid for the width without a scroll bar; when it scrolls, again without its width.
  QSize area = maximumViewportSize();
  const QSize antes = FGrade.Bloco;
  FGrade = TORBGradeQuadro::Calcular(area, Quantidade());
  // Only a grid taller than the area loses the scroll bar's width, which can change the column
  // count.
  if (FGrade.AlturaConteudo() > area.height()) {
    area.setWidth(area.width() - verticalScrollBar()->sizeHint().width());
    FGrade = TORBGradeQuadro::Calcular(area, Quantidade());
  }
  if (FGrade.Bloco != antes)
    FLinhas.clear(); // laid out for other sizes
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
  verticalScrollBar()->setSingleStep(FGrade.Passo() / 4 + 1);
  verticalScrollBar()->setRange(0, std::max(0, FGrade.AlturaConteudo() - area.height()));
  // The current tile follows its machine; a machine filtered out leaves none current.
  int atual = -1;
  // A serial that is not found leaves no current tile and is forgotten, so the machine is not
  // current again when it returns.
  if (!FAtualSerial.isEmpty())
    for (int i = 0; i < Quantidade(); ++i)
      if (BlocoEm(i)->Serial == FAtualSerial) {
        atual = i;
        break;
      }
  FAtual = atual;
  if (FAtual < 0)
    FAtualSerial.clear();
  viewport()->update();
}

void TORBVistaQuadro::SetEscuro(bool AEscuro) {
  FEscuro = AEscuro;
  viewport()->update();
}

QRect TORBVistaQuadro::RetanguloPosicao(int APosicao) const {
  if (APosicao < 0 || APosicao >= Quantidade())
    return {};
  return FGrade.Retangulo(APosicao).translated(0, -verticalScrollBar()->value());
}

// Inverse of RetanguloPosicao: moves the point into grid coordinates and returns -1 in a gap, past
// the last column or past the last tile. With tiles 200 wide and gaps of 10, x = 205 falls in
// column 0's gap.
int TORBVistaQuadro::PosicaoEm(const QPoint &APonto) const {
  const QPoint p = APonto + QPoint(0, verticalScrollBar()->value()) - FGrade.Origem;
  // Checked first because integer division would round a small negative offset into row or column
  // 0.
  if (p.x() < 0 || p.y() < 0)
    return -1;
  const int c = p.x() / (FGrade.Bloco.width() + TORBGradeQuadro::Espaco);
  const int r = p.y() / FGrade.Passo();
  if (c >= FGrade.Colunas || p.x() % (FGrade.Bloco.width() + TORBGradeQuadro::Espaco) >= FGrade.Bloco.width() ||
      p.y() % FGrade.Passo() >= FGrade.Bloco.height())
    return -1;
  const int i = r * FGrade.Colunas + c;
  return i < Quantidade() ? i : -1;
}

// Returns a closed range of positions in the rows touching the viewport, or {0, -1} for none.
// Example: 3 columns, rows 2 to 4 in view and 10 tiles give {6, 9}.
std::pair<int, int> TORBVistaQuadro::FaixaVisivel() const {
  if (Quantidade() == 0)
    return {0, -1};
  const int topo = verticalScrollBar()->value() - FGrade.Origem.y();
  const int primeira = std::max(0, topo / FGrade.Passo());
  const int ultima = std::max(0, (topo + viewport()->height()) / FGrade.Passo());
  return {std::min(primeira * FGrade.Colunas, Quantidade() - 1),
          std::min((ultima + 1) * FGrade.Colunas, Quantidade()) - 1};
}

namespace {
QString PalavraEstado(const QString &AStatus) {
  if (AStatus == QLatin1String("ACTIVE"))
    return TORBVistaQuadro::tr("ACTIVE");
  if (AStatus == QLatin1String("STOPPED"))
    return TORBVistaQuadro::tr("STOPPED");
  if (AStatus == QLatin1String("OFFLINE"))
    return TORBVistaQuadro::tr("OFFLINE");
  return AStatus;
}

TORBCor CorEstado(const QString &AStatus) {
  if (AStatus == QLatin1String("ACTIVE"))
    return TORBCor::QuadroAtivo;
  if (AStatus == QLatin1String("STOPPED"))
    return TORBCor::QuadroParado;
  return TORBCor::QuadroDesligado;
}
} // namespace

// Returns the name, the state with its time in state, today's share and the alarm text. Empty
// strings mark lines not drawn; an unknown position gives an empty list.
QStringList TORBVistaQuadro::Textos(int APosicao) const {
  const TBlocoMaquina *b = BlocoEm(APosicao);
  if (!b)
    return {};
  QString estado = PalavraEstado(b->Status);
  if (FFonte.TempoNoEstado)
    if (const QString t = FFonte.TempoNoEstado(*b); !t.isEmpty())
      estado += QStringLiteral("  ·  ") + t;
  QString parte;
  if (FFonte.Participacao)
    if (const auto v = FFonte.Participacao(*b))
      parte = tr("ACTIVE %1 % today").arg(QLocale().toString(std::lround(*v)));
  QString alarme;
  if (b->EmAlarme)
    alarme = b->Alarme.isEmpty() ? tr("Alarm") : b->Alarme;
  return {b->Nome, estado, parte, alarme};
}

// Fits a text to a width: while the text is too wide, the font shrinks by an eighth per step, not
// below AMinimo, so 36 goes to 31, 27, 23. The rest is then elided, and results are cached under
// all five arguments.
TORBVistaQuadro::TLinha TORBVistaQuadro::Linha(const QString &ATexto, int APx, bool ANegrito, int ALargura,
                                               int AMinimo) const {
  const QString chave = QStringLiteral("%1|%2|%3|%4|").arg(APx).arg(int(ANegrito)).arg(ALargura).arg(AMinimo) + ATexto;
  if (const TLinha *l = FLinhas.object(chave))
    return *l;
  auto l = std::make_unique<TLinha>();
  int tamanho = APx;
  l->Fonte = ORBFonte(tamanho, ANegrito);
  while (tamanho > AMinimo && QFontMetrics(l->Fonte).horizontalAdvance(ATexto) > ALargura) {
    tamanho = std::max(AMinimo, tamanho * 7 / 8);
    l->Fonte = ORBFonte(tamanho, ANegrito);
  }
  const QFontMetrics fm(l->Fonte);
  l->Altura = fm.height();
  l->Texto.setTextFormat(Qt::PlainText); // outside texts (names, alarms) are shown as written
  l->Texto.setText(fm.elidedText(ATexto, Qt::ElideRight, ALargura));
  l->Texto.prepare(QTransform(), l->Fonte);
  const TLinha r = *l;
  FLinhas.insert(chave, l.release());
  return r;
}

void TORBVistaQuadro::Escrever(QPainter &APainter, const QRect &ARet, const TLinha &ALinha) const {
  APainter.setFont(ALinha.Fonte);
  APainter.drawStaticText(QPoint(ARet.left(), ARet.top() + (ARet.height() - ALinha.Altura) / 2), ALinha.Texto);
}

// Draws one tile: the state-coloured rounded fill, an optional alarm band, then name, state and
// share lines, each skipped if it would not fit; the focus frame comes last.
void TORBVistaQuadro::PintarBloco(QPainter &APainter, const QRect &ARet, int APosicao, bool AFoco) const {
  const TBlocoMaquina *b = BlocoEm(APosicao);
  if (!b)
    return;
  const QStringList t = Textos(APosicao);
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  const qreal raio = std::min(10.0, ARet.height() * 0.06);
  QPainterPath forma;
  forma.addRoundedRect(QRectF(ARet), raio, raio);
  APainter.fillPath(forma, ORBColor(CorEstado(b->Status), FEscuro));
  const int pad = std::max(8, ARet.height() / 16);
  QRect area = ARet.adjusted(pad, pad / 2 + 2, -pad, -pad / 2);
  // The alarm band at the foot, over the state colour.
  if (!t[3].isEmpty()) {
    const TLinha l = Linha(t[3], FGrade.FonteTexto, true, area.width(), FGrade.FonteTexto);
    const int alt = l.Altura + pad;
    const QRect rf(ARet.left(), ARet.bottom() + 1 - alt, ARet.width(), alt);
    APainter.setClipPath(forma); // the band follows the tile's rounded foot
    APainter.fillRect(rf, ORBColor(TORBCor::QuadroAlarme, FEscuro));
    APainter.setClipping(false);
    APainter.setPen(ORBColor(TORBCor::QuadroAlarmeTexto, FEscuro));
    Escrever(APainter, rf.adjusted(pad, 0, -pad, 0), l);
    area.setBottom(rf.top() - 2);
  }
  APainter.setPen(ORBColor(TORBCor::QuadroTexto, FEscuro));
  // Name on top (one line; a long one first gives up some size, never below the other
  // lines', then is elided), then the state with its time, the share at the bottom.
  const TLinha ln = Linha(t[0], FGrade.FonteNome, true, area.width(), FGrade.FonteTexto + 2);
  const QRect rn(area.left(), area.top(), area.width(), ln.Altura);
  Escrever(APainter, rn, ln);
  const TLinha le = Linha(t[1], FGrade.FonteTexto, false, area.width(), FGrade.FonteTexto);
  const QRect re(area.left(), rn.bottom() + 1 + pad / 3, area.width(), le.Altura);
  if (re.bottom() <= area.bottom())
    Escrever(APainter, re, le);
  if (!t[2].isEmpty()) {
    const TLinha lp = Linha(t[2], FGrade.FonteTexto, false, area.width(), FGrade.FonteTexto);
    const QRect rp(area.left(), area.bottom() - lp.Altura + 1, area.width(), lp.Altura);
    if (rp.top() > re.bottom())
      Escrever(APainter, rp, lp);
  }
  if (AFoco) {
    // The frame sits in the gap around the tile, in a colour that stands out from the ground.
    // An inner line in the text's colour keeps it visible on a tile of the frame's hue.
    APainter.setBrush(Qt::NoBrush);
    APainter.setPen(QPen(ORBColor(TORBCor::QuadroFoco, FEscuro), 4));
    APainter.drawRoundedRect(QRectF(ARet).adjusted(-3, -3, 3, 3), raio + 3, raio + 3);
    APainter.setPen(QPen(ORBColor(TORBCor::QuadroTexto, FEscuro), 2));
    APainter.drawRoundedRect(QRectF(ARet).adjusted(1, 1, -1, -1), raio, raio);
  }
  APainter.restore();
}

// Tiles outside the visible rows are skipped; the 6-pixel margin covers the focus frame drawn
// outside the tile.
void TORBVistaQuadro::paintEvent(QPaintEvent *AEvent) {
  QPainter p(viewport());
  p.fillRect(AEvent->rect(), ORBColor(TORBCor::QuadroFundo, FEscuro));
  const auto [primeira, ultima] = FaixaVisivel();
  for (int i = primeira; i <= ultima; ++i) {
    const QRect r = RetanguloPosicao(i);
    if (r.adjusted(-6, -6, 6, 6).intersects(AEvent->rect()))
      PintarBloco(p, r, i, i == FAtual && hasFocus());
  }
}

void TORBVistaQuadro::resizeEvent(QResizeEvent *AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  Recalcular();
}

// Tiles are placed from the scroll value at paint time, so a repaint replaces the base class's
// pixel scroll.
void TORBVistaQuadro::scrollContentsBy(int, int) {
  viewport()->update();
}

// Keeps the current tile by position and by serial, which Recalcular uses to follow the machine,
// and scrolls it into view.
void TORBVistaQuadro::SetAtual(int APosicao) {
  if (Quantidade() == 0)
    return;
  APosicao = std::clamp(APosicao, 0, Quantidade() - 1);
  FAtual = APosicao;
  FAtualSerial = BlocoEm(APosicao)->Serial;
  MostrarAtual();
  viewport()->update();
}

// Scrolls just enough to keep the current tile at least Espaco inside the viewport; with no
// current tile, it does not scroll.
void TORBVistaQuadro::MostrarAtual() {
  const QRect r = RetanguloPosicao(FAtual);
  if (r.isEmpty())
    return;
  QScrollBar *v = verticalScrollBar();
  if (r.top() < TORBGradeQuadro::Espaco)
    v->setValue(v->value() + r.top() - TORBGradeQuadro::Espaco);
  else if (r.bottom() > viewport()->height() - TORBGradeQuadro::Espaco)
    v->setValue(v->value() + r.bottom() - viewport()->height() + TORBGradeQuadro::Espaco + 1);
}

// Left and Right move through positions across rows, while Up and Down stay put at the first or
// last row. With no current tile, each movement key starts at 0, and moves past either end are
// clamped.
void TORBVistaQuadro::keyPressEvent(QKeyEvent *AEvent) {
  const int n = Quantidade();
  if (n == 0) {
    QAbstractScrollArea::keyPressEvent(AEvent);
    return;
  }
  const int cols = FGrade.Colunas;
  const int linhasPagina = std::max(1, viewport()->height() / FGrade.Passo());
  const int a = FAtual < 0 ? -1 : FAtual;
  int novo = a;
  switch (AEvent->key()) {
  case Qt::Key_Left: novo = a < 0 ? 0 : a - 1; break;
  case Qt::Key_Right: novo = a + 1; break;
  case Qt::Key_Up: novo = a < 0 ? 0 : (a - cols >= 0 ? a - cols : a); break;
  case Qt::Key_Down: novo = a < 0 ? 0 : (a + cols < n ? a + cols : a); break;
  case Qt::Key_PageUp: novo = a < 0 ? 0 : a - cols * linhasPagina; break;
  case Qt::Key_PageDown: novo = a < 0 ? 0 : a + cols * linhasPagina; break;
  case Qt::Key_Home: novo = 0; break;
  case Qt::Key_End: novo = n - 1; break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    // The event is accepted even with no current tile, so it does not reach the parent.
    if (FAtual >= 0)
      emit Escolhido(FAtual);
    AEvent->accept();
    return;
  default: QAbstractScrollArea::keyPressEvent(AEvent); return;
  }
  SetAtual(std::clamp(novo, 0, n - 1));
  AEvent->accept();
}

void TORBVistaQuadro::mousePressEvent(QMouseEvent *AEvent) {
  // A tap needs press and release on the same tile, so a drag from one tile to another chooses
  // nothing.
  FPressionado = AEvent->button() == Qt::LeftButton ? PosicaoEm(AEvent->position().toPoint()) : -1;
  AEvent->accept();
}

void TORBVistaQuadro::mouseReleaseEvent(QMouseEvent *AEvent) {
  const int p = AEvent->button() == Qt::LeftButton ? PosicaoEm(AEvent->position().toPoint()) : -1;
  const bool mesmo = p >= 0 && p == FPressionado;
  FPressionado = -1;
  AEvent->accept();
  if (!mesmo)
    return;
  SetAtual(p);
  emit Escolhido(p);
}

void TORBVistaQuadro::focusInEvent(QFocusEvent *AEvent) {
  QAbstractScrollArea::focusInEvent(AEvent);
  if (FAtual < 0 && Quantidade() > 0) {
    // The first tile in view becomes current, so the frame shows where the keys start.
    FAtual = FaixaVisivel().first;
    FAtualSerial = BlocoEm(FAtual)->Serial;
  }
  viewport()->update();
}

void TORBVistaQuadro::focusOutEvent(QFocusEvent *AEvent) {
  QAbstractScrollArea::focusOutEvent(AEvent);
  viewport()->update();
}
