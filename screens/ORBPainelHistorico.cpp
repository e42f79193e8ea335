/*
 * Shows one period's history in a vertical scroll box: chart 1 (a spindle-override line for the
 * last hour, stacked state bars otherwise), a state pie, and for the last hour the list of
 * programs that ended. Each Desenha method parses one answer, fills its chart, counts it in
 * FRecebidos, keeps the raw text and shows a "Data not found" picture when the answer is empty.
 * AplicarPeriodo clears everything first, so answers must come after it. SemResposta handles
 * answers that never came, and Csv exports what the charts currently hold.
 */
#include "ORBPainelHistorico.h"

#include "ORBChartBar.h"
#include "ORBChartLine.h"
#include "ORBChartPizza.h"
#include "ORBHistoricoCsv.h"
#include "ORBHistoricoListas.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"
#include "UFormBase.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The "Data not found" picture: an empty chart's outline over the text, centred.
class TSemDados : public QWidget {
public:
  TSemDados(QWidget *AParent, bool AEscuro) : QWidget(AParent), FEscuro(AEscuro) {
    // The picture lies on top of the chart in the same grid cell; letting mouse events through
    // keeps the chart below reachable.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetEscuro(bool A) {
    FEscuro = A;
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ORBColor(TORBCor::GraficosFundo, FEscuro));
    const QColor cor = ORBColor(TORBCor::Ciano);
    // An 80 x 60 box drawn a little above centre: its top is 52 px above the middle and its bottom
    // 8 px below, leaving room for the text under it.
    const QRectF quadro(width() / 2.0 - 40, height() / 2.0 - 52, 80, 60);
    p.setPen(QPen(cor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Only the left and bottom sides are drawn, like the axes of an empty chart, with a dashed
    // line rising across them.
    p.drawPolyline(QPolygonF{quadro.topLeft(), quadro.bottomLeft(), quadro.bottomRight()});
    p.setPen(QPen(cor, 3, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(quadro.left() + 10, quadro.bottom() - 12),
               QPointF(quadro.right() - 6, quadro.top() + 12));
    p.setPen(cor);
    p.setFont(ORBFonte(18, true));
    p.drawText(QRectF(0, quadro.bottom() + 8, width(), 30), Qt::AlignCenter,
               TORBPainelHistorico::tr("Data not found"));
  }

private:
  bool FEscuro;
};

QLabel *Titulo(QWidget *AParent, const char *ANome, int AAltura) {
  auto *l = new QLabel(AParent);
  l->setObjectName(QLatin1String(ANome));
  l->setFixedHeight(AAltura);
  l->setAlignment(Qt::AlignCenter);
  l->setFont(ORBFonte(18, true));
  l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ORBColor(TORBCor::Ciano).name()));
  return l;
}
} // namespace

