// The inbound dispatch, called directly (no broker): every branch with the documented
// examples, the screens reached through recording fakes, and bad input that must change
// nothing.
#include "ORBErrors.h"
#include "ORBFakeScreens.h"
#include "ORBServerMethodLib.h"
#include "ORBTopicos.h"
#include "ORBMemTable.h"
#include "UDM.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds an ASize by ASize image filled with one colour, saves it as PNG into memory and returns
// it as base64 text. Tests send this form on FOTO topics and then read pixel (0,0) back to see
// which picture the machine holds.
QByteArray PngBase64(QColor AColor, int ASize = 8) {
  QImage img(ASize, ASize, QImage::Format_ARGB32);
  img.fill(AColor);
  QByteArray bytes;
  // The buffer writes into bytes, and it must be opened for writing before save() can put the PNG
  // there.
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return bytes.toBase64();
}

// The header's photo as the cloud puts it on a machine's data: a parameter document whose
// FOTO parameter holds the picture file.
QByteArray FotoDoCabecalho(const QByteArray &AArquivo) {
  TJSonIni ini;
  TORBMemoryStream s;
  s.Data = AArquivo;
  ini.AddParam(QStringLiteral("FOTO"), s);
  // The "FOTO|" prefix makes the payload a DADOS line whose key is FOTO and whose value is the
  // JSON document. The "another key" case strips these five characters with mid(5) to put the same
  // document under another key.
  return "FOTO|" + ini.ToCleanJsonString().toUtf8();
}
} // namespace

// Each test gets a module holding five machines (S1, AB1, AB2, XY1, T77) and a recording screen
// host. Messages are fed straight into the publish handler, so every effect can be checked right
// after the call that caused it.
class TstDispatch : public QObject {
  Q_OBJECT
  QTemporaryDir FDir;
  // Rebuilt in init and released in cleanup, so no test sees another test's machines, log or
  // timers.
  std::unique_ptr<TDataModulePrincipal> DM;
  // A recording fake: tests set Atual to choose which screen is current, then compare the Calls
  // lists it collects.
  TFakeScreenHost Host;
  QString FArquivo; // the machine file of the current case

  // Creates the machine with its serial and hands it to the module. The pointer is returned so a
  // test can set more on it, as modelLayoutWithEmptyItemsToldOnce does with T78.
  TMaquina *Add(const QString &ASerial) {
    auto *m = new TMaquina;
    m->SetSerial(ASerial);
    DM->MaquinaAdicionar(m);
    return m;
  }
  // Calls the client's publish-received handler directly with a null client. Dispatch therefore
  // runs synchronously, and the next line can check its result.
  void Send(const QString &ATopic, const QByteArray &APayload) {
    DM->MQTTClientPublishReceived(nullptr, 0, APayload, ATopic);
  }
  // The installation's device topic. Lines on it read "<kind>|<serial>|<value>", as the
  // device-stream tests send them.
  QString Dev() const { return QStringLiteral("/IoT/") + DM->Fdevice_id; }

private slots:
  // Each test starts here with a new data module on a new file, so nothing carries over between
  // tests. The old module is released first. The connection timer is stopped because these tests
  // call the handlers directly, with no broker.
  void init() {
    DM.reset();
    // qrand_ counts up, so each test gets its own file name (m1.xml, m2.xml, ...) and starts from
    // a file no earlier test wrote.
    FArquivo = FDir.filePath(QStringLiteral("m%1.xml").arg(qrand_()));
    DM = std::make_unique<TDataModulePrincipal>(nullptr, FArquivo);
    DM->TimerConexao->stop();
    DM->SetScreenHost(&Host);
    // Assigning a fresh host keeps its address, so the module's pointer set just above still
    // reaches Host while the recorded calls and screen choice are cleared.
    Host = TFakeScreenHost();
    // AB1 and AB2 share the prefix AB used by the PREFIXO tests, and XY1 stays outside it. S1 is
    // of the standard sensor kind and T77 of a model's kind.
    Add("S1");
    Add("AB1");
    Add("AB2");
    Add("XY1");
    Add("T77");
  }
  // Releases the module after each test, so the next init starts with none alive.
  void cleanup() { DM.reset(); }

