// Texts in the user's language after a switch: the state words on the list's cards and the
// dashboard's header, the history's titles and state labels, and the connection texts; the English ones stay exactly
// as they were.
#include "ORBChartBar.h"
#include "ORBChartPizza.h"
#include "ORBDashBoardContainner.h"
#include "ORBFMXMainLayout.h"
#include "ORBFMXMaquina.h"
#include "ORBHeader.h"
#include "ORBLanguage.h"
#include "ORBPainelAlarmes.h"
#include "ORBPainelHistorico.h"
#include "ORBTestJanela.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"
#include "UFormMaquinaLista.h"
#include "UFormPrincipal.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstTextosIdioma : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;

  // Dereferenced by callers without a null check, so the serial must be one of those added in
  // initTestCase.
  TMaquina *Maq(const char *ASerial) const { return FDM->FindMachineBySerial(QLatin1String(ASerial)); }
  // The state line of each card, in the order S1, S2, S3.
  QStringList EstadosNosCards() const {
    // Not the machine list gives an empty result, which makes the comparison fail instead of
    // crashing.
    auto *lista = qobject_cast<TFormMaquinaLista *>(FJanela->tbcPrincipal->ActualForm());
    if (!lista)
      return {};
    const TORBModeloMaquinas *modelo = lista->ListBox->Modelo();
    QStringList r;
    // The outer loop over serials fixes the result's order to S1, S2, S3 whatever the model's row
    // order; a serial missing from the model adds nothing.
    for (const char *s : {"S1", "S2", "S3"}) {
      for (int i = 0; i < modelo->rowCount(); ++i) {
        const QModelIndex ix = modelo->index(i);
        // The state word is the description's last line: "Lathe\nACTIVE" gives "ACTIVE".
        if (ix.data(TORBModeloMaquinas::SerialRole).toString() == QLatin1String(s))
          r << ix.data(Qt::AccessibleDescriptionRole).toString().section(QLatin1Char('\n'), -1);
      }
    }
    return r;
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(FDir.isValid());
    FDM = new TDataModulePrincipal(nullptr, FDir.filePath(QStringLiteral("maq.xml")));
    // One machine per state (Active, Stopped, Offline), in the same order as the cards column of
    // each row.
    for (const char *s : {"S1", "S2", "S3"}) {
      auto *m = new TMaquina;
      m->SetSerial(QLatin1String(s));
      FDM->MaquinaAdicionar(m);
    }
    Maq("S1")->SetStatus(TMaquinaStatus::Active);
    Maq("S2")->SetStatus(TMaquinaStatus::Stopped);
    Maq("S3")->SetStatus(TMaquinaStatus::Offline);
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    // Stopped once the window exists, since no broker is reachable in the test.
    FDM->TimerConexao->stop(); // no broker here
  }
  void cleanupTestCase() {
    // Puts English back before the window and data module are deleted.
    TORBLanguageManager::Instance().SetCurrentLanguage(ORBLanguages::Ingles);
    delete FJanela;
    delete FDM;
  }

  void textosNoIdioma_data() {
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QStringList>("cards");     // ACTIVE, STOPPED, OFFLINE
    QTest::addColumn<QStringList>("historico"); // hour title, alarms title, pie legend, bar legend
    QTest::addColumn<QString>("conectando");
    // The chart legends translate the series keys ACTIVE, STOP and POWER OFF; the English row
    // shows those keys as they are, while the cards use other English words.
    QTest::newRow("pt") << ORBLanguages::Portugues << QStringList{"ATIVA", "PARADA", "DESLIGADA"}
                        << QStringList{"Última hora do spindle override", "Histórico de alarmes",
                                       "ATIVA|PARADA|DESLIGADA", "ATIVA|PARADA|DESLIGADA"}
                        << "Conectando...";
    QTest::newRow("es") << ORBLanguages::Espanhol << QStringList{"ACTIVA", "PARADA", "APAGADA"}
                        << QStringList{"Última hora de anulación del husillo", "Historial de alarmas",
                                       "ACTIVA|PARADA|APAGADA", "ACTIVA|PARADA|APAGADA"}
                        << "Conectando...";
    QTest::newRow("en") << ORBLanguages::Ingles << QStringList{"ACTIVE", "STOPPED", "OFFLINE"}
                        << QStringList{"Last hour of spindle override", "Historic of alarms",
                                       "ACTIVE|STOP|POWER OFF", "ACTIVE|STOP|POWER OFF"}
                        << "Connecting ...";
  }
  void textosNoIdioma() {
    QFETCH(int, idioma);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, historico);
    QFETCH(QString, conectando);
    // Each switch comes from another language, with the screens already built.
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma == ORBLanguages::Ingles ? ORBLanguages::Portugues
                                                                                      : ORBLanguages::Ingles);
    FJanela->IrParaMaquinaLista();
    FJanela->IrParaMaquina(Maq("S1"));
    auto *dash = qobject_cast<TFormMaquinaCustom *>(FJanela->tbcPrincipal->ActualForm());
    QVERIFY(dash);
    // Values are set with the English keys before the switch, so the legends must be derived from
    // the keys in the new language.
    dash->Historico->SeriePizza->SetValues({{QStringLiteral("ACTIVE"), 60, 0},
                                            {QStringLiteral("STOP"), 30, 0},
                                            {QStringLiteral("POWER OFF"), 10, 0}});
    dash->Historico->SerieBarras->SetValues({{QStringLiteral("ACTIVE"), QStringLiteral("10h"), 20, 0},
                                             {QStringLiteral("STOP"), QStringLiteral("10h"), 30, 0},
                                             {QStringLiteral("POWER OFF"), QStringLiteral("10h"), 10, 0}});
    // The switch comes after the dashboard is built, then events are processed so queued updates
    // reach the labels.
    TORBLanguageManager::Instance().SetCurrentLanguage(idioma);
    QCoreApplication::processEvents();

    QCOMPARE(dash->Historico->lblTitleGrafico1->text(), historico[0]);
    QCOMPARE(dash->PainelAlarmes->lblHistoricoAlarme->text(), historico[1]);
    QCOMPARE(dash->Historico->SeriePizza->Legendas().join(QLatin1Char('|')), historico[2]);
    QCOMPARE(dash->Historico->SerieBarras->Legendas().join(QLatin1Char('|')), historico[3]);
    QCOMPARE(dash->Historico->SeriePizza->Values().first().Name, QStringLiteral("ACTIVE")); // the key stays
    // The dashboard's header: the machine's state word.
    QVERIFY(dash->ContainerAtual() && dash->ContainerAtual()->Header());
    THeader::TTextInternal *estado = dash->ContainerAtual()->Header()->TxtStatus();
    // Texto is the translated word, while Value keeps the English key.
    dash->ContainerAtual()->Header()->SetStatus(TStatus::Trabalhando);
    QCOMPARE(estado->Texto(), cards[0]);
    QCOMPARE(estado->Value(), QStringLiteral("ACTIVE"));
    QCOMPARE(dash->lblCarregando->text(), conectando);
    QCOMPARE(ORBTextoConectando(), conectando);

    // Back on the list, the cards show the translated words while the stored status stays the
    // untranslated value.
    FJanela->IrParaMaquinaLista();
    QCOMPARE(EstadosNosCards(), cards);
    QCOMPARE(Maq("S1")->Status(), TMaquinaStatus::Active); // the record keeps the cloud's word
  }
};

QTEST_MAIN(TstTextosIdioma)
#include "tst_textosidioma.moc"
