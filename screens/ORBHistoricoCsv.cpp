#include "ORBHistoricoCsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString Numero(double AValor) {
  return QString::number(AValor, 'f', 2);
}

void Linha(QString &AOut, const QStringList &ACampos) {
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
  if (ATexto && !v.isEmpty() && formula.contains(v.front()))
    v.prepend(QLatin1Char('\''));
  if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n')) ||
      v.contains(QLatin1Char('\r'))) {
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
  }
  return v;
}

QByteArray ORBHistoricoCsv::Graficos(const QString &APeriodo, const QList<TChartPizzaValue> &APizza,
                                     const QList<TChartBarValue> &ABarras,
                                     const QList<TProgramaValue> &AProgramas) {
  QString out;
  Linha(out, {QStringLiteral("Period"), QStringLiteral("Record"), QStringLiteral("Name"),
              QStringLiteral("Slot"), QStringLiteral("Percent"), QStringLiteral("End"),
              QStringLiteral("Active %"), QStringLiteral("Stop %"), QStringLiteral("Power off %")});
  const QString periodo = Campo(APeriodo);
  for (const TChartPizzaValue &v : APizza)
    Linha(out, {periodo, QStringLiteral("State"), Campo(v.Name), {}, Numero(v.Value), {}, {}, {}, {}});
  for (const TChartBarValue &v : ABarras)
    Linha(out, {periodo,
                QStringLiteral("State by slot"),
                Campo(v.Name),
                Campo(v.Key),
                Numero(v.Value),
                {},
                {},
                {},
                {}});
  for (const TProgramaValue &p : AProgramas) {
    const bool s = p.TemParticipacao;
    Linha(out, {periodo,
                QStringLiteral("Program"),
                Campo(p.Nome),
                {},
                {},
                Campo(p.Fim),
                s ? Numero(p.Ativo) : QString(),
                s ? Numero(p.Parado) : QString(),
                s ? Numero(p.Desligado) : QString()});
  }
  return Utf8ComBom(out);
}

QByteArray ORBHistoricoCsv::Alarmes(const QString &AFiltro, const QList<TAlarmeValue> &AAlarmes) {
  QString out;
  Linha(out,
        {QStringLiteral("Filter"), QStringLiteral("Kind"), QStringLiteral("Text"), QStringLiteral("Detail")});
  const QString filtro = Campo(AFiltro);
  for (const TAlarmeValue &a : AAlarmes)
    Linha(out,
          {filtro, a.Tipo == TAlarmeTipo::Mensagem ? QStringLiteral("MENSAGEM") : QStringLiteral("ALARME"),
           Campo(a.Texto), Campo(a.Detalhe)});
  return Utf8ComBom(out);
}

bool ORBHistoricoCsv::Salvar(const QString &ACaminho, const QByteArray &ADados, QString *AErro) {
  QSaveFile f(ACaminho);
  if (!f.open(QIODevice::WriteOnly) || f.write(ADados) != ADados.size() || !f.commit()) {
    if (AErro)
      *AErro = f.errorString();
    return false;
  }
  return true;
}

void ORBHistoricoCsv::Exportar(QWidget *AParent, const QString &ANome, std::function<QByteArray()> AGerar,
                               std::function<void(const QString &, const QString &)> AFeito) {
  const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  auto *d = new QFileDialog(AParent, QCoreApplication::translate("ORBHistoricoCsv", "Save as CSV"),
                            QDir(pasta).filePath(ANome), QStringLiteral("CSV (*.csv)"));
  d->setObjectName(QStringLiteral("dlgExportarCsv"));
  d->setAcceptMode(QFileDialog::AcceptSave);
  d->setDefaultSuffix(QStringLiteral("csv"));
  d->setOption(QFileDialog::DontUseNativeDialog); // the same dialog on every desktop, and in tests
  d->setAttribute(Qt::WA_DeleteOnClose);
  // The text is taken when the path is chosen: what is shown then is what is saved.
  QObject::connect(d, &QFileDialog::fileSelected, d,
                   [AGerar = std::move(AGerar), AFeito = std::move(AFeito)](const QString &ACaminho) {
                     QString erro;
                     try {
                       if (!Salvar(ACaminho, AGerar(), &erro) && erro.isEmpty())
                         erro = QStringLiteral("unknown error");
                     } catch (const std::exception &e) {
                       erro = QString::fromUtf8(e.what());
                     }
                     if (AFeito)
                       AFeito(ACaminho, erro);
                   });
  d->open();
}
