// Writes the generated seeds of the fuzz targets into <corpus>/<target>/: well-formed inputs
// made by our own writers (tables of every column type and row state, machine files saved by
// the data module, data-set list texts, parameter documents), the hand-made table fixtures,
// and the dispatch's messages of every topic family. Each seed is one file with a name that
// says what it is. Files this program does not write (hand-made seeds, inputs that once
// crashed) are left alone. The output is the same on every run.
//
//   make_fuzz_seeds <repo>/fuzz/corpus
#include "ORBBase64.h"
#include "ORBDeploy.h"
#include "ORBFunctions.h"
#include "ORBFuzzSupport.h"
#include "ORBJsonText.h"
#include "ORBMemTable.h"
#include "ORBServerMethodLib.h"
#include "ORBTopicos.h"
#include "ORBZlib.h"
#include "UDM.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

// Root folder of the corpus. main sets it from its argument before any seed is written, and Seed
// builds every target's folder under it.
QDir GCorpus;
// Counts the files Seed has written in full. It goes up only after a write succeeds, and main
// prints it as the run's summary.
int GWritten = 0;

// Writes one seed as <corpus>/<target>/<name>. mkpath also succeeds when the folder already
// exists, and Truncate overwrites a seed of the same name from an earlier run. Files with other
// names are never touched. Any failure ends the program with exit code 1, so a run never stops
// halfway with a partial corpus and a zero exit.
void Seed(const char *ATarget, const QString &AName, const QByteArray &ABytes) {
  const QString Dir = GCorpus.filePath(QLatin1String(ATarget));
  QDir().mkpath(Dir);
  QFile F(QDir(Dir).filePath(AName));
  // A short write counts as a failure, because write's result is compared with the byte count. An
  // empty seed writes 0 of 0 bytes and passes, which is how the empty files get created.
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(ABytes) != ABytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(F.fileName()));
    std::exit(1);
  }
  ++GWritten;
}

// Returns the whole file or exits with code 1. It reads the table fixtures and the files the data
// module saves, so a missing fixture or an unsaved machine list stops the run.
QByteArray ReadFile(const QString &APath) {
  QFile F(APath);
  if (!F.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(APath));
    std::exit(1);
  }
  return F.readAll();
}

// A small picture with a pattern, so that its PNG is a few hundred bytes.
QImage Foto(int AW, int AH, QRgb AColor) {
  // Each pixel with an odd X + Y gets the colour and the rest are white. In a 4x3 picture, (0,0)
  // is white and (1,0) is coloured. This checker pattern keeps the PNG from shrinking to a bare
  // minimum.
  QImage Img(AW, AH, QImage::Format_RGB32);
  for (int Y = 0; Y < AH; ++Y)
    for (int X = 0; X < AW; ++X)
      Img.setPixel(X, Y, (X + Y) % 2 ? AColor : qRgb(255, 255, 255));
  return Img;
}

// Encodes the picture as PNG into a QBuffer over Bytes, so the PNG bytes come back in memory
// without touching a file.
QByteArray Png(const QImage &AImg) {
  QByteArray Bytes;
  QBuffer Buf(&Bytes);
  Buf.open(QIODevice::WriteOnly);
  AImg.save(&Buf, "PNG");
  return Bytes;
}

// The data-set list text around an already compressed table.
QByteArray ListText(const QList<QPair<QString, TORBJsonValue>> &AMembers) {
  // Builds one JSON object with the members in the given order. The JSON text is then
  // base64-encoded, and the result is plain ASCII, so toLatin1 keeps every byte.
  TORBJsonValue List = TORBJsonValue::MakeObject();
  for (const auto &M : AMembers)
    List.Add(M.first, M.second);
  return TORBBase64::Encode(List.ToJson()).toLatin1();
}

// Turns a table's binary storage into a list member: zlib-compress, then base64, then a JSON
// string. A full list text therefore has two base64 layers, the outer one around the JSON and an
// inner one around each compressed table.
TORBJsonValue Member(const QByteArray &ABinary) {
  return TORBJsonValue::MakeString(TORBBase64::Encode(TORBZlib::Compress(ABinary)));
}

// ---- tables --------------------------------------------------------------------------

