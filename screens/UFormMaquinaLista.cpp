/*
 * Runs the home screen's machine list: a search box, a list of cards backed by a model, and a row
 * of four status filters. DoRefresh either refreshes every card in place or rebuilds them all,
 * depending on whether the data module's MaquinasTag still matches the one recorded at the last
 * build. Updates for single machines are gathered in FPendentes and applied together when a 16 ms
 * single-shot timer fires. The filter name and the upper-cased search text always go to the
 * model's Filtrar together. A delete starts from the delete icon, the context menu or a request
 * from the list. It asks for confirmation, checks that the record is still live, deletes it,
 * refreshes the list and publishes the deletion.
 */
#include "UFormMaquinaLista.h"

#include "IORBNavegacao.h"
#include "ORBFMXDialog.h"
#include "ORBFMXMaquina.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "UDM.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormMaquinaLista::TFormMaquinaLista(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormMaquinaLista"));
  CriarComponentes();
  // The delete icon's timer is single-shot and lasts 60 s. PirulitoClick restarts it each time an
  // icon is shown, so the minute always counts from the last tap.
  ttimerDelete = new QTimer(this);
  ttimerDelete->setInterval(60000);
  ttimerDelete->setSingleShot(true);
  // An unused delete icon does not stay around: after a minute it is put away again.
  connect(ttimerDelete, &QTimer::timeout, this, [this] {
    if (FCardDelete >= 0)
      MostrarDelete(FCardDelete, false);
    FCardDelete = -1;
  });
  FTimerRefresh = new QTimer(this);
  // 16 ms is about one frame at 60 Hz. Every DoRefreshInfo call inside that window shares a single
  // flush.
  FTimerRefresh->setInterval(16);
  FTimerRefresh->setSingleShot(true);
  connect(FTimerRefresh, &QTimer::timeout, this, &TFormMaquinaLista::FlushRefreshInfo);
  // Texts and colours are applied only after CriarComponentes, because both touch the widgets it
  // creates. SetEscuro also colours the filter row.
  retranslateUi();
  SetEscuro(false);
}

