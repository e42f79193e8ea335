#pragma once
// The toast: a grey rounded pill near the bottom of the window that shows queued messages one
// after another, each faded in, kept for its display time and faded out. TORBFMXMensagem
// holds the one shared toast of the process.
//
// A notice is only worth showing while it is news: the queue is short (the oldest waiting
// message goes when it is full), a text already showing or waiting is not queued again, and a
// message that waited too long for its turn is dropped. A message may be given as a function
// that makes its text: it is asked again when the message is shown and on a language switch,
// so a waiting or showing message speaks the current language.
#include <QFrame>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;

struct RToastMsg {
  QString Msg;                     // the text, as given or as last made by Texto
  int Intervalo = 0;               // display time in ms
  std::function<QString()> Texto;  // makes the text in the current language; may be empty
  QString Origem;                  // who queued it, so that its source can take it back
  qint64 Entrada = 0;              // clock time it was queued, in ms
};

class TORBFMXMensagemToast : public QFrame {
  Q_OBJECT
  Q_PROPERTY(qreal Opacity READ Opacity WRITE SetOpacity)
public:
  explicit TORBFMXMensagemToast(QWidget *AOwner);

  // Queues a message; starts showing when the toast is idle. pIntervalo <= 0 means 5 s.
  void Show(const QString &pMensagem, int pIntervalo);
  // The same, with a text made anew when shown and on a language switch; AOrigem tags the
  // message for Remover.
  void Show(std::function<QString()> ATexto, int pIntervalo, const QString &AOrigem = {});
  // Takes back every message of AOrigem: the waiting ones go, the one showing hides at once.
  void Remover(const QString &AOrigem);

  // Space kept free under the toast (e.g. a bar of buttons at the window's bottom), in px.
  void SetMargemInferior(int APx);
  int MargemInferior() const { return FMargemInferior; }
  // How long a message may wait for its turn; older ones are dropped, in ms.
  void SetEsperaMaxima(int AMs) { FEsperaMaxima = AMs; }
  // The clock the waits are measured by (ms, monotonic); tests give their own.
  void SetRelogio(std::function<qint64()> ARelogio);

  qreal Opacity() const;
  void SetOpacity(qreal AValue);
  QString TextoAtual() const { return FTexto; } // the message being shown
  int Pendentes() const { return static_cast<int>(FMensagens.size()); }
  QStringList TextosPendentes() const;
  int IntervaloAtual() const; // display time of the message being shown, in ms

  static constexpr int IntervaloPadrao = 5000;
  static constexpr int MaxPendentes = 4;       // waiting messages kept
  static constexpr int EsperaMaximaPadrao = 4000;
  static constexpr int LarguraMaxima = 480;     // a readable line, in px
  static constexpr int Margem = 10;             // from the window's sides and bottom

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void Enfileirar(RToastMsg AMsg);
  void Exibir();
  void Ocultar();
  void Proxima();
  void Posicionar();
  void Apressar();
  static QString Avaliar(RToastMsg &AMsg);

  QLabel *FTextMensagem;
  QQueue<RToastMsg> FMensagens;
  RToastMsg FAtual; // the message being shown
  QString FTexto;
  bool FSaindo = false; // fading out: the message is over
  qint64 FInicio = 0;   // clock time the current message was shown
  int FMargemInferior = 0;
  int FEsperaMaxima = EsperaMaximaPadrao;
  std::function<qint64()> FRelogio;
  QGraphicsOpacityEffect *FEfeito;
  QPropertyAnimation *FAnimacao;
  QTimer *FTimerExibicao; // display time, then fade out
  QTimer *FTimerProxima;  // 510 ms after the fade-out starts: hide, then the next message
};

class TORBFMXMensagem {
public:
  // Queues a message on the shared toast; the first call creates the toast inside pOwner,
  // later calls reuse it whatever owner they pass.
  static void ShowToast(QWidget *pOwner, const QString &pMensagem, int pIntervalo);
  // The same with a text made in the current language when shown (see RToastMsg::Texto).
  static void ShowToast(QWidget *pOwner, std::function<QString()> ATexto, int pIntervalo,
                        const QString &AOrigem = {});
  // Takes back the messages of AOrigem from the shared toast, if there is one.
  static void Remover(const QString &AOrigem);
  // Space the shared toast keeps free at the window's bottom, now and for a toast made later.
  static void SetMargemInferior(int APx);
  // The shared toast; null before the first use or after its owner was freed.
  static TORBFMXMensagemToast *Toast();
};