// One column of every type, rows in every state, and a row of nulls.
TORBTableData EveryType() {
  // One column of the test table and its two sample values. Size applies to the string columns,
  // and Precision and Scale to the two BCD columns.
  struct TCol {
    const char *Name;
    TORBDataType Type;
    int Size, Precision, Scale;
    QVariant A, B;
  };
  // A fixed instant in UTC with milliseconds, so the output is the same on every run and the
  // sub-second part is written too.
  const QDateTime Dt(QDate(2023, 9, 28), QTime(14, 5, 7, 123), Qt::UTC);
  // The sample pairs reach the edges of several types. The Int32 minimum is written as -2147483647
  // - 1 because the literal 2147483648 does not fit an int. The UInt64 value is above the largest
  // qint64, and one string pair holds control characters that JSON must escape.
  const QList<TCol> Cols = {
      {"B", TORBDataType::Boolean, 0, 0, 0, true, false},
      {"I8", TORBDataType::SByte, 0, 0, 0, -5, 127},
      {"I16", TORBDataType::Int16, 0, 0, 0, -300, 32767},
      {"I32", TORBDataType::Int32, 0, 0, 0, 123456, -2147483647 - 1},
      {"I64", TORBDataType::Int64, 0, 0, 0, qint64(-5000000000LL), qint64(1) << 62},
      {"U8", TORBDataType::Byte, 0, 0, 0, 200, 0},
      {"U16", TORBDataType::UInt16, 0, 0, 0, 60000, 1},
      {"U32", TORBDataType::UInt32, 0, 0, 0, quint64(4000000000U), 7},
      {"U64", TORBDataType::UInt64, 0, 0, 0, quint64(18000000000000000000ULL), 9},
      {"F32", TORBDataType::Single, 0, 0, 0, 1.5, -0.25},
      {"F64", TORBDataType::Double, 0, 0, 0, 3.14159, 1e-300},
      {"F80", TORBDataType::Extended, 0, 0, 0, 2.5e10, -1.0},
      {"CUR", TORBDataType::Currency, 0, 0, 0, 12.3456, -90000000000.5},
      {"AMT", TORBDataType::BCD, 0, 10, 2, QStringLiteral("1234.56"), QStringLiteral("-0.01")},
      {"BIG", TORBDataType::FmtBCD, 0, 20, 4, QStringLiteral("-12345678.9012"), QStringLiteral("0")},
      {"DT", TORBDataType::DateTime, 0, 0, 0, Dt, Dt.addDays(-40000)},
      {"D", TORBDataType::Date, 0, 0, 0, QDate(2023, 9, 28), QDate(1899, 12, 30)},
      {"T", TORBDataType::Time, 0, 0, 0, QTime(23, 59, 59, 999), QTime(0, 0)},
      {"TS", TORBDataType::DateTimeStamp, 0, 0, 0, Dt, Dt.addSecs(3600)},
      {"NOME", TORBDataType::AnsiString, 20, 0, 0, QStringLiteral("Ação €"), QString()},
      {"WNOME", TORBDataType::WideString, 20, 0, 0, QStringLiteral("Peça ✓ 機械"), QStringLiteral("x")},
      {"BYTES", TORBDataType::ByteString, 8, 0, 0, QByteArray("\x00\x01\xfe\xff", 4), QByteArray()},
      {"MEMO", TORBDataType::Memo, 0, 0, 0, QStringLiteral("linha 1\r\nlinha 2"), QString()},
      {"WMEMO", TORBDataType::WideMemo, 0, 0, 0, QStringLiteral("São Paulo\n✓"),
       QStringLiteral("\t\"quoted\" \\ \b\f \x01")},
      {"BLOB", TORBDataType::Blob, 0, 0, 0, QByteArray("\x89PNG\r\n\x1a\n\x00", 9), QByteArray()},
      {"HBLOB", TORBDataType::HBlob, 0, 0, 0, QByteArray(40, '\x55'), QByteArray("z")},
      {"HMEMO", TORBDataType::HMemo, 0, 0, 0, QStringLiteral("memo"), QString()},
      {"HWMEMO", TORBDataType::HWideMemo, 0, 0, 0, QStringLiteral("wide memo"), QString()},
      {"G", TORBDataType::GUID, 0, 0, 0, QUuid(QStringLiteral("{6f1e2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b}")),
       QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}"))},
  };
  // T only provides the schema. D takes its field list, and the rows are put straight into D.Rows
  // so that states such as Modified and Deleted, with their original values, can be set without an
  // edit cycle.
  TORBMemTable T;
  for (const TCol &C : Cols)
    T.AddField(QLatin1String(C.Name), C.Type, C.Size, C.Precision, C.Scale);
  TORBTableData D = T.Data();
  D.Name = QStringLiteral("QTIPOS");
  QList<QVariant> A, B, Nulls;
  for (const TCol &C : Cols) {
    // ORBNormalizeValue brings each sample into the form its column type stores. A, B and Nulls
    // each hold one entry per column, in Cols order, which matches the AddField order.
    A << ORBNormalizeValue(C.Type, C.A);
    B << ORBNormalizeValue(C.Type, C.B);
    Nulls << QVariant();
  }
  // Original holds the values before the edit and Current the present ones. A deleted row also
  // records Unchanged as the state it had before deletion.
  const auto Row = [](qint64 AId, TORBRowState AState, QList<QVariant> AOrig, QList<QVariant> ACur) {
    TORBRow R;
    R.RowID = AId;
    R.RowState = AState;
    R.Original = std::move(AOrig);
    R.Current = std::move(ACur);
    if (AState == TORBRowState::Deleted)
      R.PriorState = TORBRowState::Unchanged;
    return R;
  };
  // Row ids are 0 to 4. Row 1 was modified from A to B, row 2 was inserted with B, row 3 is a
  // deleted B with no current values, and row 4 holds nothing but nulls.
  D.Rows << Row(0, TORBRowState::Unchanged, {}, A) << Row(1, TORBRowState::Modified, A, B)
         << Row(2, TORBRowState::Inserted, {}, B) << Row(3, TORBRowState::Deleted, B, {})
         << Row(4, TORBRowState::Unchanged, {}, Nulls);
  return D;
}

// Loads the data into a fresh table and saves it as binary storage. Json below does the same for
// JSON storage. Both feed the storage targets and, wrapped by Member, the list texts.
QByteArray Binary(const TORBTableData &AData) {
  TORBMemTable T;
  T.SetData(AData);
  return T.SaveToBinary();
}

QByteArray Json(const TORBTableData &AData) {
  TORBMemTable T;
  T.SetData(AData);
  return T.SaveToJson();
}

// A table with one Int32 column "K", the shape the transport fuzzer's table already has
// (rows are taken as they are), and "k" as Int64 (rows are converted on the way in).
TORBTableData KeyTable(TORBDataType AType, const char *AName) {
  TORBMemTable T;
  T.Name = QStringLiteral("qryRetorno");
  T.AddField(QLatin1String(AName), AType);
  T.AddField(QStringLiteral("TSensor_Id"), TORBDataType::AnsiString, 30);
  T.Open();
  for (int I = 0; I < 3; ++I) {
    T.Append();
    T.SetValue(0, I + 1);
    T.SetValue(1, QStringLiteral("S%1").arg(I + 1));
    T.Post();
  }
  return T.Data();
}

// The replies of the maintenance selects, with the columns their records read.
TORBTableData Programada(bool AComTipo = true) {
  // With AComTipo false, the Tipo column is left out of both the schema and the rows. This gives
  // the schedule reply without that column that the dispatch seeds send.
  TORBMemTable T;
  T.Name = QStringLiteral("qryProgramada");
  T.AddField(QStringLiteral("TSensor_Id"), TORBDataType::WideString, 100);
  T.AddField(QStringLiteral("TEquipamentoManutencao_Id"), TORBDataType::WideString, 150);
  T.AddField(QStringLiteral("TEquipamentoManutencao_Descricao"), TORBDataType::WideMemo);
  T.AddField(QStringLiteral("TEquipamentoManutencao_Titulo"), TORBDataType::WideString, 100);
  if (AComTipo)
    T.AddField(QStringLiteral("TEquipamentoManutencao_Tipo"), TORBDataType::WideString, 20);
  T.AddField(QStringLiteral("TEquipamentoManutencao_Qtde"), TORBDataType::FmtBCD, 0, 10, 2);
  T.AddField(QStringLiteral("DtAproxProximaManutencao"), TORBDataType::DateTime);
  T.AddField(QStringLiteral("DtUltimaManutencao"), TORBDataType::Date);
  T.AddField(QStringLiteral("QtdeMediaDias"), TORBDataType::Int64);
  T.AddField(QStringLiteral("QtdeMediaHoras"), TORBDataType::Double);
  T.Open();
  // One scheduled row. An invalid Ultima or Horas means the column is never set for that row.
  struct TR {
    const char *Id, *Titulo, *Tipo, *Qtde;
    QDate Ultima;
    QVariant Horas;
  };
  // The titles say what each row covers. Besides them: one row has no hours, one has a negative
  // quantity, one has no last date, and one has an extremely large hours value.
  const TR Rows[] = {
      {"7LQ2C9A0XK3M1PZ", "Troca do óleo", "Em dias", "30.00", QDate(2023, 9, 1), 10.5},
      {"7LQ2C9A0XK3M1Q0", "Lubrificação", "Em horas", "250.00", QDate(2023, 9, 20), 6.0},
      {"7LQ2C9A0XK3M1Q1", "Correias", "Em horas", "1000.00", QDate(2023, 8, 1), QVariant()},
      {"7LQ2C9A0XK3M1Q2", "Nunca feita", "Em dias", "-5.00", QDate(), 12.0},
      {"7LQ2C9A0XK3M1Q3", "Data zero", "Outro", "1.00", QDate(1899, 12, 30), 1e300},
  };
  for (const TR &R : Rows) {
    T.Append();
    T.SetValue(QStringLiteral("TSensor_Id"), QStringLiteral("S1"));
    T.SetValue(QStringLiteral("TEquipamentoManutencao_Id"), QLatin1String(R.Id));
    T.SetValue(QStringLiteral("TEquipamentoManutencao_Descricao"), QStringLiteral("Verificar\r\nanotar"));
    T.SetValue(QStringLiteral("TEquipamentoManutencao_Titulo"), QString::fromUtf8(R.Titulo));
    if (AComTipo)
      T.SetValue(QStringLiteral("TEquipamentoManutencao_Tipo"), QLatin1String(R.Tipo));
    T.SetValue(QStringLiteral("TEquipamentoManutencao_Qtde"), QLatin1String(R.Qtde));
    // Only valid values are written, so the other cells stay as Append left them.
    // DtAproxProximaManutencao is never set on any row.
    if (R.Ultima.isValid())
      T.SetValue(QStringLiteral("DtUltimaManutencao"), R.Ultima);
    // Every row gets the same day average, 22.
    T.SetValue(QStringLiteral("QtdeMediaDias"), 22);
    if (R.Horas.isValid())
      T.SetValue(QStringLiteral("QtdeMediaHoras"), R.Horas);
    T.Post();
  }
  return T.Data();
}

