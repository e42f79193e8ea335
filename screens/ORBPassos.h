#pragma once
// TORBPassos: the step bar of the maintenance screen's pages: a round back button at the
// left, the three step callouts (INFO, OBS, FOTO) in the middle, the page's own step darker,
// and, except on the last page, a round forward button at the right.
#include "UFormBase.h"

#include <array>

class QLabel;

// A step callout: a rounded box with a small tail below, and its text.
class TORBBalao : public TORBRect {
  Q_OBJECT
public:
  explicit TORBBalao(QWidget *AParent = nullptr);
  void SetTexto(const QString &ATexto);
  QString Texto() const;

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  QLabel *FTexto;
};

class TORBPassos : public TORBRect {
  Q_OBJECT
public:
  enum TAlvo { Voltar = 0, Info = 1, Obs = 2, Foto = 3, Avancar = 4 };
  static constexpr int Altura = 64;

  // AAtual: the callout of the page's own step (Info, Obs or Foto; another value: none).
  TORBPassos(QWidget *AParent, TAlvo AAtual, bool AAvancar);
  void SetTextos(const QString &AInfo, const QString &AObs, const QString &AFoto);
  // The bar's fill (transparent on the editing pages) and the callouts' colours.
  void SetCores(QRgb AFundo, QRgb APasso, QRgb APassoAtual);
  TORBRect *Alvo(TAlvo AAlvo) const { return FAlvos[size_t(AAlvo)]; } // null: no forward button
  // Locks every control of the bar (shown faded) or unlocks them.
  void SetTravado(bool ATravado);
  bool Travado() const { return FTravado; }

signals:
  void Tocado(TORBPassos::TAlvo AAlvo);

private:
  void Pintar();
  TAlvo FAtual;
  bool FTravado = false;
  QRgb FPasso = 0, FPassoAtual = 0;
  std::array<TORBRect *, 5> FAlvos{};
};
