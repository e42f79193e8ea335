// The machine registry and its local file: first start, round trip, deleting everything,
// corrupt files, over-long texts and the atomic replacement of the file.
#include "ORBBase64.h"
#include "ORBErrors.h"
#include "ORBFakeScreens.h"
#include "ORBMemTable.h"
#include "UDM.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TstRegistry : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  int FN = 0;
  QString NovoArquivo() { return FDir.filePath(QStringLiteral("sub%1/mtbMaquinas.xml").arg(++FN)); }
  static std::unique_ptr<TDataModulePrincipal> Abrir(const QString &AArquivo) {
    auto dm = std::make_unique<TDataModulePrincipal>(nullptr, AArquivo);
    dm->TimerConexao->stop();
    return dm;
  }
  static TMaquina *Nova(const QString &ASerial, const QString &ANome = {}) {
    auto *m = new TMaquina;
    m->SetSerial(ASerial);
    m->SetNome(ANome);
    return m;
  }
  // Writes a hand-made table as the machine file.
  static bool Gravar(const QString &AArquivo, const TORBMemTable &ATabela) {
    QDir().mkpath(QFileInfo(AArquivo).absolutePath());
    QFile f(AArquivo);
    return f.open(QIODevice::WriteOnly) && f.write(ATabela.SaveToBinary()) > 0;
  }
  static QByteArray Ler(const QString &AArquivo) {
    QFile f(AArquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  static bool Escrever(const QString &AArquivo, const QByteArray &ABytes) {
    QFile f(AArquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(ABytes) == ABytes.size();
  }
  // The retained photo the cloud sends for a machine right after connecting, as Base64 PNG.
  static QByteArray FotoMensagem(QRgb ACor) {
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(ACor);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return TORBBase64::Encode(png).toUtf8();
  }
  // The copies kept beside AArquivo because it could not be read.
  static QStringList Guardados(const QString &AArquivo) {
    const QFileInfo fi(AArquivo);
    QStringList r;
    for (const QString &n :
         fi.dir().entryList({fi.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files))
      r << fi.dir().filePath(n);
    return r;
  }
  static int MaquinasNoArquivo(const QByteArray &ABytes) {
    TORBMemTable t;
    t.LoadFromBinary(ABytes);
    return t.RecordCount();
  }

private slots:
  void firstStart() {
    const QString arq = NovoArquivo();
    auto dm = Abrir(arq);
    QVERIFY(dm->Fprimeiravez);
    QCOMPARE(int(dm->Maquinas().size()), 1);
    TMaquina *m = dm->Maquinas().front().get();
    QCOMPARE(m->Serial(), QStringLiteral("TC9MYVUY"));
    QCOMPARE(m->Nome(), QStringLiteral("MAZAK_blocoA"));
    QCOMPARE(m->ModeloNome(), QStringLiteral("Padrão"));
    QVERIFY(!m->Foto().isNull());
    QVERIFY(!QFile::exists(arq)); // nothing is written until the user adds a machine
    QVERIFY(dm->MaquinasTag() != 0);
    dm->MaquinaAdicionar(Nova("S1", "Lathe"));
    dm.reset();
    auto again = Abrir(arq);
    QVERIFY(!again->Fprimeiravez);
    QCOMPARE(int(again->Maquinas().size()), 2);
    QCOMPARE(again->Maquinas()[0]->Serial(), QStringLiteral("TC9MYVUY"));
    QCOMPARE(again->Maquinas()[1]->Serial(), QStringLiteral("S1"));
  }

  void roundTripKeepsStoredFieldsOnly() {
    const QString arq = NovoArquivo();
    {
      auto dm = Abrir(arq);
      TMaquina *m = Nova("P100", "Fresadora ção €");
      m->SetModeloNome("VF-2");
      m->SetModeloID("M77");
      m->SetInfoVersao("12");
      m->SetEstrutura(QString::fromUtf8("Peça;PPH;PPH;5;|Dados;C1;C1;5;"));
      m->SetPrefixoLayout("mlModelo");
      m->SetStatus(TMaquinaStatus::Active);
      QImage foto(5, 4, QImage::Format_ARGB32);
      foto.fill(QColor(10, 20, 30));
      m->SetFoto(foto);
      dm->MaquinaAdicionar(m);
      TMaquina *semFoto = Nova("S2");
      semFoto->SetFoto(QImage());
      dm->MaquinaAdicionar(semFoto);
    }
    auto dm = Abrir(arq);
    TMaquina *m = dm->FindMachineBySerial("P100");
    QVERIFY(m);
    QCOMPARE(m->Nome(), QString::fromUtf8("Fresadora ção €"));
    QCOMPARE(m->ModeloNome(), QStringLiteral("VF-2"));
    QCOMPARE(m->ModeloID(), QStringLiteral("M77"));
    QCOMPARE(m->InfoVersao(), QStringLiteral("12"));
    QCOMPARE(m->Estrutura(), QString::fromUtf8("Peça;PPH;PPH;5;|Dados;C1;C1;5;"));
    QCOMPARE(m->Foto().size(), QSize(5, 4));
    QCOMPARE(m->Foto().pixelColor(2, 2), QColor(10, 20, 30));
    // Live-only fields are not stored.
    QVERIFY(m->PrefixoLayout().isEmpty());
    QCOMPARE(m->GetLayout(), TMaquinaLayout::mlSerial);
    QCOMPARE(m->Status(), TMaquinaStatus::Offline);
    // An empty photo is stored as null and comes back as the default picture.
    TMaquina *s2 = dm->FindMachineBySerial("S2");
    QVERIFY(!s2->Foto().isNull());
    QCOMPARE(s2->Foto(), dm->Maquinas()[0]->Foto());
    // The file is our binary table storage with the documented columns.
    TORBMemTable t;
    t.LoadFromBinary(Ler(arq));
    const char *cols[] = {"CHAVE", "MODELO", "MODELO_ID", "NOME", "FOTO", "FOTO_VERSAO", "LAYOUT"};
    QCOMPARE(t.FieldCount(), 7);
    for (int i = 0; i < 7; ++i)
      QCOMPARE(t.Field(i).Name, QString::fromLatin1(cols[i]));
    QCOMPARE(t.Field(0).DataType, TORBDataType::AnsiString);
    QCOMPARE(t.Field(0).Size, 100);
    QCOMPARE(t.Field(4).DataType, TORBDataType::Blob);
    QCOMPARE(t.Field(6).DataType, TORBDataType::Memo);
    QCOMPARE(t.RecordCount(), 3);
  }

  // A machine file written by the original program (the platform's shape: UpdatesRegistry,
  // source and origin properties) loads with all its machines, photos and layouts, and is
  // not set aside as unreadable.
  void platformMachineFileLoadsWhole() {
    const QString arq = NovoArquivo();
    QDir().mkpath(QFileInfo(arq).absolutePath());
    QFile fixture(QStringLiteral(ORB_SOURCE_DIR "/tests/fixtures/tables/platform_machines.adbs"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    QVERIFY(Escrever(arq, bytes));
    auto dm = Abrir(arq);
    QVERIFY(!dm->Fprimeiravez);
    QCOMPARE(int(dm->Maquinas().size()), 5);
    const char *serials[] = {"M1000001", "S2000002", "T3000003", "TC9MYVUY", "S5000005"};
    for (int i = 0; i < 5; ++i)
      QCOMPARE(dm->Maquinas()[i]->Serial(), QString::fromLatin1(serials[i]));
    TMaquina *m = dm->FindMachineBySerial("M1000001");
    QCOMPARE(m->Nome(), QStringLiteral("Torno CNC 1"));
    QCOMPARE(m->InfoVersao(), QStringLiteral("3"));
    QCOMPARE(m->Estrutura(), QString::fromUtf8("Peça;PPH;PPH;5;"));
    QCOMPARE(m->Foto().size(), QSize(3, 2));
    QCOMPARE(m->Foto().pixelColor(1, 1), QColor(200, 30, 30));
    TMaquina *t = dm->FindMachineBySerial("T3000003");
    QCOMPARE(t->ModeloNome(), QStringLiteral("VF-2"));
    QCOMPARE(t->ModeloID(), QStringLiteral("M77"));
    QCOMPARE(t->Foto().pixelColor(0, 0), QColor(30, 200, 30));
    QCOMPARE(dm->FindMachineBySerial("S2000002")->Nome(), QString::fromUtf8("Fresadora ção"));
    QCOMPARE(dm->FindMachineBySerial("S5000005")->Nome(), QString::fromUtf8("Retífica €"));
    QVERIFY(Guardados(arq).isEmpty());  // read whole: nothing kept aside
    QCOMPARE(Ler(arq), bytes);         // and untouched until the next save
  }

  void deletingEverythingThenRestart() {
    const QString arq = NovoArquivo();
    {
      auto dm = Abrir(arq);
      dm->MaquinaAdicionar(Nova("S1"));
      while (!dm->Maquinas().empty())
        dm->MaquinaDeletar(dm->Maquinas().front().get());
      QVERIFY(QFile::exists(arq));
    }
    auto dm = Abrir(arq);
    QVERIFY(!dm->Fprimeiravez);
    QCOMPARE(int(dm->Maquinas().size()), 1);
    QCOMPARE(dm->Maquinas().front()->Serial(), QStringLiteral("TC9MYVUY"));
  }

  void tooLongTextFailsBeforeWriting() {
    const QString arq = NovoArquivo();
    auto dm = Abrir(arq);
    dm->MaquinaAdicionar(Nova("S1"));
    const QByteArray antes = Ler(arq);
    // (A serial that long is refused before it is listed: it cannot be a topic level.)
    QVERIFY_THROWS_EXCEPTION(EORBError, dm->MaquinaAdicionar(Nova("S2", QString(101, 'X'))));
    QCOMPARE(Ler(arq), antes);
    // The machine stays for this run, and the tag moved so that screens redraw.
    QVERIFY(dm->FindMachineBySerial("S2"));
    QVERIFY(QDir(QFileInfo(arq).absolutePath()).entryList(QDir::Files).size() == 1); // no temporary left
    QVERIFY(dm->FindMachineBySerial(QString(100, 'Y')) == nullptr);
    dm->MaquinaDeletar(dm->FindMachineBySerial("S2"));
    dm->MaquinaAdicionar(Nova(QString(100, 'Y'))); // exactly the column size fits
    QVERIFY(Ler(arq) != antes);
  }

  void corruptFileKeepsWhatWasRead_data() {
    QTest::addColumn<int>("corte"); // bytes kept of a good file; -1 = garbage
    QTest::newRow("garbage") << -1;
    QTest::newRow("empty file") << 0;
    QTest::newRow("header only") << 12;
    QTest::newRow("half") << -2;
  }
  void corruptFileKeepsWhatWasRead() {
    QFETCH(int, corte);
    const QString arq = NovoArquivo();
    {
      auto dm = Abrir(arq);
      for (int i = 0; i < 5; ++i)
        dm->MaquinaAdicionar(Nova(QStringLiteral("S%1").arg(i)));
    }
    QByteArray bom = Ler(arq);
    QByteArray ruim = corte == -1   ? QByteArray("this is not a table at all \x01\x02\x03")
                      : corte == -2 ? bom.left(bom.size() / 2)
                                    : bom.left(corte);
    {
      QFile f(arq);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(ruim);
    }
    auto dm = Abrir(arq);
    QVERIFY(!dm->Fprimeiravez);
    QVERIFY(!dm->Maquinas().empty()); // what was read, or the default machine
    for (const auto &m : dm->Maquinas())
      QVERIFY(!m->Serial().isEmpty());
    QCOMPARE(Ler(arq), ruim); // untouched until the next save
  }

  // A file the program cannot read (damaged, cut short, written by a newer version) is
  // copied aside before the first save can replace it with the default machine.
  void unreadableFileIsKeptBeforeItIsOverwritten_data() {
    QTest::addColumn<QString>("dano");
    QTest::newRow("newer stream version") << QStringLiteral("version");
    QTest::newRow("cut short") << QStringLiteral("cut");
    QTest::newRow("intact: nothing kept") << QString();
  }
  void unreadableFileIsKeptBeforeItIsOverwritten() {
    QFETCH(QString, dano);
    const QString arq = NovoArquivo();
    {
      auto dm = Abrir(arq);
      for (int i = 1; i <= 20; ++i)
        dm->MaquinaAdicionar(Nova(QStringLiteral("S%1").arg(i)));
    }
    QByteArray bytes = Ler(arq);
    QCOMPARE(MaquinasNoArquivo(bytes), 21);
    if (dano == QLatin1String("version"))
      bytes[4] = char(bytes[4] + 1);
    else if (dano == QLatin1String("cut"))
      bytes.truncate(bytes.size() * 3 / 5);
    QVERIFY(Escrever(arq, bytes));

    auto dm = Abrir(arq);
    dm->MQTTClientPublishReceived(nullptr, 0, FotoMensagem(0xFF102030), QStringLiteral("/IoT/TC9MYVUY/FOTO"));
    QTRY_VERIFY(!dm->TimerSalvar->isActive());
    QTest::qWait(50);
    const QStringList guardados = Guardados(arq);
    if (!dano.isEmpty())
      QCOMPARE(MaquinasNoArquivo(Ler(arq)), 1); // the first save wrote what was read: the default machine
    if (dano.isEmpty()) {
      QVERIFY(guardados.isEmpty());
      QCOMPARE(MaquinasNoArquivo(Ler(arq)), 21);
      return;
    }
    QCOMPARE(guardados.size(), 1);
    QCOMPARE(Ler(guardados.first()), bytes); // byte for byte what the user had
    QVERIFY(dm->Log().join('\n').contains(QFileInfo(guardados.first()).fileName()));
    if (dano == QLatin1String("version")) {
      QByteArray restaurado = bytes;
      restaurado[4] = char(restaurado[4] - 1);
      QCOMPARE(MaquinasNoArquivo(restaurado), 21); // the 21 machines are all there
    }
    // A second start reads the new file: nothing more to keep.
    dm.reset();
    Abrir(arq);
    QCOMPARE(Guardados(arq).size(), 1);
  }

  // A gathered save that fails (the folder cannot take the file) is tried again at the next
  // tick, or when the data module goes away: the change is not dropped.
  void failedGatheredSaveIsRetried_data() {
    QTest::addColumn<bool>("saida");
    QTest::newRow("at a later tick") << false;
    QTest::newRow("at exit") << true;
  }
  void failedGatheredSaveIsRetried() {
    QFETCH(bool, saida);
    const QString arq = NovoArquivo();
    auto dm = Abrir(arq);
    dm->MaquinaAdicionar(Nova("P1"));
    QVERIFY(QFile::remove(arq));
    QVERIFY(QDir().mkdir(arq)); // a folder where the file should be: every write fails
    dm->MQTTClientPublishReceived(nullptr, 0, "G;K;T;5;", QStringLiteral("/IoT/P1/LAYOUT"));
    QTest::qWait(700); // the gathered save ran and failed
    QVERIFY(!QFileInfo(arq).isFile());
    QVERIFY(QDir().rmdir(arq));
    if (saida)
      dm.reset();
    else
      QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(arq).isFile(), 5000);
    QVERIFY(QFileInfo(arq).isFile());
    QCOMPARE(Abrir(arq)->FindMachineBySerial("P1")->Estrutura(), QStringLiteral("G;K;T;5;"));
    if (dm)
      QVERIFY(dm->Log().join('\n').contains(QStringLiteral("Cannot write")));
  }

  // A delete that cannot be written would silently come back at the next start: the user
  // is told, as when adding fails.
  void failedDeleteIsReported() {
    const QString arq = NovoArquivo();
    auto dm = Abrir(arq);
    TFakeScreenHost host;
    dm->SetScreenHost(&host);
    dm->MaquinaAdicionar(Nova("D1"));
    dm->MaquinaDeletar(dm->FindMachineBySerial("D1"));
    QVERIFY(host.Avisos.isEmpty());
    dm->MaquinaAdicionar(Nova("D2"));
    QVERIFY(QFile::remove(arq));
    QVERIFY(QDir().mkdir(arq));
    const int tag = dm->MaquinasTag();
    dm->MaquinaDeletar(dm->FindMachineBySerial("D2"));
    QCOMPARE(host.Avisos.size(), 1);
    QVERIFY2(host.Avisos.first().contains(QStringLiteral("D2")), qPrintable(host.Avisos.first()));
    QVERIFY(dm->MaquinasTag() != tag);
    QVERIFY(!dm->FindMachineBySerial("D2")); // gone for this run, as the user asked
  }

  void unreadablePhotoKeepsTheRow() {
    const QString arq = NovoArquivo();
    TORBMemTable t;
    t.AddField("CHAVE", TORBDataType::AnsiString, 100);
    t.AddField("NOME", TORBDataType::AnsiString, 100);
    t.AddField("FOTO", TORBDataType::Blob);
    t.Open();
    for (const char *s : {"A1", "A2", "A3"}) {
      t.Append();
      t.SetValue("CHAVE", QString::fromLatin1(s));
      t.SetValue("NOME", QStringLiteral("n"));
      if (QByteArray(s) == "A2")
        t.SetValue("FOTO", QByteArray("not a picture"));
      t.Post();
    }
    QVERIFY(Gravar(arq, t));
    auto dm = Abrir(arq);
    QCOMPARE(int(dm->Maquinas().size()), 3);
    QVERIFY(!dm->FindMachineBySerial("A2")->Foto().isNull());
    QCOMPARE(dm->FindMachineBySerial("A3")->Nome(), QStringLiteral("n"));
  }

  // Rows carrying the same picture share one photo after loading, and a save writes the
  // bytes it read (no re-encoding), so the shared picture stays shared at the next start.
  void samePhotoSharedAcrossRowsAndRestarts() {
    const QString arq = NovoArquivo();
    QImage img(7, 5, QImage::Format_ARGB32);
    img.fill(QColor(200, 10, 10));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    png.append("\0\0", 2); // trailing bytes a re-encoding would drop: the save keeps them
    TORBMemTable t;
    t.AddField("CHAVE", TORBDataType::AnsiString, 100);
    t.AddField("FOTO", TORBDataType::Blob);
    t.Open();
    for (int i = 0; i < 20; ++i) {
      t.Append();
      t.SetValue("CHAVE", QStringLiteral("T%1").arg(i));
      t.SetValue("FOTO", png);
      t.Post();
    }
    QVERIFY(Gravar(arq, t));
    for (int volta = 0; volta < 2; ++volta) {
      auto dm = Abrir(arq);
      QCOMPARE(int(dm->Maquinas().size()), 20);
      for (const auto &m : dm->Maquinas())
        QCOMPARE(m->FotoDados(), dm->Maquinas().front()->FotoDados());
      QCOMPARE(dm->Maquinas().back()->Foto().pixelColor(3, 3), QColor(200, 10, 10));
      dm->MaquinaListaSalvar();
      TORBMemTable salvo;
      salvo.LoadFromBinary(Ler(arq));
      for (bool ok = salvo.First(); ok && !salvo.Eof(); ok = salvo.Next())
        QCOMPARE(salvo.Value("FOTO").toByteArray(), png);
    }
  }

  // Messages that change the file (photos, layouts, models) are gathered into one save, and
  // a change still pending when the data module goes away is written then.
  void burstOfChangesIsSavedOnceAndNeverLost() {
    const QString arq = NovoArquivo();
    auto dm = Abrir(arq);
    for (int i = 0; i < 50; ++i)
      dm->MaquinaAdicionar(Nova(QStringLiteral("P%1").arg(i)));
    const QDateTime antes = QFileInfo(arq).lastModified();
    QTest::qWait(20);
    for (int i = 0; i < 50; ++i)
      dm->MQTTClientPublishReceived(nullptr, 0, "G;K;T;5;", QStringLiteral("/IoT/P%1/LAYOUT").arg(i));
    QCOMPARE(QFileInfo(arq).lastModified(), antes); // not once per message
    QVERIFY(dm->TimerSalvar->isActive());
    QTRY_VERIFY(!dm->TimerSalvar->isActive());
    QVERIFY(QFileInfo(arq).lastModified() > antes);
    dm->MQTTClientPublishReceived(nullptr, 0, "X;Y;Z;6;", QStringLiteral("/IoT/P7/LAYOUT"));
    dm.reset(); // before the delay ran out
    auto again = Abrir(arq);
    QCOMPARE(again->FindMachineBySerial("P3")->Estrutura(), QStringLiteral("G;K;T;5;"));
    QCOMPARE(again->FindMachineBySerial("P7")->Estrutura(), QStringLiteral("X;Y;Z;6;"));
  }

  // A row the file's own columns could not hold (a foreign or damaged file) is skipped, so
  // that the list can still be saved.
  void rowTooLongForItsColumnIsSkipped() {
    const QString arq = NovoArquivo();
    TORBMemTable t;
    t.AddField("CHAVE", TORBDataType::AnsiString, 300);
    t.AddField("NOME", TORBDataType::AnsiString, 300);
    t.Open();
    for (const QString &s : {QStringLiteral("A1"), QString(150, QLatin1Char('B')), QStringLiteral("A3")}) {
      t.Append();
      t.SetValue("CHAVE", s);
      t.SetValue("NOME", QStringLiteral("n"));
      t.Post();
    }
    QVERIFY(Gravar(arq, t));
    auto dm = Abrir(arq);
    QCOMPARE(int(dm->Maquinas().size()), 2);
    QVERIFY(dm->FindMachineBySerial("A3"));
    dm->MaquinaAdicionar(Nova("A4")); // saving works again
    QCOMPARE(int(Abrir(arq)->Maquinas().size()), 3);
  }

  // A serial is a level of the machine's topics and a field of the token lines: a row whose
  // serial cannot be one is skipped with a log line and the file kept aside (the next save
  // leaves it out); the rows around it load.
  void serialNotATopicLevelIsSkipped_data() {
    QTest::addColumn<QString>("serial");
    QTest::newRow("+") << "+";
    QTest::newRow("#") << "#";
    QTest::newRow("add screen's") << "AB/+#1";
    QTest::newRow("field separator") << "A|B";
    QTest::newRow("control") << "C\x01";
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
  }
  void serialNotATopicLevelIsSkipped() {
    QFETCH(QString, serial);
    const QString arq = NovoArquivo();
    TORBMemTable t;
    t.AddField("CHAVE", TORBDataType::AnsiString, 100);
    t.AddField("MODELO_ID", TORBDataType::AnsiString, 100);
    t.Open();
    for (const QString &s : {QStringLiteral("A1"), serial, QStringLiteral("A3")}) {
      t.Append();
      t.SetValue("CHAVE", s);
      t.Post();
    }
    QVERIFY(Gravar(arq, t));
    auto dm = Abrir(arq);
    QStringList seriais;
    for (const auto &m : dm->Maquinas())
      seriais << m->Serial();
    QCOMPARE(seriais, (QStringList{"A1", "A3"}));
    QVERIFY2(dm->Log().join('\n').contains(QStringLiteral("row skipped")), qPrintable(dm->Log().join('\n')));
    QCOMPARE(Guardados(arq).size(), 1);
  }

  // A model id is a level of the model's layout and photo topics: a bad one from the file is
  // dropped, the machine kept.
  void modelIdNotATopicLevelIsDropped() {
    const QString arq = NovoArquivo();
    TORBMemTable t;
    t.AddField("CHAVE", TORBDataType::AnsiString, 100);
    t.AddField("MODELO_ID", TORBDataType::AnsiString, 100);
    t.Open();
    for (const auto &[s, id] : {std::pair{"T1", "+"}, std::pair{"T2", "M7"}, std::pair{"T3", "M/#"}}) {
      t.Append();
      t.SetValue("CHAVE", QString::fromLatin1(s));
      t.SetValue("MODELO_ID", QString::fromLatin1(id));
      t.Post();
    }
    QVERIFY(Gravar(arq, t));
    auto dm = Abrir(arq);
    QCOMPARE(int(dm->Maquinas().size()), 3);
    QVERIFY(dm->FindMachineBySerial("T1")->ModeloID().isEmpty());
    QCOMPARE(dm->FindMachineBySerial("T2")->ModeloID(), QStringLiteral("M7"));
    QVERIFY(dm->FindMachineBySerial("T3")->ModeloID().isEmpty());
    QCOMPARE(int(dm->Log().filter(QStringLiteral("model id")).size()), 2);
  }

  // The registry refuses such a serial from any caller, and the record goes with it.
  void addRefusesSerialNotATopicLevel() {
    auto dm = Abrir(NovoArquivo());
    const size_t antes = dm->Maquinas().size();
    for (const char *s : {"+", "#", "AB/+#1", "A|B", ""})
      QVERIFY_THROWS_EXCEPTION(EORBError, dm->MaquinaAdicionar(Nova(QString::fromLatin1(s))));
    QCOMPARE(dm->Maquinas().size(), antes);
    QVERIFY(!QFileInfo::exists(dm->MaquinasArquivo())); // nothing was saved either
  }

  void lookups() {
    auto dm = Abrir(NovoArquivo());
    dm->MaquinaAdicionar(Nova("AB1"));
    dm->MaquinaAdicionar(Nova("AB2"));
    dm->MaquinaAdicionar(Nova("XB1"));
    dm->FindMachineBySerial("AB2")->SetModeloID("M7");
    dm->FindMachineBySerial("XB1")->SetModeloID("M7");
    QVERIFY(dm->FindMachineBySerial("AB1"));
    QVERIFY(!dm->FindMachineBySerial("ab1"));
    QCOMPARE(dm->FindMachineBySerialPrefix("AB").size(), 2);
    QCOMPARE(dm->FindMachineBySerialPrefix("").size(), 4);
    const auto porModelo = dm->FindMachineByModel("M7");
    QCOMPARE(porModelo.size(), 2);
    QCOMPARE(porModelo[0]->Serial(), QStringLiteral("AB2"));
    // Duplicates (the registry itself does not refuse them): the first one is found.
    TMaquina *dup = Nova("AB1", "second");
    dm->MaquinaAdicionar(dup);
    QVERIFY(dm->FindMachineBySerial("AB1") != dup);
    dm->MaquinaDeletar(dm->FindMachineBySerial("AB1"));
    QCOMPARE(dm->FindMachineBySerial("AB1"), dup);
  }
};

QTEST_MAIN(TstRegistry)
#include "tst_registry.moc"