// Two history rows that share one maintenance item. Only the first has a nickname, and the second
// row's end date is one day earlier (28 - I).
TORBTableData Historico() {
  TORBMemTable T;
  T.Name = QStringLiteral("qryHistorico");
  T.AddField(QStringLiteral("TManutencaoHist_Id"), TORBDataType::WideString, 150);
  T.AddField(QStringLiteral("TEquipamentoManutencao_Id"), TORBDataType::WideString, 150);
  T.AddField(QStringLiteral("TEquipamentoManutencao_Titulo"), TORBDataType::WideString, 100);
  T.AddField(QStringLiteral("TFuncionario_Nome"), TORBDataType::WideString, 100);
  T.AddField(QStringLiteral("TFuncionario_Apelido"), TORBDataType::WideString, 50);
  T.AddField(QStringLiteral("TManutencaoHist_DataIni"), TORBDataType::DateTime);
  T.AddField(QStringLiteral("TManutencaoHist_DataFim"), TORBDataType::Date);
  T.Open();
  for (int I = 0; I < 2; ++I) {
    T.Append();
    // arg(I) appends 0 or 1, so the two history ids differ only in their last character.
    T.SetValue(0, QStringLiteral("230928140507123ABCDEFGH1234567%1").arg(I));
    T.SetValue(1, QStringLiteral("7LQ2C9A0XK3M1PZ"));
    T.SetValue(2, QStringLiteral("Troca do óleo"));
    T.SetValue(3, QStringLiteral("João da Silva"));
    if (I == 0)
      T.SetValue(4, QStringLiteral("Jão"));
    T.SetValue(5, QDateTime(QDate(2023, 9, 28), QTime(8, 30), Qt::UTC));
    T.SetValue(6, QDate(2023, 9, 28 - I));
    T.Post();
  }
  return T.Data();
}

// One maintainer row with all four columns as WideString of 100. The nickname, index 2, is left
// unset.
TORBTableData Manutentores() {
  TORBMemTable T;
  T.Name = QStringLiteral("qryManutentores");
  for (const char *N :
       {"TFuncionario_Id", "TFuncionario_Nome", "TFuncionario_Apelido", "TFuncionario_Identificacao"})
    T.AddField(QLatin1String(N), TORBDataType::WideString, 100);
  T.Open();
  T.Append();
  T.SetValue(0, QStringLiteral("F1"));
  T.SetValue(1, QStringLiteral("Maria Souza"));
  T.SetValue(3, QStringLiteral("123.456.789-00"));
  T.Post();
  return T.Data();
}

// ---- the machine file --------------------------------------------------------------------

void MachineColumns(TORBMemTable &T, int ATextSize = TDataModulePrincipal::TamanhoTexto) {
  for (const char *N : {"CHAVE", "MODELO", "MODELO_ID", "NOME"})
    T.AddField(QLatin1String(N), TORBDataType::AnsiString, ATextSize);
  T.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
  T.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString, ATextSize);
  T.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
}

// Appends one machine with a fixed model name. MODELO_ID is never set here.
void MachineRow(TORBMemTable &T, const QString &ASerial, const QString &ANome, const QVariant &AFoto,
                const QString &ALayout = {}) {
  T.Append();
  T.SetValue(QStringLiteral("CHAVE"), ASerial);
  T.SetValue(QStringLiteral("MODELO"), QStringLiteral("Centro de usinagem"));
  T.SetValue(QStringLiteral("NOME"), ANome);
  T.SetValue(QStringLiteral("FOTO_VERSAO"), QStringLiteral("3"));
  T.SetValue(QStringLiteral("LAYOUT"), ALayout);
  // A QVariant() leaves FOTO null, while a QByteArray() stores an empty photo. The photo seeds
  // rely on that difference.
  if (AFoto.isValid())
    T.SetValue(QStringLiteral("FOTO"), AFoto);
  T.Post();
}

// Machines of every layout kind, saved by the data module itself.
QByteArray SavedMachineFile(const QString &ADir, bool AWithDefault) {
  // Any old file is removed first, so the data module starts as it does on a first start. The
  // connection timer is stopped so that no connection is attempted while seeding. The result is
  // whatever the module left in the file after the machines were added, and ReadFile exits if
  // nothing was written.
  const QString Path = QDir(ADir).filePath(QStringLiteral("saved.xml"));
  QFile::remove(Path);
  TDataModulePrincipal Dm(nullptr, Path);
  Dm.TimerConexao->stop();
  // Needs the module's machine list to be non-empty at start. front() on an empty list would be
  // undefined.
  if (!AWithDefault)
    Dm.MaquinaDeletar(Dm.Maquinas().front().get());
  // Cor 0 means the machine gets no photo.
  struct TM {
    const char *Serial, *Nome, *ModeloId, *Layout;
    QRgb Cor;
  };
  // Layout texts separate items with '|' and fields with ';'. T4's model id M77 is the one the
  // dispatch seeds address under /MODELO/M77 and in the prefix message.
  const TM Ms[] = {
      {"S1", "Torno Ação", "", "", qRgb(30, 120, 200)},
      {"M2", "Fresa 2", "", "Dados;C1;C1;5;|Dados;HORIMETRO;Horimetro;5;", 0},
      {"P3", "Centro P3", "", "Spindle;RPM;Rotação;10;rpm;0;0;12000;10|Alarmes;ALARMES;Alarmes;6;",
       qRgb(20, 160, 60)},
      {"T4", "Torno T4", "M77", "", qRgb(220, 120, 0)},
      {"AB5", "Prensa €", "", "", 0},
  };
  for (const TM &M : Ms) {
    auto *m = new TMaquina;
    m->SetSerial(QLatin1String(M.Serial));
    m->SetNome(QString::fromUtf8(M.Nome));
    m->SetModeloNome(QStringLiteral("Modelo %1").arg(QLatin1String(M.Serial)));
    m->SetModeloID(QLatin1String(M.ModeloId));
    m->SetInfoVersao(QStringLiteral("1"));
    m->SetEstrutura(QString::fromUtf8(M.Layout));
    // M2 and AB5 have Cor 0 and get no photo. The other three get a 4x3 picture in their colour.
    if (M.Cor)
      m->SetFoto(Foto(4, 3, M.Cor));
    Dm.MaquinaAdicionar(m);
  }
  return ReadFile(Path);
}