void TFormMaquinaLista::CriarComponentes() {
  auto *fundo = new QVBoxLayout(layPrincipal);
  fundo->setContentsMargins(0, 0, 0, 0);
  fundo->setSpacing(0);
  // Without this attribute, the background that SetEscuro sets through the #layPrincipal
  // stylesheet would not be painted.
  layPrincipal->setAttribute(Qt::WA_StyledBackground);
  RecPesquisar = new TORBRect(layPrincipal);
  RecPesquisar->setObjectName(QStringLiteral("RecPesquisar"));
  RecPesquisar->setFixedHeight(34);
  auto *hp = new QHBoxLayout(RecPesquisar);
  hp->setContentsMargins(10, 2, 4, 2);
  edtPesquisar = new QLineEdit(RecPesquisar);
  edtPesquisar->setObjectName(QStringLiteral("edtPesquisar"));
  edtPesquisar->setFont(ORBFonte(15));
  edtPesquisar->setFrame(false);
  hp->addWidget(edtPesquisar, 1);
  btnExcluir = new QToolButton(RecPesquisar);
  btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
  btnExcluir->setIcon(QIcon(QStringLiteral(":/icons/clear.png")));
  btnExcluir->setIconSize(QSize(22, 22));
  btnExcluir->setFixedSize(32, 30);
  btnExcluir->setAutoRaise(true);
  btnExcluir->setFocusPolicy(Qt::NoFocus);
  btnExcluir->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
  hp->addWidget(btnExcluir);
  fundo->addWidget(RecPesquisar);
  ListBox = new TORBListaMaquinas(layPrincipal);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  fundo->addWidget(ListBox, 1);
  // The card index is turned into a serial, and MaquinaClick looks the machine up again by that
  // serial.
  connect(ListBox, &TORBListaMaquinas::CardClicado, this,
          [this](int c) { MaquinaClick(ListBox->Modelo()->Card(c).Serial()); });
  connect(ListBox, &TORBListaMaquinas::PirulitoClicado, this, &TFormMaquinaLista::PirulitoClick);
  // This delete acts on FMaqSerial, the serial that PirulitoClick stored when the delete icon was
  // shown.
  connect(ListBox, &TORBListaMaquinas::ExcluirClicado, this, [this] {
    MaquinaDelete(DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(FMaqSerial) : nullptr);
  });
  connect(ListBox, &TORBListaMaquinas::ExcluirPedido, this, [this](int c) {
    ORBProtegido("ExcluirPedido", [this, c] {
      const QString serial = ListBox->Modelo()->Card(c).Serial();
      MaquinaDelete(DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(serial) : nullptr);
    });
  });
  // Typing while the list has focus sends the text to the search box, whose textChanged then
  // filters the list.
  connect(ListBox, &TORBListaMaquinas::TextoDigitado, this, [this](const QString &ATexto) {
    edtPesquisar->setFocus(Qt::OtherFocusReason);
    edtPesquisar->insert(ATexto);
  });
  connect(ListBox, &TORBListaMaquinas::MenuPedido, this, &TFormMaquinaLista::MenuCard);
  recFiltro = new TORBRect(layPrincipal);
  recFiltro->setObjectName(QStringLiteral("recFiltro"));
  recFiltro->setFixedHeight(48);
  auto *hf = new QHBoxLayout(recFiltro);
  hf->setContentsMargins(0, 0, 0, 0);
  hf->setSpacing(0);
  // The three arrays are indexed together. Entry 0 (ALL) gets a text label instead of a coloured
  // square, so quadrados[0] is never read. Each name becomes the rectangle's objectName, which
  // ColorirFiltros compares with FNomeFiltro.
  TORBRect **filtros[4] = {&ALL, &ACTIVE, &STOPPED, &OFFLINE};
  const char *nomes[4] = {"ALL", "ACTIVE", "STOPPED", "OFFLINE"};
  const TORBCor quadrados[4] = {TORBCor::Branco, TORBCor::FiltroVerde, TORBCor::FiltroVermelho,
                                TORBCor::FiltroCinza};
  for (int i = 0; i < 4; ++i) {
    auto *r = new TORBRect(recFiltro);
    r->setObjectName(QLatin1String(nomes[i]));
    r->setCursor(Qt::PointingHandCursor);
    r->setFocusPolicy(Qt::TabFocus);
    auto *c = new QHBoxLayout(r);
    if (i == 0) {
      FLabelAll = new QLabel(r);
      FLabelAll->setFont(ORBFonte(16, true));
      FLabelAll->setStyleSheet(
          QStringLiteral("color:%1;background:transparent;").arg(ORBColor(TORBCor::Branco).name()));
      FLabelAll->setAttribute(Qt::WA_TransparentForMouseEvents);
      c->addWidget(FLabelAll, 0, Qt::AlignCenter);
    } else {
      auto *q = new TORBRect(r);
      q->setFixedSize(21, 20);
      q->SetCor(ORBCor(quadrados[i], false));
      q->SetRaio(2);
      q->setAttribute(Qt::WA_TransparentForMouseEvents);
      c->addWidget(q, 0, Qt::AlignCenter);
    }
    const QString nome = QLatin1String(nomes[i]);
    connect(r, &TORBRect::clicked, this, [this, nome] { SelecionarFiltro(nome); });
    hf->addWidget(r, 1); // a quarter of the width each
    *filtros[i] = r;
  }
  fundo->addWidget(recFiltro);
  connect(edtPesquisar, &QLineEdit::textChanged, this, &TFormMaquinaLista::PesquisarMaquina);
  edtPesquisar->installEventFilter(this);
  // The filter is applied explicitly here because clear() on a box that is already empty emits no
  // textChanged.
  connect(btnExcluir, &QToolButton::clicked, this, [this] {
    edtPesquisar->clear();
    AplicarFiltro();
  });
}

void TFormMaquinaLista::retranslateUi() {
  edtPesquisar->setPlaceholderText(tr("Search"));
  FLabelAll->setText(tr("ALL"));
}

