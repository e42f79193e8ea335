#pragma once
// IORBNavegacao: what a screen may ask of the window that holds it. The main window implements
// it; screens reach it through ORBNavegacao() and never include the main window or another
// screen, so the window can lay its panes out as it likes (one column, or the list beside the
// open machine). Null before the window exists and after it is gone (tests that build a screen
// alone): screens then stay where they are.
#include <QString>

class QWidget;
class TMaquina;
class TORBIniFile;

class IORBNavegacao {
public:
  virtual ~IORBNavegacao() = default;

  // Where screens go.
  virtual void IrParaMaquinaLista() = 0;
  virtual void IrParaMaquina(TMaquina *AMaquina) = 0;
  virtual void IrParaMaquinaManutencao(TMaquina *AMaquina, int AManutIndex) = 0;
  // The screen of the machine with that serial; false when no machine has it.
  virtual bool AbrirMaquina(const QString &ASerial) = 0;

  // The colour scheme of the whole window, and a switch of it (every screen at once).
  virtual bool Escuro() const = 0;
  virtual void AplicarEsquema(bool AEscuro) = 0;

  // Where pop-ups (dialogs, the toast) go: the whole window, whatever pane asks.
  virtual QWidget *DonoPopups() = 0;

  // The toolbar's previous/next machine arrows.
  virtual void SetasMaquina(bool AAnterior, bool AProxima) = 0;

  // The settings file, and the desktop notices switched on or off.
  virtual TORBIniFile *ArquivoIni() = 0;
  virtual void AvisosAtivar(bool AAtivo) = 0;

  // The settings screen's check of a broker switch: started (the "Connecting ..." bar), and
  // its answer (the indicator; a failure hides the bar).
  virtual void ConexaoVerificando() = 0;
  virtual void ConexaoVerificada(bool AConectado) = 0;
};

IORBNavegacao *ORBNavegacao();
void ORBDefinirNavegacao(IORBNavegacao *ANavegacao);