// ---- the seeds of each target -----------------------------------------------------------

void SeedsBase64() {
  // Cases covered: empty input, four characters without padding, one '=', two '=', long encoded
  // output, UTF-8 text, noise and padding in the middle, the URL alphabet, all 256 raw bytes, and
  // a PNG.
  const char *T = "fuzz_base64";
  Seed(T, QStringLiteral("empty"), {});
  Seed(T, QStringLiteral("man"), "TWFu");
  Seed(T, QStringLiteral("one_fill"), "TWE=");
  Seed(T, QStringLiteral("two_fills"), "TQ==");
  QByteArray Hundred;
  for (int I = 0; I < 100; ++I)
    Hundred.append(char(I));
  Seed(T, QStringLiteral("lines_crlf_100_bytes"), TORBBase64::Encode(Hundred).toLatin1());
  Seed(T, QStringLiteral("utf8_text"), TORBBase64::EncodeText(QStringLiteral("Peça ação € ✓")).toLatin1());
  // The explicit length of 16 keeps the NUL and the bytes after it, which a C string would cut
  // off.
  Seed(T, QStringLiteral("noise_between"), QByteArray("TW\r\nF u\t*=\x00=TWFu", 16));
  Seed(T, QStringLiteral("url_alphabet"), "-_-_TWFu");
  QByteArray All;
  for (int I = 0; I < 256; ++I)
    All.append(char(I));
  Seed(T, QStringLiteral("every_byte"), All);
  Seed(T, QStringLiteral("png_picture"), TORBBase64::Encode(Png(Foto(2, 2, qRgb(0, 0, 255)))).toLatin1());
}

// Seeds three targets: binary storage, JSON storage and the transport that turns reply texts into
// tables. The fixtures are read from AFixtures, so a missing fixture stops the run.
void SeedsTables(const QString &AFixtures, const QByteArray &AMachineFile) {
  const TORBTableData Every = EveryType();
  const char *Bin = "fuzz_binstorage";
  // Each fixture is copied under the name fixture_<name>.adbs, so it can never collide with a
  // generated seed.
  for (const char *F : {"nulls_late", "bcd_dates", "dict_skip", "platform_shape", "platform_machines"})
    Seed(Bin, QStringLiteral("fixture_%1.adbs").arg(QLatin1String(F)),
         ReadFile(AFixtures + QStringLiteral("/%1.adbs").arg(QLatin1String(F))));
  Seed(Bin, QStringLiteral("every_type_and_row_state.adbs"), Binary(Every));
  Seed(Bin, QStringLiteral("reply_key_int32.adbs"), Binary(KeyTable(TORBDataType::Int32, "K")));
  Seed(Bin, QStringLiteral("reply_schedule.adbs"), Binary(Programada()));
  // The saved machine file is itself binary storage, so it seeds this target as well.
  Seed(Bin, QStringLiteral("machine_file.adbs"), AMachineFile);
  // A table with columns and no rows. The same table is saved as binary here and as JSON below.
  TORBMemTable Empty;
  MachineColumns(Empty);
  Empty.Open();
  Seed(Bin, QStringLiteral("columns_no_rows.adbs"), Empty.SaveToBinary());

  const char *Js = "fuzz_jsonstorage";
  for (const char *F : {"cesu8", "pretty_crlf", "states", "platform_shape"})
    Seed(Js, QStringLiteral("fixture_%1.json").arg(QLatin1String(F)),
         ReadFile(AFixtures + QStringLiteral("/%1.json").arg(QLatin1String(F))));
  Seed(Js, QStringLiteral("every_type_and_row_state.json"), Json(Every));
  Seed(Js, QStringLiteral("reply_schedule.json"), Json(Programada()));
  Seed(Js, QStringLiteral("columns_no_rows.json"), Empty.SaveToJson());

  // The transport target reads its input as a reply text, as the zlib stream of a list
  // member, and compressed into a list member: seeds for each of the three.
  const char *Tr = "fuzz_convertfromstring";
  // The same key table in two shapes: K as Int32, and k as Int64, whose rows are converted on the
  // way in.
  const TORBTableData Same = KeyTable(TORBDataType::Int32, "K");
  const TORBTableData Other = KeyTable(TORBDataType::Int64, "k");
  // Each list member is named after its table. list_every_type uses an empty name instead.
  Seed(Tr, QStringLiteral("list_same_columns.txt"), ListText({{Same.Name, Member(Binary(Same))}}));
  Seed(Tr, QStringLiteral("list_other_columns.txt"), ListText({{Other.Name, Member(Binary(Other))}}));
  Seed(Tr, QStringLiteral("list_every_type.txt"), ListText({{QString(), Member(Binary(Every))}}));
  Seed(Tr, QStringLiteral("list_history.txt"),
       ListText({{QStringLiteral("qryHistorico"), Member(Binary(Historico()))}}));
  Seed(Tr, QStringLiteral("list_fixture_nulls_late.txt"),
       ListText({{QStringLiteral("T1"), Member(ReadFile(AFixtures + QStringLiteral("/nulls_late.adbs")))}}));
  Seed(Tr, QStringLiteral("list_fixture_platform_shape.txt"),
       ListText({{QStringLiteral("QueryTanks"), Member(ReadFile(AFixtures + QStringLiteral("/platform_shape.adbs")))}}));
  // A plain number member comes before the two tables, so the reader has to skip a member that is
  // not a string.
  Seed(Tr, QStringLiteral("list_number_member_first.txt"),
       ListText({{QStringLiteral("n"), TORBJsonValue::MakeInt(5)},
                 {QStringLiteral("A"), Member(Binary(Same))},
                 {QStringLiteral("B"), Member(Binary(Other))}}));
  // A list whose only member is a boolean, so no table can be read from it.
  Seed(Tr, QStringLiteral("list_without_table.txt"),
       ListText({{QStringLiteral("n"), TORBJsonValue::MakeBool(true)}}));
  // A plain error text, which is neither base64 nor a list. It reaches the target as a reply
  // would.
  Seed(Tr, QStringLiteral("error_reply.txt"),
       "[FireDAC][Phys][MySQL] Table 'orbiot.manutencao' doesn't exist");
  // The other two input forms: a raw zlib stream of a table, and uncompressed binary storage.
  Seed(Tr, QStringLiteral("zlib_same_columns.z"), TORBZlib::Compress(Binary(Same)));
  Seed(Tr, QStringLiteral("binary_other_columns.adbs"), Binary(Other));
  Seed(Tr, QStringLiteral("binary_fixture_bcd_dates.adbs"),
       ReadFile(AFixtures + QStringLiteral("/bcd_dates.adbs")));
}

