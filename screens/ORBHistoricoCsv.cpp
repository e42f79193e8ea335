/*
 * Builds CSV exports of the history charts and the alarm list as UTF-8 bytes, and saves them
 * through a file dialog. Every row goes through Linha, every free text through Campo, and numbers
 * are written with two decimals. Exportar asks for a path without blocking and generates the bytes
 * only once a path is chosen. It then writes them with Salvar and reports the path and an error
 * text to the caller, empty on success.
 */
#include "ORBHistoricoCsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString Numero(double AValor) {
  // Independent of the locale, so a decimal comma never breaks a row: 7.5 becomes 7.50.
  return QString::number(AValor, 'f', 2);
}

void Linha(QString &AOut, const QStringList &ACampos) {
  // Fields are joined as given, so quoting is left to Campo; rows end in CRLF.
  AOut += ACampos.join(QLatin1Char(','));
  AOut += QLatin1String("\r\n");
}

QByteArray Utf8ComBom(const QString &ATexto) {
  return QByteArray("\xEF\xBB\xBF") + ATexto.toUtf8();
}
} // namespace

QString ORBHistoricoCsv::Campo(const QString &AValor, bool ATexto) {
  QString v = AValor;
  static const QString formula = QStringLiteral("=+-@\t\r");
  // A text starting with =, +, -, @, tab or CR gets a leading apostrophe, so spreadsheets show it
  // as text instead of evaluating it. With ATexto false it is left as is.
  if (ATexto && !v.isEmpty() && formula.contains(v.front()))
    v.prepend(QLatin1Char('\''));
  // A field holding a comma, quote or line break is quoted with inner quotes doubled: a,"b becomes
  // "a,""b".
  if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n')) ||
      v.contains(QLatin1Char('\r'))) {
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
  }
  return v;
}

QByteArray ORBHistoricoCsv::Graficos(const QString &APeriodo, const QList<TChartPizzaValue> &APizza,
                                     const QList<TChartBarValue> &ABarras, const QStringList &AFaixas,
                                     const QList<TChartTimeValue> &AOverride,
                                     const QList<TProgramaValue> &AProgramas) {
  QString out;
  Linha(out, {QStringLiteral("Period"), QStringLiteral("Record"), QStringLiteral("Name"), QStringLiteral("Time"),
              QStringLiteral("Percent"), QStringLiteral("Active %"), QStringLiteral("Stop %"),
              QStringLiteral("Power off %")});
  // Quoted once and repeated in every row.
  const QString periodo = Campo(APeriodo);
  for (const TChartPizzaValue &v : APizza)
    Linha(out, {periodo, QStringLiteral("State share"), Campo(v.Name), {}, Numero(v.Value), {}, {}, {}});
  for (qsizetype i = 0; i < ABarras.size(); ++i) {
    const TChartBarValue &v = ABarras[i];
    // The slot with its year; the label shown when the whole date is not known.
    const QString faixa = i < AFaixas.size() ? AFaixas[i] : v.Key;
    Linha(out,
          {periodo, QStringLiteral("State by slot"), Campo(v.Name), Campo(faixa), Numero(v.Value), {}, {}, {}});
  }
  for (const TChartTimeValue &v : AOverride)
    Linha(out, {periodo, QStringLiteral("Spindle override"), {},
                v.Data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), Numero(v.Value), {}, {}, {}});
  for (const TProgramaValue &p : AProgramas) {
    // Programs without share data leave the three percent columns empty instead of writing zeros.
    const bool s = p.TemParticipacao;
    Linha(out, {periodo, QStringLiteral("Program"), Campo(p.Nome), Campo(p.Fim), {},
                s ? Numero(p.Ativo) : QString(), s ? Numero(p.Parado) : QString(),
                s ? Numero(p.Desligado) : QString()});
  }
  return Utf8ComBom(out);
}

QByteArray ORBHistoricoCsv::Alarmes(const QString &AFiltro, const QList<TAlarmeValue> &AAlarmes,
                                    const QString &AAlarme, const QString &AMensagem) {
  QString out;
  Linha(out, {QStringLiteral("Filter"), QStringLiteral("Kind"), QStringLiteral("Text"), QStringLiteral("Time")});
  const QString filtro = Campo(AFiltro);
  const QString alarme = Campo(AAlarme), mensagem = Campo(AMensagem);
  for (const TAlarmeValue &a : AAlarmes)
    Linha(out, {filtro, a.Tipo == TAlarmeTipo::Mensagem ? mensagem : alarme, Campo(a.Texto), Campo(a.Detalhe)});
  return Utf8ComBom(out);
}

bool ORBHistoricoCsv::Salvar(const QString &ACaminho, const QByteArray &ADados, QString *AErro) {
  QSaveFile f(ACaminho);
  // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves an
  // existing file untouched.
  if (!f.open(QIODevice::WriteOnly) || f.write(ADados) != ADados.size() || !f.commit()) {
    if (AErro)
      *AErro = f.errorString();
    return false;
  }
  return true;
}

void ORBHistoricoCsv::Exportar(QWidget *AParent, const QString &ANome, std::function<QByteArray()> AGerar,
                               std::function<void(const QString &, const QString &)> AFeito) {
  // Opens in the documents folder with ANome as the suggested file name.
  const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  auto *d = new QFileDialog(AParent, QCoreApplication::translate("ORBHistoricoCsv", "Save as CSV"),
                            QDir(pasta).filePath(ANome), QStringLiteral("CSV (*.csv)"));
  d->setObjectName(QStringLiteral("dlgExportarCsv"));
  d->setAcceptMode(QFileDialog::AcceptSave);
  d->setDefaultSuffix(QStringLiteral("csv"));
  d->setOption(QFileDialog::DontUseNativeDialog); // the same dialog on every desktop, and in tests
  // Deleting the dialog on close also frees the connected lambda and its captured callbacks.
  d->setAttribute(Qt::WA_DeleteOnClose);
  // The text is taken when the path is chosen: what is shown then is what is saved.
  QObject::connect(d, &QFileDialog::fileSelected, d,
                   [AGerar = std::move(AGerar), AFeito = std::move(AFeito)](const QString &ACaminho) {
                     QString erro;
                     // A generator that throws is reported like a failed save, and nothing is
                     // written then.
                     try {
                       if (!Salvar(ACaminho, AGerar(), &erro) && erro.isEmpty())
                         erro = QStringLiteral("unknown error");
                     } catch (const std::exception &e) {
                       erro = QString::fromUtf8(e.what());
                     }
                     // On success the error text passed to AFeito is empty.
                     if (AFeito)
                       AFeito(ACaminho, erro);
                   });
  // open() returns at once; if the dialog is cancelled, neither callback runs.
  d->open();
}