void TFormMaquinaLista::SetEscuro(bool AEscuro) {
  FEscuro = AEscuro;
  const QColor fundo = QColor::fromRgba(ORBCor(TORBCor::ListaFundo, AEscuro));
  const QColor texto = QColor::fromRgba(ORBCor(TORBCor::PesquisaTexto, AEscuro));
  RecPesquisar->SetCor(fundo.rgba());
  layPrincipal->setStyleSheet(QStringLiteral("#layPrincipal{background:%1;}").arg(fundo.name()));
  QColor prompt = texto;
  // The placeholder uses the text colour at alpha 150 of 255. The border repeats it as HexArgb so
  // the stylesheet keeps that alpha.
  prompt.setAlpha(150);
  QPalette pal = edtPesquisar->palette();
  pal.setColor(QPalette::PlaceholderText, prompt);
  edtPesquisar->setPalette(pal);
  edtPesquisar->setStyleSheet(
      QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:4px;padding:0 6px;}")
          .arg(fundo.name(), texto.name(), prompt.name(QColor::HexArgb)));
  ColorirFiltros();
}

// ---- refresh -----------------------------------------------------------------------------

void TFormMaquinaLista::DoRefresh() {
  if (!DataModulePrincipal)
    return;
  // Pending single-card refreshes are dropped because every card is refreshed or rebuilt below
  // anyway.
  FTimerRefresh->stop();
  FPendentes.clear();
  TORBModeloMaquinas *modelo = ListBox->Modelo();
  // An unchanged tag means the cards still match the data module's records, so each card is
  // refreshed in place. Any other tag triggers a rebuild.
  if (FListTag == DataModulePrincipal->MaquinasTag()) {
    for (int c = 0; c < modelo->Cards(); ++c)
      modelo->RefreshInfo(c);
  } else {
    Reconstruir();
  }
  ColorirFiltros();
  AplicarFiltro();
}

void TFormMaquinaLista::Reconstruir() {
  // Card indices change on a rebuild, so an index for a delete icon would point at a different
  // card. It is cleared and its timer stopped.
  FCardDelete = -1;
  ttimerDelete->stop();
  ListBox->Modelo()->Reconstruir(DataModulePrincipal->Maquinas(), FEscuro);
  // The tag is taken after the rebuild, so FListTag always describes the cards the model now
  // holds.
  FListTag = DataModulePrincipal->MaquinasTag();
}

void TFormMaquinaLista::MostrarDelete(int ACard, bool AVisivel) {
  ListBox->Modelo()->Card(ACard).SetDeleteVisivel(AVisivel);
  ListBox->Modelo()->Redesenhar(ACard);
}

void TFormMaquinaLista::PirulitoClick(int ACard) {
  FMaqSerial = ListBox->Modelo()->Card(ACard).Serial();
  // Only one card shows its delete icon at a time. Example: tapping card 2 while card 5 shows its
  // icon hides card 5's icon, shows card 2's, sets FCardDelete to 2 and restarts the minute.
  if (FCardDelete >= 0 && FCardDelete != ACard)
    MostrarDelete(FCardDelete, false);
  const bool visivel = !ListBox->Modelo()->Card(ACard).DeleteVisivel();
  MostrarDelete(ACard, visivel);
  FCardDelete = visivel ? ACard : -1;
  if (visivel)
    ttimerDelete->start();
  else
    ttimerDelete->stop();
}

bool TFormMaquinaLista::eventFilter(QObject *AWatched, QEvent *AEvent) {
  // Down or Page Down in the search box goes on to the cards.
  if (AWatched == edtPesquisar && AEvent->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(AEvent)->key();
    // This only applies when the filter leaves at least one row. Focus moves to the list, and the
    // first row becomes current when none is.
    if ((tecla == Qt::Key_Down || tecla == Qt::Key_PageDown) && ListBox->Modelo()->rowCount() > 0) {
      ListBox->setFocus(Qt::TabFocusReason);
      if (ListBox->CardAtual() < 0)
        ListBox->setCurrentIndex(ListBox->Modelo()->index(0));
      // Returning true consumes the key, so the line edit never handles Down or Page Down itself.
      return true;
    }
  }
  return TFormBase::eventFilter(AWatched, AEvent);
}

