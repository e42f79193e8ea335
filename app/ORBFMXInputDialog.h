#pragma once
// TORBFMXInputDialog: the text-input card (caption, prompt, line edit, OK / Cancel) drawn
// inside a widget of the window over a dimmed background, like the message dialogs. The
// close procedure runs after the button's click has returned.
#include "ORBFMXDialog.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

using TORBInputCloseProc = std::function<void(TORBDialogModalResult AResult, const QString &AText)>;

class TORBFMXInputDialog : public QWidget {
  Q_OBJECT
public:
  // Shows a new input card on AOwner (which owns it until it closes).
  static TORBFMXInputDialog *InputBox(QWidget *AOwner, const QString &ACaption, const QString &APrompt,
                                      const QString &ADefault, TORBInputCloseProc ACloseProc);
  QLineEdit *Edit() const { return FEdit; }
  QWidget *Card() const { return FCard; }
  QPushButton *BtnOk() const { return FBtnOk; }
  QPushButton *BtnCancel() const { return FBtnCancel; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void paintEvent(QPaintEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;

private:
  explicit TORBFMXInputDialog(QWidget *AOwner);
  void Finish(TORBDialogModalResult AResult);
  void Reposition();
  void retranslateUi();

  QWidget *FCard;
  QLabel *FCaption;
  QLabel *FPrompt;
  QLineEdit *FEdit;
  QPushButton *FBtnOk;
  QPushButton *FBtnCancel;
  TORBInputCloseProc FCloseProc;
  bool FClosing = false;
};
