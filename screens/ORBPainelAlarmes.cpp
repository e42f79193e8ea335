/*
 * Builds the alarm-history tab: a fixed-height header with the title, three filter radio buttons
 * and an export button, over a list view backed by TORBAlarmesModel and painted by
 * TORBAlarmeDelegate. The checked radio button decides the model's filter; Listar hands in new
 * entries and then re-applies that filter. Csv rebuilds the CSV from the rows the filter currently
 * shows, labelled with the buttons' own texts. Colours are set through style sheets and the
 * delegate, and texts are re-set on each language change.
 */
#include "ORBPainelAlarmes.h"

#include "ORBHistoricoCsv.h"
#include "ORBPalette.h"
#include "UFormBase.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TORBPainelAlarmes::TORBPainelAlarmes(bool AEscuro, QWidget *AParent) : QWidget(AParent), FEscuro(AEscuro) {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  recAlarmes = new TORBRect(this);
  recAlarmes->setObjectName(QStringLiteral("recAlarmes"));
  recAlarmes->setFixedHeight(AlturaCabecalho);
  auto *cab = new QVBoxLayout(recAlarmes);
  cab->setContentsMargins(16, 6, 12, 6);
  cab->setSpacing(2);
  lblHistoricoAlarme = new QLabel(recAlarmes);
  lblHistoricoAlarme->setObjectName(QStringLiteral("lblHistoricoAlarme"));
  lblHistoricoAlarme->setFont(ORBFonte(18, true));
  cab->addWidget(lblHistoricoAlarme);
  auto *filtros = new QHBoxLayout;
  filtros->setSpacing(24);
  rball = new QRadioButton(recAlarmes);
  rball->setObjectName(QStringLiteral("rball"));
  rblarm = new QRadioButton(recAlarmes);
  rblarm->setObjectName(QStringLiteral("rblarm"));
  rbMessage = new QRadioButton(recAlarmes);
  rbMessage->setObjectName(QStringLiteral("rbMessage"));
  // The three buttons share recAlarmes as parent, so Qt keeps them mutually exclusive.
  for (QRadioButton *r : {rball, rblarm, rbMessage}) {
    r->setFont(ORBFonte(16));
    r->setCursor(Qt::PointingHandCursor);
    filtros->addWidget(r);
    // One filter run per click: the button that became checked runs it.
    connect(r, &QRadioButton::toggled, this, [this](bool ALigado) {
      if (ALigado)
        FiltrarAlarmes();
    });
  }
  filtros->addStretch(1);
  btnExportar = new QToolButton(recAlarmes);
  btnExportar->setObjectName(QStringLiteral("btnExportarAlarmes"));
  btnExportar->setFont(ORBFonte(14, true));
  btnExportar->setCursor(Qt::PointingHandCursor);
  filtros->addWidget(btnExportar);
  cab->addLayout(filtros);
  v->addWidget(recAlarmes);

  recLista = new TORBRect(this);
  recLista->setObjectName(QStringLiteral("recLista"));
  auto *l = new QVBoxLayout(recLista);
  l->setContentsMargins(4, 4, 4, 4);
  lbAlarme = new QListView(recLista);
  lbAlarme->setObjectName(QStringLiteral("lbAlarme"));
  Alarmes = new TORBAlarmesModel(lbAlarme);
  FDelegate = new TORBAlarmeDelegate(AEscuro, lbAlarme);
  lbAlarme->setModel(Alarmes);
  lbAlarme->setItemDelegate(FDelegate);
  lbAlarme->setUniformItemSizes(true);
  lbAlarme->setFrameShape(QFrame::NoFrame);
  lbAlarme->setSelectionMode(QAbstractItemView::NoSelection);
  lbAlarme->setFocusPolicy(Qt::NoFocus);
  lbAlarme->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbAlarme->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  l->addWidget(lbAlarme);
  rball->setChecked(true);
  v->addWidget(recLista, 1);
  AplicarCores();
  Traduzir();
}