TORBPainelHistorico::TORBPainelHistorico(bool AEscuro, QWidget *AParent)
    : QWidget(AParent), FEscuro(AEscuro) {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  VertScrollBox1 = new QScrollArea(this);
  VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
  VertScrollBox1->setWidgetResizable(true);
  VertScrollBox1->setFrameShape(QFrame::NoFrame);
  VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->addWidget(VertScrollBox1);
  auto *conteudo = new QWidget(VertScrollBox1);
  conteudo->setObjectName(QStringLiteral("VertScrollBox1Conteudo"));
  conteudo->setAutoFillBackground(false);
  auto *c = new QVBoxLayout(conteudo);
  c->setContentsMargins(8, 4, 8, 8);
  c->setSpacing(4);

  lblTitleGrafico1 = Titulo(conteudo, "lblTitleGrafico1", 23);
  c->addWidget(lblTitleGrafico1);
  Chart1 = new QWidget(conteudo);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setFixedHeight(AlturaChart1);
  auto *g1 = new QGridLayout(Chart1);
  g1->setContentsMargins(0, 0, 0, 0);
  SerieLinha = new TChartLine(AEscuro, Chart1);
  SerieLinha->setObjectName(QStringLiteral("SerieLinha"));
  SerieLinha->SetCorLinha(ORBCor(TORBCor::Ciano));
  SerieLinha->SetMarcadores(true);
  SerieLinha->SetCorEixo(TORBCor::HistoricoEixo);
  // Stacked as they come: the values are the slot's percent in each state, so a slot the
  // cloud recorded only in part (the current hour, the first slot of the window) is part of
  // a bar.
  SerieBarras = new TChartBar(AEscuro, Chart1);
  SerieBarras->setObjectName(QStringLiteral("SerieBarras"));
  SerieBarras->SetCemPorCento(false);
  SerieBarras->SetEscala(100);
  SerieBarras->SetCorEixo(TORBCor::HistoricoEixo);
  Image1 = new TSemDados(Chart1, AEscuro);
  Image1->setObjectName(QStringLiteral("Image1"));
  // All three share cell (0, 0); which one is seen is decided by visibility and raise(), not by
  // layout.
  for (QWidget *w : {static_cast<QWidget *>(SerieLinha), static_cast<QWidget *>(SerieBarras), Image1})
    g1->addWidget(w, 0, 0);
  Image1->hide();
  c->addWidget(Chart1);

  Chart2 = new QWidget(conteudo);
  Chart2->setObjectName(QStringLiteral("Chart2"));
  Chart2->setFixedHeight(AlturaChart2);
  auto *g2 = new QVBoxLayout(Chart2);
  g2->setContentsMargins(0, 0, 0, 0);
  g2->setSpacing(0);
  lblTitleGrafico2 = Titulo(Chart2, "lblTitleGrafico2", 49);
  g2->addWidget(lblTitleGrafico2);
  auto *pilha = new QWidget(Chart2);
  auto *gp = new QGridLayout(pilha);
  gp->setContentsMargins(0, 0, 0, 0);
  SeriePizza = new TChartPizza(AEscuro, pilha);
  SeriePizza->setObjectName(QStringLiteral("SeriePizza"));
  SeriePizza->SetRotulos(true);
  Image2 = new TSemDados(pilha, AEscuro);
  Image2->setObjectName(QStringLiteral("Image2"));
  gp->addWidget(SeriePizza, 0, 0);
  gp->addWidget(Image2, 0, 0);
  Image2->hide();
  g2->addWidget(pilha, 1);
  c->addWidget(Chart2);

  lbPrograms = new QListView(conteudo);
  lbPrograms->setObjectName(QStringLiteral("lbPrograms"));
  Programas = new TORBProgramasModel(lbPrograms);
  FDelegate = new TORBProgramaDelegate(AEscuro, lbPrograms);
  lbPrograms->setModel(Programas);
  lbPrograms->setItemDelegate(FDelegate);
  lbPrograms->setUniformItemSizes(true);
  lbPrograms->setFrameShape(QFrame::NoFrame);
  lbPrograms->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbPrograms->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbPrograms->setSelectionMode(QAbstractItemView::NoSelection);
  lbPrograms->setFocusPolicy(Qt::NoFocus);
  // Taps and wheel go to the scroll box, which scrolls the whole list.
  lbPrograms->setAttribute(Qt::WA_TransparentForMouseEvents);
  lbPrograms->viewport()->setAutoFillBackground(false);
  lbPrograms->setStyleSheet(QStringLiteral("background:transparent;"));
  c->addWidget(lbPrograms);
  lblSemProgramas = Titulo(conteudo, "lblSemProgramas", 40);
  lblSemProgramas->setTextFormat(Qt::PlainText);
  lblSemProgramas->hide();
  c->addWidget(lblSemProgramas);
  c->addStretch(1);
  VertScrollBox1->setWidget(conteudo);
  // With no rows yet this gives the list a height of 0.
  AjustarLista();

  btnExportar = new QToolButton(this);
  btnExportar->setObjectName(QStringLiteral("btnExportarGraficos"));
  btnExportar->setFont(ORBFonte(14, true));
  btnExportar->setCursor(Qt::PointingHandCursor);
  AplicarCores();
  Traduzir();
  // The area height 0 leaves Chart1 at AlturaChart1; the period is the last hour until the screen
  // picks another.
  AplicarPeriodo(TPeriodo::Hora, AEscuro, LanguageId(), 0);
}

void TORBPainelHistorico::changeEvent(QEvent *AEvent) {
  if (AEvent->type() == QEvent::LanguageChange)
    Traduzir();
  QWidget::changeEvent(AEvent);
}

void TORBPainelHistorico::Traduzir() {
  lblSemProgramas->setText(tr("Data not found"));
  btnExportar->setText(tr("Export CSV"));
  btnExportar->setToolTip(tr("Save the shown period's history as a CSV file"));
}

