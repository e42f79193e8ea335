#pragma once
// Drawing pieces the charts share (not part of the kit's interface): fonts, the period
// subtitle, numeric and time axes, the legend, and the reduction of many points to a few per
// pixel column.
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <functional>

class QPainter;

namespace ORBChartDesenho {

// "Roboto" (installed with the product) at a pixel size; the default family when missing.
QFont Fonte(qreal APixels, bool ANegrito = false);

// "dd/MM/yy to dd/MM/yy" in the current language ("até" in Portuguese), each date in the
// offset it was written with; empty when the period was never set.
QString SubTituloPeriodo(const QDateTime &AIni, const QDateTime &AFim);

// A machine state word as the user reads it: the words the cloud and the machine record use
// ("ACTIVE", "STOPPED", "OFFLINE", "STOP", "POWER OFF", "ALARM" and their kinds) in the
// current language; another word is shown as it came. The words themselves stay the keys
// (filters, colours): only what is drawn goes through here.
QString NomeEstado(const QString &AEstado);

// A numeric axis: round ticks from Min to Max by Passo (Min <= every value <= Max).
struct TEscala {
  double Min = 0;
  double Max = 1;
  double Passo = 1;
  int Casas = 0; // decimals the labels need
};
// At most AMaxTicks + 1 ticks covering [AMin, AMax]; an empty or single-valued range is
// widened so that the axis is never degenerate. Non-finite bounds give 0..1.
TEscala Escala(double AMin, double AMax, int AMaxTicks);
QString TextoNumero(double AValor, int ACasas, const QLocale &ALocale);

// Ticks of a time axis over [AIni, AFim] (ms since the epoch): a round step (1 s ... 30 days)
// giving at most AMaxTicks ticks, aligned in the zone offset AOffsetSeg. ATexto formats a
// tick; when empty the format follows the step ("hh:mm:ss", "hh:mm" or "dd/MM").
struct TTick {
  qint64 Ms;
  QString Texto;
};
QList<TTick> TicksTempo(qint64 AIni, qint64 AFim, int AMaxTicks, int AOffsetSeg,
                        const QString &AFormato = {});

// A legend: a colour square and a name per entry, one per line, vertically centred in ARect;
// entries that do not fit are left out. Largura gives the width it needs.
struct TItemLegenda {
  QString Nome;
  QRgb Cor;
};
qreal LarguraLegenda(const QList<TItemLegenda> &AItens);
void PintarLegenda(QPainter &APainter, const QRectF &ARect, const QList<TItemLegenda> &AItens,
                   QRgb ACorTexto);

// The axes of a line or live chart: value labels (and grid lines) along one side, other
// labels along the other. Montar lays them out in ARect and gives the plot area.
struct TRotulo {
  double Posicao; // along the axis: x for the bottom row, y for the left column (pixels)
  QString Texto;
};
class TEixos {
public:
  // AValoresEmBaixo: the values run along the bottom (horizontal bars) instead of up the left.
  // AExemplo is the widest label the other axis will carry.
  TEixos(const QRectF &ARect, double AMin, double AMax, bool AValoresEmBaixo, const QString &AExemplo,
         const QLocale &ALocale);
  const QRectF &Area() const { return FArea; }
  const TEscala &Valores() const { return FEscala; }
  // Position of a value on the value axis (y, or x when the values run along the bottom).
  qreal Posicao(double AValor) const;
  // How many labels of AExemplo's width fit along the other axis.
  int CabemRotulos() const;
  // Where each label is written: the value labels (AValor) and AOutros, each box as wide and
  // high as its text. The row along the bottom starts below the half of the lowest label of
  // the left column that hangs under the plot, so the two never overlap.
  struct TCaixa {
    QRectF Caixa;
    QString Texto;
    bool Valor;
  };
  QList<TCaixa> Caixas(const QList<TRotulo> &AOutros) const;
  void Pintar(QPainter &APainter, const QList<TRotulo> &AOutros, QRgb ATexto, QRgb AGrade) const;

private:
  int Ticks() const;
  QRectF FArea;
  TEscala FEscala;
  bool FValoresEmBaixo;
  qreal FLarguraExemplo;
  QLocale FLocale;
};

// Many points drawn as few: points given in x order (pixel coordinates) are gathered per
// pixel column (the first, the last, the highest and the lowest of each), which draws the
// same trace as all of them, however many there are.
struct TColuna {
  QPointF Primeiro;
  QPointF Ultimo;
  qreal Topo = 0;  // smallest y of the column
  qreal Fundo = 0; // largest y
};
class TReducao {
public:
  void Adicionar(const QPointF &APonto);
  // The columns in x order; the reduction starts over.
  QList<TColuna> Concluir();

private:
  void Fechar();
  QList<TColuna> FColunas;
  TColuna FAtual;
  int FNumero = 0;
  bool FAberta = false;
};

// The trace of reduced columns: each column's span and the segments joining one column to the
// next. Separate short strokes: one long zig-zag path would cost a hundred times more to fill.
void PintarTraco(QPainter &APainter, const QList<TColuna> &AColunas, const QColor &ACor, qreal ALargura);
// The outline of an area from ABase to the trace: per column the point farthest from the base.
QPolygonF Envoltoria(const QList<TColuna> &AColunas, qreal ABase);

} // namespace ORBChartDesenho