void TFormMaquinaLista::Selecionar(const QString &ASerial) {
  // Pending refreshes run first. They may rebuild the cards, so the serial must be turned into an
  // index only after that.
  FlushRefreshInfo();
  ListBox->SetCardAtual(ListBox->Modelo()->CardPorSerial(ASerial));
}

void TFormMaquinaLista::MenuCard(int ACard, const QPoint &AGlobal) {
  ORBProtegido("MenuCard", [&] {
    const QString serial = ListBox->Modelo()->Card(ACard).Serial();
    QMenu menu(ListBox);
    QAction *abrir = menu.addAction(PorIdioma("Open", "Abrir", "Abrir"));
    QAction *excluir = menu.addAction(PorIdioma("Delete", "Apagar", "Borrar"));
    menu.setDefaultAction(abrir);
    // exec blocks until the menu closes. It returns null when the menu is dismissed, and then
    // neither action runs.
    QAction *escolha = menu.exec(AGlobal);
    // The machine is looked up again: it may have gone while the menu was open.
    if (escolha == abrir)
      MaquinaClick(serial);
    else if (escolha == excluir)
      MaquinaDelete(DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(serial) : nullptr);
  });
}

void TFormMaquinaLista::MaquinaClick(const QString &ASerial) {
  // Opening a machine stops the timer but leaves the delete icon as it is.
  ttimerDelete->stop();
  // Nothing is emitted when there is no data module or no machine with that serial.
  if (TMaquina *m = DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(ASerial) : nullptr)
    emit CardTocado(m);
}

void TFormMaquinaLista::DoRefreshInfo(const QString &ASerial) {
  const int c = ListBox->Modelo()->CardPorSerial(ASerial);
  if (c < 0)
    return; // no card for that serial
  // A set counts repeated updates of the same card once. Example: updates for cards 3, 3 and 7 at
  // 0, 5 and 10 ms lead to one flush at about 16 ms that refreshes cards 3 and 7.
  FPendentes.insert(c);
  // The timer starts only when it is idle, so under a steady stream of updates the first update's
  // deadline still holds.
  if (!FTimerRefresh->isActive())
    FTimerRefresh->start();
}

void TFormMaquinaLista::FlushRefreshInfo() {
  FTimerRefresh->stop();
  if (FPendentes.isEmpty())
    return;
  // FPendentes is emptied before any work is done, so updates that arrive during the refresh go
  // into a fresh set.
  const QSet<int> pendentes = std::exchange(FPendentes, {});
  // Records may have been replaced since the cards were built: never touch a stale one.
  if (!DataModulePrincipal || FListTag != DataModulePrincipal->MaquinasTag()) {
    DoRefresh();
    return;
  }
  for (int c : pendentes)
    ListBox->Modelo()->RefreshInfo(c);
  // Only a status filter is re-applied after these refreshes. Under ALL the rows are left as they
  // are.
  if (FNomeFiltro != QLatin1String("ALL"))
    AplicarFiltro();
}

void TFormMaquinaLista::DoRefreshFoto(const QString &ASerial) {
  const int c = ListBox->Modelo()->CardPorSerial(ASerial);
  // Unknown serials and cards built from older records are skipped. A stale list is handled by the
  // next DoRefresh.
  if (c < 0 || !DataModulePrincipal || FListTag != DataModulePrincipal->MaquinasTag())
    return;
  ListBox->Modelo()->RefreshFoto(c);
}

void TFormMaquinaLista::DoPaintPirulito() {
  ListBox->Modelo()->PintarPirulitos(FEscuro);
}

// ---- filter and search -------------------------------------------------------------------

void TFormMaquinaLista::ColorirFiltros() {
  for (TORBRect *r : {ALL, ACTIVE, STOPPED, OFFLINE})
    r->SetCor(
        ORBCor(r->objectName() == FNomeFiltro ? TORBCor::FiltroDestaque : TORBCor::FiltroNormal, FEscuro));
}

void TFormMaquinaLista::SelecionarFiltro(const QString &ANome) {
  FNomeFiltro = ANome;
  ColorirFiltros();
  AplicarFiltro();
}

void TFormMaquinaLista::PesquisarMaquina(const QString &) {
  AplicarFiltro();
}

