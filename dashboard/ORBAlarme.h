#pragma once
// The alarm block: a titled panel listing the machine's alarm messages, newest on top.
// "[vazio]" empties it. The list scrolls with the wheel or a drag.
#include "ORBGrupo.h"

#include <QStringList>

class TAlarmeDesenho : public TBaseDesenho, public IDashBoardListener {
  Q_OBJECT
public:
  // The oldest messages are dropped beyond this many: the queue is fed by the network.
  static constexpr int MaximoMensagens = 1000;
  static constexpr int AlturaMensagem = 32;

  TAlarmeDesenho(QWidget *AParent, bool AEscuro);
  bool Warning() const { return !FMensagens.isEmpty(); }
  const QStringList &Mensagens() const { return FMensagens; } // newest first
  void DoSetValue(const QString &AValue) override;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void wheelEvent(QWheelEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;

private:
  void Rolar(int ADelta);
  int RolagemMaxima() const;

  QStringList FMensagens;
  int FRolagem = 0; // pixels scrolled down
  int FArrasto = 0; // last y of a drag
};
