#include "UFormMaquinaLista.h"

#include "ORBFMXDialog.h"
#include "ORBFMXMaquina.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "ORBRecLight.h"
#include "UDM.h"
#include "UFormPrincipal.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormMaquinaLista::TFormMaquinaLista(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormMaquinaLista"));
  CriarComponentes();
  ttimerDelete = new QTimer(this);
  ttimerDelete->setInterval(60000);
  ttimerDelete->setSingleShot(true);
  // An unused delete icon does not stay around: after a minute it is put away again.
  connect(ttimerDelete, &QTimer::timeout, this, [this] {
    if (FItemDelete)
      FItemDelete->SetDeleteVisivel(false);
    FItemDelete = nullptr;
  });
  FTimerRefresh = new QTimer(this);
  FTimerRefresh->setInterval(16);
  FTimerRefresh->setSingleShot(true);
  connect(FTimerRefresh, &QTimer::timeout, this, &TFormMaquinaLista::FlushRefreshInfo);
  retranslateUi();
  SetEscuro(false);
}

void TFormMaquinaLista::CriarComponentes() {
  auto *fundo = new QVBoxLayout(layPrincipal);
  fundo->setContentsMargins(0, 0, 0, 0);
  fundo->setSpacing(0);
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
  recFiltro = new TORBRect(layPrincipal);
  recFiltro->setObjectName(QStringLiteral("recFiltro"));
  recFiltro->setFixedHeight(48);
  auto *hf = new QHBoxLayout(recFiltro);
  hf->setContentsMargins(0, 0, 0, 0);
  hf->setSpacing(0);
  TORBRect **filtros[4] = {&ALL, &ACTIVE, &STOPPED, &OFFLINE};
  const char *nomes[4] = {"ALL", "ACTIVE", "STOPPED", "OFFLINE"};
  const TORBCor quadrados[4] = {TORBCor::Branco, TORBCor::FiltroVerde, TORBCor::FiltroVermelho,
                                TORBCor::FiltroCinza};
  for (int i = 0; i < 4; ++i) {
    auto *r = new TORBRect(recFiltro);
    r->setObjectName(QLatin1String(nomes[i]));
    r->setCursor(Qt::PointingHandCursor);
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
  FTimerRefresh->stop();
  FPendentes.clear();
  if (FListTag == DataModulePrincipal->MaquinasTag()) {
    for (int i = 0; i < ListBox->Count(); ++i) {
      ListBox->Item(i)->Card()->RefreshInfo();
      Sincronizar(ListBox->Item(i));
    }
  } else {
    Reconstruir();
  }
  ColorirFiltros();
  AplicarFiltro();
}

void TFormMaquinaLista::Reconstruir() {
  FItemDelete = nullptr;
  ttimerDelete->stop();
  FPorSerial.clear();
  FLinhas.clear();
  ListBox->setUpdatesEnabled(false);
  ListBox->Limpar();
  const auto &maquinas = DataModulePrincipal->Maquinas();
  FPorSerial.reserve(int(maquinas.size()));
  for (const auto &m : maquinas) {
    auto *item = new TORBItemMaquina(nullptr, m.get(), FEscuro);
    ListBox->Adicionar(item);
    FLinhas.append(TLinha());
    Sincronizar(item);
    LigarItem(item);
    if (!FPorSerial.contains(item->Serial()))
      FPorSerial.insert(item->Serial(), item);
  }
  ListBox->setUpdatesEnabled(true);
  FListTag = DataModulePrincipal->MaquinasTag();
}

void TFormMaquinaLista::LigarItem(TORBItemMaquina *AItem) {
  connect(AItem->Card(), &TFMXMaquina::clicked, this, [this, AItem] { MaquinaClick(AItem->Serial()); });
  connect(AItem->Card(), &TFMXMaquina::PirulitoCriado, this, [this, AItem](TORBPirulito *APirulito) {
    connect(APirulito, &TORBRect::clicked, this, [this, AItem] { PirulitoClick(AItem); });
  });
  connect(AItem, &TORBItemMaquina::DeleteClicked, this, [this] {
    MaquinaDelete(DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(FMaqSerial) : nullptr);
  });
}

void TFormMaquinaLista::MaquinaClick(const QString &ASerial) {
  ttimerDelete->stop();
  if (TMaquina *m = DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(ASerial) : nullptr)
    emit CardTocado(m);
}

void TFormMaquinaLista::PirulitoClick(TORBItemMaquina *AItem) {
  FMaqSerial = AItem->Serial();
  if (FItemDelete && FItemDelete != AItem)
    FItemDelete->SetDeleteVisivel(false);
  AItem->SetDeleteVisivel(!AItem->DeleteVisivel());
  FItemDelete = AItem->DeleteVisivel() ? AItem : nullptr;
  if (FItemDelete)
    ttimerDelete->start();
  else
    ttimerDelete->stop();
}

void TFormMaquinaLista::DoRefreshInfo(const QString &ASerial) {
  if (!FPorSerial.contains(ASerial))
    return; // no card for that serial
  FPendentes.insert(ASerial);
  if (!FTimerRefresh->isActive())
    FTimerRefresh->start();
}

void TFormMaquinaLista::FlushRefreshInfo() {
  FTimerRefresh->stop();
  if (FPendentes.isEmpty())
    return;
  const QSet<QString> pendentes = std::exchange(FPendentes, {});
  // Records may have been replaced since the cards were built: never touch a stale one.
  if (!DataModulePrincipal || FListTag != DataModulePrincipal->MaquinasTag()) {
    DoRefresh();
    return;
  }
  for (const QString &serial : pendentes)
    if (TORBItemMaquina *item = FPorSerial.value(serial)) {
      item->Card()->RefreshInfo();
      Sincronizar(item);
    }
  if (FNomeFiltro != QLatin1String("ALL"))
    AplicarFiltro();
}

void TFormMaquinaLista::DoRefreshFoto(const QString &ASerial) {
  TORBItemMaquina *item = FPorSerial.value(ASerial);
  if (!item || !DataModulePrincipal || FListTag != DataModulePrincipal->MaquinasTag())
    return;
  item->Card()->RefreshFoto();
}

void TFormMaquinaLista::DoPaintPirulito() {
  for (int i = 0; i < ListBox->Count(); ++i) {
    TFMXMaquina *card = ListBox->Item(i)->Card();
    card->SetEscuro(FEscuro); // for a column made later
    if (!card->TemPirulito())
      continue;
    TORBPirulito *col = card->Pirulito();
    for (int l = 0; l < 3; ++l) {
      TRecLight *lamp = col->Lampada(TORBLampada(l));
      if (lamp->FillColor() == ORBLampadaOff(TORBLampada(l), !FEscuro))
        lamp->SetFillColor(ORBLampadaOff(TORBLampada(l), FEscuro));
      // The stored off colour follows the scheme too: the list is built before the scheme is
      // applied at start, and a lamp switched off later must not show the other scheme.
      lamp->ColorOff = ORBLampadaOff(TORBLampada(l), FEscuro);
    }
  }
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

void TFormMaquinaLista::Sincronizar(TORBItemMaquina *AItem) {
  TLinha &l = FLinhas[AItem->Indice()];
  l.NomeMaiusculo = AItem->Card()->NomeMaiusculo();
  l.Status = AItem->Card()->Status();
}

void TFormMaquinaLista::AplicarFiltro() {
  const QString s = QLocale().toUpper(edtPesquisar->text());
  const bool todos = FNomeFiltro == QLatin1String("ALL");
  for (int i = 0; i < FLinhas.size(); ++i) {
    const TLinha &l = FLinhas[i];
    const bool status = todos || l.Status == FNomeFiltro;
    ListBox->SetPassa(i, status && (s.isEmpty() || l.NomeMaiusculo.contains(s)));
  }
  ListBox->Reorganizar();
}

QStringList TFormMaquinaLista::SeriaisVisiveis() const {
  QStringList r;
  for (TORBItemMaquina *item : ListBox->ItensVisiveis())
    r.append(item->Serial());
  return r;
}

// ---- delete ------------------------------------------------------------------------------

void TFormMaquinaLista::MaquinaDelete(TMaquina *AMaquina) {
  if (!AMaquina || !DataModulePrincipal)
    return;
  QString prefixo, titulo, sim, nao;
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
  QWidget *dono = FormPrincipal ? FormPrincipal->layMain : layPrincipal;
  ShowConfirmation(
      dono, prefixo + AMaquina->Nome() + QStringLiteral("? "),
      [this, AMaquina](TORBDialogModalResult r) {
        if (r != TORBDialogModalResult::mrOk || !DataModulePrincipal)
          return;
        // The record may have gone while the question was open: act only on a live one.
        bool vivo = false;
        for (const auto &m : DataModulePrincipal->Maquinas())
          vivo = vivo || m.get() == AMaquina;
        if (!vivo)
          return;
        const QString serial = AMaquina->Serial();
        DataModulePrincipal->MaquinaDeletar(AMaquina);
        DoRefresh();
        DataModulePrincipal->Publish(QStringLiteral("/IoT/TOKEN"), QStringLiteral("DELETE|") +
                                                                       DataModulePrincipal->Fdevice_id +
                                                                       QLatin1Char('|') + serial);
      },
      titulo, nao, sim);
}