void TORBPainelHistorico::AplicarCores() {
  const QString fundo = ORBColor(TORBCor::GraficosFundo, FEscuro).name();
  VertScrollBox1->setStyleSheet(
      QStringLiteral("QScrollArea,#VertScrollBox1Conteudo{background:%1;}").arg(fundo));
  btnExportar->setStyleSheet(
      QStringLiteral("QToolButton{color:%1;background:%2;border:none;border-radius:4px;"
                     "padding:6px 10px;}")
          .arg(ORBColor(TORBCor::Branco).name(), ORBColor(TORBCor::NavNormal, FEscuro).name()));
}

void TORBPainelHistorico::SetEscuro(bool AEscuro) {
  FEscuro = AEscuro;
  SerieLinha->SetEscuro(AEscuro);
  SerieBarras->SetEscuro(AEscuro);
  SeriePizza->SetEscuro(AEscuro);
  static_cast<TSemDados *>(Image1)->SetEscuro(AEscuro);
  static_cast<TSemDados *>(Image2)->SetEscuro(AEscuro);
  FDelegate->SetEscuro(AEscuro);
  lbPrograms->viewport()->update();
  AplicarCores();
}

void TORBPainelHistorico::Limpar() {
  SerieLinha->Limpar();
  SerieBarras->SetValues({});
  SeriePizza->SetValues({});
  Programas->SetProgramas({});
  AjustarLista();
  Image1->hide();
  Image2->hide();
  lblSemProgramas->hide();
  // Also forgets which answers arrived, so SemResposta treats every chart as unanswered until a
  // new answer is drawn.
  FRespostaChart1 = FRespostaChart2 = FRespostaProgramas = false;
  FFaixas.clear();
  FTextoPizza.clear();
  FTextoChart1.clear();
  FTextoProgramas.clear();
  // Reset with the charts, so the counts start at 0 for each period.
  FRecebidos = {};
}

void TORBPainelHistorico::AplicarPeriodo(TPeriodo APeriodo, bool AEscuro, int ALanguageId, int AAlturaArea) {
  FPeriodo = APeriodo;
  if (AEscuro != FEscuro)
    SetEscuro(AEscuro);
  // A period's charts never show another period's answer: all of them start empty.
  Limpar();
  struct TRegra {
    double KClaro, KEscuro; // 0: the height stays
  };
  // One rule per period in enum order: hour, 24 hours, 7 days, 30 days. Example: 24 hours in the
  // light mode with a 900 px area gives k 2 and a height of 450 minus AlturaTitulos, never below
  // 120; the last hour in the dark mode has k 0 and keeps its current height.
  static const TRegra regras[] = {{1.8, 0}, {2, 1}, {2, 1.8}, {0.8, 0.8}};
  const TRegra &r = regras[int(APeriodo)];
  const double k = AEscuro ? r.KEscuro : r.KClaro;
  if (k > 0 && AAlturaArea > 0)
    Chart1->setFixedHeight(qMax(120, int(AAlturaArea / k) - AlturaTitulos));
  const bool hora = APeriodo == TPeriodo::Hora;
  SerieLinha->setVisible(hora);
  SerieBarras->setVisible(!hora);
  lbPrograms->setVisible(hora);
  Titulos(AEscuro, ALanguageId);
}

void TORBPainelHistorico::Titulos(bool AEscuro, int ALanguageId) {
  const bool hora = FPeriodo == TPeriodo::Hora;
  struct TTitulos {
    int Id;
    const char *Titulo1[5]; // hour, 24 hours, 7 days light, 7 days dark, 30 days
    const char *Status;
  };
  static const TTitulos titulos[] = {
      {ORBLanguages::Ingles,
       {"Last hour of spindle override", "Last 24 hour of Machine Status", "Last 7 days of Machine status",
        "Last 7 days of Machine status", "Last 30 days of Machine status"},
       "Status"},
      {ORBLanguages::Portugues,
       {"Última hora do spindle override", "Últimas 24 horas do status da máquina",
        "Últimos 7 dias do status da máquina", "Últimos 7 dias do status da máquina",
        "Últimos 30 dias do status da máquina"},
       "Status"},
      {ORBLanguages::Espanhol,
       {"Última hora de anulación del husillo", "Las últimas 24 horas del Estatus de la máquina",
        "Los últimos 7 días del Estatus de la máquina", "Los últimos 7 días del Estatus de la máquina",
        "Los últimos 30 días del Estatus de la máquina"},
       "Estatus"}};
  // Maps the period to a title column; 7 days picks its light or dark column, and both hold the
  // same words.
  const int coluna[] = {0, 1, AEscuro ? 3 : 2, 4};
  // A language not in the table leaves both titles as they were.
  for (const TTitulos &t : titulos)
    if (t.Id == ALanguageId) {
      lblTitleGrafico1->setText(QString::fromUtf8(t.Titulo1[coluna[int(FPeriodo)]]));
      // The pie's title shows only for the last hour; other periods leave the 49 px line empty.
      lblTitleGrafico2->setText(hora ? QString::fromUtf8(t.Status) : QString());
    }
}

