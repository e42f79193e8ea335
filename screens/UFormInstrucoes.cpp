/*
 * Builds the help screen as two lists of the same nineteen rows, one in light colours and one in
 * dark, and shows only the one that matches the navigation's scheme. Each row comes from KLinhas:
 * an icon name, plus a title and a detail in each of three languages. The dark list takes a few of
 * its texts from KEscuro instead. The constructor builds both lists once and keeps their labels in
 * FTitulo and FDetalhe, indexed by scheme (0 light, 1 dark) and then by row. TraduzirInstrucoes
 * fills the labels for the current language and LayoutColor picks the visible list; both run at
 * construction and on each Show of layPrincipal.
 */
#include "UFormInstrucoes.h"

#include "IORBNavegacao.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One language's title and detail; detail null for a group header.
struct TTexto {
  // Every row has a title, including a group header.
  const char *Titulo;
  // Null only for header rows; those rows get no detail label, so this pointer is never read for
  // them.
  const char *Detalhe;
};

// What a row shows: its icon and the texts in English, Portuguese and Spanish. The dark
// list differs in a few texts (TEscuro).
struct TLinha {
  // A header is recognised only by this string being empty. A name starting with '*' is matched by
  // Icone and drawn there; any other name is loaded as a resource.
  const char *Icone; // resource, "" for a header, "*..." for an icon drawn here
  TTexto Textos[3];
};

// clang-format off
const TLinha KLinhas[TFormInstrucao::Linhas] = {
    {"", {{"Status indicator", nullptr}, {"Indicadores de status", nullptr}, {"Indicador de estatus", nullptr}}},
    {":/icons/help_lamp_green.png",
     {{"Machine active", "Machine is active and running"},
      {"Máquina ativa", "A máquina está ativa e funcionando"},
      {"Máquina activa", "Máquina activa"}}},
    {":/icons/help_lamp_alarm.png",
     {{"Machine Warning is on", "Machine alarm is on"},
      {"Máquina com alarme mas ativa", "O alarme da máquina está ligado"},
      {"la alarma de la máquina está encedida", "La alarma de la máquina está encedida"}}},
    {":/icons/help_lamp_red.png",
     {{"Machine stopped", "Machine is on but not running"},
      {"Máquina parada", "A máquina está ligada, mas não está funcionando"},
      {"Máquina parada", "La máquina está conectada, pero sin trabajo"}}},
    {"", {{"Symbols", nullptr}, {"Símbolos", nullptr}, {"Simbolos", nullptr}}},
    {":/icons/help_add.png",
     {{"Add machine", "Adds machines through the serial"},
      {"Adicionar máquina", "Adiciona máquinas através do serial"},
      {"Agregar máquina", "Agregar máquina vía serial"}}},
    {":/icons/delete.png",
     {{"Delete machine", "Click on the status indicator to delete"},
      {"Deletar máquina", "Clique no indicador de status para excluir"},
      {"Borrar la máquina", "Haga clic en el indicador de estado para borrar"}}},
    {":/icons/help_machine.png",
     {{"State information", "Machine displays states information"},
      {"Informação do status", "Exibe informações dos status da máquina"},
      {"Información del status", "Muestra información de estatus de la máquina"}}},
    {":/icons/help_alarm.png",
     {{"Alarms", "Displays alarm history."},
      {"Alarmes", "Mostra o histórico de alarmes."},
      {"Alarma", "Muestra el historial de alarmas"}}},
    {":/icons/help_charts.png",
     {{"Charts", "Displays potentiometer´s history chart and status history chart"},
      {"Gráficos", "Exibe o gráfico de histórico do potenciômetro e gráfico de histórico de status"},
      {"Gráficos", "Muestra el gráfico del historial del potenciometro y del historial del estatus"}}},
    {":/icons/help_info.png",
     {{"Information", "Informations about machine"},
      {"Informações", "Informações sobre máquina"},
      {"Información", "Información de la máquina"}}},
    {":/icons/help_tool.png",
     {{"Maintenance", "Maintenance´s History"},
      {"Manutenções", "Histórico de Manutenção"},
      {"Mantenimiento", "Historial de mantenimiento"}}},
    {":/icons/help_calendar.png",
     {{"Maintenance scheduled", "Section for scheduling future maintenances"},
      {"Manutenção programada", "Seção para programar manutenções futuras"},
      {"Mantenimiento programado", "Sección para programar el mantenimiento futuro"}}},
    {":/icons/help_arrows.png",
     {{"Navegation arrows", "Use to navigate between registered machines"},
      {"Setas de navegação", "Use para navegar entre as máquinas registradas"},
      {"Flechas de navegación", "Utilizar para navegar entre máquinas registradas"}}},
    {"", {{"Status filter", nullptr}, {"Filtros por status", nullptr}, {"Filtro de estatus", nullptr}}},
    {"*all",
     {{"All machines", "Displays all registered machines"},
      {"Todas as máquinas", "Exibe todas as máquinas registradas"},
      {"Todas las máquinas", "Muestra todas las máquinas registradas"}}},
    {"*green",
     {{"Active machines", "Displays only active machines. "},
      {"Máquinas ativas", "Exibe apenas máquinas ativas. "},
      {"Máquinas activas", "Muestra solo las las máquinas activas"}}},
    {"*red",
     {{"Stopped machines", "Displays only stopped machines."},
      {"Máquinas paradas", "Exibe apenas máquinas paradas."},
      {"Máquinas paradas", "Muestra solo las las máquinas paradas "}}},
    {"*grey",
     {{"Offline machines", "Displays only offline machines."},
      {"Máquinas desligas", "Exibe apenas máquinas offline."},
      {"Máquinas sin conexión", "Muestra solo máquinas fuera de línea"}}},
};

