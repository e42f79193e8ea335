#pragma once
// The named colours of the client. Widgets ask for a colour by name (ORBCor); this header's
// .cpp is the only place that holds colour values: one table for the light scheme and one
// for the dark scheme. Colours that do not change with the scheme have the same value in
// both tables.
#include <QColor>
#include <QRgb>

enum class TORBCor {
  // Basic
  Branco,
  Preto,
  Transparente,
  // Main window frame (LayoutClaro / LayoutEscuro)
  Fundo,       // BackgroundRectangle, rtgBackgraound
  ToolBar,     // rtgToolBarFundo
  DrawerFundo, // drawer background rtgFundo
  MenuItem,    // drawer entries rtgMaquinas..rtgMenuSobre, footer rtgRodape, rtgios
  Overlay,     // loading overlay modalCarregando
  Conectado,   // connection indicator stMAQTT
  Desconectado,
  AlertaFundo, // alert bar recAlerta
  AlertaTexto, // txtAlerta
  LogFundo,    // log panel xRecLog
  LogBorda,
  // Machine list
  ListaFundo,     // the list screen's fill and its search bar RecPesquisar
  PesquisaTexto,  // search box edtPesquisar text
  FiltroDestaque, // the selected filter rectangle
  FiltroNormal,   // the other filter rectangles
  FiltroVerde,    // colour squares of the ACTIVE, STOPPED and OFFLINE filters
  FiltroVermelho,
  FiltroCinza,
  CardNome,  // card name text
  CardTexto, // card model and status text
  // Status lamps (the list's and the header's)
  LampVerdeOn,
  LampVerdeOff,
  LampAmareloOn,
  LampAmareloOff,
  LampVermelhoOn,
  LampVermelhoOff,
  // Settings screen
  ConfigFundo,      // rtgTema, rtg_background
  ConfigFaixa,      // rtgThema, rtg_idiomas, rtg_conexoes
  ConfigRadioTexto, // text of the theme radio buttons
  ConfigCabecalho,  // caption bands rtg_Selecao_connection, rtg_selecao_Idioma
  // Add-machine screen
  BotaoInserir, // "Insert" outline and text
  // Machine dashboard screen
  NavSelecionado, // the selected section or period button (recMaquina ... rec30Days)
  NavNormal,      // the other section and period buttons
  GraficosFundo,  // the chart area recGraficos
  GraficosTitulo, // title bars of the chart area and of the alarm tab (recAlarmes)
  // Dashboard widgets: shared palette (clTextoRotulo ... clVermelho)
  TextoRotulo,
  TextoTitulo,
  TextoValor,
  Ciano,
  Verde,
  Vermelho,
  ProgressoAlto,      // progress fill above 100
  ProgressoMuitoAlto, // progress fill at 180 or more
  ProgressoRotulo,    // progress row caption
  ProgressoMoldura,   // progress bar frame fill
  ProgressoBorda,     // progress bar frame stroke
  ProgressoTexto,     // percentage text
  AlarmeTexto,        // alarm message text
  // Charts (gauge, pie, bars, line, live)
  GaugeFundo,          // gauge background and inner half-disc
  GaugeTrilho,         // grey track under the value arc
  GaugeBarra,          // value arc until a bar colour is set
  GaugeMarcador,       // pointer fill
  GaugeMarcadorBorda,  // pointer outline
  GaugeTexto,          // value figures
  GaugeSufixo,         // suffix after the figures
  EstadoAtivo,         // ACTIVE, ACTIVE CUTTING (pie and bars)
  EstadoAtivoSemCorte, // ACTIVE NOT CUTTING
  EstadoParado,        // STOP, STOP STAND BY
  EstadoParadoAlarme,  // STOP ALARM
  EstadoParadoSetup,   // STOP SETUP
  EstadoDesligado,     // POWER OFF
  EstadoOutroBarra,    // bars: any other series name (the pie uses TextoValor)
  ChartMoldura,        // pie frame ring, light side
  ChartMolduraSombra,  // pie frame ring, dark side
  ChartEixoBarra,      // bar chart axis labels
  ChartEixo,           // line and live chart axis labels
  ChartGrade,          // value grid lines
  ChartLinha,          // line of the line and live charts, live bars
  ChartArea,           // live area fill
  ChartLegenda,        // legend text
  ChartVazio,          // the track of a bar: the length a full slot takes
  HistoricoEixo,       // axis lines and labels of the history charts (override line, state bars)
  // Dashboard groups, rows, dials and header
  DashFundo,    // the dashboard tab's background rtgBackground
  GrupoFundo,   // dashboard group panels
  ValorFundo,   // value row fill
  ValorRotulo,  // value row caption
  ValorTexto,   // value row value and suffix
  DialAnel,     // dial ring
  DialTexto,    // dial value
  HeaderNome,   // header machine name
  HeaderModelo, // header model text
  // Dialogs
  DialogoBotao,      // button captions by default
  DialogoTexto,      // message text by default
  DialogoInformacao, // title bar of information and confirmation dialogs
  DialogoAviso,      // title bar of warnings
  DialogoErro,       // title bar of errors
  // Toast
  ToastFundo,
  ToastTexto,
  // Maintenance screen
  ManutCabecalho,  // header bar rtgCabecalho; the conclusion tab's step bar
  ManutTitulo,     // lblTitulo
  ManutSubTitulo,  // lblSubTitulo
  ManutPasso,      // step callouts, step buttons, photo frame outlines, delete circles
  ManutPassoAtual, // the callout of the tab's own step
  ManutRotulo,     // field labels
  ManutMoldura,    // photo frames
  ManutIndicador,  // status text of the conclusion tab
  ManutFundo,      // the pages
  ManutCampoFundo, // combo, date, time and note boxes
  ManutCampoTexto,
  ManutCampoBorda,
  // Maintenance schedule and history panels
  PainelCabecalho,      // rtgProgramacao, rtgHistorico
  PainelCabecalhoTexto, // lblProgramacao, lblHistorico
  PainelFundo,          // rtgProgramacaoFundo, rtgHistoricoFundo
  PainelLinhaTitulo,    // a row's title
  PainelLinhaTexto,     // a row's other lines
  // Shop-floor board
  QuadroFundo,       // the board between the tiles
  QuadroAtivo,       // tile of a running machine
  QuadroParado,      // tile of a stopped machine
  QuadroDesligado,   // tile of a machine that is off (or in no known state)
  QuadroTexto,       // texts on a tile
  QuadroAlarme,      // the alarm band at a tile's foot
  QuadroAlarmeTexto, // the alarm text on it
  QuadroFoco,        // frame of the current tile
  Count
};

// The colour of a name in the light (AEscuro false) or dark scheme, as 32-bit ARGB.
QRgb ORBCor(TORBCor ACor, bool AEscuro = false);
inline QColor ORBColor(TORBCor ACor, bool AEscuro = false) {
  return QColor::fromRgba(ORBCor(ACor, AEscuro));
}