// ASaved is the file without the default machine, as main creates it. Each block has its own
// scope, so its table or data module is gone before the next block starts.
void SeedsMachineFile(const QString &ATmp, const QByteArray &ASaved) {
  const char *T = "fuzz_machinefile";
  Seed(T, QStringLiteral("saved_every_kind.xml"), ASaved);
  {
    // The first start's list: the default machine with its picture, as the first save writes it.
    const QString Path = QDir(ATmp).filePath(QStringLiteral("default.xml"));
    QFile::remove(Path);
    TDataModulePrincipal Dm(nullptr, Path);
    Dm.TimerConexao->stop();
    Dm.MaquinaListaSalvar();
    Seed(T, QStringLiteral("saved_default_machine.xml"), ReadFile(Path));
  }
  // A zero-byte machine file.
  Seed(T, QStringLiteral("empty_file.xml"), {});
  // The original program's file: the platform's shape, five machines, three photos.
  Seed(T, QStringLiteral("platform_machines.xml"),
       ReadFile(QStringLiteral(ORB_SOURCE_DIR "/tests/fixtures/tables/platform_machines.adbs")));
  {
    // The schema alone: a valid file with no machines.
    TORBMemTable E;
    MachineColumns(E);
    E.Open();
    Seed(T, QStringLiteral("no_rows.xml"), E.SaveToBinary());
  }
  {
    // Stored photos that are empty, not a picture, and a picture; a long layout text.
    TORBMemTable F;
    // Four photo cases, one per row: null, empty, bytes that are not a picture, and a real PNG.
    MachineColumns(F);
    F.Open();
    MachineRow(F, QStringLiteral("S1"), QStringLiteral("Sem foto"), QVariant());
    MachineRow(F, QStringLiteral("M2"), QStringLiteral("Foto vazia"), QByteArray());
    MachineRow(F, QStringLiteral("P3"), QStringLiteral("Foto ruim"),
               QByteArray("\x89PNG\r\n\x1a\nnot a png", 18));
    // Eight copies of the built-in layout make a long LAYOUT memo.
    MachineRow(F, QStringLiteral("T4"), QStringLiteral("Foto boa"), Png(Foto(3, 3, qRgb(9, 9, 9))),
               QString::fromUtf8(LayoutPadraoEmbutido).repeated(8));
    Seed(T, QStringLiteral("photos_null_empty_bad_good.xml"), F.SaveToBinary());
  }
  {
    // Texts longer than the program's columns: such rows are skipped at load.
    TORBMemTable L;
    // Columns of 300 let the table hold a 150-character name and a 101-character serial.
    MachineColumns(L, 300);
    L.Open();
    MachineRow(L, QStringLiteral("S1"), QString(150, QLatin1Char('N')), QVariant());
    MachineRow(L, QStringLiteral("M2"), QStringLiteral("Cabe"), QVariant());
    MachineRow(L, QString(101, QLatin1Char('S')), QStringLiteral("Serial longo"), QVariant());
    Seed(T, QStringLiteral("texts_past_column_size.xml"), L.SaveToBinary());
  }
  {
    // A foreign table: other column order, a missing column, wide strings, an extra column.
    TORBMemTable X;
    // SetValue by index follows this AddField order: 0 NOME, 1 EXTRA, 2 chave, 3 LAYOUT.
    X.AddField(QStringLiteral("NOME"), TORBDataType::WideString, 100);
    X.AddField(QStringLiteral("EXTRA"), TORBDataType::Int32);
    X.AddField(QStringLiteral("chave"), TORBDataType::WideString, 100);
    X.AddField(QStringLiteral("LAYOUT"), TORBDataType::WideMemo);
    X.Open();
    X.Append();
    X.SetValue(0, QStringLiteral("Máquina ✓"));
    X.SetValue(1, 7);
    X.SetValue(2, QStringLiteral("S1"));
    X.SetValue(3, QStringLiteral("Dados;C1;C1;5;"));
    X.Post();
    Seed(T, QStringLiteral("foreign_columns.xml"), X.SaveToBinary());
  }
  {
    // The JSON storage under the file's name: not what the program writes.
    TORBMemTable J;
    // Same schema as the binary seeds, but written with SaveToJson.
    MachineColumns(J);
    J.Open();
    MachineRow(J, QStringLiteral("S1"), QStringLiteral("Torno"), QVariant());
    Seed(T, QStringLiteral("json_storage.xml"), J.SaveToJson());
  }
  {
    // Serials and a model id that cannot be topic levels: those rows are skipped, the bad
    // model id dropped.
    TORBMemTable W;
    MachineColumns(W);
    W.Open();
    // Only S1 is a plain serial. The others contain wildcard characters, a level separator, '|' or
    // a control byte.
    for (const char *S : {"S1", "+", "#", "AB/+#1", "A|B", "C\x01"})
      MachineRow(W, QString::fromLatin1(S), QStringLiteral("Curinga"), QVariant());
    // Added without MachineRow, so this row has only CHAVE and MODELO_ID and no name.
    W.Append();
    W.SetValue(QStringLiteral("CHAVE"), QStringLiteral("T2"));
    W.SetValue(QStringLiteral("MODELO_ID"), QStringLiteral("+"));
    W.Post();
    Seed(T, QStringLiteral("serials_not_topic_levels.xml"), W.SaveToBinary());
  }
  // Integer halving of the saved file: a file of 1001 bytes gives its first 500, cutting the
  // structure in the middle.
  Seed(T, QStringLiteral("truncated.xml"), ASaved.left(ASaved.size() / 2));
}

// The document's clean JSON text, encoded as UTF-8 bytes.
QByteArray Doc(const TJSonIni &AIni) {
  return AIni.ToCleanJsonString().toUtf8();
}

