// The machine record: layout kind, status numbers, alarm lines, clearing and loading a row,
// and the photos machines share.
#include "ORBMemTable.h"
#include "UClasseMaquina.h"

#include <QBuffer>
#include <QTest>

namespace {
QByteArray Png(QColor ACor, QSize ATam = QSize(6, 4)) {
  QImage img(ATam, QImage::Format_ARGB32);
  img.fill(ACor);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}
} // namespace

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
    QVERIFY(m.AlarmeAdicionar(" spindle "));
    QVERIFY(m.AlarmeAdicionar("[VAZIO]"));
    QCOMPARE(m.Alarmes(), (QStringList{" spindle ", "[VAZIO]"}));
    QVERIFY(m.AlarmeAdicionar("  [vazio]  "));
    QVERIFY(m.Alarmes().isEmpty());
  }

  // The broker delivers a retained line again at every subscription: it is held once, and
  // after "[vazio]" the same line counts as new.
  void alarmLineDeliveredAgainIsHeldOnce() {
    TMaquina m;
    QVERIFY(m.AlarmeAdicionar("E-STOP pressed"));
    QVERIFY(m.AlarmeAdicionar("Door open"));
    for (int i = 0; i < 3; ++i) {
      QVERIFY(!m.AlarmeAdicionar("E-STOP pressed"));
      QVERIFY(!m.AlarmeAdicionar("Door open"));
    }
    QCOMPARE(m.Alarmes(), (QStringList{"E-STOP pressed", "Door open"}));
    QVERIFY(m.AlarmeAdicionar("[vazio]"));
    QVERIFY(m.AlarmeAdicionar("Door open"));
    QCOMPARE(m.Alarmes(), QStringList{"Door open"});
  }

  // The alarm history comes every 50 s with the same texts: its list must not grow with it,
  // and its texts (cleared alarms among them) never join the live lines.
  void alarmHistoryAppendsOnlyNewTexts() {
    TMaquina m;
    m.AlarmeAdicionar("Door open");
    const QStringList historico{"Spindle overload", "Door open", "Low oil", "Spindle overload", "  ",
                                " [vazio] ",        "low oil"};
    for (int i = 0; i < 3; ++i)
      m.AlarmesHistoricoAdicionar(historico);
    QCOMPARE(m.AlarmesHistorico(), (QStringList{"Spindle overload", "Door open", "Low oil", "low oil"}));
    QCOMPARE(m.Alarmes(), QStringList{"Door open"});
    m.AlarmeAdicionar("[vazio]"); // the live lines empty; the history stays
    QVERIFY(m.Alarmes().isEmpty());
    QCOMPARE(m.AlarmesHistorico().size(), 4);
  }

  void alarmListKeepsTheNewest_data() {
    QTest::addColumn<bool>("historico");
    QTest::newRow("alarm queue") << false;
    QTest::newRow("alarm history") << true;
  }
  void alarmListKeepsTheNewest() {
    QFETCH(bool, historico);
    TMaquina m;
    QStringList textos;
    for (int i = 0; i < 1200; ++i)
      textos << QStringLiteral("alarm %1").arg(i);
    if (historico) {
      m.AlarmesHistoricoAdicionar(textos.mid(0, 700));
      m.AlarmesHistoricoAdicionar(textos.mid(600));
    } else {
      for (const QString &t : textos)
        m.AlarmeAdicionar(t);
    }
    const QStringList &lista = historico ? m.AlarmesHistorico() : m.Alarmes();
    QCOMPARE(lista.size(), TMaquina::MaxAlarmes);
    QCOMPARE(lista, textos.mid(1200 - TMaquina::MaxAlarmes));
    QVERIFY((historico ? m.Alarmes() : m.AlarmesHistorico()).isEmpty());
  }

  // New keys stop at the bound; the keys held keep taking values, and a cleared record
  // takes new keys again.
  void valueKeysBounded() {
    TMaquina m;
    for (qsizetype i = 0; i < TMaquina::MaxDados; ++i)
      QVERIFY(m.DadoGravar(QStringLiteral("K%1").arg(i), QStringLiteral("v")));
    QVERIFY(!m.DadoGravar(QStringLiteral("NEW"), QStringLiteral("1")));
    QVERIFY(!m.DadoGravar(QString(), QString()));
    QCOMPARE(m.Dados().size(), TMaquina::MaxDados);
    QVERIFY(!m.Dados().contains(QStringLiteral("NEW")));
    QVERIFY(m.DadoGravar(QStringLiteral("K7"), QStringLiteral("42")));
    QCOMPARE(m.Dados().value(QStringLiteral("K7")), QStringLiteral("42"));
    QCOMPARE(m.Dados().size(), TMaquina::MaxDados);
    m.Clear();
    QVERIFY(m.DadoGravar(QStringLiteral("NEW"), QStringLiteral("1")));
    QCOMPARE(m.Dados().size(), 1);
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
    m.SetFoto(QImage(2, 2, QImage::Format_ARGB32));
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
    m.SetFoto(foto);
    m.LoadFromDataSet(&t);
    QCOMPARE(m.Serial(), QStringLiteral("S9"));
    QCOMPARE(m.Nome(), QStringLiteral("Nine"));
    QCOMPARE(m.ModeloNome(), QStringLiteral("kept"));
    QCOMPARE(m.Foto().pixelColor(1, 1), QColor(Qt::red));
    m.LoadFromDataSet(nullptr); // no table: nothing happens
    QCOMPARE(m.Serial(), QStringLiteral("S9"));
  }

  // Which bytes make a photo, by the check asked for: a picture whose header reads but whose
  // body is cut passes the header check (it is then an empty picture when shown) and fails
  // the full one.
  void photoFromBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cabecalho");
    QTest::addColumn<bool>("completa");
    QTest::addColumn<QColor>("pixel"); // invalid: the picture does not decode
    const QByteArray png = Png(Qt::blue);
    QTest::newRow("png") << png << true << true << QColor(Qt::blue);
    QTest::newRow("cut png") << png.left(png.size() / 2) << true << false << QColor();
    QTest::newRow("not a picture") << QByteArray("not a picture") << false << false << QColor();
    QTest::newRow("empty") << QByteArray() << false << false << QColor();
  }
  void photoFromBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cabecalho);
    QFETCH(bool, completa);
    QFETCH(QColor, pixel);
    const TORBFoto::TPtr c = TORBFoto::DeBytes(bytes, TORBFoto::TVerificacao::Cabecalho);
    QCOMPARE(bool(c), cabecalho);
    QCOMPARE(bool(TORBFoto::DeBytes(bytes, TORBFoto::TVerificacao::Completa)), completa);
    if (!c)
      return;
    QCOMPARE(c->Bytes(), bytes); // stored as read
    QCOMPARE(c->Decodificar().isNull(), !pixel.isValid());
    QCOMPARE(c->Imagem().isNull(), !pixel.isValid());
    if (pixel.isValid())
      QCOMPARE(c->Imagem().pixelColor(2, 2), pixel);
  }

  // The same picture is held once, however many machines carry it, and goes when the last
  // one lets it go.
  void samePictureHeldOnce() {
    const QByteArray vermelha = Png(Qt::red), verde = Png(Qt::green);
    const int antes = TORBFoto::Vivas();
    std::vector<TMaquina> maquinas(50);
    for (size_t i = 0; i < maquinas.size(); ++i) { // separate copies of the bytes, as a file gives
      const QByteArray &b = i % 10 ? vermelha : verde;
      maquinas[i].SetFoto(
          TORBFoto::DeBytes(QByteArray(b.constData(), b.size()), TORBFoto::TVerificacao::Cabecalho));
    }
    QCOMPARE(TORBFoto::Vivas(), antes + 2);
    QCOMPARE(maquinas[1].FotoDados(), maquinas[49].FotoDados());
    QVERIFY(maquinas[0].FotoDados() != maquinas[1].FotoDados());
    QCOMPARE(maquinas[3].Foto().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(&maquinas[3].Foto(), &maquinas[4].Foto()); // decoded once for all
    // Copies of one picture made in code are one photo too, stored as PNG.
    QImage azul(3, 3, QImage::Format_ARGB32);
    azul.fill(Qt::blue);
    TMaquina a, b;
    a.SetFoto(azul);
    b.SetFoto(QImage(azul));
    QCOMPARE(a.FotoDados(), b.FotoDados());
    QCOMPARE(QImage::fromData(a.FotoDados()->Bytes()).pixelColor(1, 1), QColor(Qt::blue));
    const qint64 chave = maquinas[1].FotoDados()->Chave();
    for (TMaquina &m : maquinas)
      m.Clear();
    QVERIFY(!maquinas[1].FotoDados());
    QVERIFY(maquinas[1].Foto().isNull());
    a.Clear();
    b.Clear();
    QCOMPARE(TORBFoto::Vivas(), antes);
    QVERIFY(TORBFoto::DeBytes(vermelha, TORBFoto::TVerificacao::Cabecalho)->Chave() != chave);
  }
};

QTEST_GUILESS_MAIN(TstMaquina)
#include "tst_maquina.moc"