void TORBPainelAlarmes::changeEvent(QEvent *AEvent) {
  if (AEvent->type() == QEvent::LanguageChange)
    Traduzir();
  QWidget::changeEvent(AEvent);
}

void TORBPainelAlarmes::Traduzir() {
  lblHistoricoAlarme->setText(tr("Historic of alarms"));
  rball->setText(tr("ALL"));
  rblarm->setText(tr("Alarm"));
  rbMessage->setText(tr("Message"));
  btnExportar->setText(tr("Export CSV"));
  btnExportar->setToolTip(tr("Save the listed alarms as a CSV file"));
}

void TORBPainelAlarmes::AplicarCores() {
  recAlarmes->SetCor(ORBCor(TORBCor::GraficosTitulo, FEscuro));
  recLista->SetCor(ORBCor(TORBCor::GrupoFundo, FEscuro));
  const QString branco = ORBColor(TORBCor::Branco).name();
  lblHistoricoAlarme->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(branco));
  for (QRadioButton *r : {rball, rblarm, rbMessage})
    r->setStyleSheet(
        QStringLiteral("QRadioButton{color:%1;background:transparent;spacing:8px;}"
                       "QRadioButton::indicator{width:12px;height:12px;border:2px solid %1;"
                       "border-radius:8px;background:transparent;}"
                       "QRadioButton::indicator:checked{background:qradialgradient(cx:0.5,cy:0.5,"
                       "radius:0.5,fx:0.5,fy:0.5,stop:0 %1,stop:0.55 %1,stop:0.7 transparent);}")
            .arg(branco));
  btnExportar->setStyleSheet(
      QStringLiteral("QToolButton{color:%1;background:%2;border:none;border-radius:4px;"
                     "padding:6px 10px;}")
          .arg(branco, ORBColor(TORBCor::NavNormal, FEscuro).name()));
  lbAlarme->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
  // Without a filled viewport the list shows recLista's colour behind the cards.
  lbAlarme->viewport()->setAutoFillBackground(false);
}

void TORBPainelAlarmes::SetEscuro(bool AEscuro) {
  FEscuro = AEscuro;
  FDelegate->SetEscuro(AEscuro);
  AplicarCores();
  // The delegate has no way to tell the view its colours changed, so the viewport is repainted by
  // hand.
  lbAlarme->viewport()->update();
}

void TORBPainelAlarmes::Listar(QList<TAlarmeValue> AAlarmes) {
  Alarmes->SetAlarmes(std::move(AAlarmes));
  // SetAlarmes already applies the model's own filter; this call makes it match the checked
  // button, and costs no reset when they already agree.
  FiltrarAlarmes();
}

void TORBPainelAlarmes::FiltrarAlarmes() {
  using F = TORBAlarmesModel::TFiltro;
  Alarmes->SetFiltro(rbMessage->isChecked() ? F::Mensagens : rblarm->isChecked() ? F::Alarmes : F::Todos);
}

void TORBPainelAlarmes::MarcarTodos() {
  rball->setChecked(true);
  // If "ALL" was checked already no toggled signal comes, so the filter is applied here as well.
  FiltrarAlarmes();
}

QByteArray TORBPainelAlarmes::Csv() const {
  QList<TAlarmeValue> visiveis;
  visiveis.reserve(Alarmes->rowCount());
  // Copies the rows in shown order, so the file holds what the list shows under the filter in
  // force.
  for (int i = 0; i < Alarmes->rowCount(); ++i)
    visiveis.append(Alarmes->Visivel(i));
  const QRadioButton *filtro = rbMessage->isChecked() ? rbMessage : rblarm->isChecked() ? rblarm : rball;
  // The kinds in the words of the filters ("Alarm", "Message" in the language shown).
  return ORBHistoricoCsv::Alarmes(filtro->text(), visiveis, rblarm->text(), rbMessage->text());
}
