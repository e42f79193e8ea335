#pragma once
// The machine list's building blocks. The list is a model/view list: a card TFMXMaquina is a
// small value per machine (texts, photo, the three lamps, the delete icon) that the model
// TORBModeloMaquinas keeps in registry order, and the view TORBListaMaquinas paints only the
// cards inside its viewport through TORBCardDelegate. Thousands of machines therefore cost
// a few hundred bytes each and no widget at all.
#include "UClasseMaquina.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <deque>
#include <vector>

class QTimer;

// Lamp colours of the column by scheme.
enum class TORBLampada { Verde = 0, Amarelo = 1, Vermelho = 2 };
QRgb ORBLampadaOn(TORBLampada ALamp);
QRgb ORBLampadaOff(TORBLampada ALamp, bool AEscuro);

// One lamp of a card, with the status lamp's timing: switched on, it lights 500 ms later (so
// a lamp switched on and off again within that time never shows its lit colour); switched
// off, it goes dark at once. Times are milliseconds of ORBAgora().
class TORBLampadaCard {
public:
  static constexpr qint64 Intervalo = 500;

  bool Active() const { return FActive; }
  // True when the lamp must be looked at again at AcendeEm().
  bool SetActive(bool AValue, qint64 AAgora);
  QRgb FillColor() const { return FFill; }
  void SetFillColor(QRgb AColor) { FFill = AColor; }
  qint64 AcendeEm() const { return FAcendeEm; } // -1 when nothing is pending
  // The tick: lights the lamp when its time has come; true when the fill changed.
  bool Acender(qint64 AAgora);

  QRgb ColorOn = 0;
  QRgb ColorOff = 0;

private:
  bool FActive = false;
  QRgb FFill = 0;
  qint64 FAcendeEm = -1;
};

// A monotonic clock in milliseconds for the lamps.
qint64 ORBAgora();

// The card of one machine: what the list shows of it, copied from the record on RefreshInfo
// and RefreshFoto (the registry owns the record; the card never frees it).
class TFMXMaquina {
public:
  TFMXMaquina(TMaquina *AMaquina, bool AEscuro);

  void SetMaquina(TMaquina *AMaquina);
  TMaquina *Maquina() const { return FMaquina; }
  // Texts and lamps from the record; true when a lamp was switched on (it lights later).
  bool RefreshInfo(qint64 AAgora);
  void RefreshFoto();
  void SetCor(QRgb ACor) { FCor = ACor; }
  QRgb Cor() const { return FCor; }

  const QString &Serial() const { return FSerial; }
  const QString &Nome() const { return FNome; }
  const QString &NomeMaiusculo() const; // locale-aware, made when a search first needs it
  const QString &Modelo() const { return FModelo; }
  const QString &Status() const { return FStatus; }
  const TORBFoto::TPtr &Foto() const { return FFoto; }
  TORBLampadaCard &Lampada(TORBLampada ALamp) { return FLamp[int(ALamp)]; }
  const TORBLampadaCard &Lampada(TORBLampada ALamp) const { return FLamp[int(ALamp)]; }
  bool DeleteVisivel() const { return FDelete; }
  void SetDeleteVisivel(bool AVisivel) { FDelete = AVisivel; }

private:
  TMaquina *FMaquina = nullptr;
  QString FSerial, FNome, FModelo, FStatus;
  mutable QString FNomeMaiusculo;
  mutable bool FMaiusculoFeito = false;
  TORBFoto::TPtr FFoto;
  TORBLampadaCard FLamp[3];
  QRgb FCor = 0;
  bool FDelete = false;
};

// The cards of every machine in registry order; its rows are the cards that pass the filter.
// Lamps switched on light on one shared timer.
class TORBModeloMaquinas : public QAbstractListModel {
  Q_OBJECT
public:
  enum { SerialRole = Qt::UserRole + 1 };
  explicit TORBModeloMaquinas(QObject *AParent = nullptr);