void SeedsJsonIni() {
  const char *T = "fuzz_jsonini";
  {
    // One parameter of each kind: text with quotes and a slash, int, a 64-bit value beyond 32
    // bits, bool, date-time with milliseconds, and bytes.
    TJSonIni Ini;
    Ini.AddParam(QStringLiteral("NOME"), QStringLiteral("São Paulo / \"centro\""));
    Ini.AddParam(QStringLiteral("QTD"), 42);
    Ini.AddParam(QStringLiteral("GRANDE"), qint64(-5000000000LL));
    Ini.AddParam(QStringLiteral("ATIVO"), true);
    Ini.AddParam(QStringLiteral("QUANDO"), QDateTime(QDate(2023, 9, 28), QTime(14, 5, 7, 123)));
    TORBMemoryStream Bytes;
    // The explicit length of 4 keeps the NUL byte at the start.
    Bytes.Data = QByteArray("\x00\x01\xfe\xff", 4);
    Ini.AddParam(QStringLiteral("BYTES"), Bytes);
    // A name with every character the JSON text escapes.
    Ini.AddParam(QStringLiteral("\"A\\B/C\b\f\n\r\t\x01 é ✓"), QStringLiteral("x"));
    Seed(T, QStringLiteral("ini_every_value_type.json"), Doc(Ini));
  }
  {
    // The header photo value: a bag with a FOTO picture.
    TJSonIni Ini;
    // The trailing underscore is needed: a local named Png would hide the function Png that is
    // called on the next line.
    TORBMemoryStream Png_;
    Png_.Data = Png(Foto(4, 4, qRgb(10, 200, 10)));
    Ini.AddParam(QStringLiteral("FOTO"), Png_);
    Seed(T, QStringLiteral("ini_photo.json"), Doc(Ini));
  }
  // A document with no parameters.
  Seed(T, QStringLiteral("ini_empty.json"), Doc(TJSonIni()));
  {
    TSQLCommand Cmd;
    // The SQL text contains CRLF line breaks and a named parameter, which is filled by AddParam
    // below.
    Cmd.SetSQL(QStringLiteral("SELECT * FROM manutencao\r\nWHERE TSensor_Id = :SERIAL\r\n"));
    Cmd.SetDeltaStr(QStringLiteral("delta"));
    Cmd.SetCommandID(QStringLiteral("7LQ2C9A0XK3M1PZ"));
    Cmd.AddParam(QStringLiteral("SERIAL"), QStringLiteral("S1"));
    Seed(T, QStringLiteral("sqlcommand.json"), Doc(Cmd));
  }
  {
    TSQLServerMethodCmd Smc;
    // This command is serialized through its own ToJSonObject and JSonObjectToString rather than
    // Doc.
    Smc.SetServerMethodClass(QStringLiteral("TServerMethods"));
    Smc.SetServerMethodName(QStringLiteral("Manutencao"));
    // AddParam returns the new parameter, and its value's Data is set to the bytes "S1".
    TSQLParam *P = Smc.AddParam(QStringLiteral("SERIAL"));
    P->SetDataType(QStringLiteral("ftString"));
    P->Value()->Data = "S1";
    Seed(T, QStringLiteral("servermethodcmd.json"),
         TORBJSon::JSonObjectToString(Smc.ToJSonObject()).toUtf8());
  }
  // Shapes the writer never makes but the format allows: the elements under "FItems", a
  // parameter reached twice ("ref"), a null parameter, and a list that is not an array.
  const QByteArray Head =
      "{\"type\":\"ORB.Mensageria.ServerMethodLib.TJSonIni\",\"id\":1,\"fields\":{\"FParams\":"
      "{\"type\":\"System.Generics.Collections.TObjectList<ORB.Mensageria."
      "ServerMethodLib.TSQLParam>\",\"id\":2,\"fields\":{\"FOwnsObjects\":true,";
  // One complete parameter object with id 3, which the ref seed points back to.
  const QByteArray P3 = "{\"type\":\"ORB.Mensageria.ServerMethodLib.TSQLParam\",\"id\":3,\"fields\":"
                        "{\"FName\":\"A\",\"FDataType\":\"ftString\",\"FValue\":\"eA==\"}}";
  // Head leaves four objects open: the document, its fields, FParams and FParams' fields. Every
  // seed built on it therefore ends with four closing braces.
  Seed(T, QStringLiteral("ini_fitems.json"), Head + "\"FListHelper\":[],\"FItems\":[" + P3 + "]}}}}");
  // The same parameter three ways: in full, by ref to id 3, and as null.
  Seed(T, QStringLiteral("ini_ref_and_null.json"),
       Head + "\"FListHelper\":[" + P3 +
           ",{\"type\":\"ORB.Mensageria.ServerMethodLib.TSQLParam\",\"ref\":3},null]}}}}");
  // FListHelper is an object here, not an array.
  Seed(T, QStringLiteral("ini_list_not_array.json"), Head + "\"FListHelper\":{}}}}}");
  // A document whose type is not the TJSonIni type.
  Seed(T, QStringLiteral("other_class.json"), "{\"type\":\"X\",\"id\":1,\"fields\":{}}");
}

// ---- the dispatch --------------------------------------------------------------------------
// The fuzz target's input is "<topic>\n<payload>". A topic line ending in "#<0..3>" picks the
// screen shown (none, dashboard of S1, machine list, settings); "DEV" stands for the device
// topic and "HIST<nn>" for the reply topic of request identifier nn (1..13).

enum TTela { Nenhuma, Dashboard, Lista, Config };

// The input is the topic, '#', the screen number and a newline, then the payload bytes unchanged.
// For example, topic "DEV" with Lista gives "DEV#2\n" followed by the payload. The enum values 0
// to 3 give the screen numbers.
void Msg(const QString &AName, const QString &ATopic, TTela ATela, const QByteArray &APayload) {
  Seed("fuzz_dispatch", AName, (ATopic + QStringLiteral("#%1\n").arg(int(ATela))).toUtf8() + APayload);
}
// Text payloads go out as UTF-8. The QByteArray overload is used for empty payloads and for bytes
// that are not UTF-8.
void Msg(const QString &AName, const QString &ATopic, TTela ATela, const QString &APayload) {
  Msg(AName, ATopic, ATela, APayload.toUtf8());
}

