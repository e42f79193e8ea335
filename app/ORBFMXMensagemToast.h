#pragma once
// The toast: a grey rounded strip at the bottom of the window that shows queued messages one
// after another, each faded in, kept for its display time and faded out. TORBFMXMensagem
// holds the one shared toast of the process.
#include <QFrame>
#include <QPointer>
#include <QQueue>
#include <QString>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;

struct RToastMsg {
  QString Msg;
  int Intervalo; // display time in ms
};

class TORBFMXMensagemToast : public QFrame {
  Q_OBJECT
  Q_PROPERTY(qreal Opacity READ Opacity WRITE SetOpacity)
public:
  explicit TORBFMXMensagemToast(QWidget *AOwner);

  // Queues a message; starts showing when the toast is idle. pIntervalo <= 0 means 5 s.
  void Show(const QString &pMensagem, int pIntervalo);

  qreal Opacity() const;
  void SetOpacity(qreal AValue);
  QString TextoAtual() const { return FTexto; } // the message being shown
  int Pendentes() const { return static_cast<int>(FMensagens.size()); }
  int IntervaloAtual() const; // display time of the message being shown, in ms

  static constexpr int IntervaloPadrao = 5000;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void Exibir();
  void Ocultar();
  void Proxima();
  void Posicionar();
  void AtualizarTexto();

  QLabel *FTextMensagem;
  QQueue<RToastMsg> FMensagens;
  QString FTexto;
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
  // The shared toast; null before the first use or after its owner was freed.
  static TORBFMXMensagemToast *Toast();
};
