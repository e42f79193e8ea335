#pragma once
// TFormMaquinaAdicionar: registers a new machine by its serial, typed in the input card.
#include "UDM.h"
#include "UFormBase.h"

class QLabel;

class TFormMaquinaAdicionar : public TFormBase {
  Q_OBJECT
public:
  Q_INVOKABLE explicit TFormMaquinaAdicionar(QWidget *AParent = nullptr);

  void Inicializar(); // asks for the serial at once
  void btnRegistrarCodigoClick();
  void RegistrarQRCode(const QString &ASerial);
  void DesativarCamera();
  void FecharAvisos();
  void DoOnBackButton(bool &AHandled) override;

  // The longest serial the machine file can store.
  static constexpr int SerialMaximo = TDataModulePrincipal::TamanhoTexto;
  // Empty when the serial can be registered; otherwise why not, in the current language.
  static QString ValidarSerial(const QString &ASerial);

  TORBRect *btnRegistrarCodigo;
  QLabel *Text1;
  QLabel *imgCamera;

protected:
  void retranslateUi() override;
};