void SeedsDispatch() {
  const QString Layout = QString::fromUtf8(LayoutPadraoEmbutido);
  // A layout that uses more item kinds than the built-in one, including a pie item and gauge items
  // with ranges.
  const QString RichLayout = QStringLiteral(
      "Potenciômetros;_FEED;Avanço;1;%|Potenciômetros;_SPINDLE;Spindle;2;%|Produção;PECAS;Peças;5;|"
      "Produção;CARGA;Carga;4;|Alarmes;ALARMES;Alarmes;6;|Estados;STATUSPIE;Estados;7;;1|"
      "Spindle;RPM;Rotação;10;rpm;0;0;12000;10|Carga;CARGALIVE;Carga do eixo;11;%;0;0;0;60;0");
  // One encoded photo, sent both to a machine's FOTO topic and to a model's.
  const QString PhotoB64 = TORBBase64::Encode(Png(Foto(4, 3, qRgb(200, 0, 0))));

  // Topics that apply to all machines, sent with no screen shown.
  Msg(QStringLiteral("default_layout"), ORBTopicos::LayoutPadrao, Nenhuma, Layout);
  Msg(QStringLiteral("default_layout_blank"), ORBTopicos::LayoutPadrao, Nenhuma, QStringLiteral("  \t "));
  Msg(QStringLiteral("version"), ORBTopicos::Versao, Nenhuma, QStringLiteral("2.1.18.3"));
  // A version with a leading dot and a non-numeric suffix.
  Msg(QStringLiteral("version_suffix"), ORBTopicos::Versao, Nenhuma, QStringLiteral(".3.0.1.7.beta"));

  // Device stream: KIND|serial|value.
  Msg(QStringLiteral("device_status_active"), QStringLiteral("DEV"), Lista, QStringLiteral("STATUS|S1|1"));
  // The same device line seen from two screens: the status values 1, 0 and -1, each with a
  // different serial.
  Msg(QStringLiteral("device_status_stopped"), QStringLiteral("DEV"), Dashboard,
      QStringLiteral("STATUS|S1|0"));
  Msg(QStringLiteral("device_status_offline"), QStringLiteral("DEV"), Nenhuma,
      QStringLiteral("STATUS|M2|-1"));
  Msg(QStringLiteral("device_other_value"), QStringLiteral("DEV"), Lista, QStringLiteral("X|P3|2"));
  Msg(QStringLiteral("device_alarm"), QStringLiteral("DEV"), Lista,
      QStringLiteral("ALARME|S1|Spindle overload"));
  Msg(QStringLiteral("device_alarm_normal"), QStringLiteral("DEV"), Dashboard,
      QStringLiteral("ALARME|S1|NORMAL"));
  Msg(QStringLiteral("device_alarm_empty"), QStringLiteral("DEV"), Lista, QStringLiteral("ALARME|T4|"));
  Msg(QStringLiteral("device_unknown_serial"), QStringLiteral("DEV"), Lista, QStringLiteral("STATUS|ZZ9|1"));
  // The value field is missing.
  Msg(QStringLiteral("device_short_line"), QStringLiteral("DEV"), Lista, QStringLiteral("STATUS|S1"));
  // The full device topic instead of the "DEV" shorthand.
  Msg(QStringLiteral("device_literal_topic"), QStringLiteral("/IoT/") + QLatin1String(ORBFuzzDeviceId),
      Lista, QStringLiteral("STATUS|AB5|1"));

  // History answers (the dashboard draws them; with another screen they are dropped).
  const QString Pizza = QStringLiteral("ACTIVE|61.5\r\nSTOP|30,25\r\nPOWER_OFF|8.25\r\nSETUP|0");
  // Mixes comma and dot decimals and two date formats, and ends with a zero share.
  const QString Barras = QStringLiteral("ACTIVE|40,5|28/09/2023\nSTOP|59,5|28/09/2023\n"
                                        "ACTIVE|100|2023-09-28 14:00\nPOWER_OFF|0|29/09/2023");
  // Timestamps with and without a trailing Z, plus an empty field between two '|'.
  const QString Pot = QStringLiteral("320|100|2023-09-28T14:05:00Z|95.5|2023-09-28T14:06:00Z||"
                                     "2023-09-28T14:07:00|120");
  // A full row, a row with two fields and a row with a single field.
  const QString Programas = QStringLiteral("O1234 EIXO|2023-09-28 14:05:07|61|30|9\r\n"
                                           "O0001|28/09/2023 13:00\r\nO9");
  // Two well-formed alarms, a line with two fields and a line with an unknown kind.
  const QString Alarmes = QStringLiteral("EMERGENCY STOP|28/09/2023 14:05|ALARME\n"
                                         "Troca de ferramenta|28/09/2023 14:10|MENSAGEM\n"
                                         "linha curta|x\nOutro|y|AVISO");
  // Indexed by request id. Index 0 is never sent and only makes Answers[I] line up with HIST<I>:
  // for example, HIST06 gets the Pot text.
  const QString Answers[14] = {{},  Pizza,     Pizza,     Barras,    Pizza,     Pizza,   Pot,
                               Pot, Programas, Programas, Programas, Programas, Alarmes, Barras};
  // arg(I, 2, 10, '0') pads to two digits, so I = 7 gives history_07 and HIST07.
  for (int I = 1; I <= 13; ++I)
    Msg(QStringLiteral("history_%1").arg(I, 2, 10, QLatin1Char('0')),
        QStringLiteral("HIST%1").arg(I, 2, 10, QLatin1Char('0')), Dashboard, Answers[I]);
  // A pie answer that arrives while the machine list is on screen.
  Msg(QStringLiteral("history_other_screen"), QStringLiteral("HIST01"), Lista, Pizza);
  // Request 12 with an empty payload.
  Msg(QStringLiteral("history_empty"), QStringLiteral("HIST12"), Dashboard, QByteArray());

  // Machine topics.
  Msg(QStringLiteral("layout_serial"), QStringLiteral("/IoT/P3/LAYOUT"), Dashboard, RichLayout);
  // Layout of S1, sent while S1's dashboard is on screen.
  Msg(QStringLiteral("layout_shown_machine"), QStringLiteral("/IoT/S1/LAYOUT"), Dashboard, Layout);
  // Fields that are not numbers and an item that is too short.
  Msg(QStringLiteral("layout_invalid"), QStringLiteral("/IoT/S1/LAYOUT"), Dashboard,
      QStringLiteral("Dados;C1;C1;x|Dados;C2"));
  // A full info text with a version number.
  Msg(QStringLiteral("info"), QStringLiteral("/IoT/S1/INFO"), Dashboard,
      QStringLiteral("Torno 1;x;Modelo X;4"));
  // Empty version and last fields.
  Msg(QStringLiteral("info_same_version"), QStringLiteral("/IoT/M2/INFO"), Lista,
      QStringLiteral("Fresa;;Modelo;"));
  // Only three fields.
  Msg(QStringLiteral("info_short"), QStringLiteral("/IoT/S1/INFO"), Lista, QStringLiteral("Torno;x;Modelo"));
  // A name of 101 characters.
  Msg(QStringLiteral("info_name_too_long"), QStringLiteral("/IoT/S1/INFO"), Lista,
      QString(101, QLatin1Char('N')) + QStringLiteral(";x;M;9"));
  Msg(QStringLiteral("photo"), QStringLiteral("/IoT/S1/FOTO"), Dashboard, PhotoB64);
  // A single space as the photo payload.
  Msg(QStringLiteral("photo_withdrawn"), QStringLiteral("/IoT/P3/FOTO"), Lista, QStringLiteral(" "));
  // Valid base64 of bytes that are not a picture.
  Msg(QStringLiteral("photo_not_a_picture"), QStringLiteral("/IoT/S1/FOTO"), Lista,
      TORBBase64::EncodeText(QStringLiteral("not a picture")));
  // Characters outside the base64 alphabet.
  Msg(QStringLiteral("photo_bad_base64"), QStringLiteral("/IoT/S1/FOTO"), Lista, QStringLiteral("@@@!"));
  // A counter value with spaces around it.
  Msg(QStringLiteral("counter_c1"), QStringLiteral("/IoT/S1/C1"), Dashboard, QStringLiteral(" 1234 "));
  Msg(QStringLiteral("value_d1"), QStringLiteral("/IoT/M2/D1"), Lista, QStringLiteral("12.5"));
  // A comma decimal.
  Msg(QStringLiteral("hour_meter"), QStringLiteral("/IoT/S1/HORIMETRO"), Dashboard,
      QStringLiteral("10234,5"));
  // A key with a leading underscore.
  Msg(QStringLiteral("data_underscore"), QStringLiteral("/IoT/S1/DADOS"), Dashboard,
      QStringLiteral("_RPM|1200"));
  // A key with no value.
  Msg(QStringLiteral("data_key_only"), QStringLiteral("/IoT/S1/DADOS"), Dashboard, QStringLiteral("RPM"));
  Msg(QStringLiteral("data_empty"), QStringLiteral("/IoT/S1/DADOS"), Lista, QByteArray());
  // Spaces around the value and extra fields after it.
  Msg(QStringLiteral("data_extra_fields"), QStringLiteral("/IoT/AB5/DADOS"), Lista,
      QStringLiteral("CARGA| 75 |x|"));
  // T4 has a model id in the saved file and S1 has none, so the same payload goes to both kinds of
  // machine.
  Msg(QStringLiteral("model_of_machine"), QStringLiteral("/IoT/T4/MODELO"), Lista, QStringLiteral("M88"));
  Msg(QStringLiteral("model_not_model_kind"), QStringLiteral("/IoT/S1/MODELO"), Lista, QStringLiteral("M88"));
  Msg(QStringLiteral("alarm_queue"), QStringLiteral("/IoT/S1/ALARMES"), Dashboard,
      QStringLiteral("2023-09-28 14:05 EMERGENCY STOP"));
  Msg(QStringLiteral("alarm_queue_clear"), QStringLiteral("/IoT/S1/ALARMES"), Dashboard,
      QStringLiteral("[vazio]"));
  // A serial that is not in the saved list.
  Msg(QStringLiteral("unknown_serial"), QStringLiteral("/IoT/ZZ9/DADOS"), Lista, QStringLiteral("RPM|1"));
  // A last topic level that is not one of the known ones.
  Msg(QStringLiteral("unknown_segment"), QStringLiteral("/IoT/S1/OUTRO"), Lista, QStringLiteral("x"));

  // Prefix and model families.
  Msg(QStringLiteral("prefix"), QStringLiteral("/IoT/PREFIXO/AB"), Lista, QStringLiteral("M77"));
  // A prefix topic with an empty last level.
  Msg(QStringLiteral("prefix_empty"), QStringLiteral("/IoT/PREFIXO/"), Lista, QStringLiteral("M90"));
  // M77 is T4's model, while XX matches no machine.
  Msg(QStringLiteral("model_layout"), QStringLiteral("/MODELO/M77/LAYOUT"), Dashboard, RichLayout);
  Msg(QStringLiteral("model_photo"), QStringLiteral("/MODELO/M77/FOTO"), Lista, PhotoB64);
  Msg(QStringLiteral("model_unknown"), QStringLiteral("/MODELO/XX/LAYOUT"), Lista, Layout);
  // Model ids that cannot be a topic level are skipped.
  Msg(QStringLiteral("prefix_wildcard_model"), QStringLiteral("/IoT/PREFIXO/AB"), Lista, QStringLiteral("+"));
  // A model id containing '#' and '/'.
  Msg(QStringLiteral("model_of_machine_wildcard"), QStringLiteral("/IoT/T4/MODELO"), Lista,
      QStringLiteral("M#/1"));

  // Remote-query replies: "0001", "0002" and "0003" are pending in the fuzz target (the
  // maintenance schedule, history and maintainers), "9999" is not.
  const auto Reply = [](const char *AId) {
    // Builds QueryPrefixo + id + "/retorno". For example, "0001" gives the reply topic of the
    // schedule query.
    return ORBTopicos::QueryPrefixo + QLatin1String(AId) + QStringLiteral("/retorno");
  };
  // Wraps one table as a list text under the table's own name, the shape a query reply has.
  const auto Texto = [](const TORBTableData &AT) { return ListText({{AT.Name, Member(Binary(AT))}}); };
  // The same id 0001 receives the schedule with and without the kind column, and also an error
  // text.
  Msg(QStringLiteral("reply_schedule"), Reply("0001"), Dashboard, Texto(Programada()));
  Msg(QStringLiteral("reply_schedule_without_kind"), Reply("0001"), Nenhuma, Texto(Programada(false)));
  Msg(QStringLiteral("reply_history"), Reply("0002"), Nenhuma, Texto(Historico()));
  Msg(QStringLiteral("reply_maintainers"), Reply("0003"), Nenhuma, Texto(Manutentores()));
  Msg(QStringLiteral("reply_error"), Reply("0001"), Nenhuma,
      QStringLiteral("[FireDAC][Phys][MySQL] You have an error in your SQL syntax"));
  // A short base64 text that does not hold a valid list.
  Msg(QStringLiteral("reply_malformed"), Reply("0002"), Nenhuma, QStringLiteral("eyJ4Ijox"));
  // A well-formed reply for an id that is not pending.
  Msg(QStringLiteral("reply_not_pending"), Reply("9999"), Nenhuma, Texto(Manutentores()));

  // Payloads that are not UTF-8 are dropped whole.
  Msg(QStringLiteral("payload_not_utf8"), QStringLiteral("/IoT/S1/DADOS"), Lista,
      QByteArray("RPM|\xff\xfe", 6));
  // A topic with only one level.
  Msg(QStringLiteral("topic_too_short"), QStringLiteral("/IoT"), Lista, QStringLiteral("x"));
}

} // namespace

