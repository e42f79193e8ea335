#pragma once
// The progress row: caption, a horizontal bar and the percentage. The row keeps the value;
// the bar length follows the frame's width whenever it is painted.
#include "ORBGrupo.h"

class TProgressBarDesenho : public TGrupoDesenho {
  Q_OBJECT
public:
  class TItem : public QWidget, public IDashBoardListener {
  public:
    TItem(QWidget *AParent, bool AEscuro);
    const QString &Nome() const { return FNome; }
    void SetNome(const QString &AValue);
    double Valor() const { return FValor; }
    // The text shown: the value with at least two digits, then "%".
    QString Texto() const;
    // Fill colour: below or at 100 cyan, above 100 orange, from 180 light red.
    QRgb CorProgresso() const;
    // Share of the frame the fill covers: |value| / 100, or 0.985 above 100.
    double Fracao() const;
    // Frame and fill in row coordinates (for a width of AWidth).
    QRectF Moldura() const;
    QRectF Progresso() const;
    void DoSetValue(const QString &AValue) override;

  protected:
    void paintEvent(QPaintEvent *AEvent) override;

  private:
    const bool FEscuro;
    QString FNome;
    double FValor = 0;
  };

  TProgressBarDesenho(QWidget *AParent, bool AEscuro);
  TItem *CreateItem(const QString &ANome, const QString &AFila) { return CreateItem(this, ANome, AFila); }
  // The row added to any list group: the layout puts progress rows into values groups.
  static TItem *CreateItem(TGrupoDesenho *AGrupo, const QString &ANome, const QString &AFila);
};
