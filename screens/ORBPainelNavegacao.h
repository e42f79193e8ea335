#pragma once
// The machine dashboard's bottom bar (LayNavegacao) and its buttons: the live dashboard, the
// charts and the alarms, each an icon over a caption. The screen says which one is selected
// and paints them with the scheme's selected and normal colours.
#include "UFormBase.h"

class QLabel;

// A filled rectangle with an optional icon over a caption; the whole area reports taps.
class TORBBotaoNavegacao : public TORBRect {
  Q_OBJECT
public:
  // AIcone: a resource path, or empty for a caption alone (the period buttons).
  TORBBotaoNavegacao(QWidget *AParent, const QString &ANome, const QString &AIcone);
  QLabel *Legenda() const { return FLegenda; }

private:
  QLabel *FLegenda;
};

class TORBPainelNavegacao : public QWidget {
  Q_OBJECT
public:
  static constexpr int Altura = 48;
  explicit TORBPainelNavegacao(QWidget *AParent);

  // The three buttons share the width equally.
  TORBBotaoNavegacao *recMaquina;
  TORBBotaoNavegacao *recGrafico;
  TORBBotaoNavegacao *recAlarme;
};
