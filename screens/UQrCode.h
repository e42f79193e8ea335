#pragma once
// TFormQrCode: the serial of the machine being viewed as a QR code filling the screen, so
// that another device can add the machine by scanning it. Back returns to that machine.
#include "UFormBase.h"

class QLabel;

class TFormQrCode : public TFormBase {
  Q_OBJECT
public:
  Q_INVOKABLE explicit TFormQrCode(QWidget *AParent = nullptr);

  // Stores the text and draws the code of the text trimmed.
  void GerarQrCode(const QString &ASerial);
  void DoOnBackButton(bool &AHandled) override;

  // Light modules around the symbol (the white area around it widens the quiet zone).
  static constexpr int ZonaQuieta = 1;

  QLabel *imgQRCode;
  QString fserial;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void Desenhar();
};