  // Only the word "normal", in any case, or a blank text clears the alarm; every other text raises
  // it.
  void deviceStreamAlarm_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("alarme");
    QTest::newRow("alarm text") << "Spindle overload" << true;
    QTest::newRow("normal upper") << "NORMAL" << false;
    QTest::newRow("normal lower") << "normal" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
  }
  void deviceStreamAlarm() {
    QFETCH(QString, texto);
    QFETCH(bool, alarme);
    TMaquina *m = DM->FindMachineBySerial("S1");
    // The opposite of the expected state is set first, so the check proves the ALARME line changed
    // it.
    m->SetMensagem(!alarme);
    Host.Atual = TFakeScreenHost::List;
    Send(Dev(), ("ALARME|S1|" + texto).toUtf8());
    QCOMPARE(m->Mensagem(), alarme);
    // An ALARME line does not touch status; the machine keeps the Offline it starts with, as
    // deviceStreamUnknownOrShort also shows.
    QCOMPARE(m->Status(), TMaquinaStatus::Offline);
    // The text is also stored as a value under the device id key, trimmed.
    QCOMPARE(m->Dados().value(DM->Fdevice_id), texto.trimmed());
    QCOMPARE(Host.Lista.Calls, QStringList{"Info:S1"});
    // The text is kept while the machine is in alarm, and goes with it.
    QCOMPARE(m->AlarmeTexto(), alarme ? texto.trimmed() : QString());
    // A STATUS line leaves the alarm text as it was; only a clearing ALARME line removes it.
    Send(Dev(), "STATUS|S1|1");
    QCOMPARE(m->AlarmeTexto(), alarme ? texto.trimmed() : QString());
    Send(Dev(), "ALARME|S1|normal");
    QCOMPARE(m->AlarmeTexto(), QString());
  }

  // Without a connection today's shares are not asked for and nothing waits for an answer
  // (the connected path is in the board's tests, on a broker).
  void ownReplyIdentifierNeedsConnection() {
    bool chamado = false;
    // The empty id tells the caller nothing was asked, and no callback is kept waiting.
    QCOMPARE(DM->MaquinaSolicitarParticipacaoHoje("S1", [&](const QString &) { chamado = true; }), QString());
    QCOMPARE(DM->RespostasPendentes(), 0);
    Send("/IoT/{00000000-0000-0000-0000-000000000000}", "ACTIVE|60");
    QVERIFY(!chamado);
  }

  // Only a real change of status or alarm is reported, with the state before it.
  void stateChangeReported_data() {
    // Columns: status and alarm before the line, the line sent on the device topic, and whether
    // MaquinaEstadoMudou fires.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("alarme");
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<bool>("relatado");
    QTest::newRow("active to offline") << "ACTIVE" << false << QByteArray("STATUS|S1|-1") << true;
    QTest::newRow("offline again") << "OFFLINE" << false << QByteArray("STATUS|S1|-1") << false;
    QTest::newRow("stopped to active") << "STOPPED" << true << QByteArray("STATUS|S1|1") << true;
    QTest::newRow("alarm raised") << "ACTIVE" << false << QByteArray("ALARME|S1|Door open") << true;
    QTest::newRow("alarm repeated") << "ACTIVE" << true << QByteArray("ALARME|S1|Door open") << false;
    QTest::newRow("alarm cleared") << "ACTIVE" << true << QByteArray("ALARME|S1|NORMAL") << true;
    // A status value outside 1, 0 and -1 keeps the status, as deviceStreamStatus shows, so there
    // is no change to report.
    QTest::newRow("unknown status value") << "ACTIVE" << false << QByteArray("STATUS|S1|7") << false;
    QTest::newRow("unknown serial") << "ACTIVE" << false << QByteArray("STATUS|NOPE|-1") << false;
  }
  void stateChangeReported() {
    QFETCH(QString, status);
    QFETCH(bool, alarme);
    QFETCH(QByteArray, linha);
    QFETCH(bool, relatado);
    TMaquina *m = DM->FindMachineBySerial("S1");
    m->SetStatus(status);
    m->SetMensagem(alarme);
    // The spy records the arguments of every emission, so the count and the first set can be
    // checked.
    QSignalSpy spy(DM.get(), &TDataModulePrincipal::MaquinaEstadoMudou);
    Send(Dev(), linha);
    QCOMPARE(spy.size(), relatado ? 1 : 0);
    // The arguments are the serial and the state before the line, taken from the table's starting
    // status and alarm.
    if (relatado)
      QCOMPARE(spy.first(), (QVariantList{QStringLiteral("S1"), status, alarme}));
  }

  // "1", "0" and "-1" set Active, Stopped and Offline. Any other text, even " 1" with a blank,
  // keeps the status, though the stored value is trimmed.
  void deviceStreamStatus_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("status");
    QTest::newRow("active") << "1" << TMaquinaStatus::Active;
    QTest::newRow("stopped") << "0" << TMaquinaStatus::Stopped;
    QTest::newRow("offline") << "-1" << TMaquinaStatus::Offline;
    QTest::newRow("other keeps") << "2" << TMaquinaStatus::Stopped;
    QTest::newRow("padded is not exact") << " 1" << TMaquinaStatus::Stopped;
  }
  void deviceStreamStatus() {
    QFETCH(QString, valor);
    QFETCH(QString, status);
    TMaquina *m = DM->FindMachineBySerial("S1");
    // Starting from Stopped, and not the default Offline, makes the "keeps" rows distinguishable
    // from a reset.
    m->SetStatus(TMaquinaStatus::Stopped);
    const QString tag = m->TagString();
    Send(Dev(), ("X|S1|" + valor).toUtf8());
    QCOMPARE(m->Status(), status);
    // The tag changes at every accepted line, even when the status is kept.
    QVERIFY(m->TagString() != tag);
    QCOMPARE(m->Dados().value(DM->Fdevice_id), valor.trimmed());
  }

  // An unknown serial, a line without a value, an empty line and a serial in the wrong case must
  // each leave S1's status, tag and values untouched.
  void deviceStreamUnknownOrShort() {
    TMaquina *m = DM->FindMachineBySerial("S1");
    const QString tag = m->TagString();
    Send(Dev(), "X|NOPE|1");
    Send(Dev(), "X|S1");
    Send(Dev(), "");
    Send(Dev(), "X|s1|1"); // serials are case-sensitive
    QCOMPARE(m->Status(), TMaquinaStatus::Offline);
    QCOMPARE(m->TagString(), tag);
    QVERIFY(m->Dados().isEmpty());
  }

  // The dashboard shown for S1 gets each value of S1, trimmed and without the leading underscore
  // of the DADOS key, and nothing from AB1.
  void dashboardGetsValuesOfItsMachineOnly() {
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "S1";
    Send(Dev(), "X|S1|1 ");
    Send(Dev(), "X|AB1|1");
    Send("/IoT/S1/DADOS", "_RPM|1200");
    Send("/IoT/AB1/DADOS", "_RPM|999");
    Send("/IoT/S1/C1", " 42 ");
    QCOMPARE(Host.Dash.Calls,
             (QStringList{"SetValue:" + DM->Fdevice_id + "=1", "SetValue:RPM=1200", "SetValue:C1=42"}));
  }

  // A DADOS payload reads "key|value". One leading underscore is dropped from the key, a missing
  // value is stored as empty, and the value is trimmed.
  void dados_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::newRow("underscore key") << QByteArray("_RPM|1200") << "RPM"
                                    << "1200";
    QTest::newRow("key alone") << QByteArray("RPM") << "RPM"
                               << "";
    QTest::newRow("value trimmed") << QByteArray("TEMP| 31.5 ") << "TEMP"
                                   << "31.5";
    // Only the first underscore goes: "__X" is stored as "_X".
    QTest::newRow("one underscore only") << QByteArray("__X|1") << "_X"
                                         << "1";
  }
  void dados() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    Host.Atual = TFakeScreenHost::List;
    Send("/IoT/S1/DADOS", payload);
    TMaquina *m = DM->FindMachineBySerial("S1");
    QVERIFY(m->Dados().contains(chave));
    QCOMPARE(m->Dados().value(chave), valor);
    // On the list screen each stored value gives one Info call for the machine.
    QCOMPARE(Host.Lista.Calls, QStringList{"Info:S1"});
  }
  // An empty payload has no key, so nothing is stored.
  void dadosEmptyChangesNothing() {
    Send("/IoT/S1/DADOS", "");
    QVERIFY(DM->FindMachineBySerial("S1")->Dados().isEmpty());
  }

  // PREFIXO/AB with M77 gives every machine whose serial begins with AB the model id M77 and the
  // model layout. AB1's earlier id is replaced, XY1 is untouched, and the list gets one Info call
  // per changed machine.
  void prefixo() {
    TMaquina *ab1 = DM->FindMachineBySerial("AB1");
    ab1->SetModeloID("OLD");
    Host.Atual = TFakeScreenHost::List;
    Send("/IoT/PREFIXO/AB", "M77");
    for (const char *s : {"AB1", "AB2"}) {
      TMaquina *m = DM->FindMachineBySerial(s);
      QCOMPARE(m->GetLayout(), TMaquinaLayout::mlModelo);
      QCOMPARE(m->PrefixoLayout(), QStringLiteral("mlModelo"));
      QCOMPARE(m->ModeloID(), QStringLiteral("M77"));
    }
    QVERIFY(DM->FindMachineBySerial("XY1")->ModeloID().isEmpty());
    QCOMPARE(Host.Lista.Calls, (QStringList{"Info:AB1", "Info:AB2"}));
  }

  // A model id from a MODELO or PREFIXO payload becomes a level of the model's topics: one
  // that cannot be a level changes nothing and leaves a log line.
  void modelIdNotATopicLevel_data() {
    // The rows cover both topic wildcards, the level and field separators, a control character and
    // a blank, sent to both topics. There is also an empty PREFIXO payload and an id of 1001
    // characters.
    QTest::addColumn<QString>("topico");
    QTest::addColumn<QByteArray>("payload");
    for (const char *p : {"+", "#", "M/1", "M+1", "A|B", "M\x01", " "}) {
      QTest::addRow("MODELO %s", p) << "/IoT/T77/MODELO" << QByteArray(p);
      QTest::addRow("PREFIXO %s", p) << "/IoT/PREFIXO/AB" << QByteArray(p);
    }
    QTest::newRow("PREFIXO empty") << "/IoT/PREFIXO/AB" << QByteArray();
    // Longer than a file column is applied (cut where stored), but not without bound.
    QTest::newRow("MODELO 1001 characters") << "/IoT/T77/MODELO" << QByteArray(1001, 'M');
  }
  void modelIdNotATopicLevel() {
    QFETCH(QString, topico);
    QFETCH(QByteArray, payload);
    // T77 and AB1 start with the id OLD, so the checks prove it was not overwritten, nor AB2's
    // empty one filled.
    for (const char *s : {"T77", "AB1"})
      DM->FindMachineBySerial(s)->SetModeloID("OLD");
    Host.Atual = TFakeScreenHost::List;
    // The log size is taken before sending, so exactly one new line can be required. Log().first()
    // is the newest line.
    const int linhas = int(DM->Log().size());
    Send(topico, payload);
    for (const char *s : {"T77", "AB1", "AB2"})
      QVERIFY(DM->FindMachineBySerial(s)->PrefixoLayout().isEmpty());
    QVERIFY(DM->FindMachineBySerial("AB2")->ModeloID().isEmpty());
    QCOMPARE(DM->FindMachineBySerial("T77")->ModeloID(), QStringLiteral("OLD"));
    QCOMPARE(DM->FindMachineBySerial("AB1")->ModeloID(), QStringLiteral("OLD"));
    QVERIFY(!Host.Lista.Calls.contains("Info:AB1"));
    // No save is scheduled, since no machine changed.
    QVERIFY(!DM->TimerSalvar->isActive()); // nothing to save
    QCOMPARE(DM->Log().size(), linhas + 1);
    QVERIFY2(DM->Log().first().contains(QStringLiteral("skipped")), qPrintable(DM->Log().first()));
  }

  // A MODELO message applies only to a machine of the model kind. T77 takes the id, S1 ignores it.
  void modeloOnlyForModelKind() {
    Send("/IoT/T77/MODELO", "M1");
    QCOMPARE(DM->FindMachineBySerial("T77")->ModeloID(), QStringLiteral("M1"));
    Send("/IoT/S1/MODELO", "M1"); // S is the standard sensor kind: no model
    QVERIFY(DM->FindMachineBySerial("S1")->ModeloID().isEmpty());
  }

  // A photo on the model's topic goes to every machine whose model id is M77. AB2, with no model
  // id, keeps no photo, and the list gets a Foto call per updated machine.
  void modelPhotoUpdatesEveryMachineOfTheModel() {
    for (const char *s : {"AB1", "XY1"})
      DM->FindMachineBySerial(s)->SetModeloID("M77");
    Host.Atual = TFakeScreenHost::List;
    const QDateTime before = QFileInfo(DM->MaquinasArquivo()).lastModified();
    // The pause lets the file's modification time differ from the one read before, even at coarse
    // time resolution.
    QTest::qWait(20);
    Send("/MODELO/M77/FOTO", PngBase64(Qt::red));
    for (const char *s : {"AB1", "XY1"})
      QCOMPARE(DM->FindMachineBySerial(s)->Foto().pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(DM->FindMachineBySerial("AB2")->Foto().isNull());
    QCOMPARE(Host.Lista.Calls, (QStringList{"Foto:AB1", "Foto:XY1"}));
    // The save happens after the handler returns, so QTRY_VERIFY polls until the file is newer.
    QTRY_VERIFY(QFileInfo(DM->MaquinasArquivo()).lastModified() > before);
  }

  // A model's layout topic sets the structure of the machine with that model id.
  void modelLayout() {
    DM->FindMachineBySerial("T77")->SetModeloID("M9");
    Send("/MODELO/M9/LAYOUT", "G;K;T;5;");
    QCOMPARE(DM->FindMachineBySerial("T77")->Estrutura(), QStringLiteral("G;K;T;5;"));
  }

  // Not base64, base64 of plain text, a PNG cut to its first 40 base64 characters, and bytes that
  // are not UTF-8: none decodes to a picture.
  void photoBadInputKeepsPhoto_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("not base64") << QByteArray("!!!!****");
    QTest::newRow("base64 of text") << QByteArray("aGVsbG8gd29ybGQ=");
    QTest::newRow("truncated png") << PngBase64(Qt::green).left(40);
    QTest::newRow("not utf-8") << QByteArray("\xff\xfe\xfd");
  }
  void photoBadInputKeepsPhoto() {
    QFETCH(QByteArray, payload);
    // P1 is not added in this test, so a FOTO for it is dropped without effect.
    Send("/IoT/P1/FOTO", ""); // unknown machine: ignored
    TMaquina *m = DM->FindMachineBySerial("S1");
    // A good photo is set first, so a bad payload can be shown not to replace it.
    Send("/IoT/S1/FOTO", PngBase64(Qt::blue));
    QCOMPARE(m->Foto().pixelColor(0, 0), QColor(Qt::blue));
    Send("/IoT/S1/FOTO", payload);
    QCOMPARE(m->Foto().pixelColor(0, 0), QColor(Qt::blue));
  }
  // An empty payload replaces the photo with an opaque white one (0xFFFFFFFF in ARGB), and the
  // dashboard showing the machine is refreshed once.
  void photoEmptyPaintsWhite() {
    TMaquina *m = DM->FindMachineBySerial("S1");
    Send("/IoT/S1/FOTO", PngBase64(Qt::blue));
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "S1";
    Send("/IoT/S1/FOTO", "");
    QCOMPARE(m->Foto().pixel(3, 3), 0xFFFFFFFFu);
    QCOMPARE(Host.Dash.Calls, QStringList{"DoRefresh"});
  }

  // The photo the header shows is the machine's photo: the list gets it too, and it is saved;
  // a document or picture that does not read leaves the photo (the header still gets the
  // value, as every data value).
  void headerPhotoIsTheMachinesPhoto_data() {
    // Only a FOTO key with a JSON document whose FOTO parameter decodes as a picture replaces the
    // photo.
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("aplica");
    QTest::newRow("picture") << FotoDoCabecalho(QByteArray::fromBase64(PngBase64(Qt::red))) << true;
    QTest::newRow("not a document") << QByteArray("FOTO|not json") << false;
    QTest::newRow("no FOTO parameter") << QByteArray("FOTO|{}") << false;
    QTest::newRow("not a picture") << FotoDoCabecalho("hello") << false;
    // The same document under the key IMAGEM: mid(5) drops the "FOTO|" prefix before the new key
    // is put in front.
    QTest::newRow("another key") << QByteArray("IMAGEM|") + FotoDoCabecalho(QByteArray::fromBase64(PngBase64(Qt::red))).mid(5)
                                 << false;
  }
  void headerPhotoIsTheMachinesPhoto() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, aplica);
    TMaquina *m = DM->FindMachineBySerial("T77"); // a model's machine: its photo topics carry the model's
    // A blue photo first, so a payload that does not apply shows blue afterwards.
    Send("/IoT/T77/FOTO", PngBase64(Qt::blue));
    Host.Atual = TFakeScreenHost::List;
    const QDateTime antes = QFileInfo(DM->MaquinasArquivo()).lastModified();
    QTest::qWait(20);
    Send("/IoT/T77/DADOS", payload);
    QCOMPARE(m->Foto().pixelColor(0, 0), aplica ? QColor(Qt::red) : QColor(Qt::blue));
    QCOMPARE(Host.Lista.Calls.contains("Foto:T77"), aplica);
    if (aplica) {
      QTRY_VERIFY(QFileInfo(DM->MaquinasArquivo()).lastModified() > antes);
      // The same picture again changes nothing and redraws nothing.
      Host.Lista.Calls.clear();
      Send("/IoT/T77/DADOS", payload);
      QVERIFY(!Host.Lista.Calls.contains("Foto:T77"));
      // The dashboard of the machine still gets the value for its header.
      Host.Atual = TFakeScreenHost::Dashboard;
      Host.Dash.Serial = "T77";
      Send("/IoT/T77/DADOS", payload);
      // One SetValue only: the header gets the JSON text as its FOTO value, and no other call is
      // made.
      QCOMPARE(Host.Dash.Calls.size(), 1);
      QVERIFY(Host.Dash.Calls[0].startsWith("SetValue:FOTO={"));
    }
  }

  // A layout for the shown machine is stored and rebuilds the dashboard once. Text without fields
  // and invalid UTF-8 (0xC3 0x28) keep the stored layout and cause no second call.
  void layout() {
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "P1";
    Add("P1");
    Send("/IoT/P1/LAYOUT", "G;K;T;5;");
    QCOMPARE(DM->FindMachineBySerial("P1")->Estrutura(), QStringLiteral("G;K;T;5;"));
    QCOMPARE(Host.Dash.Calls, QStringList{"CarregarEstrutura"});
    Send("/IoT/P1/LAYOUT", "garbage without fields");
    Send("/IoT/P1/LAYOUT", "\xc3\x28");
    QCOMPARE(DM->FindMachineBySerial("P1")->Estrutura(), QStringLiteral("G;K;T;5;"));
    QCOMPARE(Host.Dash.Calls.size(), 1);
  }

  // A layout with empty items is kept (building leaves them out) and the log tells how many
  // once; one with an item that cannot be built is not used, and the log tells why.
  void layoutKeptOrRefused_data() {
    // Columns: the layout text, whether it is kept, and the expected log message after the log
    // line's " : " prefix.
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<bool>("guardado");
    QTest::addColumn<QString>("linha");
    const QString em = "Layout on /IoT/P1/LAYOUT";
    QTest::newRow("good") << QByteArray("G;K;T;5;") << true << QString();
    // Splitting on "|" gives "G;K;T;5;" and one empty item.
    QTest::newRow("trailing |") << QByteArray("G;K;T;5;|") << true << em + ": 1 empty item skipped";
    // The split gives "", "G;K;T;5;", "", "H;L;U;5" and "": three empty items.
    QTest::newRow("doubled, leading and trailing |")
        << QByteArray("|G;K;T;5;||H;L;U;5|") << true << em + ": 3 empty items skipped";
    // "||" splits into three empty items, and a layout made only of them is still kept.
    QTest::newRow("only |") << QByteArray("||") << true << em + ": 3 empty items skipped";
    QTest::newRow("bad item") << QByteArray("G;K;T;5;|x") << false
                              << em + " not used: item 'x' has fewer than 4 fields";
    QTest::newRow("bad item after an empty one")
        << QByteArray("G;K;T;5;||G;K;T;z") << false << em + " not used: 'z' is not a valid integer value";
    // The bad item is 5000 characters, so the message must come out cut, no longer than 300
    // characters and ending in "...".
    QTest::newRow("long bad item: the log line is cut")
        << "G;K;T;" + QByteArray(5000, 'x') << false
        << em + " not used: '" + QString(5000, 'x') + "' is not a valid integer value";
  }
  void layoutKeptOrRefused() {
    QFETCH(QByteArray, layout);
    QFETCH(bool, guardado);
    QFETCH(QString, linha);
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "P1";
    TMaquina *m = Add("P1");
    // Collects the layout messages, dropping each line's prefix up to " : ".
    const auto linhasLayout = [&] {
      QStringList r;
      for (const QString &l : DM->Log())
        if (l.contains("Layout on"))
          r << l.mid(l.indexOf(" : ") + 3);
      return r;
    };
    for (int vez = 0; vez < 2; ++vez) // the retained text comes again at the next connection
      Send("/IoT/P1/LAYOUT", layout);
    QCOMPARE(m->Estrutura(), guardado ? QString::fromUtf8(layout) : QString());
    // A kept layout rebuilds the shown dashboard at both deliveries, the repeated text included; a
    // refused one rebuilds nothing.
    QCOMPARE(Host.Dash.Calls.size(), guardado ? 2 : 0);
    const QStringList log = linhasLayout();
    if (linha.isEmpty())
      QCOMPARE(log, QStringList());
    else if (guardado) // told once: the second delivery changed nothing
      QCOMPARE(log, QStringList{linha});
    else {
      QCOMPARE(log.size(), 2); // not kept, so told at every delivery
      QCOMPARE(log[0], log[1]);
      // The log line stays within 300 characters: either the whole expected message, or its start
      // followed by "...".
      QVERIFY(log[0].size() <= 300);
      QVERIFY2(log[0] == linha || (log[0].endsWith("...") && linha.startsWith(log[0].chopped(3))),
               qPrintable(log[0]));
    }
  }

  // A gateway sending ever new DADOS keys: past the bound new keys are dropped (the keys held
  // still take values, also on the dashboard), and the log tells it at most once per interval
  // with the count since the last line.
  void newValueKeysBoundedAndToldRarely() {
    // S1 is shown so the test can prove held keys still reach the dashboard past the bound.
    TMaquina *m = DM->FindMachineBySerial("S1");
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "S1";
    // The warning interval is shortened to 300 ms so the test can wait it out below.
    DM->IntervaloAvisoChavesMs = 300;
    const auto avisos = [&] {
      QStringList r;
      for (const QString &l : DM->Log())
        if (l.contains("DADOS"))
          r << l.mid(l.indexOf(" : ") + 3);
      return r;
    };
    // Fills S1 with exactly MaxDados distinct keys K0, K1, ... and none is dropped yet.
    for (qsizetype i = 0; i < TMaquina::MaxDados; ++i)
      Send("/IoT/S1/DADOS", QStringLiteral("_K%1|%1").arg(i).toUtf8());
    QCOMPARE(m->Dados().size(), TMaquina::MaxDados);
    QCOMPARE(avisos(), QStringList());
    Host.Dash.Calls.clear();
    // Each of these 500 keys is new and past the bound. Only the first is told at once; the rest
    // are counted.
    for (int i = 0; i < 500; ++i)
      Send("/IoT/S1/DADOS", QStringLiteral("NEW%1|x").arg(i).toUtf8());
    // An existing key still takes its value, and it is the only call the dashboard gets, so
    // dropped keys never reach it.
    Send("/IoT/S1/DADOS", "_K3|33");
    QCOMPARE(m->Dados().size(), TMaquina::MaxDados);
    QVERIFY(!m->Dados().contains("NEW0"));
    QCOMPARE(m->Dados().value("K3"), QStringLiteral("33"));
    QCOMPARE(Host.Dash.Calls, QStringList{"SetValue:K3=33"});
    QCOMPARE(avisos(), QStringList{"1 new DADOS key dropped; machine S1 holds 1000 keys, the most kept"});
    // After more than the 300-ms interval, the next drop writes a line with the count since the
    // last one. That is NEW1 to NEW499 (499) plus NEWER, which makes 500.
    QTest::qWait(350);
    Send("/IoT/S1/DADOS", "NEWER|x");
    QCOMPARE(avisos().size(), 2);
    QCOMPARE(avisos().first(), "500 new DADOS keys dropped; machine S1 holds 1000 keys, the most kept");
  }

  // A model's layout reaches every machine of the model, and is told once.
  void modelLayoutWithEmptyItemsToldOnce() {
    // T77 and the new T78 share M9. "G;K;T;5;||" holds two empty items, told in one log line for
    // the model's topic, not one per machine.
    DM->FindMachineBySerial("T77")->SetModeloID("M9");
    Add("T78")->SetModeloID("M9");
    const qsizetype antes = DM->Log().size();
    Send("/MODELO/M9/LAYOUT", "G;K;T;5;||");
    QCOMPARE(DM->FindMachineBySerial("T77")->Estrutura(), QStringLiteral("G;K;T;5;||"));
    QCOMPARE(DM->FindMachineBySerial("T78")->Estrutura(), QStringLiteral("G;K;T;5;||"));
    QCOMPARE(DM->Log().size(), antes + 1);
    QVERIFY(DM->Log().first().endsWith(" : Layout on /MODELO/M9/LAYOUT: 2 empty items skipped"));
  }

  // INFO reads "name;?;model;version" with four fields. A new version refreshes the shown
  // dashboard.
  void info() {
    TMaquina *m = DM->FindMachineBySerial("S1");
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "S1";
    Send("/IoT/S1/INFO", "Lathe 1;x;LT-200;7");
    QCOMPARE(m->Nome(), QStringLiteral("Lathe 1"));
    QCOMPARE(m->ModeloNome(), QStringLiteral("LT-200"));
    QCOMPARE(m->InfoVersao(), QStringLiteral("7"));
    QCOMPARE(Host.Dash.Calls, QStringList{"DoRefresh"});
    Send("/IoT/S1/INFO", "Lathe 2;x;LT-300;7"); // same version: no metadata request, no refresh
    QCOMPARE(m->Nome(), QStringLiteral("Lathe 2"));
    QCOMPARE(Host.Dash.Calls.size(), 1);
    // Fewer than four fields, or text that is not UTF-8, leaves name and version as they were.
    Send("/IoT/S1/INFO", "short;line");
    Send("/IoT/S1/INFO", "\xff\xfe;x;y;8");
    QCOMPARE(m->Nome(), QStringLiteral("Lathe 2"));
    QCOMPARE(m->InfoVersao(), QStringLiteral("7"));
  }

  // A text longer than the machine file's 100-character column no longer costs the message:
  // it is applied, cut where the file keeps it (with a line in the session log), so the
  // version still moves and the list stays storable.
  void textsTooLongForTheFileAreCut_data() {
    // Columns: topic, payload, file column, the value held on the machine, and the value read back
    // from the saved file.
    QTest::addColumn<QString>("topico");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("naMaquina");
    QTest::addColumn<QString>("noArquivo");
    // 100 characters plus "XYZ" makes 103, the count the log line must name.
    const QString longo = QString(100, QLatin1Char('N')) + "XYZ";
    const QString cem(100, QLatin1Char('N'));
    QTest::newRow("INFO name") << "/IoT/T77/INFO" << longo + ";x;VF-2;4"
                               << "NOME" << cem << cem;
    QTest::newRow("INFO model") << "/IoT/T77/INFO" << "Torno;x;" + longo + ";4"
                                << "MODELO" << cem << cem;
    QTest::newRow("INFO version") << "/IoT/T77/INFO" << "Torno;x;VF-2;" + longo << "FOTO_VERSAO" << cem << cem;
    // The whole id names the model's topics; the file keeps its first 100 characters.
    QTest::newRow("MODELO") << "/IoT/T77/MODELO" << longo << "MODELO_ID" << longo << cem;
    QTest::newRow("PREFIXO") << "/IoT/PREFIXO/T7" << longo << "MODELO_ID" << longo << cem;
  }
  void textsTooLongForTheFileAreCut() {
    QFETCH(QString, topico);
    QFETCH(QString, payload);
    QFETCH(QString, campo);
    QFETCH(QString, naMaquina);
    QFETCH(QString, noArquivo);
    TMaquina *m = DM->FindMachineBySerial("T77");
    // Version 3 and model id M1 come first, so a change of either shows.
    Send("/IoT/T77/INFO", "Torno;x;VF-2;3");
    Send("/IoT/T77/MODELO", "M1");
    // Maps the file column to the machine's getter for the same text.
    const auto valor = [&](const TMaquina *AM) {
      return campo == "NOME"     ? AM->Nome()
             : campo == "MODELO" ? AM->ModeloNome()
             : campo == "FOTO_VERSAO" ? AM->InfoVersao()
                                      : AM->ModeloID();
    };
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "T77";
    Host.Dash.Calls.clear();
    Send(topico, payload.toUtf8());
    QCOMPARE(valor(m), naMaquina);
    QVERIFY2(DM->Log().first().contains("T77") && DM->Log().first().contains("103 characters"),
             qPrintable(DM->Log().first()));
    const bool info = topico.endsWith("INFO");
    if (info) {
      QVERIFY(m->InfoVersao() != QStringLiteral("3")); // the version moved: photo and layout asked for
      QCOMPARE(Host.Dash.Calls, QStringList{"DoRefresh"});
      // The same message again: the held (cut) version is the one it carries.
      Send(topico, payload.toUtf8());
      QCOMPARE(Host.Dash.Calls.size(), 1);
    }
    // The list is saved now and read back as a binary table, to find T77's row by its CHAVE column
    // and check what the file kept.
    DM->MaquinaListaSalvar();
    QFile f(FArquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    TORBMemTable tabela;
    tabela.LoadFromBinary(f.readAll());
    bool achou = false;
    for (bool ok = tabela.First(); ok && !tabela.Eof(); ok = tabela.Next())
      if (tabela.Value("CHAVE").toString() == "T77") {
        achou = true;
        QCOMPARE(tabela.Value(campo).toString(), noArquivo);
      }
    QVERIFY(achou);
  }

  // Queue lines are dropped until SetAlarmeFila names the segment. After that they are appended in
  // order, and " [vazio] ", trimmed, clears the list.
  void alarmQueue() {
    TMaquina *m = DM->FindMachineBySerial("S1");
    Send("/IoT/S1/ALARMES", "ignored while no queue is named");
    QVERIFY(m->Alarmes().isEmpty());
    m->SetAlarmeFila("ALARMES");
    Send("/IoT/S1/ALARMES", "A1 overheat");
    Send("/IoT/S1/ALARMES", "A2 door");
    QCOMPARE(m->Alarmes(), (QStringList{"A1 overheat", "A2 door"}));
    Send("/IoT/S1/ALARMES", " [vazio] ");
    QVERIFY(m->Alarmes().isEmpty());
  }

  // The queue's lines reach the alarm block of the dashboard that shows the machine, once,
  // also when the queue's segment is a value topic already handed over.
  void alarmQueueReachesTheShownDashboard_data() {
    // Columns: the queue segment, the serial the dashboard shows, the payload, and the exact
    // SetValue calls expected.
    QTest::addColumn<QString>("fila");
    QTest::addColumn<QString>("mostra");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("chamadas");
    // The leading blank reaches the block as sent: the queue's line is not trimmed.
    QTest::newRow("queue of the shown machine")
        << "ALARMES"
        << "S1" << QByteArray(" A1 overheat") << QStringList{"SetValue:ALARMES= A1 overheat"};
    QTest::newRow("another machine shown") << "ALARMES"
                                           << "AB1" << QByteArray("A1") << QStringList{};
    QTest::newRow("clearing word") << "ALARMES"
                                   << "S1" << QByteArray("[vazio]")
                                   << QStringList{"SetValue:ALARMES=[vazio]"};
    // When the queue's segment is also a value topic (C1), the dashboard gets a single SetValue,
    // not one for each role.
    QTest::newRow("queue on a value topic") << "C1"
                                            << "S1" << QByteArray("12") << QStringList{"SetValue:C1=12"};
  }
  void alarmQueueReachesTheShownDashboard() {
    QFETCH(QString, fila);
    QFETCH(QString, mostra);
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, chamadas);
    DM->FindMachineBySerial("S1")->SetAlarmeFila(fila);
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = mostra;
    Send("/IoT/S1/" + fila, payload);
    QCOMPARE(Host.Dash.Calls, chamadas);
    // Delivered again (a retained line at the next subscription): the block has it already.
    if (fila == "ALARMES" && payload != "[vazio]") {
      Send("/IoT/S1/" + fila, payload);
      QCOMPARE(Host.Dash.Calls, chamadas);
      QCOMPARE(DM->FindMachineBySerial("S1")->Alarmes(), QStringList{QString::fromUtf8(payload)});
    }
  }

  // A dashboard drawn from the default layout is rebuilt when that layout changes; the same
  // text again (delivered at every connection) or a machine with its own layout is not.
  void defaultLayoutChangeRebuildsItsDashboard() {
    // S1 has no layout of its own, so the first default layout rebuilds its dashboard and the same
    // text again does not.
    Host.Atual = TFakeScreenHost::Dashboard;
    Host.Dash.Serial = "S1";
    Send(ORBTopicos::LayoutPadrao, "G;K;T;5;");
    QCOMPARE(Host.Dash.Calls, QStringList{"CarregarEstrutura"});
    Send(ORBTopicos::LayoutPadrao, "G;K;T;5;");
    QCOMPARE(Host.Dash.Calls.size(), 1);
    // With a layout of its own, S1's dashboard is not rebuilt, though the new default is still
    // stored.
    DM->FindMachineBySerial("S1")->SetEstrutura("Own;X;X;5;");
    Send(ORBTopicos::LayoutPadrao, "G;K2;T;5;");
    QCOMPARE(Host.Dash.Calls.size(), 1);
    QCOMPARE(DM->GetLayoutPadrao(), QStringLiteral("G;K2;T;5;"));
  }

  // The connection handler calls the screens from the client's signal: what they raise is
  // logged, and the steps after it still run.
  void connectionHandlerSurvivesFailingScreens() {
    // One fake screen throws the program's own error type and the other a standard exception. The
    // flag chooses which one the host returns as current.
    struct TDashQuebrado : TFakeDashboard {
      void CarregarEstrutura() override { throw EORBError("Error 2: cannot build"); }
    };
    struct TConfigQuebrada : TFakeSettings {
      void SalvarConexao() override { throw std::runtime_error("disk full"); }
    };
    struct THost : TFakeScreenHost {
      TDashQuebrado D;
      TConfigQuebrada C;
      bool Configuracao = true;
      IORBDashboardScreen *CurrentDashboard() override { return Configuracao ? nullptr : &D; }
      IORBSettingsScreen *CurrentSettings() override { return Configuracao ? &C : nullptr; }
    } host;
    DM->SetScreenHost(&host);
    // Called directly with a connected state. If the exception left this call, the test function
    // would stop here instead of reading the log.
    DM->MQTTClientConnectedStatusChanged(nullptr, true, csConnected);
    QVERIFY(DM->Log().join('\n').contains("disk full"));
    host.Configuracao = false;
    DM->MQTTClientConnectedStatusChanged(nullptr, true, csConnected);
    QVERIFY(DM->Log().join('\n').contains("Error 2: cannot build"));
    // The module is given back the test's host, so it does not keep a pointer to this local one
    // after the function ends.
    DM->SetScreenHost(&Host);
  }

  // A blank default layout is ignored, while a non-blank one is stored with its trailing blank. A
  // blank version text keeps the last version.
  void defaultLayoutAndVersion() {
    const QString before = DM->GetLayoutPadrao();
    Send(ORBTopicos::LayoutPadrao, "   ");
    QCOMPARE(DM->GetLayoutPadrao(), before);
    Send(ORBTopicos::LayoutPadrao, "G;K;T;5; ");
    QCOMPARE(DM->GetLayoutPadrao(), QStringLiteral("G;K;T;5; "));
    QCOMPARE(DM->VersaoLoja().ToNumber(), qint64(0));
    Send(ORBTopicos::Versao, "2.1.18.95");
    QCOMPARE(DM->VersaoLoja().ToNumber(), qint64(2375));
    Send(ORBTopicos::Versao, " ");
    QCOMPARE(DM->VersaoLoja().ToNumber(), qint64(2375));
  }

  // Each history identifier's topic goes to the named dashboard handler, which records
  // "<handler>:<payload>".
  void historyRouting() {
    const QList<QPair<QString, QString>> rotas = {
        {DM->GuidStatusHora(), "Pizza"},       {DM->GuidStatus24Hora(), "Pizza"},
        {DM->GuidStatusbar(), "Barra"},        {DM->GuidStatus7Dias(), "Pizza"},
        {DM->GuidStatus30Dias(), "Pizza"},     {DM->GuidPotLinha(), "Pot"},
        {DM->GuidPotBarra(), "Pot"},           {DM->GuidProgHora(), "Programas"},
        {DM->GuidProg24Hora(), "Programas"},   {DM->GuidProg7Dias(), "Programas"},
        {DM->GuidProg30Dias(), "Programas"},   {DM->GuidAlarme(), "Alarmes"},
        {DM->GuidStatusBarra24Hora(), "Barra"}};
    Host.Atual = TFakeScreenHost::List;
    // With the list screen current these messages are dropped: no call is recorded on either
    // screen.
    for (const auto &r : rotas)
      Send("/IoT/" + r.first, "dropped");
    Host.Atual = TFakeScreenHost::Dashboard;
    QStringList expected;
    for (const auto &r : rotas) {
      Send("/IoT/" + r.first, "ACTIVE|10");
      expected << r.second + ":ACTIVE|10";
    }
    QCOMPARE(Host.Dash.Calls, expected);
    QVERIFY(Host.Lista.Calls.isEmpty());
  }

  void identifiersAreRegistryGuids() {
    // Braced, uppercase hexadecimal identifiers. All 13 must be distinct, and the client id must
    // be ORBIOT_ followed by eight digits.
    const QRegularExpression re("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    QSet<QString> seen;
    for (const QString &g : {DM->GuidAlarme(), DM->GuidProgHora(), DM->GuidProg24Hora(), DM->GuidProg7Dias(),
                             DM->GuidProg30Dias(), DM->GuidStatusHora(), DM->GuidStatus24Hora(),
                             DM->GuidStatusbar(), DM->GuidStatus7Dias(), DM->GuidStatusBarra24Hora(),
                             DM->GuidStatus30Dias(), DM->GuidPotLinha(), DM->GuidPotBarra()}) {
      QVERIFY2(re.match(g).hasMatch(), qPrintable(g));
      seen.insert(g);
    }
    QCOMPARE(seen.size(), 13);
    QVERIFY(QRegularExpression("^ORBIOT_\\d{8}$").match(DM->MQTTClient->ClientID).hasMatch());
  }

  // A reply for an id with no stored query stores nothing and calls no screen.
  void replyTopicWithoutPendingQuery() {
    Host.Atual = TFakeScreenHost::List;
    Send("/ORBDB/ORBIOT/0042/retorno", "anything");
    QCOMPARE(DM->QueryProcessamentosCount(), 0);
    QVERIFY(Host.Lista.Calls.isEmpty());
  }

  // Three stored queries: a normal reply, one the module reads as an error, and a callback that
  // throws.
  void replyRoutedOnceAndErrorsSwallowed() {
    QStringList got;
    DM->QueryArmazenar("0001", [&](const QString &AId, const QString &AP) { got << AId + ":" + AP; });
    DM->QueryArmazenar("0002", [&](const QString &, const QString &) { got << "error reply must not call"; });
    DM->QueryArmazenar("0003",
                       [&](const QString &, const QString &) -> void { throw std::runtime_error("boom"); });
    Send("/ORBDB/ORBIOT/0001/retorno", "data");
    // A reply is delivered once, and the second one for 0001 finds no query left.
    Send("/ORBDB/ORBIOT/0001/retorno", "second");
    Send("/ORBDB/ORBIOT/0002/retorno", "[FireDAC] table missing");
    Send("/ORBDB/ORBIOT/0003/retorno", "x");
    QCOMPARE(got, QStringList{"0001:data"});
    // All three queries are removed, even the one whose reply was an error and the one whose
    // callback threw.
    QCOMPARE(DM->QueryProcessamentosCount(), 0);
  }

  // Empty topics, bare separators, roots without levels and a topic without its leading slash:
  // none may throw or store data on any machine.
  void hostileTopics() {
    for (const char *t : {"", "/", "//", "/IoT", "/IoT/", "/IoT//", "/IoT/PREFIXO", "/MODELO", "/MODELO//",
                          "/ORBDB/ORBIOT/", "IoT/S1/DADOS"})
      Send(QString::fromLatin1(t), "x|y|z");
    QVERIFY(DM->FindMachineBySerial("S1")->Dados().isEmpty());
  }

private:
  // Counts up from 1 at each call, so file names within one run never repeat.
  static int qrand_() {
    static int n = 0;
    return ++n;
  }
};

// Builds the application object and runs each private slot of TstDispatch, with init and cleanup
// around every one.
QTEST_MAIN(TstDispatch)
#include "tst_dispatch.moc"
