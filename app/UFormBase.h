#pragma once
// TFormBase: base of every screen. A screen builds its whole visible content inside
// layPrincipal; the screen container moves that widget into one of its pages, so the form
// itself is never shown. TORBRect is the tappable rounded rectangle the screens are made of.
#include <QWidget>

#include <functional>

class QEvent;

// Runs the body of a click, tap, drop, timer or dispatch call: nothing it raises leaves the
// event loop; what it raised goes to the log as "<AOnde>: <cause>".
void ORBProtegido(const char *AOnde, const std::function<void()> &AFazer);

class TFormBase : public QWidget {
  Q_OBJECT
public:
  explicit TFormBase(QWidget *AParent = nullptr);

  // Toolbar back button or hardware back; a screen that navigates sets AHandled.
  virtual void DoOnBackButton(bool &AHandled) { AHandled = false; }
  virtual void DoOnNextMachine(bool &AHandled) { AHandled = false; }
  virtual void DoOnBackMachine(bool &AHandled) { AHandled = false; }
  // Redraw from current data.
  virtual void DoRefresh() {}
  // Colours of the light (false) or dark (true) scheme; the main window calls it on every
  // screen made so far when the scheme changes, and on a screen it opens.
  virtual void AplicarEsquema(bool AEscuro) { Q_UNUSED(AEscuro); }

  QWidget *layPrincipal;

protected:
  void changeEvent(QEvent *AEvent) override;
  // Design texts; called once built and again on every language switch.
  virtual void retranslateUi() {}
};

// A filled rounded rectangle with an optional outline that reports taps (press and release
// inside). Children that ignore the mouse let the tap through to it. Given a focus policy, it
// takes the keyboard too: framed while focused, pressed with Space or Enter.
class TORBRect : public QWidget {
  Q_OBJECT
public:
  explicit TORBRect(QWidget *AParent = nullptr);
  void SetCor(QRgb AFill);
  QRgb Cor() const { return FFill; }
  void SetBorda(QRgb AStroke, int AWidth);
  void SetRaio(qreal ARadius);
  void SetCirculo(bool ACircle);

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void focusInEvent(QFocusEvent *AEvent) override;
  void focusOutEvent(QFocusEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
  QRgb FFill = 0;
  QRgb FStroke = 0;
  int FStrokeWidth = 0;
  qreal FRadius = 0;
  bool FCircle = false;
  bool FPressed = false;
};

// Font "Roboto" (installed with the product) at a pixel size; falls back to the default.
QFont ORBFonte(int APixelSize, bool ABold = false);
