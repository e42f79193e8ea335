// The machine record: layout kind, status numbers, alarm lines, clearing and loading a row.
#include "ORBMemTable.h"
#include "UClasseMaquina.h"

#include <QTest>

class TstMaquina : public QObject {
  Q_OBJECT
private slots:
  void layoutKind_data() {
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("kind");
    QTest::newRow("P serial") << ""
                              << "P123" << int(TMaquinaLayout::mlSerial);
    QTest::newRow("M serial") << ""
                              << "M9" << int(TMaquinaLayout::mlPadraoIoT);
    QTest::newRow("S serial") << ""
                              << "S1" << int(TMaquinaLayout::mlPadraoIoT);
    QTest::newRow("T serial") << ""
                              << "T77" << int(TMaquinaLayout::mlModelo);
    QTest::newRow("other") << ""
                           << "X1" << int(TMaquinaLayout::mlModelo);
    QTest::newRow("lower p") << ""
                             << "p1" << int(TMaquinaLayout::mlModelo);
    QTest::newRow("empty") << ""
                           << "" << int(TMaquinaLayout::mlModelo);
    QTest::newRow("explicit model") << "mlModelo"
                                    << "M9" << int(TMaquinaLayout::mlModelo);
    QTest::newRow("explicit serial") << "mlSerial"
                                     << "M9" << int(TMaquinaLayout::mlSerial);
    QTest::newRow("unknown word") << "whatever"
                                  << "P1" << int(TMaquinaLayout::mlPadraoIoT);
    QTest::newRow("case matters") << "MLMODELO"
                                  << "T1" << int(TMaquinaLayout::mlPadraoIoT);
  }
  void layoutKind() {
    QFETCH(QString, prefixo);
    QFETCH(QString, serial);
    QFETCH(int, kind);
    TMaquina m;
    m.SetPrefixoLayout(prefixo);
    m.SetSerial(serial);
    QCOMPARE(int(m.GetLayout()), kind);
  }

  void statusFromNumber() {
    TMaquina m;
    m.SetStatusFromNumber(1);
    QCOMPARE(m.Status(), TMaquinaStatus::Active);
    m.SetStatusFromNumber(2);
    QCOMPARE(m.Status(), TMaquinaStatus::Active);
    m.SetStatusFromNumber(QStringLiteral("0"));
    QCOMPARE(m.Status(), TMaquinaStatus::Stopped);
    m.SetStatusFromNumber(QStringLiteral("abc"));
    QCOMPARE(m.Status(), TMaquinaStatus::Offline);
    m.SetStatusFromNumber(1);
    m.SetStatusFromNumber(QString());
    QCOMPARE(m.Status(), TMaquinaStatus::Offline);
  }

  void alarmLines() {
    TMaquina m;
    m.AlarmeAdicionar(" spindle ");
    m.AlarmeAdicionar("[VAZIO]");
    QCOMPARE(m.Alarmes(), (QStringList{" spindle ", "[VAZIO]"}));
    m.AlarmeAdicionar("  [vazio]  ");
    QVERIFY(m.Alarmes().isEmpty());
  }

  void clearKeepsModelAndPrefix() {
    TMaquina m;
    m.SetSerial("S1");
    m.SetNome("n");
    m.SetModeloID("M1");
    m.SetPrefixoLayout("mlSerial");
    m.SetTagString("t");
    m.SetMensagem(true);
    m.AlarmeAdicionar("a");
    m.Dados().insert("k", "v");
    m.SetStatus(TMaquinaStatus::Active);
    m.Foto() = QImage(2, 2, QImage::Format_ARGB32);
    m.Clear();
    QVERIFY(m.Serial().isEmpty() && m.Nome().isEmpty() && m.Dados().isEmpty() && m.Foto().isNull());
    QCOMPARE(m.Status(), TMaquinaStatus::Offline);
    QCOMPARE(m.ModeloID(), QStringLiteral("M1"));
    QCOMPARE(m.PrefixoLayout(), QStringLiteral("mlSerial"));
    QCOMPARE(m.TagString(), QStringLiteral("t"));
    QVERIFY(m.Mensagem());
    QCOMPARE(m.Alarmes().size(), 1);
  }

  void loadFromRowWithoutPhotoColumn() {
    TORBMemTable t;
    t.AddField("CHAVE", TORBDataType::AnsiString, 100);
    t.AddField("NOME", TORBDataType::AnsiString, 100);
    t.Open();
    t.Append();
    t.SetValue("CHAVE", QStringLiteral("S9"));
    t.SetValue("NOME", QStringLiteral("Nine"));
    t.Post();
    t.First();
    TMaquina m;
    m.SetModeloNome("kept");
    QImage foto(3, 3, QImage::Format_ARGB32);
    foto.fill(Qt::red);
    m.Foto() = foto;
    m.LoadFromDataSet(&t);
    QCOMPARE(m.Serial(), QStringLiteral("S9"));
    QCOMPARE(m.Nome(), QStringLiteral("Nine"));
    QCOMPARE(m.ModeloNome(), QStringLiteral("kept"));
    QCOMPARE(m.Foto().pixelColor(1, 1), QColor(Qt::red));
    m.LoadFromDataSet(nullptr); // no table: nothing happens
    QCOMPARE(m.Serial(), QStringLiteral("S9"));
  }
};

QTEST_GUILESS_MAIN(TstMaquina)
#include "tst_maquina.moc"
