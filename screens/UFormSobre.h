#pragma once
// TFormSobre: the about screen. The maker's contact channels; each row opens its link (a
// page, a new e-mail or a chat) through one opener that tests replace, so no test ever
// opens a real address.
#include "UFormBase.h"

#include <functional>

class QLabel;

class TFormSobre : public TFormBase {
  Q_OBJECT
public:
  Q_INVOKABLE explicit TFormSobre(QWidget *AParent = nullptr);

  // Hands an address to the system's default handler; replaceable (null restores it).
  using TAbridor = std::function<void(const QString &AEndereco)>;
  static void DefinirAbridor(TAbridor AAbridor);

  // Puts "http://" in front of an address without a web scheme, then ShellOpen.
  static void OpenURL(const QString &AEndereco);
  // "mailto:" + address + "?Subject=" + subject + "&Body=" + body, both percent-encoded.
  static void SendEmail(const QString &AEndereco, const QString &AAssunto, const QString &ACorpo);
  // Opens the address unless it is blank.
  static void ShellOpen(const QString &AEndereco);
  // The chat address of the contact number, with the greeting.
  static QString EnderecoChat();

  void TraduzirContatos();
  void LayoutColor();
  void AplicarEsquema(bool AEscuro) override;
  void DoOnBackButton(bool &AHandled) override;

  TORBRect *recCabecalho;
  QLabel *imgCabecalho;
  QWidget *ListNetworks;
  TORBRect *ListBoxGroupHeader4;
  TORBRect *ListBoxItem16; // Facebook
  TORBRect *ListBoxItem15; // YouTube
  TORBRect *ListBoxItem17; // Twitter
  TORBRect *ListBoxItem18; // LinkedIn
  TORBRect *ListBoxItem3;  // Instagram
  TORBRect *ListBoxItem1;  // e-mail
  TORBRect *ListBoxItem2;  // WhatsApp
  TORBRect *lineSocialMidia;

  // The text a row shows.
  static QString Texto(TORBRect *ALinha);

protected:
  void retranslateUi() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TORBRect *CriarLinha(const QString &AName, const QString &AIcone);
};
