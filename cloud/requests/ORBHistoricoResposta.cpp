/*
 * Parses the cloud's pipe-separated history replies into chart and list records. Every reader
 * walks the text with PorLinha, splits each line with Campos, and builds at most one record per
 * line, or one per value pair for the potentiometer. LerPizza and the bar readers stop at the
 * first unreadable value and return nothing. The potentiometer, program and alarm readers use 0 or
 * skip an entry instead, and always return a list. The bar readers share Barras, which shortens
 * slot labels with RotuloFaixa and, when asked, writes them as whole dates with FaixaCompleta.
 */
#include "ORBHistoricoResposta.h"

#include "ORBTopicos.h"

#include <QRegularExpression>

namespace ORBHistoricoResposta {

namespace {
// Calls AFn with every line of AText; CR LF, LF and CR all end a line.
template <typename F> void PorLinha(QStringView AText, F &&AFn) {
  const qsizetype n = AText.size();
  qsizetype i = 0;
  while (i < n) {
    qsizetype j = i;
    while (j < n && AText[j] != QLatin1Char('\r') && AText[j] != QLatin1Char('\n'))
      ++j;
    AFn(AText.sliced(i, j - i));
    // A CR directly followed by LF is one line end; without this step "a\r\nb" would yield an
    // empty line between "a" and "b". A final line end adds no empty line.
    if (j + 1 < n && AText[j] == QLatin1Char('\r') && AText[j + 1] == QLatin1Char('\n'))
      ++j;
    i = j + 1;
  }
}

QList<QStringView> Campos(QStringView ALinha) {
  // An empty line gives one empty field, so each reader's minimum field count skips it.
  return ALinha.split(QLatin1Char('|'));
}

// "28-09 14:00" -> "28/09 14h"; "28/09/2023" -> "28/09" when ASufixoAno is "/2023".
QString RotuloFaixa(QStringView AFaixa, const QString &ASufixoAno) {
  QString s = AFaixa.toString();
  if (s.contains(QLatin1Char(':'))) {
    s.replace(QLatin1Char('-'), QLatin1Char('/'));
    // Example: "28-09 14:00" becomes "28/09 14:00", whose first 8 characters are "28/09 14",
    // giving "28/09 14h".
    return s.left(8) + QLatin1Char('h');
  }
  s.remove(ASufixoAno);
  return s.left(11);
}

// "2023-09-28T14:05:00Z" -> "14:05".
QString RotuloHora(QStringView ATempo) {
  QStringView t = ATempo.left(16);
  // Without a "T", pos is -1 and mid(0) keeps all of the first 16 characters.
  const qsizetype pos = t.indexOf(QLatin1Char('T'));
  QString s = t.mid(pos + 1).toString();
  s.remove(QLatin1Char('Z'));
  return s;
}
} // namespace

QRgb CorEstado(QStringView APalavra) {
  if (APalavra == QLatin1String("ACTIVE"))
    return 0xFF33D601;
  if (APalavra == QLatin1String("STOP"))
    return 0xFFD81C0E;
  if (APalavra == QLatin1String("POWER_OFF") || APalavra == QLatin1String("POWER OFF"))
    return 0xFF9D9D9D;
  // A result of 0 means the word has no colour; LerPizza and Barras test the result as a boolean.
  return 0;
}

std::optional<QList<TChartPizzaValue>> LerPizza(const QString &ADados) {
  QList<TChartPizzaValue> out;
  bool ok = true;
  // The colour carries over between lines; a first word without a colour leaves its slice at 0.
  QRgb cor = 0;
  PorLinha(ADados, [&](QStringView ALinha) {
    // Once a value has failed, the remaining lines are passed over without being read.
    if (!ok)
      return;
    const QList<QStringView> f = Campos(ALinha);
    if (f.size() < 2)
      return;
    double v = 0;
    if (!ORBTopicos::NormalizarDecimal(f[1], v)) {
      ok = false;
      return;
    }
    if (const QRgb c = CorEstado(f[0]))
      cor = c;
    QString nome = f[0].toString();
    nome.replace(QLatin1Char('_'), QLatin1Char(' '));
    out.append({nome, v, cor});
  });
  if (!ok)
    return std::nullopt;
  return out;
}

namespace {
std::optional<QList<TChartBarValue>> Barras(const QString &ADados, int AAnoAtual, const QDate &AHoje,
                                            QStringList *AFaixas) {
  QList<TChartBarValue> out;
  if (AFaixas)
    AFaixas->clear();
  bool ok = true;
  const QString sufixoAno = QString::asprintf("/%.4d", AAnoAtual);
  PorLinha(ADados, [&](QStringView ALinha) {
    if (!ok)
      return;
    const QList<QStringView> f = Campos(ALinha);
    if (f.size() < 3)
      return;
    bool lido = false;
    // The value is read before the word is checked, so an unreadable value fails the whole reply
    // even on a line that would then be left out.
    const double v = ORBValores::LerValor(f[1].toString(), &lido); // the bars' decimal comma
    if (!lido) {
      ok = false;
      return;
    }
    if (const QRgb c = CorEstado(f[0])) {
      out.append(
          {f[0].toString().replace(QLatin1Char('_'), QLatin1Char(' ')), RotuloFaixa(f[2], sufixoAno), v, c});
      if (AFaixas)
        AFaixas->append(FaixaCompleta(f[2], AHoje));
    }
  });
  if (!ok) {
    if (AFaixas)
      AFaixas->clear();
    return std::nullopt;
  }
  return out;
}
} // namespace

std::optional<QList<TChartBarValue>> LerBarras(const QString &ADados, int AAnoAtual) {
  // The date only matters when slots are written out, which this overload never asks for.
  return Barras(ADados, AAnoAtual, QDate(AAnoAtual, 12, 31), nullptr);
}

std::optional<QList<TChartBarValue>> LerBarras(const QString &ADados, const QDate &AHoje, QStringList *AFaixas) {
  return Barras(ADados, AHoje.year(), AHoje, AFaixas);
}

QString FaixaCompleta(QStringView AFaixa, const QDate &AHoje) {
  static const QRegularExpression dia(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d{4})$"));
  static const QRegularExpression hora(QStringLiteral("^(\\d\\d)-(\\d\\d) (\\d\\d:\\d\\d)"));
  const QString s = AFaixa.trimmed().toString();
  if (const auto m = dia.match(s); m.hasMatch()) {
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // An impossible date such as "31/02/2023" is returned as written.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : AFaixa.toString();
  }
  if (const auto m = hora.match(s); m.hasMatch() && AHoje.isValid()) {
    // The latest year that holds that day and does not put it after today (29/02 looks
    // back to the last leap year).
    for (int ano = AHoje.year(); ano > AHoje.year() - 8; --ano) {
      const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
      if (d.isValid() && d <= AHoje)
        return d.toString(QStringLiteral("yyyy-MM-dd ")) + m.captured(3);
    }
  }
  return AFaixa.toString();
}

QList<TChartLineValue> LerPotenciometro(const QString &ADados) {
  QList<TChartLineValue> out;
  PorLinha(ADados, [&](QStringView ALinha) {
    const QList<QStringView> f = Campos(ALinha);
    // Field 0 is skipped and fields are then read in value-time pairs; with "x|5|t1|6", the
    // trailing "6" has no time and is dropped.
    for (qsizetype i = 1; i + 1 < f.size(); i += 2) {
      double v = 0;
      if (!ORBTopicos::NormalizarDecimal(f[i], v))
        v = 0; // an empty or unreadable value plots as 0
      out.append({RotuloHora(f[i + 1]), v});
    }
  });
  return out;
}

QList<TChartTimeValue> LerPotenciometroTempo(const QString &ADados) {
  QList<TChartTimeValue> out;
  PorLinha(ADados, [&](QStringView ALinha) {
    const QList<QStringView> f = Campos(ALinha);
    for (qsizetype i = 1; i + 1 < f.size(); i += 2) {
      const QDateTime quando = ORBChartTexto::LerDataIso(f[i + 1].toString());
      if (!quando.isValid())
        continue;
      double v = 0;
      if (!ORBTopicos::NormalizarDecimal(f[i], v))
        v = 0;
      out.append({quando, v});
    }
  });
  return out;
}

QList<TProgramaValue> LerProgramas(const QString &ADados) {
  QList<TProgramaValue> out;
  PorLinha(ADados, [&](QStringView ALinha) {
    const QList<QStringView> f = Campos(ALinha);
    if (f.size() < 2)
      return;
    TProgramaValue p;
    p.Nome = f[0].toString();
    p.Fim = f[1].toString();
    p.FimHora = p.Fim.mid(11);
    // The reads stop at the first failure, so an earlier share may already be set; the next step
    // resets all three.
    p.TemParticipacao = f.size() >= 5 && ORBTopicos::NormalizarDecimal(f[2], p.Ativo) &&
                        ORBTopicos::NormalizarDecimal(f[3], p.Parado) &&
                        ORBTopicos::NormalizarDecimal(f[4], p.Desligado);
    if (!p.TemParticipacao)
      p.Ativo = p.Parado = p.Desligado = 0;
    out.append(std::move(p));
  });
  return out;
}

QList<TAlarmeValue> LerAlarmes(const QString &ADados) {
  QList<TAlarmeValue> out;
  PorLinha(ADados, [&](QStringView ALinha) {
    const QList<QStringView> f = Campos(ALinha);
    if (f.size() < 3)
      return;
    // A kind other than these two ends the lambda before tipo is used, so it never needs an
    // initial value.
    TAlarmeTipo tipo;
    if (f[2] == QLatin1String("ALARME"))
      tipo = TAlarmeTipo::Alarme;
    else if (f[2] == QLatin1String("MENSAGEM"))
      tipo = TAlarmeTipo::Mensagem;
    else
      return;
    out.append({f[0].toString(), f[1].toString(), tipo});
  });
  return out;
}

} // namespace ORBHistoricoResposta