// The dark list's own texts: row (1-based), language index, title or detail.
struct TEscuro {
  // 1-based, matching the ALinha that Texto receives, so entry 3 overrides KLinhas[2].
  int Linha;
  // 0 English, 1 Portuguese, 2 Spanish, the same order as IndiceIdioma and TLinha::Textos.
  int Idioma;
  bool Detalhe;
  const char *Texto;
};
// Texto searches these before KLinhas, and only for the dark list. For example, {18, 1, true, ...}
// replaces only the Portuguese detail of row 18, and only in the dark list.
const TEscuro KEscuro[] = {
    {3, 0, true, "Machine Alarm is on"},
    {5, 2, false, "Símbolos"},
    {9, 1, true, "Exibe o histórico de alarmes."},
    {17, 0, true, "Displays only active machines"},
    {18, 0, true, "Displays only stopped machines"},
    {18, 1, true, "Exibe apenas as máquinas paradas"},
    {18, 2, true, "Displays only stopped machines"},
};
// clang-format on

int IndiceIdioma() {
  // Any other language gives -1, and TraduzirInstrucoes then leaves every label as it was; before
  // the first known language, the labels stay empty.
  switch (LanguageId()) {
  case ORBLanguages::Ingles: return 0;
  case ORBLanguages::Portugues: return 1;
  case ORBLanguages::Espanhol: return 2;
  default: return -1;
  }
}

// A matching dark override wins; otherwise the text comes from KLinhas[ALinha - 1] for that
// language. AIdioma must be 0..2, so callers check IndiceIdioma first.
QString Texto(bool AEscuro, int ALinha, int AIdioma, bool ADetalhe) {
  if (AEscuro)
    for (const TEscuro &e : KEscuro)
      if (e.Linha == ALinha && e.Idioma == AIdioma && e.Detalhe == ADetalhe)
        return QString::fromUtf8(e.Texto);
  const TTexto &t = KLinhas[ALinha - 1].Textos[AIdioma];
  return QString::fromUtf8(ADetalhe ? t.Detalhe : t.Titulo);
}

// A filter button of the list: its square of colour (or its label) on the filter bar's fill.
QImage IconeFiltro(TORBCor AQuadrado, const QString &ARotulo, bool AEscuro) {
  // A premultiplied ARGB image filled transparent, so the area outside the rounded button stays
  // clear.
  QImage img(80, 48, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ORBColor(TORBCor::FiltroNormal, AEscuro));
  p.drawRoundedRect(QRectF(0, 0, 80, 48), 6, 6);
  // With no label, a 21x20 square is drawn centred: (80 - 21) / 2 = 29.5 from the left and (48 -
  // 20) / 2 = 14 from the top.
  if (ARotulo.isEmpty()) {
    p.setBrush(ORBColor(AQuadrado));
    p.drawRoundedRect(QRectF(29.5, 14, 21, 20), 2, 2);
  } else {
    p.setPen(ORBColor(TORBCor::Branco));
    // A label of more than four characters drops from 16 px to 13 px, so a longer translation of
    // "ALL" still fits the 80 px button.
    p.setFont(ORBFonte(ARotulo.size() > 4 ? 13 : 16, true));
    p.drawText(QRectF(0, 0, 80, 48), Qt::AlignCenter, ARotulo);
  }
  return img;
}

