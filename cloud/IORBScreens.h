#pragma once
// The small interfaces through which layer 1 reaches the screens without including them.
// The app implements IORBScreenHost and registers it with the data module; a screen that
// is not current is never returned, so a message for it is simply not delivered.
#include <QString>

// The machine dashboard (TFormMaquinaCustom) while it is the current screen.
class IORBDashboardScreen {
public:
  virtual ~IORBDashboardScreen() = default;
  virtual QString SerialAtual() const = 0; // serial of the machine shown
  virtual void SetValue(const QString &AKey, const QString &AValue) = 0;
  virtual void CarregarEstrutura() = 0;
  virtual void DoRefresh() = 0;
  // History answers (chart routing list).
  virtual void DesenhaGraficoHistoricoStatusMaquinaPizza(const QString &AText) = 0;
  virtual void DesenharGraficoHistoricoStatusMaquinaBarra(const QString &AText) = 0;
  virtual void DesenhaGraficoHistoricoPotenciometro(const QString &AText) = 0;
  virtual void DesenhaListaProgramas(const QString &AText) = 0;
  virtual void ListarHistoricoAlarmes(const QString &AText) = 0;
};

// The machine list (TFormMaquinaLista) while it is the current screen.
class IORBMachineListScreen {
public:
  virtual ~IORBMachineListScreen() = default;
  virtual void DoRefreshInfo(const QString &ASerial) = 0;
  virtual void DoRefreshFoto(const QString &ASerial) = 0;
};

// The settings screen (TFormConfiguracao) while it is the current screen.
class IORBSettingsScreen {
public:
  virtual ~IORBSettingsScreen() = default;
  virtual void SalvarConexao() = 0;
};

// What the main window offers the data module.
class IORBScreenHost {
public:
  virtual ~IORBScreenHost() = default;
  virtual IORBDashboardScreen *CurrentDashboard() = 0;
  virtual IORBMachineListScreen *CurrentMachineList() = 0;
  virtual IORBSettingsScreen *CurrentSettings() = 0;
  virtual void StatusConnecting() = 0; // the broker reports csConnecting: enable tmrStatus
  // A deleted machine could not be written out of the machine file (AErro says why): unless
  // a later save succeeds it comes back at the next start, so the user is told.
  virtual void ExclusaoNaoGravada(const QString &ASerial, const QString &AErro) = 0;
};