void TORBPainelHistorico::SemResposta(bool ATudo) {
  const bool hora = FPeriodo == TPeriodo::Hora;
  // Nothing arrived at all: every chart is emptied and both pictures appear, plus the programs'
  // empty text for the last hour.
  if (ATudo) {
    Limpar();
    Image1->show();
    Image2->show();
    lblSemProgramas->setVisible(hora);
  } else {
    // Otherwise only the charts whose answer never came or came empty show the picture.
    Image1->setVisible(!FRespostaChart1);
    Image2->setVisible(!FRespostaChart2);
    lblSemProgramas->setVisible(hora && !FRespostaProgramas);
  }
  // Raised in both cases so a shown picture lies above the chart sharing its cell.
  Image1->raise();
  Image2->raise();
}

bool TORBPainelHistorico::DesenhaPizza(const QString &ADados) {
  const auto pizza = ORBHistoricoResposta::LerPizza(ADados);
  // An answer that cannot be read leaves the pie and the counts untouched; the caller gets false.
  if (!pizza)
    return false;
  SeriePizza->SetValues(*pizza);
  FTextoPizza = ADados;
  ++FRecebidos.Pizza;
  // An answer without slices is the cloud saying it has no data.
  FRespostaChart2 = !pizza->isEmpty();
  Image2->setVisible(!FRespostaChart2);
  Image2->raise();
  return true;
}

bool TORBPainelHistorico::DesenhaBarras(const QString &ADados, const QDate &AHoje) {
  QStringList faixas;
  // The slot dates come out with the bars, in the same order, and are kept for the CSV export.
  const auto barras = ORBHistoricoResposta::LerBarras(ADados, AHoje, &faixas);
  if (!barras)
    return false;
  SerieBarras->SetValues(*barras);
  FFaixas = std::move(faixas);
  FTextoChart1 = ADados;
  ++FRecebidos.Chart1;
  FRespostaChart1 = !barras->isEmpty();
  Image1->setVisible(!FRespostaChart1);
  Image1->raise();
  return true;
}

void TORBPainelHistorico::DesenhaPotenciometro(const QString &ADados) {
  // No read failure here: any text gives a list, possibly empty, which counts as an empty answer.
  SerieLinha->SetTimeValues(ORBHistoricoResposta::LerPotenciometroTempo(ADados));
  // Shares FTextoChart1 and the Chart1 count with the bars, since the line and the bars take turns
  // in the same place.
  FTextoChart1 = ADados;
  ++FRecebidos.Chart1;
  FRespostaChart1 = !SerieLinha->TimeValues().isEmpty();
  Image1->setVisible(!FRespostaChart1);
  Image1->raise();
}

void TORBPainelHistorico::DesenhaProgramas(const QString &ADados) {
  Programas->SetProgramas(ORBHistoricoResposta::LerProgramas(ADados));
  FTextoProgramas = ADados;
  ++FRecebidos.Programas;
  FRespostaProgramas = Programas->rowCount() > 0;
  // The empty text is shown only for the last hour, the only period whose list is visible.
  lblSemProgramas->setVisible(FPeriodo == TPeriodo::Hora && !FRespostaProgramas);
  AjustarLista();
}

// The list is as tall as its rows: the scroll box scrolls it with the charts.
void TORBPainelHistorico::AjustarLista() {
  // QWIDGETSIZE_MAX is 16777215, so maximo is 186413 and at most 186412 rows count, giving
  // 16777080 px, which stays within the largest height a widget accepts.
  constexpr int maximo = QWIDGETSIZE_MAX / TORBProgramaDelegate::Altura;
  lbPrograms->setFixedHeight(TORBProgramaDelegate::Altura * qMin(maximo - 1, Programas->rowCount()));
}

QByteArray TORBPainelHistorico::Csv(const QString &APeriodo) const {
  // Exports the values the charts hold now, so a chart whose answer has not come yet adds no rows.
  return ORBHistoricoCsv::Graficos(APeriodo, SeriePizza->Values(), SerieBarras->Values(), FFaixas,
                                   SerieLinha->TimeValues(), Programas->Programas());
}
