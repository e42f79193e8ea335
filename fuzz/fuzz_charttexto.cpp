// Any text into the pie, bar and line chart parsers. A text is read whole or not at all: it
// fails only when its period is not a date-time, and what it gives is always drawable
// (finite numbers, three bar records per entry, no more records than entries allow).
#include "ORBChartTexto.h"

#include <cmath>
#include <cstdlib>

namespace {
void Verificar(bool ACondicao) {
  if (!ACondicao)
    abort();
}

template <typename T>
void Conferir(const std::optional<ORBChartTexto::TChartTexto<T>> &ALido, const QString &ATexto,
              qsizetype APorEntrada) {
  const QStringList campos = ATexto.split(QLatin1Char('|'));
  if (!ALido) { // only a bad period fails
    Verificar(campos.size() >= 2);
    Verificar(!ORBChartTexto::LerDataIso(campos[0]).isValid() ||
              !ORBChartTexto::LerDataIso(campos[1]).isValid());
    return;
  }
  if (campos.size() < 2) {
    Verificar(!ALido->Periodo && ALido->Valores.isEmpty());
    return;
  }
  Verificar(ALido->Periodo && ALido->Periodo->DataIni.isValid() && ALido->Periodo->DataFim.isValid());
  Verificar(ALido->Valores.size() <= (campos.size() - 2) * APorEntrada);
  Verificar(ALido->Valores.size() % APorEntrada == 0);
  for (const T &v : ALido->Valores)
    Verificar(std::isfinite(v.Value));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize) {
  const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
  Conferir(ORBChartTexto::LerPizza(texto), texto, 1);
  Conferir(ORBChartTexto::LerLinha(texto), texto, 1);
  const auto barras = ORBChartTexto::LerBarras(texto);
  Conferir(barras, texto, 3);
  if (barras)
    for (qsizetype i = 0; i < barras->Valores.size(); ++i)
      Verificar(barras->Valores[i].Name == (i % 3 == 0   ? QLatin1String("ACTIVE")
                                            : i % 3 == 1 ? QLatin1String("STOP")
                                                         : QLatin1String("POWER OFF")));
  return 0;
}