void TFormMaquinaLista::AplicarFiltro() {
  ListBox->Modelo()->Filtrar(FNomeFiltro, QLocale().toUpper(edtPesquisar->text()));
}

const TFMXMaquina *TFormMaquinaLista::CardPorSerial(const QString &ASerial) const {
  const int c = IndiceCard(ASerial);
  return c < 0 ? nullptr : &ListBox->Modelo()->Card(c);
}

int TFormMaquinaLista::IndiceCard(const QString &ASerial) const {
  return ListBox->Modelo()->CardPorSerial(ASerial);
}

QStringList TFormMaquinaLista::SeriaisVisiveis() const {
  const TORBModeloMaquinas *modelo = ListBox->Modelo();
  QStringList r;
  r.reserve(modelo->rowCount());
  // The filter's rows map back to card indices through CardDaLinha, so the serials come out in the
  // order the list shows them.
  for (int i = 0; i < modelo->rowCount(); ++i)
    r.append(modelo->Card(modelo->CardDaLinha(i)).Serial());
  return r;
}

void TFormMaquinaLista::MostrarMaquina(const QString &ASerial) {
  const int card = IndiceCard(ASerial);
  if (card < 0)
    return;
  TORBModeloMaquinas *modelo = ListBox->Modelo();
  // The card exists but no row shows it. The search is cleared with signals blocked, so no filter
  // runs on the way. SelecionarFiltro then applies ALL once, with the empty search.
  if (modelo->LinhaDoCard(card) < 0) {
    const QSignalBlocker bloqueio(edtPesquisar);
    edtPesquisar->clear();
    SelecionarFiltro(QStringLiteral("ALL"));
  }
  // The row is looked up again because the filter may just have changed. The list scrolls only
  // when the card now has a row.
  if (const int linha = modelo->LinhaDoCard(card); linha >= 0)
    ListBox->scrollTo(modelo->index(linha, 0));
}

// ---- delete ------------------------------------------------------------------------------

void TFormMaquinaLista::MaquinaDelete(TMaquina *AMaquina) {
  if (!AMaquina || !DataModulePrincipal)
    return;
  QString prefixo, titulo, sim, nao;
  // Each known LanguageId picks its own question, title and button texts. Any other value gets the
  // English ones.
  switch (LanguageId()) {
  case 1046:
    prefixo = QStringLiteral("Você realmente deseja deletar essa máquina :");
    titulo = QStringLiteral("Apagar");
    sim = QStringLiteral("Sim");
    nao = QStringLiteral("Não");
    break;
  case 22538:
    prefixo = QStringLiteral("¿De verdad quieres borrar la máquina :");
    titulo = QStringLiteral("Borrar");
    sim = QStringLiteral("Si");
    nao = QStringLiteral("No");
    break;
  default:
    prefixo = QStringLiteral("Do you really to delete the machine :");
    titulo = QStringLiteral("Delete");
    sim = QStringLiteral("Yes");
    nao = QStringLiteral("No");
    break;
  }
  QWidget *dono = ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal;
  ShowConfirmation(
      dono, prefixo + AMaquina->Nome() + QStringLiteral("? "),
      [this, AMaquina](TORBDialogModalResult r) {
        if (r != TORBDialogModalResult::mrOk || !DataModulePrincipal)
          return;
        // The record may have gone while the question was open: act only on a live one.
        bool vivo = false;
        // The live check compares pointers against every record the data module now holds.
        for (const auto &m : DataModulePrincipal->Maquinas())
          vivo = vivo || m.get() == AMaquina;
        if (!vivo)
          return;
        // The serial is read before MaquinaDeletar, because the message published below still
        // needs it once the record is gone.
        const QString serial = AMaquina->Serial();
        DataModulePrincipal->MaquinaDeletar(AMaquina);
        DoRefresh();
        // The deletion is published on /IoT/TOKEN as DELETE|<device_id>|<serial>.
        DataModulePrincipal->Publish(QStringLiteral("/IoT/TOKEN"), QStringLiteral("DELETE|") +
                                                                       DataModulePrincipal->Fdevice_id +
                                                                       QLatin1Char('|') + serial);
      },
      titulo, nao, sim);
}