// Rows whose icon name starts with '*' are drawn by IconeFiltro. Any other name is loaded as an
// icon at 40x40, and CriarLista scales the result to 48x48.
QPixmap Icone(const char *ANome, bool AEscuro) {
  const QString nome = QString::fromLatin1(ANome);
  // Translated in the TFormMaquinaLista context, so the picture carries the same label as the list
  // screen's filter button.
  if (nome == QLatin1String("*all"))
    return QPixmap::fromImage(
        IconeFiltro(TORBCor::Branco, QCoreApplication::translate("TFormMaquinaLista", "ALL"), AEscuro));
  if (nome == QLatin1String("*green"))
    return QPixmap::fromImage(IconeFiltro(TORBCor::FiltroVerde, {}, AEscuro));
  if (nome == QLatin1String("*red"))
    return QPixmap::fromImage(IconeFiltro(TORBCor::FiltroVermelho, {}, AEscuro));
  if (nome == QLatin1String("*grey"))
    return QPixmap::fromImage(IconeFiltro(TORBCor::FiltroCinza, {}, AEscuro));
  return QIcon(nome).pixmap(40, 40);
}

// A colour name for use in style sheets.
QString Cor(TORBCor ACor, bool AEscuro) {
  return ORBColor(ACor, AEscuro).name();
}
} // namespace

TFormInstrucao::TFormInstrucao(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormInstrucao"));
  auto *v = new QVBoxLayout(layPrincipal);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // Both lists are built up front. LayoutColor only toggles which one is visible, so a scheme
  // switch never rebuilds rows.
  layClaro = new QWidget(layPrincipal);
  layClaro->setObjectName(QStringLiteral("layClaro"));
  layEscuro = new QWidget(layPrincipal);
  layEscuro->setObjectName(QStringLiteral("layEscuro"));
  lbInstrucoesClaro = CriarLista(layClaro, false);
  lbInstrucoesClaro->setObjectName(QStringLiteral("lbInstrucoesClaro"));
  lblInstrucoesEscuro = CriarLista(layEscuro, true);
  lblInstrucoesEscuro->setObjectName(QStringLiteral("lblInstrucoesEscuro"));
  v->addWidget(layClaro);
  v->addWidget(layEscuro);
  // Lets eventFilter see layPrincipal's Show, so language and scheme changes made while the screen
  // was hidden are applied.
  layPrincipal->installEventFilter(this);
  TraduzirInstrucoes();
  LayoutColor();
}

QScrollArea *TFormInstrucao::CriarLista(QWidget *APai, bool AEscuro) {
  auto *lay = new QVBoxLayout(APai);
  lay->setContentsMargins(0, 0, 0, 0);
  auto *area = new QScrollArea(APai);
  area->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width. With the horizontal bar off, long details wrap
  // instead of scrolling sideways.
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lay->addWidget(area);
  auto *conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("conteudo"));
  conteudo->setStyleSheet(QStringLiteral("#conteudo{background:%1;}").arg(Cor(TORBCor::ListaFundo, AEscuro)));
  auto *v = new QVBoxLayout(conteudo);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  // The first index of FTitulo and FDetalhe: 0 for the light list, 1 for the dark.
  const int e = AEscuro ? 1 : 0;
  for (int i = 0; i < Linhas; ++i) {
    // Header rows have an empty icon name.
    const bool cabecalho = KLinhas[i].Icone[0] == '\0';
    auto *linha = new TORBRect(conteudo);
    linha->setObjectName(QStringLiteral("linha%1").arg(i + 1));
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(12, 6, 12, 6);
    h->setSpacing(12);
    if (cabecalho) {
      // Headers take a different fill in each scheme: MenuItem in the dark list, ConfigCabecalho
      // in the light.
      linha->SetCor(ORBCor(AEscuro ? TORBCor::MenuItem : TORBCor::ConfigCabecalho, AEscuro));
      linha->setMinimumHeight(36);
      // A header gets only a title label. Its FDetalhe entry keeps the nullptr set in the class,
      // which Detalhe and TraduzirInstrucoes test for.
      FTitulo[e][i] = new QLabel(linha);
      FTitulo[e][i]->setFont(ORBFonte(16, true));
      FTitulo[e][i]->setStyleSheet(QStringLiteral("color:%1;").arg(Cor(TORBCor::Branco, AEscuro)));
      h->addWidget(FTitulo[e][i]);
    } else {
      linha->SetCor(ORBCor(TORBCor::ListaFundo, AEscuro));
      linha->setMinimumHeight(64);
      auto *icone = new QLabel(linha);
      icone->setObjectName(QStringLiteral("icone"));
      icone->setFixedSize(48, 48);
      icone->setAlignment(Qt::AlignCenter);
      // Row 16 ("*all") gets its labelled picture here as well; TraduzirInstrucoes redraws it
      // whenever the texts are applied.
      icone->setPixmap(
          Icone(KLinhas[i].Icone, AEscuro).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      h->addWidget(icone, 0, Qt::AlignVCenter);
      auto *textos = new QVBoxLayout;
      textos->setSpacing(2);
      FTitulo[e][i] = new QLabel(linha);
      FTitulo[e][i]->setFont(ORBFonte(16, true));
      FTitulo[e][i]->setStyleSheet(QStringLiteral("color:%1;").arg(Cor(TORBCor::TextoTitulo, AEscuro)));
      FDetalhe[e][i] = new QLabel(linha);
      FDetalhe[e][i]->setFont(ORBFonte(13));
      FDetalhe[e][i]->setWordWrap(true);
      FDetalhe[e][i]->setStyleSheet(QStringLiteral("color:%1;").arg(Cor(TORBCor::CardTexto, AEscuro)));
      textos->addWidget(FTitulo[e][i]);
      textos->addWidget(FDetalhe[e][i]);
      h->addLayout(textos, 1);
    }
    v->addWidget(linha);
  }
  // Keeps the rows packed at the top when the list is shorter than the viewport.
  v->addStretch();
  area->setWidget(conteudo);
  return area;
}

