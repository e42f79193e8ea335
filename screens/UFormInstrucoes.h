#pragma once
// TFormInstrucao: the help list. Explains the status lamps, the symbols, the dashboard's
// sections and the list filters, in a light and a dark list of which exactly one shows.
// Texts, icons and the visible list are applied when the screen shows, on a language switch
// and on a scheme switch.
#include "UFormBase.h"

class QLabel;
class QScrollArea;

class TFormInstrucao : public TFormBase {
  Q_OBJECT
public:
  Q_INVOKABLE explicit TFormInstrucao(QWidget *AParent = nullptr);

  static constexpr int Linhas = 19;

  void TraduzirInstrucoes();
  void LayoutColor();
  void DoOnBackButton(bool &AHandled) override;
  void AplicarEsquema(bool AEscuro) override;

  // Row texts as shown (ALinha 1..19); empty detail for a group header.
  QString Titulo(bool AEscuro, int ALinha) const;
  QString Detalhe(bool AEscuro, int ALinha) const;
  // The picture of row 16 (the list's "all machines" button, with its label).
  QImage IconeTodas(bool AEscuro) const;

  QWidget *layClaro;
  QWidget *layEscuro;
  QScrollArea *lbInstrucoesClaro;
  QScrollArea *lblInstrucoesEscuro;

protected:
  void retranslateUi() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QScrollArea *CriarLista(QWidget *APai, bool AEscuro);

  QLabel *FTitulo[2][Linhas] = {};
  QLabel *FDetalhe[2][Linhas] = {};
};
