#pragma once
// The panels every dashboard group is made of: the rounded panel TGrupo, the titled panel
// TBaseDesenho, the titled list of 35-pixel rows TGrupoDesenho and the values group
// TGrupoValoresDesenho with its value row. One class per widget, light or dark by a flag.
#include "IDashBoardListener.h"

#include <QList>
#include <QRect>
#include <QRgb>
#include <QWidget>

class QPainter;

// A rounded panel (radius 3) filled with the scheme's group colour.
class TGrupo : public QWidget {
  Q_OBJECT
public:
  TGrupo(QWidget *AParent, bool AEscuro);
  bool Escuro() const { return FEscuro; }
  QRgb Cor() const { return FCor; }
  void SetCor(QRgb ACor);

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void PintarPainel(QPainter &APainter) const;

  const bool FEscuro;
  QRgb FCor;
};

// A panel with a title line (18 px, hidden when the title is blank) above its content.
class TBaseDesenho : public TGrupo {
  Q_OBJECT
public:
  TBaseDesenho(QWidget *AParent, bool AEscuro);
  const QString &Titulo() const { return FTitulo; }
  void SetTitulo(const QString &AValue);
  bool TituloVisivel() const { return FTituloVisivel; }
  // The area below the title, inside the paddings.
  QRect Containner() const;
  // Sets the height; the stack of groups places the next group below.
  void SetAltura(int AAltura);

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void PintarTitulo(QPainter &APainter) const;

private:
  QString FTitulo;
  bool FTituloVisivel = false;
};

// A titled list of rows, each AlturaLinhaGrupo high; the group is 35 + 35 per row high.
class TGrupoDesenho : public TBaseDesenho {
  Q_OBJECT
public:
  TGrupoDesenho(QWidget *AParent, bool AEscuro);
  // Takes the row (reparented to this group) as the next list row.
  void AddItem(QWidget *ARow);
  const QList<QWidget *> &Itens() const { return FItens; }

protected:
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void Posicionar(int AIndice);
  QList<QWidget *> FItens;
};

class TGrupoValoresDesenho : public TGrupoDesenho {
  Q_OBJECT
public:
  // A value row: caption on top, the value right-aligned below it, the suffix at the right.
  class TItem : public QWidget, public IDashBoardListener {
  public:
    TItem(QWidget *AParent, bool AEscuro);
    const QString &Nome() const { return FNome; }
    const QString &Valor() const { return FValor; }
    const QString &Sufixo() const { return FSufixo; }
    void SetNome(const QString &AValue);
    void SetSufixo(const QString &AValue);
    // Shows the text on one line (carriage returns and line feeds removed).
    void DoSetValue(const QString &AValue) override;

  protected:
    void paintEvent(QPaintEvent *AEvent) override;

  private:
    const bool FEscuro;
    QString FNome, FValor, FSufixo;
  };

  TGrupoValoresDesenho(QWidget *AParent, bool AEscuro);
  // A new row with caption ANome, no value and suffix ASufixo (the container registers it
  // under AFila).
  TItem *CreateItem(const QString &ANome, const QString &AFila, const QString &ASufixo);
};
