/*
 * Maps each TORBCor name to a 32-bit ARGB value through two constant tables, one per scheme,
 * indexed directly by the enumerator's value. ORBCor picks the table from AEscuro and reads the
 * row at that index, so a lookup costs one bounds check and one array read. A compile-time check
 * ties each row's position to its name's value, so a name added to TORBCor needs its row in both
 * tables at the same position, or the build stops.
 */
#include "ORBPalette.h"

#include <array>
#include <cstddef>

namespace {

// One slot per enumerator before Count; the tables are sized from this, so they grow with the
// enumeration.
constexpr std::size_t KCores = static_cast<std::size_t>(TORBCor::Count);

// The name is stored beside its colour only so EmOrdem can check that the row sits at the index
// the lookup will use; ORBCor itself reads only Cor.
struct TEntrada {
  TORBCor Nome;
  // Packed as 0xAARRGGBB, the layout QRgb and QColor::fromRgba expect; an alpha byte below FF
  // makes the colour see-through.
  QRgb Cor;
};
using TTabela = std::array<TEntrada, KCores>;

using C = TORBCor;

// clang-format off

constexpr TTabela KClaro = {{
    {C::Branco, 0xFFFFFFFF},
    {C::Preto, 0xFF000000},
    {C::Transparente, 0x00000000},
    {C::Fundo, 0xFFF0F8FF},
    {C::ToolBar, 0xFF3ED2E6},
    {C::DrawerFundo, 0xFF3ED2E6},
    {C::MenuItem, 0xFF23909E},
    {C::Overlay, 0x80282E4E},
    {C::Conectado, 0xFF008000},
    {C::Desconectado, 0xFFFF0000},
    {C::AlertaFundo, 0xFFE04336},
    {C::AlertaTexto, 0xFFFFFF00},
    {C::LogFundo, 0xFFF5F5F5},
    {C::LogBorda, 0xFFD3D3D3},
    {C::ListaFundo, 0xFFF0F8FF},
    {C::PesquisaTexto, 0xFF808080},
    {C::FiltroDestaque, 0xFF70CCD9},
    {C::FiltroNormal, 0xFF3BB3C2},
    {C::FiltroVerde, 0xFF33D601},
    {C::FiltroVermelho, 0xFFD81C0E},
    {C::FiltroCinza, 0xFF9D9D9D},
    {C::CardNome, 0xFF3ED2E6},
    {C::CardTexto, 0xFFA9A9A9},
    {C::LampVerdeOn, 0xFF35D101},
    {C::LampVerdeOff, 0xFFACCBAA},
    {C::LampAmareloOn, 0xFFFDBC00},
    {C::LampAmareloOff, 0xFFDAC5AA},
    {C::LampVermelhoOn, 0xFFD81C0E},
    {C::LampVermelhoOff, 0xFFCDABAB},
    {C::ConfigFundo, 0xFFF2F2F2},
    {C::ConfigFaixa, 0xFF3ED2E6},
    {C::ConfigRadioTexto, 0xFF3ED2E6},
    {C::ConfigCabecalho, 0xFF3BB3C2},
    {C::BotaoInserir, 0xFF2980B9},
    {C::TextoRotulo, 0xFF838281},
    {C::TextoTitulo, 0xFF3BB3C2},
    {C::TextoValor, 0xFF23909E},
    {C::Ciano, 0xFF3ED2E6},
    {C::Verde, 0xFF2D8554},
    {C::Vermelho, 0xFFFC0606},
    {C::ProgressoAlto, 0xFFFFA500},
    {C::ProgressoMuitoAlto, 0xFFF08080},
    {C::ProgressoRotulo, 0xFF838281},
    {C::ProgressoMoldura, 0xFFFFFFFF},
    {C::ProgressoBorda, 0xFF23909E},
    {C::ProgressoTexto, 0xFF23909E},
    {C::AlarmeTexto, 0xFF838281},
    {C::GaugeFundo, 0xFFFFFFFF},
    {C::GaugeTrilho, 0xFFE0E0E0},
    {C::GaugeBarra, 0xFFFF0000},
    {C::GaugeMarcador, 0xFFC0C0C0},
    {C::GaugeMarcadorBorda, 0xFFFFFFFF},
    {C::GaugeTexto, 0xFF3F3636},
    {C::GaugeSufixo, 0xFF7C7272},
    {C::EstadoAtivo, 0xFF2D8554},
    {C::EstadoAtivoSemCorte, 0xFF9ACD32},
    {C::EstadoParado, 0xFFFC0606},
    {C::EstadoParadoAlarme, 0xFFFFA500},
    {C::EstadoParadoSetup, 0xFFFFFF00},
    {C::EstadoDesligado, 0xFFD3D3D3},
    {C::EstadoOutroBarra, 0xFFADD8E6},
    {C::ChartMoldura, 0xFFE8E8E8},
    {C::ChartMolduraSombra, 0xFF808080},
    {C::ChartEixoBarra, 0xFF838281},
    {C::ChartEixo, 0xFF4EB4DA},
    {C::ChartGrade, 0xFFE6E6E6},
    {C::ChartLinha, 0xFF4466A3},
    {C::ChartArea, 0xA04466A3},
    {C::ChartLegenda, 0xFF838281},
    {C::ChartVazio, 0xFFF0F0F0},
    {C::DashFundo, 0xFFD3D3D3},
    {C::GrupoFundo, 0xFFFFFFFF},
    {C::ValorFundo, 0xFFF5F5F5},
    {C::ValorRotulo, 0xFF838281},
    {C::ValorTexto, 0xFF23909E},
    {C::DialAnel, 0xFF23909E},
    {C::DialTexto, 0xFF23909E},
    {C::HeaderNome, 0xFF23909E},
    {C::HeaderModelo, 0xFF657F97},
    {C::DialogoBotao, 0xFF6495ED},
    {C::DialogoTexto, 0xFF708090},
    {C::DialogoInformacao, 0xFFB9B9FE},
    {C::DialogoAviso, 0xFFFFFFB9},
    {C::DialogoErro, 0xFFFF7878},
    {C::ToastFundo, 0xFF696969},
    {C::ToastTexto, 0xFFFFFFFF},
}};

// Same rows in the same order as KClaro; where a row has the same value in both tables, that
// colour does not change with the scheme.
constexpr TTabela KEscuro = {{
    {C::Branco, 0xFFFFFFFF},
    {C::Preto, 0xFF000000},
    {C::Transparente, 0x00000000},
    {C::Fundo, 0xFF282E4E},
    {C::ToolBar, 0xFF14132F},
    {C::DrawerFundo, 0xFF282E4E},
    {C::MenuItem, 0xFF192138},
    {C::Overlay, 0x80282E4E},
    {C::Conectado, 0xFF008000},
    {C::Desconectado, 0xFFFF0000},
    {C::AlertaFundo, 0xFFE04336},
    {C::AlertaTexto, 0xFFFFFF00},
    {C::LogFundo, 0xFFF5F5F5},
    {C::LogBorda, 0xFFD3D3D3},
    {C::ListaFundo, 0xFF282E4E},
    {C::PesquisaTexto, 0xFFFFFFFF},
    {C::FiltroDestaque, 0xFF25274D},
    {C::FiltroNormal, 0xFF111224},
    {C::FiltroVerde, 0xFF33D601},
    {C::FiltroVermelho, 0xFFD81C0E},
    {C::FiltroCinza, 0xFF9D9D9D},
    {C::CardNome, 0xFF3ED2E6},
    {C::CardTexto, 0xFFA9A9A9},
    {C::LampVerdeOn, 0xFF35D101},
    {C::LampVerdeOff, 0xFF275149},
    {C::LampAmareloOn, 0xFFFDBC00},
    {C::LampAmareloOff, 0xFF5F4A49},
    {C::LampVermelhoOn, 0xFFD81C0E},
    {C::LampVermelhoOff, 0xFF522649},
    {C::ConfigFundo, 0xFF14132F},
    {C::ConfigFaixa, 0xFF14132F},
    {C::ConfigRadioTexto, 0xFFF2F2F2},
    {C::ConfigCabecalho, 0xFF3BB3C2},
    {C::BotaoInserir, 0xFF2980B9},
    {C::TextoRotulo, 0xFF838281},
    {C::TextoTitulo, 0xFFF0F8FF},
    {C::TextoValor, 0xFF23909E},
    {C::Ciano, 0xFF3ED2E6},
    {C::Verde, 0xFF2D8554},
    {C::Vermelho, 0xFFFC0606},
    {C::ProgressoAlto, 0xFFFFA500},
    {C::ProgressoMuitoAlto, 0xFFF08080},
    {C::ProgressoRotulo, 0xFF3ED2E6},
    {C::ProgressoMoldura, 0xFF282E4E},
    {C::ProgressoBorda, 0xFF192138},
    {C::ProgressoTexto, 0xFFF0F8FF},
    {C::AlarmeTexto, 0xFFFC0606},
    {C::GaugeFundo, 0xFF282E4E},
    {C::GaugeTrilho, 0xFFE0E0E0},
    {C::GaugeBarra, 0xFFFF0000},
    {C::GaugeMarcador, 0xFFC0C0C0},
    {C::GaugeMarcadorBorda, 0xFFFFFFFF},
    {C::GaugeTexto, 0xFFFFFFFF},
    {C::GaugeSufixo, 0xFF7C7272},
    {C::EstadoAtivo, 0xFF2D8554},
    {C::EstadoAtivoSemCorte, 0xFF9ACD32},
    {C::EstadoParado, 0xFFFC0606},
    {C::EstadoParadoAlarme, 0xFFFFA500},
    {C::EstadoParadoSetup, 0xFFFFFF00},
    {C::EstadoDesligado, 0xFFD3D3D3},
    {C::EstadoOutroBarra, 0xFFADD8E6},
    {C::ChartMoldura, 0xFF4A5276},
    {C::ChartMolduraSombra, 0xFF192138},
    {C::ChartEixoBarra, 0xFF4EB4DA},
    {C::ChartEixo, 0xFF4EB4DA},
    {C::ChartGrade, 0xFF3A4268},
    {C::ChartLinha, 0xFF4466A3},
    {C::ChartArea, 0xA04466A3},
    {C::ChartLegenda, 0xFFF0F8FF},
    {C::ChartVazio, 0xFF323A5E},
    {C::DashFundo, 0xFF494F6F},
    {C::GrupoFundo, 0xFF282E4E},
    {C::ValorFundo, 0xFF192138},
    {C::ValorRotulo, 0xFF3ED2E6},
    {C::ValorTexto, 0xFFF0F8FF},
    {C::DialAnel, 0xFFF0F8FF},
    {C::DialTexto, 0xFF3ED2E6},
    {C::HeaderNome, 0xFF3ED2E6},
    {C::HeaderModelo, 0xFF657F97},
    {C::DialogoBotao, 0xFF6495ED},
    {C::DialogoTexto, 0xFF708090},
    {C::DialogoInformacao, 0xFFB9B9FE},
    {C::DialogoAviso, 0xFFFFFFB9},
    {C::DialogoErro, 0xFFFF7878},
    {C::ToastFundo, 0xFF696969},
    {C::ToastTexto, 0xFFFFFFFF},
}};
// clang-format on

// Every name has its row, in the order of TORBCor, in both tables.
constexpr bool EmOrdem(const TTabela &ATabela) {
  // Walks every slot, including any left empty by a short initializer list, so a missing row fails
  // the check as surely as a misplaced one.
  for (std::size_t i = 0; i < ATabela.size(); ++i)
    if (static_cast<std::size_t>(ATabela[i].Nome) != i)
      return false;
  // Reached only when each slot i holds the name whose enumerator value is i.
  return true;
}
// Evaluated at compile time, so a table out of step with TORBCor stops the build instead of giving
// wrong colours at run time.
static_assert(EmOrdem(KClaro) && EmOrdem(KEscuro), "palette rows out of order or missing");

} // namespace

// Example: Fundo is the fourth enumerator, so i is 3 and the result is the value in row 3 of
// KEscuro when AEscuro is true, otherwise row 3 of KClaro.
QRgb ORBCor(TORBCor ACor, bool AEscuro) {
  const auto i = static_cast<std::size_t>(ACor);
  // Guards values cast into the enum from outside its range, and Count itself; they return 0
  // instead of reading past the array.
  if (i >= KCores)
    return 0;
  return (AEscuro ? KEscuro : KClaro)[i].Cor;
}