  // Rebuilds every card from the machines (every card passes the filter until the next one).
  void Reconstruir(const std::vector<std::unique_ptr<TMaquina>> &AMaquinas, bool AEscuro);
  int Cards() const { return int(FCards.size()); }
  TFMXMaquina &Card(int ACard) { return FCards[size_t(ACard)]; }
  const TFMXMaquina &Card(int ACard) const { return FCards[size_t(ACard)]; }
  int CardPorSerial(const QString &ASerial) const { return FPorSerial.value(ASerial, -1); }
  int CardDaLinha(int ALinha) const { return FVisiveis.value(ALinha, -1); }
  int LinhaDoCard(int ACard) const; // -1 when filtered out

  void RefreshInfo(int ACard);
  void RefreshFoto(int ACard);
  // Repaints the row of a card whose look changed (delete icon, colours).
  void Redesenhar(int ACard);
  // Rows := the cards whose status is AFiltro ("ALL": any) and whose upper-cased name holds
  // ABusca; the view keeps its position.
  void Filtrar(const QString &AFiltro, const QString &ABusca);
  // After a scheme change: lamps that are off take the new scheme's off colour.
  void PintarPirulitos(bool AEscuro);

  int rowCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;

private:
  void Agendar(int ACard);
  void Tique();
  void LinhasMudaram(int ACardMin, int ACardMax);

  std::vector<TFMXMaquina> FCards;
  QHash<QString, int> FPorSerial; // the first card of a serial
  QVector<int> FVisiveis;         // row -> card
  QVector<int> FLinhas;           // card -> row, -1 when filtered out
  // Lamps waiting to light, in the order they were switched on (their times only grow).
  std::deque<std::pair<qint64, int>> FEspera;
  QTimer *FTimer;
};

// Paints one card: photo, name, model and status lines, the lamp column and, once revealed,
// the delete icon at the far right.
class TORBCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr int AlturaItem = 90;
  TORBCardDelegate(TORBModeloMaquinas *AModelo, QObject *AParent);

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
             const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // Parts of a row in the row's rectangle.
  enum class TZona { Nenhuma, Card, Pirulito, Excluir };
  static QRect RetanguloCard(const QRect &ALinha, bool ADelete);
  static QRect RetanguloPirulito(const QRect &ALinha, bool ADelete);
  static QRect RetanguloExcluir(const QRect &ALinha);
  static TZona Zona(const QRect &ALinha, bool ADelete, const QPoint &APonto);

private:
  QPixmap Miniatura(const TORBFoto::TPtr &AFoto, qreal ADpr) const;

  TORBModeloMaquinas *FModelo;
  QFont FFonteNome, FFonteTexto;
  QPixmap FExcluir;
  mutable QCache<quint64, QPixmap> FMiniaturas; // by photo and pixel ratio; cost in KB
};

// The list box: a list view of the model's rows with the card delegate. Reports taps on a
// card, on its lamp column and on its delete icon (press and release on the same part).
class TORBListaMaquinas : public QListView {
  Q_OBJECT
public:
  explicit TORBListaMaquinas(QWidget *AParent = nullptr);
  TORBModeloMaquinas *Modelo() const { return FModelo; }

  // Where the parts of a card are in the viewport; an empty rectangle when the card is not in
  // the filtered rows.
  QRect RetanguloCard(int ACard);
  QRect RetanguloPirulito(int ACard);
  QRect RetanguloExcluir(int ACard);

  // The card of the current row (the keyboard's), -1 when there is none.
  int CardAtual() const;
  void SetCardAtual(int ACard);

signals:
  void CardClicado(int ACard);
  void PirulitoClicado(int ACard);
  void ExcluirClicado(int ACard);
  // The keyboard: Delete on the current card, and text typed while the list has the focus
  // (it goes to the search box).
  void ExcluirPedido(int ACard);
  void TextoDigitado(const QString &ATexto);
  // A right click (or the menu key) on a card.
  void MenuPedido(int ACard, const QPoint &AGlobal);

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
  // The card and the part of it under a viewport point.
  std::pair<int, TORBCardDelegate::TZona> Alvo(const QPoint &APonto);
  QRect RetanguloLinha(int ACard);

  TORBModeloMaquinas *FModelo;
  std::pair<int, TORBCardDelegate::TZona> FPressionado{-1, TORBCardDelegate::TZona::Nenhuma};
};