void TFormInstrucao::retranslateUi() {
  TraduzirInstrucoes();
}

bool TFormInstrucao::eventFilter(QObject *AWatched, QEvent *AEvent) {
  // Only layPrincipal's Show reapplies texts and scheme.
  if (AWatched == layPrincipal && AEvent->type() == QEvent::Show) {
    TraduzirInstrucoes();
    LayoutColor();
  }
  return TFormBase::eventFilter(AWatched, AEvent);
}

void TFormInstrucao::TraduzirInstrucoes() {
  // Returns early for an unknown language, so it never indexes Textos with -1.
  const int idioma = IndiceIdioma();
  if (idioma < 0)
    return;
  for (int e = 0; e < 2; ++e)
    for (int i = 0; i < Linhas; ++i) {
      const QString titulo = Texto(e == 1, i + 1, idioma, false);
      // Calls setText only when the text actually differs, so a repeated Show leaves unchanged
      // labels alone.
      if (FTitulo[e][i]->text() != titulo)
        FTitulo[e][i]->setText(titulo);
      // Null for header rows, which have no detail.
      if (FDetalhe[e][i]) {
        const QString detalhe = Texto(e == 1, i + 1, idioma, true);
        if (FDetalhe[e][i]->text() != detalhe)
          FDetalhe[e][i]->setText(detalhe);
      }
    }
  // Row 16's picture carries the list's own label for "all machines".
  for (int e = 0; e < 2; ++e)
    if (auto *icone = FTitulo[e][15]->parentWidget()->findChild<QLabel *>(QStringLiteral("icone")))
      icone->setPixmap(QPixmap::fromImage(IconeTodas(e == 1))
                           .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Draws the same image as Icone("*all"), with its label translated at the time of the call.
QImage TFormInstrucao::IconeTodas(bool AEscuro) const {
  return IconeFiltro(TORBCor::Branco, QCoreApplication::translate("TFormMaquinaLista", "ALL"), AEscuro);
}

void TFormInstrucao::LayoutColor() {
  // Without a navigation object, the light list shows.
  const bool escuro = ORBNavegacao() && ORBNavegacao()->Escuro();
  layClaro->setVisible(!escuro);
  layEscuro->setVisible(escuro);
}

// Ignores the flag it receives and reads the scheme from the navigation, like every other call to
// LayoutColor.
void TFormInstrucao::AplicarEsquema(bool) {
  LayoutColor();
}

// ALinha is 1-based and maps to index ALinha - 1; the text is read back from the label as shown.
QString TFormInstrucao::Titulo(bool AEscuro, int ALinha) const {
  return FTitulo[AEscuro ? 1 : 0][ALinha - 1]->text();
}

QString TFormInstrucao::Detalhe(bool AEscuro, int ALinha) const {
  // Header rows have no detail label and give an empty string.
  const QLabel *l = FDetalhe[AEscuro ? 1 : 0][ALinha - 1];
  return l ? l->text() : QString();
}

// Without a navigation object, the back press is left unhandled. Otherwise it goes to the machine
// list and is marked handled.
void TFormInstrucao::DoOnBackButton(bool &AHandled) {
  AHandled = false;
  if (!ORBNavegacao())
    return;
  ORBNavegacao()->IrParaMaquinaLista();
  AHandled = true;
}
