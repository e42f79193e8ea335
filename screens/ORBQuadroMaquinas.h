#pragma once
// The shop-floor board's building blocks: the tile of a machine (a small value copied from
// the record), the grid rule that sizes the tiles to fill the screen, the painted view that
// draws only the tiles in view, and the cache of today's ACTIVE shares with its pacing.
#include <QAbstractScrollArea>
#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TDataModulePrincipal;
class TMaquina;

// What a tile shows of a machine (the registry owns the record; the tile never frees it).
struct TBlocoMaquina {
  TMaquina *Maquina = nullptr;
  QString Serial, Nome, Status, Alarme;
  bool EmAlarme = false;
  mutable QString NomeMaiusculo; // locale-aware, made when a search first needs it
  mutable bool MaiusculoFeito = false;

  void Copiar(const TMaquina &AMaquina);
  const QString &Maiusculo() const;
};

// Where the tiles go. The tiles fill the area: the column count that gives the largest tile
// (within a sensible shape) wins; when even the smallest readable tile does not fit them all,
// as many columns as fit that width are used and the rest scrolls.
struct TORBGradeQuadro {
  static constexpr int Espaco = 8;        // between tiles and at the edges
  static constexpr int LarguraMinima = 220; // below this the texts no longer fit
  static constexpr int AlturaMinima = 150;
  static constexpr int FonteMinima = 18;  // pixel size of the smallest text on a tile

  int Colunas = 1;
  int Linhas = 0;
  QSize Bloco;
  QPoint Origem; // the first tile's corner in content coordinates (a small grid is centred)
  int FonteNome = 22;
  int FonteTexto = FonteMinima;

  static TORBGradeQuadro Calcular(const QSize &AArea, int ABlocos);
  QRect Retangulo(int AIndice) const; // in content coordinates
  int AlturaConteudo() const;
  int Passo() const { return Bloco.height() + Espaco; } // one row down
};

// Today's ACTIVE share per serial, asked for through the data module: a few requests in
// flight and a few per second, the tiles in view first, each answer kept for some minutes.
// An answer that is too long or does not read leaves the serial without a share.
class TORBParticipacoes : public QObject {
  Q_OBJECT
public:
  static constexpr int MaxEmVoo = 3;
  static constexpr int MaxPorSegundo = 4;
  static constexpr qint64 Validade = 5 * 60 * 1000;   // an answer is asked again after this
  static constexpr qint64 Espera = 10 * 1000;         // no answer in this time: given up
  static constexpr qint64 NovaTentativa = 60 * 1000;  // after a failure, before asking again
  static constexpr qsizetype MaxResposta = 4096;      // a share answer is a few short lines

  explicit TORBParticipacoes(QObject *AParent = nullptr);
  ~TORBParticipacoes() override;

  // Monotonic milliseconds; tests pin it.
  std::function<qint64()> Relogio;
  // Sends what is due: first the serials of AEmVista, then the others of ATodos.
  void Passo(TDataModulePrincipal *ADM, const QStringList &AEmVista, const std::vector<QString> &ATodos);
  std::optional<double> Valor(const QString &ASerial) const;
  // Keeps a share as if it had been answered now (the screenshots draw the board with some).
  void Guardar(const QString &ASerial, std::optional<double> AValor);
  int EmVoo() const { return FEmVoo; }
  // Drops what is kept for serials no longer registered.
  void Podar(const QHash<QString, int> &ARegistrados);
  // The share of ACTIVE in a state-shares answer, in percent; nothing when it does not read.
  static std::optional<double> LerParticipacao(const QString &AResposta);

signals:
  void Mudou(const QString &ASerial);

private:
  struct TEntrada {
    std::optional<double> Valor;
    qint64 Quando = -1;  // answered or given up; -1 never
    QString Guid;        // the request in flight, empty when none
    qint64 Enviado = -1;
  };
  bool Devido(const QString &ASerial, qint64 AAgora) const;
  bool Enviar(TDataModulePrincipal *ADM, const QString &ASerial, qint64 AAgora);
  void Resposta(const QString &ASerial, const QString &AGuid, const QString &ATexto);
  qint64 Agora() const;

  QHash<QString, TEntrada> FEntradas;
  std::deque<qint64> FEnvios; // times of the sends of the last second
  int FEmVoo = 0;
  QPointer<TDataModulePrincipal> FDM; // where the requests in flight went
};

// The board's view: a scroll area that paints the tiles of AVisiveis (indices into the
// blocks) and reports the chosen one. Arrows, Page Up/Down, Home and End move the current
// tile; Enter or a click chooses it.
class TORBVistaQuadro : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TORBVistaQuadro(QWidget *AParent = nullptr);

  // What the view draws; the form owns it all.
  struct TFonte {
    const std::vector<TBlocoMaquina> *Blocos = nullptr;
    const QVector<int> *Visiveis = nullptr; // position -> block
    std::function<QString(const TBlocoMaquina &)> TempoNoEstado;
    std::function<std::optional<double>(const TBlocoMaquina &)> Participacao;
  };
  void SetFonte(TFonte AFonte) { FFonte = std::move(AFonte); }
  // After the blocks or the filter changed: the grid is laid out again, the current tile
  // kept on its serial where it still shows.
  void Recalcular();
  void SetEscuro(bool AEscuro);
  const TORBGradeQuadro &Grade() const { return FGrade; }
  int Atual() const { return FAtual; } // position among the visible tiles, -1 none
  void SetAtual(int APosicao);
  // The tile of a position in viewport coordinates (empty when out of range).
  QRect RetanguloPosicao(int APosicao) const;
  int PosicaoEm(const QPoint &APonto) const; // -1 outside every tile
  // Positions whose tiles intersect the viewport, in order.
  std::pair<int, int> FaixaVisivel() const;
  // The texts a tile shows, as drawn (name, state and time, share, alarm).
  QStringList Textos(int APosicao) const;
  // Paints one tile into any painter (the view and tests).
  void PintarBloco(QPainter &APainter, const QRect &ARet, int APosicao, bool AFoco) const;

signals:
  void Escolhido(int APosicao);

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void focusInEvent(QFocusEvent *AEvent) override;
  void focusOutEvent(QFocusEvent *AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

private:
  int Quantidade() const;
  const TBlocoMaquina *BlocoEm(int APosicao) const;
  void MostrarAtual();
  // One line of text laid out once: elided to ALargura, a bold line first shrunk down to
  // AMinimo pixels. Plain text; kept while the grid stays (a burst repaints the same lines).
  struct TLinha {
    QStaticText Texto;
    QFont Fonte;
    int Altura = 0;
  };
  TLinha Linha(const QString &ATexto, int APx, bool ANegrito, int ALargura, int AMinimo) const;
  void Escrever(QPainter &APainter, const QRect &ARet, const TLinha &ALinha) const;
  mutable QCache<QString, TLinha> FLinhas{3000};

  TFonte FFonte;
  TORBGradeQuadro FGrade;
  bool FEscuro = false;
  int FAtual = -1;
  QString FAtualSerial; // keeps the current tile across a filter or a rebuild
  int FPressionado = -1;
};
