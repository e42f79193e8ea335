#pragma once
// TFormMaquinaLista: the home screen. One card per registered machine, a search box that
// filters by name, four status filters, and deletion through the lamp column. Updated in
// place by the inbound dispatch; bursts of updates are coalesced to one repaint per frame.
#include "IORBScreens.h"
#include "UFormBase.h"

#include <QSet>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class TFMXMaquina;
class TMaquina;
class TORBListaMaquinas;

class TFormMaquinaLista : public TFormBase, public IORBMachineListScreen {
  Q_OBJECT
public:
  Q_INVOKABLE explicit TFormMaquinaLista(QWidget *AParent = nullptr);

  void DoRefresh() override;
  void DoRefreshInfo(const QString &ASerial) override; // coalesced (one frame)
  void DoRefreshFoto(const QString &ASerial) override;
  void DoPaintPirulito();
  void PesquisarMaquina(const QString &ATexto);
  // A tap on a card: the machine is looked up again by serial and CardTocado is emitted.
  void MaquinaClick(const QString &ASerial);
  void MaquinaDelete(TMaquina *AMaquina);
  void SelecionarFiltro(const QString &ANome);
  void SetEscuro(bool AEscuro);
  bool Escuro() const { return FEscuro; }
  // Runs the pending coalesced refreshes now.
  void FlushRefreshInfo();
  // Makes the next DoRefresh rebuild every card (as after a change of the registry).
  void Invalidar() { FListTag = -1; }

  // The card of a serial (null when there is none), and its index in the list box's model.
  const TFMXMaquina *CardPorSerial(const QString &ASerial) const;
  int IndiceCard(const QString &ASerial) const;
  QStringList SeriaisVisiveis() const; // the rows the filter shows, in list order
  // Makes that machine's card the current one (the keyboard's, framed), in view; nothing when
  // the filter hides it.
  void Selecionar(const QString &ASerial);
  // Brings that machine's card into view, clearing a search or filter that hides it.
  void MostrarMaquina(const QString &ASerial);
  int ListTag() const { return FListTag; }

  QString FNomeFiltro = QStringLiteral("ALL");

  TORBRect *RecPesquisar;
  QLineEdit *edtPesquisar;
  QToolButton *btnExcluir;
  TORBListaMaquinas *ListBox;
  TORBRect *recFiltro;
  TORBRect *ALL;
  TORBRect *ACTIVE;
  TORBRect *STOPPED;
  TORBRect *OFFLINE;
  QTimer *ttimerDelete;

signals:
  // A card was tapped: open this machine (its dashboard, once that screen exists).
  void CardTocado(TMaquina *AMaquina);

protected:
  void retranslateUi() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void CriarComponentes();
  void Reconstruir();
  void AplicarFiltro();
  void ColorirFiltros();
  void PirulitoClick(int ACard);
  void MostrarDelete(int ACard, bool AVisivel);
  void MenuCard(int ACard, const QPoint &AGlobal);

  bool FEscuro = false;
  int FListTag = -1;    // MaquinasTag when the cards were last built
  QString FMaqSerial;   // machine selected for deletion
  int FCardDelete = -1; // the card showing its delete icon
  QSet<int> FPendentes; // cards marked by the dispatch, applied on the next frame
  QTimer *FTimerRefresh;
  QLabel *FLabelAll = nullptr;
};
