#pragma once
// TORBFMXDialog: the message card of the client, drawn as child widgets inside a layout of
// the window (never a top-level window): a dimmed background, a card with a coloured title
// bar, a text and up to three buttons. A button reports its result through OnCloseDialog and
// CloseProc after the click has returned; a tap outside the card dismisses it silently.
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <functional>

class QPropertyAnimation;
class QAbstractButton;
class QLabel;
class QWidget;
class TORBDialogRect;
class TORBDialogCard;
class TORBDialogBtn;

enum class TORBDialogType { dtNone, dtInformation, dtWarning, dtError, dtConfirmation };
enum TORBDialogButton { btOk = 1, btCancel = 2, btCustom = 4 };
using TORBDialogButtonsSet = int;
enum class TORBDialogModalResult { mrOk, mrCancel, mrCustom };
using TORBCloseDialogProc = std::function<void(TORBDialogModalResult)>;

class TORBFMXDialog : public QObject {
  Q_OBJECT
public:
  // AOwner frees the dialog; a closed dialog stays until then (or until the exit logic frees it).
  explicit TORBFMXDialog(QObject *AOwner);
  ~TORBFMXDialog() override;

  // Properties; all go back to these defaults on Close (OnCloseDialog is disconnected too).
  QWidget *FormMsg = nullptr; // the widget the card is drawn in; set before Show
  TORBDialogType DialogType = TORBDialogType::dtNone;
  TORBDialogButtonsSet DialogButtons = btOk;
  QString Title, Text;                                         // an empty Title hides the title
  QString CaptionBtnOk, CaptionBtnCancel, CaptionBtnCustom;    // empty: "OK", "Cancelar", "Custom"
  QRgb ColorBtnOk = 0, ColorBtnCancel = 0, ColorBtnCustom = 0; // 0: the default button colour
  QRgb ColorTitle = 0;                                         // 0: by dialog type
  QRgb ColorText = 0;                                          // 0: the default text colour
  QRgb ColorBackgroundTitle = 0;                               // title bar fill of dtNone (0: white)
  bool BackgroundMsg = true;                                   // dim the window behind the card
  qreal BackgroundMsgOpacity = 0.4;
  qreal HeightMaxMsg = 0; // upper bound of the card height; 0 = none
  QString FontName;
  int FontSizeTitle = 18, FontSizeText = 14;
  TORBCloseDialogProc CloseProc;

  void Show();
  void Close();
  // True while the card or the dimming layer is visible, including the fade after Close.
  bool IsShowMsg() const;

  QWidget *Card() const;      // RectMsg
  QWidget *TitleBar() const;  // RectInformation
  QLabel *TitleLabel() const; // LabelMsgTitle
  QLabel *TextLabel() const;  // LabelText
  QWidget *Dimmer() const;    // RectMsgBlack (null until a show with BackgroundMsg)
  QAbstractButton *Button(TORBDialogButton AButton) const;
  QRgb TitleBarColor() const;
  QRgb ButtonColor(TORBDialogButton AButton) const;
  qreal DimmerOpacity() const;

signals:
  void OnCloseDialog(TORBDialogModalResult AModalResult);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void SetDefaults();
  bool PartesVivas();
  void CriarPartes();
  void CriarFundo();
  void PrepararTextos();
  void PrepararBotoes();
  void Posicionar();
  void ButtonClick(TORBDialogModalResult AResult);
  void Concluir(TORBDialogModalResult AResult);
  void Dismiss();
  void FimFade();
  void TeclaPressionada(int AKey);

  QPointer<QWidget> FLayoutMsg; // fills FormMsg
  TORBDialogRect *FRectMsgTransp = nullptr;
  TORBDialogRect *FRectMsgBlack = nullptr;
  TORBDialogCard *FRectMsg = nullptr;
  TORBDialogRect *FRectInformation = nullptr;
  QLabel *FLabelMsgTitle = nullptr;
  QLabel *FLabelText = nullptr;
  TORBDialogRect *FRectMsgBottom = nullptr;
  TORBDialogBtn *FBtnOk = nullptr, *FBtnCancel = nullptr, *FBtnCustom = nullptr;
  QPropertyAnimation *FMsgAnimateClose = nullptr;
  QPropertyAnimation *FBlackAnimateClose = nullptr;
  QPointer<QWidget> FHost; // FormMsg of the current show (FormMsg is reset on Close)
  QPointer<QWidget> FFocoAnterior; // had the keyboard before the card showed
  int FBarraMargemInferior = 5;
  int FLarguraOk = 75;
  qreal FAlturaMax = 0;            // HeightMaxMsg of the current show
  bool FResultadoPendente = false; // a button was pressed: ignore further presses
};

// Convenience dialogs: each creates a new dialog owned by AOwner, drawn in AOwner, and shows it.
TORBFMXDialog *ShowWarning(QWidget *AOwner, const QString &AText, TORBCloseDialogProc ACloseProc = {});
TORBFMXDialog *ShowConfirmation(QWidget *AOwner, const QString &AText, TORBCloseDialogProc ACloseProc,
                                const QString &ATitle, const QString &ACaptionCancel,
                                const QString &ACaptionOk);

// The pop-ups (dialogs, the shared toast's layout) owned by AOwner, oldest first.
QList<QObject *> ORBOpenPopups(QWidget *AOwner);
// Marks AObject as a pop-up created now (creation order for ORBOpenPopups).
void ORBRegistrarPopup(QObject *AObject);
