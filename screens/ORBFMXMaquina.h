#pragma once
// The machine list's building blocks: the card TFMXMaquina (photo, name, model, status and
// the three-lamp column), the list item that holds a card and its delete icon, and
// TORBListaMaquinas, a scrolling list that keeps one item per machine but shows (and
// positions) only the items inside the viewport, so that thousands of machines stay fast.
#include "UFormBase.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QVector>

class QToolButton;
class TMaquina;
class TRecLight;

// Lamp colours of the column by scheme.
enum class TORBLampada { Verde = 0, Amarelo = 1, Vermelho = 2 };
QRgb ORBLampadaOn(TORBLampada ALamp);
QRgb ORBLampadaOff(TORBLampada ALamp, bool AEscuro);

// The three-lamp column (green, yellow, red from top to bottom); tappable.
class TORBPirulito : public TORBRect {
  Q_OBJECT
public:
  TORBPirulito(QWidget *AParent, bool AEscuro);
  TRecLight *Lampada(TORBLampada ALamp) const { return FLamp[int(ALamp)]; }

protected:
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  TRecLight *FLamp[3];
};

class TFMXMaquina : public QWidget {
  Q_OBJECT
public:
  TFMXMaquina(QWidget *AParent, bool AEscuro);

  void SetMaquina(TMaquina *AMaquina); // the registry owns the record
  TMaquina *Maquina() const { return FMaquina; }
  void RefreshInfo();
  void RefreshFoto();
  void SetCor(QRgb ACor);

  const QString &Nome() const { return FNome; }
  const QString &NomeMaiusculo() const { return FNomeMaiusculo; }
  const QString &Modelo() const { return FModelo; }
  const QString &Status() const { return FStatus; }
  const QPixmap &Imagem() const { return FImage; }
  // The lamp column, made when the card is first shown: a lit lamp keeps a timer running,
  // and thousands of rows that were never on screen need none.
  TORBPirulito *Pirulito();
  bool TemPirulito() const { return FPirulito != nullptr; }
  // The scheme a column not made yet will be built with.
  void SetEscuro(bool AEscuro) { FEscuro = AEscuro; }

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;

signals:
  void PirulitoCriado(TORBPirulito *APirulito);

private:
  void AplicarLampadas();
  void PosicionarPirulito();

  QString FNome, FNomeMaiusculo, FModelo, FStatus;
  QPixmap FImage;
  TMaquina *FMaquina = nullptr;
  TORBPirulito *FPirulito = nullptr;
  bool FLampada[3] = {false, false, false}; // green, yellow, red: lit
  bool FEscuro;
  QRgb FCor = 0;
  bool FPressed = false;
};

// One list row (90 high): the card and, once revealed, the delete icon at the far right.
class TORBItemMaquina : public QWidget {
  Q_OBJECT
public:
  TORBItemMaquina(QWidget *AParent, TMaquina *AMaquina, bool AEscuro);
  const QString &Serial() const { return FSerial; }
  TFMXMaquina *Card() const { return FCard; }
  QToolButton *Delete() const { return FDelete; } // null until first revealed
  bool DeleteVisivel() const;
  void SetDeleteVisivel(bool AVisivel);
  int Indice() const { return FIndice; } // row in the list
  void SetIndice(int A) { FIndice = A; }

signals:
  void DeleteClicked();

protected:
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void Posicionar();

  QString FSerial;
  TFMXMaquina *FCard;
  QToolButton *FDelete = nullptr;
  int FIndice = -1;
};

class TORBListaMaquinas : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr int AlturaItem = 90;
  explicit TORBListaMaquinas(QWidget *AParent = nullptr);

  void Limpar();
  void Adicionar(TORBItemMaquina *AItem); // takes ownership
  int Count() const { return int(FItens.size()); }
  TORBItemMaquina *Item(int AIndex) const { return FItens[AIndex]; }
  // Whether row AIndex passes the filter (kept apart from the widgets: a filter pass over
  // thousands of rows then reads one compact array).
  void SetPassa(int AIndex, bool APassa) { FPassa[AIndex] = APassa; }
  // Recomputes the rows that pass the filter and places them; call after SetPassa.
  void Reorganizar();
  QVector<TORBItemMaquina *> ItensVisiveis() const; // in list order
  void GarantirVisivel(TORBItemMaquina *AItem);

protected:
  void scrollContentsBy(int ADx, int ADy) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void Posicionar();

  QWidget *FConteudo; // parent of every row: freed in one go
  QVector<TORBItemMaquina *> FItens;
  QVector<bool> FPassa;
  QVector<int> FVisiveis;                // indices of the filtered rows
  QVector<TORBItemMaquina *> FMostrados; // the rows currently placed in the viewport
};
