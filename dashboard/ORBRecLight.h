#pragma once
// TRecLight: a status lamp, a small rounded rectangle that is lit or dark. Switching it on
// arms a 500 ms timer that lights it on the next tick, so a lamp switched on and off again
// within that time never shows its lit colour; switching it off paints it dark at once.
#include <QRgb>
#include <QWidget>

class QTimer;

class TRecLight : public QWidget {
  Q_OBJECT
public:
  explicit TRecLight(QWidget *AParent = nullptr);

  bool Active() const { return FActive; }
  void SetActive(bool AValue);

  // Plain colours: setting them repaints nothing; the owner paints the off colour itself.
  QRgb ColorOn = 0;
  QRgb ColorOff = 0;

  QRgb FillColor() const { return FFill; }
  void SetFillColor(QRgb AColor);
  bool TimerActive() const;

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  void FTimerTimer();

  bool FActive = false;
  QRgb FFill = 0;
  QTimer *FTimer;
};
