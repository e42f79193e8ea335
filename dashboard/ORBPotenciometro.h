#pragma once
// Round dials: TCircleBase (a ring with a symbol on top and the value with its suffix
// below) and the potentiometer group that lays dials out three per row. The dials paint on
// a 100 x 100 design surface scaled to fit their cell.
#include "ORBGrupo.h"

#include <QImage>
#include <QPixmap>

class TCircleBase : public QWidget, public IDashBoardListener {
  Q_OBJECT
public:
  TCircleBase(QWidget *AParent, bool AEscuro);
  double Valor() const { return FValor; }
  const QString &Sufixo() const { return FSufixo; }
  void SetSufixo(const QString &AValue);
  // The value rounded to a whole number, then the suffix ("13%").
  QString Texto() const;
  // Where the design surface lies in the widget, and its scale.
  QRectF Superficie() const;
  bool Escuro() const { return FEscuro; }
  void DoSetValue(const QString &AValue) override;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  // The upper half of the dial, in design coordinates.
  virtual void PintarSimbolo(QPainter &APainter, const QRectF &ACelula) = 0;

private:
  const bool FEscuro;
  double FValor = 0;
  QString FSufixo;
};

class TGrupoPotenciometroDesenho : public TBaseDesenho {
  Q_OBJECT
public:
  // A dial with an icon: the icon resource's light picture, or its white "_Claro" twin in
  // the dark scheme.
  class TDashBoardPotenciometroBase : public TCircleBase {
  public:
    TDashBoardPotenciometroBase(QWidget *AParent, bool AEscuro, const QString &AIcone);
    // Loads a compiled-in icon (names match without regard to case); raises EORBError when
    // there is none.
    void LoadImageFromResource(const QString &AResourceName);
    const QImage &Imagem() const { return FImage; }

  protected:
    void PintarSimbolo(QPainter &APainter, const QRectF &ACelula) override;

  private:
    QImage FImage;
    QPixmap FEscalada; // the icon at the size last painted
  };
  class TPot1 : public TDashBoardPotenciometroBase {
  public:
    TPot1(QWidget *AParent, bool AEscuro);
  };
  class TPot2 : public TDashBoardPotenciometroBase {
  public:
    TPot2(QWidget *AParent, bool AEscuro);
  };
  class TPot3 : public TDashBoardPotenciometroBase {
  public:
    TPot3(QWidget *AParent, bool AEscuro);
  };
  // A dial with a caption instead of an icon.
  class TPotTexto : public TCircleBase {
  public:
    TPotTexto(QWidget *AParent, bool AEscuro);
    const QString &Titulo() const { return FTitulo; }
    void SetTitulo(const QString &AValue);

  protected:
    void PintarSimbolo(QPainter &APainter, const QRectF &ACelula) override;

  private:
    QString FTitulo;
    int FTamanhoTitulo = 0; // font size that fits the caption; 0: to be measured
  };

  TGrupoPotenciometroDesenho(QWidget *AParent, bool AEscuro);
  TPot1 *AddPot1(const QString &AFila);
  TPot2 *AddPot2(const QString &AFila);
  TPot3 *AddPot3(const QString &AFila);
  TPotTexto *AddPotTexto(const QString &AFila, const QString &ATitulo, const QString &ASufixo);
  const QList<TCircleBase *> &Dials() const { return FDials; }
  int Linhas() const { return int((FDials.size() + 2) / 3); }

protected:
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  template <class T> T *Adicionar(T *ADial);
  void Posicionar();
  QList<TCircleBase *> FDials;
};

// Resource names of the dial icons.
namespace ORBIcones {
QString NomePot(int ANumero, bool AEscuro); // "POT_1" or "POT_1_Claro"
} // namespace ORBIcones