// The QCoreApplication is created first so that the Qt classes and the data module have an
// application object. The machine file is saved before the seeding starts because both SeedsTables
// and SeedsMachineFile use it.
int main(int argc, char **argv) {
  QCoreApplication App(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <repo>/fuzz/corpus\n", argv[0]);
    return 2;
  }
  // Must be set before the first Seed call, since every target folder is built from it.
  GCorpus = QDir(QString::fromLocal8Bit(argv[1]));
  // The fixture folder comes from the build-time source path, not from the command line.
  const QString Fixtures = QStringLiteral(ORB_SOURCE_DIR "/tests/fixtures/tables");
  // Holds the data module's working files. QTemporaryDir removes the folder when it goes out of
  // scope at the end of main.
  QTemporaryDir Tmp;
  // false deletes the module's first machine, so the saved list holds only the five machines added
  // there.
  const QByteArray Saved = SavedMachineFile(Tmp.path(), false);
  SeedsBase64();
  SeedsTables(Fixtures, Saved);
  SeedsMachineFile(Tmp.path(), Saved);
  SeedsJsonIni();
  SeedsDispatch();
  // GWritten counts every seed written in this run, including the ones that overwrote files from
  // an earlier run.
  std::printf("%d seeds written under %s\n", GWritten, argv[1]);
  return 0;
}
