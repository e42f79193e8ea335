// Topic levels built from outside data, end to end on a private broker: hostile serials in
// the machine file and at the add screen, hostile model ids in MODELO and PREFIXO payloads,
// hostile alarm keys in layouts. Each is refused or skipped with a log line, the token lines
// keep their fields, and the broker's own log shows that the client never subscribed a
// wildcard.
#include "ORBFMXDialog.h"
#include "ORBFMXInputDialog.h"
#include "ORBFMXMainLayout.h"
#include "ORBMemTable.h"
#include "ORBTestBroker.h"
#include "ORBTestJanela.h"
#include "ORBTopicos.h"
#include "UDM.h"
#include "UFormMaquinaAdicionar.h"
#include "UFormMaquinaCustom.h"
#include "UFormPrincipal.h"

#include <QFile>
#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QStringList KHostis{"+", "#", "AB/+#1", "A|B", "C\x01"
                                                      "D"};
}

class TstTopicLevels : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  TDataModulePrincipal *FDM = nullptr;
  TFormPrincipal *FJanela = nullptr;
  std::unique_ptr<TORBTestProbe> FNuvem;

  TMaquina *Maq(const QString &ASerial) const { return FDM->FindMachineBySerial(ASerial); }
  QString Cliente() const { return FDM->MQTTClient->ClientID; }
  bool Assinou(const QString &ATopico, int AMs = 5000) const {
    return ORBWaitUntil([&] { return TORBTestBroker::Instance().Assinaturas(Cliente()).contains("+" + ATopico); },
                        AMs);
  }
  int LinhasDeLog(const QString &ATrecho) const { return int(FDM->Log().filter(ATrecho).size()); }
  // Every topic the broker logged this client subscribing or unsubscribing, read from the
  // raw log (a topic may hold spaces).
  QStringList TopicosDoCliente() const {
    QFile f(TORBTestBroker::Instance().Folder() + QStringLiteral("/assinaturas.log"));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    QStringList r;
    const QString prefixo = Cliente() + QLatin1Char(' ');
    static const QRegularExpression qos(QStringLiteral("^[0-2] "));
    for (const QByteArray &bruta : f.readAll().split('\n')) {
      const QString linha = QString::fromUtf8(bruta).section(QStringLiteral(": "), 1);
      if (!linha.startsWith(prefixo))
        continue;
      QString resto = linha.mid(prefixo.size());
      if (qos.match(resto).hasMatch())
        resto = resto.mid(2);
      r << resto;
    }
    return r;
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(TORBTestBroker::Instance().Running());
    // A machine file as another program (or a damaged copy) may hold it.
    TORBMemTable t;
    for (const char *n : {"CHAVE", "MODELO", "MODELO_ID", "NOME"})
      t.AddField(QLatin1String(n), TORBDataType::AnsiString, 100);
    t.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
    t.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString, 100);
    t.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
    t.Open();
    QStringList seriais{"TOK1", "XPR1", "PLAY1", "TBAD"};
    seriais.append(KHostis);
    for (const QString &s : seriais) {
      t.Append();
      t.SetValue(QStringLiteral("CHAVE"), s);
      t.SetValue(QStringLiteral("NOME"), QStringLiteral("n"));
      if (s == QLatin1String("TBAD"))
        t.SetValue(QStringLiteral("MODELO_ID"), QStringLiteral("+"));
      t.Post();
    }
    const QString arq = FDir.filePath(QStringLiteral("maq.xml"));
    QFile f(arq);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(t.SaveToBinary());
    f.close();
    FDM = new TDataModulePrincipal(nullptr, arq);
    TORBTestBroker::Instance().Configure(*FDM->MQTTClient);
    FJanela = ORBNovaJanela(FDir.filePath(QStringLiteral("t.ini")), false);
    FNuvem = std::make_unique<TORBTestProbe>();
    QVERIFY(FNuvem->Connect());
    QVERIFY(FNuvem->Subscribe(ORBTopicos::Token));
    FDM->Conectar();
    QVERIFY(ORBWaitUntil([&] { return FDM->MQTTClient->IsConnected(); }, 10000));
    QVERIFY(Assinou("/IoT/" + FDM->Fdevice_id));
  }

  void cleanupTestCase() {
    FNuvem.reset();
    delete FJanela;
    delete FDM;
  }

  void serialsFromTheMachineFile() {
    QStringList seriais;
    for (const auto &m : FDM->Maquinas())
      seriais << m->Serial();
    QCOMPARE(seriais, (QStringList{"TOK1", "XPR1", "PLAY1", "TBAD"}));
    QCOMPARE(LinhasDeLog(QStringLiteral("row skipped")), int(KHostis.size()));
    QVERIFY(Maq("TBAD")->ModeloID().isEmpty());
    // The registration of each machine that stayed went out; INFO is followed per machine.
    QVERIFY(Assinou(QStringLiteral("/IoT/XPR1/INFO")));
  }

  void serialsAtTheAddScreen() {
    FJanela->IrParaMaquinaAdicionar();
    auto *tela = qobject_cast<TFormMaquinaAdicionar *>(FJanela->tbcPrincipal->ActualForm());
    QVERIFY(tela);
    for (auto *d : FJanela->layMain->findChildren<TORBFMXInputDialog *>())
      delete d; // the card asking for the serial: the serials are handed in as a scanner would
    for (const QString &s : KHostis) {
      tela->RegistrarQRCode(s);
      QVERIFY(!Maq(s));
      const auto avisos = ORBDialogosAbertos(tela->layPrincipal);
      QVERIFY(!avisos.isEmpty());
      QVERIFY2(avisos.first()->TextLabel()->text().contains(QStringLiteral("without + # / or |")),
               qPrintable(avisos.first()->TextLabel()->text()));
      QTest::mouseClick(avisos.first()->Button(btOk), Qt::LeftButton);
      QTRY_VERIFY(!avisos.first()->IsShowMsg());
    }
    QCOMPARE(int(FDM->Maquinas().size()), 4);
    FJanela->IrParaMaquinaLista();
  }

  // A MODELO or PREFIXO payload is a level of the model's topics.
  void modelIdsFromTheCloud() {
    FJanela->IrParaMaquina(Maq("TOK1"));
    QVERIFY(Assinou(QStringLiteral("/IoT/TOK1/MODELO")));
    const int antes = LinhasDeLog(QStringLiteral("skipped"));
    for (const char *p : {"+", "#", "M/+", "A|B"})
      QVERIFY(FNuvem->Publish(QStringLiteral("/IoT/TOK1/MODELO"), p));
    QVERIFY(ORBWaitUntil([&] { return LinhasDeLog(QStringLiteral("skipped")) == antes + 4; }));
    QVERIFY(Maq("TOK1")->ModeloID().isEmpty());
    // A good one after them is taken, and its topics are followed.
    QVERIFY(FNuvem->Publish(QStringLiteral("/IoT/TOK1/MODELO"), "M77"));
    QVERIFY(Assinou(QStringLiteral("/MODELO/M77/LAYOUT")));
    QCOMPARE(Maq("TOK1")->ModeloID(), QStringLiteral("M77"));

    FJanela->IrParaMaquina(Maq("XPR1"));
    QVERIFY(Assinou(QStringLiteral("/IoT/PREFIXO/XP")));
    for (const char *p : {"#", "+", ""})
      QVERIFY(FNuvem->Publish(QStringLiteral("/IoT/PREFIXO/XP"), p));
    QVERIFY(ORBWaitUntil([&] { return LinhasDeLog(QStringLiteral("skipped")) == antes + 7; }));
    QVERIFY(Maq("XPR1")->ModeloID().isEmpty());
    QVERIFY(FNuvem->Publish(QStringLiteral("/IoT/PREFIXO/XP"), "M88"));
    QVERIFY(Assinou(QStringLiteral("/MODELO/M88/FOTO")));
    FJanela->IrParaMaquinaLista();
  }

  // The alarm block's key names the machine's alarm queue topic.
  void alarmKeysFromLayouts() {
    FJanela->IrParaMaquina(Maq("PLAY1"));
    QVERIFY(Assinou(QStringLiteral("/IoT/PLAY1/LAYOUT")));
    int antes = LinhasDeLog(QStringLiteral("alarm key"));
    for (const char *k : {"+", "#", "AL/+", "AL#1"}) {
      const QString layout = QStringLiteral("Dados;RPM;Rpm;5;|Alarmes;%1;Alarmes;6;").arg(QLatin1String(k));
      QVERIFY(FNuvem->Publish(QStringLiteral("/IoT/PLAY1/LAYOUT"), layout.toUtf8()));
      QVERIFY2(ORBWaitUntil([&] { return LinhasDeLog(QStringLiteral("alarm key")) > antes; }), k);
      QTest::qWait(100); // the build of this layout is done
      antes = LinhasDeLog(QStringLiteral("alarm key"));
      QCOMPARE(Maq("PLAY1")->Estrutura(), layout); // the layout is kept and built
    }
    QVERIFY(FNuvem->Publish(QStringLiteral("/IoT/PLAY1/LAYOUT"), "Dados;RPM;Rpm;5;|Alarmes;ALM1;Alarmes;6;"));
    QVERIFY(Assinou(QStringLiteral("/IoT/PLAY1/ALM1")));
    QCOMPARE(LinhasDeLog(QStringLiteral("alarm key")), antes);
    FJanela->IrParaMaquinaLista();
  }

  // Every token line has its own fields: no serial shifts them.
  void tokenLinesKeepTheirFields() {
    const int antes = int(FNuvem->On(ORBTopicos::Token).size());
    FDM->RegistrarToken(QStringLiteral("proj"), QStringLiteral("tok"));
    QVERIFY(ORBWaitUntil([&] { return FNuvem->On(ORBTopicos::Token).size() == antes + 4; }));
    QTest::qWait(200);
    const auto linhas = FNuvem->On(ORBTopicos::Token);
    QCOMPARE(int(linhas.size()), antes + 4);
    for (const auto &l : linhas) {
      const QList<QByteArray> campos = l.Payload.split('|');
      QVERIFY2(campos.size() == 3, l.Payload.constData());
      QVERIFY2(!l.Payload.startsWith("ADD|"), l.Payload.constData()); // nothing was added
    }
  }

  // Last: everything this client ever subscribed or dropped, as the broker logged it.
  void noWildcardEverSubscribed() {
    const QStringList topicos = TopicosDoCliente();
    QVERIFY(topicos.contains("/IoT/" + FDM->Fdevice_id)); // the log is the client's
    QVERIFY(topicos.contains(QStringLiteral("/IoT/PLAY1/ALM1")));
    for (const QString &t : topicos)
      QVERIFY2(!t.contains(QLatin1Char('+')) && !t.contains(QLatin1Char('#')), qPrintable(t));
  }
};

QTEST_MAIN(TstTopicLevels)
#include "tst_topiclevels.moc"
