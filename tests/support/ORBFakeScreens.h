/*
 * Test doubles for the screen interfaces that draw nothing and record each call as a string, so a
 * test can compare what the dispatch delivered with an expected list. TFakeScreenHost owns one
 * fake of each screen and returns a pointer only to the one chosen by Atual, with nullptr for the
 * others, so tests can check what happens when the target screen is not shown. Connection status
 * calls are counted on the host, and unsaved-delete warnings are collected there.
 */
#pragma once
// Recording stand-ins for the screens, so that layer-1 tests see what the dispatch delivers.
#include "IORBScreens.h"

#include <QStringList>

class TFakeDashboard : public IORBDashboardScreen {
public:
  // Returned unchanged by SerialAtual, so a test sets it to decide which serial the dashboard
  // reports as current.
  QString Serial;
  QStringList Calls; // "SetValue:key=value", "CarregarEstrutura", "Pizza:text", ...
  QString SerialAtual() const override { return Serial; }
  void SetValue(const QString &AKey, const QString &AValue) override {
    Calls << "SetValue:" + AKey + "=" + AValue;
  }
  void CarregarEstrutura() override { Calls << "CarregarEstrutura"; }
  void DoRefresh() override { Calls << "DoRefresh"; }
  void DesenhaGraficoHistoricoStatusMaquinaPizza(const QString &A) override { Calls << "Pizza:" + A; }
  void DesenharGraficoHistoricoStatusMaquinaBarra(const QString &A) override { Calls << "Barra:" + A; }
  void DesenhaGraficoHistoricoPotenciometro(const QString &A) override { Calls << "Pot:" + A; }
  void DesenhaListaProgramas(const QString &A) override { Calls << "Programas:" + A; }
  void ListarHistoricoAlarmes(const QString &A) override { Calls << "Alarmes:" + A; }
};

class TFakeMachineList : public IORBMachineListScreen {
public:
  QStringList Calls; // "Info:serial", "Foto:serial"
  void DoRefreshInfo(const QString &ASerial) override { Calls << "Info:" + ASerial; }
  void DoRefreshFoto(const QString &ASerial) override { Calls << "Foto:" + ASerial; }
};

class TFakeSettings : public IORBSettingsScreen {
public:
  // Counts SalvarConexao calls; nothing else is recorded for this screen.
  int Saved = 0;
  void SalvarConexao() override { ++Saved; }
};

// Shows at most one of the three screens, like the main window's container.
class TFakeScreenHost : public IORBScreenHost {
public:
  // Starts at None, so until a test picks a screen every Current accessor returns nullptr.
  enum TTela { None, Dashboard, List, Settings } Atual = None;
  TFakeDashboard Dash;
  TFakeMachineList Lista;
  TFakeSettings Config;
  int Connecting = 0;
  QStringList Avisos; // "serial: error" of deletes that could not be written
  IORBDashboardScreen *CurrentDashboard() override { return Atual == Dashboard ? &Dash : nullptr; }
  IORBMachineListScreen *CurrentMachineList() override { return Atual == List ? &Lista : nullptr; }
  IORBSettingsScreen *CurrentSettings() override { return Atual == Settings ? &Config : nullptr; }
  void StatusConnecting() override { ++Connecting; }
  void ExclusaoNaoGravada(const QString &ASerial, const QString &AErro) override {
    Avisos << ASerial + ": " + AErro;
  }
};
