#pragma once
// What every value-bearing dashboard widget implements: show one live value. The container's
// registry holds these as plain pointers; the widgets belong to their parent widgets.
#include <QString>

class IDashBoardListener {
public:
  virtual ~IDashBoardListener() = default;
  // Shows AValue. May raise for a text the widget cannot take; the container swallows it.
  virtual void DoSetValue(const QString &AValue) = 0;
};

// The dark widgets implement the same interface (one widget set with a scheme flag).
using IDashBoardListenerEscuro = IDashBoardListener;
