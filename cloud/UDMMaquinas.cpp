// The machine registry of the data module: list operations, registration towards the
// cloud, and the local machine file.
#include "UDM.h"

#include "IORBScreens.h"
#include "ORBErrors.h"
#include "ORBMemTable.h"
#include "ORBTopicos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

using namespace ORBTopicos;

namespace {
const QString kNomeArquivo = QStringLiteral("mtbMaquinas.xml");

QImage FotoPadrao() {
  static const QImage img(QStringLiteral(":/pictures/MAQ_PADRAO.png"));
  return img;
}

void CriarColunas(TORBMemTable &ATabela) {
  ATabela.AddField(QStringLiteral("CHAVE"), TORBDataType::AnsiString, TDataModulePrincipal::TamanhoTexto);
  ATabela.AddField(QStringLiteral("MODELO"), TORBDataType::AnsiString, TDataModulePrincipal::TamanhoTexto);
  ATabela.AddField(QStringLiteral("MODELO_ID"), TORBDataType::AnsiString, TDataModulePrincipal::TamanhoTexto);
  ATabela.AddField(QStringLiteral("NOME"), TORBDataType::AnsiString, TDataModulePrincipal::TamanhoTexto);
  ATabela.AddField(QStringLiteral("FOTO"), TORBDataType::Blob);
  ATabela.AddField(QStringLiteral("FOTO_VERSAO"), TORBDataType::AnsiString,
                   TDataModulePrincipal::TamanhoTexto);
  ATabela.AddField(QStringLiteral("LAYOUT"), TORBDataType::Memo);
}

// Whether every text of the machine fits its column.
bool CabeNoArquivo(const TMaquina &AM) {
  for (const QString *t : {&AM.Serial(), &AM.ModeloNome(), &AM.ModeloID(), &AM.Nome(), &AM.InfoVersao()})
    if (t->size() > TDataModulePrincipal::TamanhoTexto)
      return false;
  return true;
}
} // namespace

QString TDataModulePrincipal::ArquivoMaquinasPadrao() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(kNomeArquivo);
}

TMaquina *TDataModulePrincipal::NovaMaquinaPadrao() {
  auto *m = new TMaquina;
  m->SetNome(QStringLiteral("MAZAK_blocoA"));
  m->SetModeloNome(QStringLiteral("Padrão"));
  m->SetSerial(QStringLiteral("TC9MYVUY"));
  m->SetFoto(FotoPadrao());
  return m;
}

// A new change stamp; never the previous value nor 0 (a screen that has drawn nothing yet
// holds 0), so that every change is seen.
void TDataModulePrincipal::RenovarMaquinasTag() {
  int v;
  do {
    v = int(QRandomGenerator::global()->bounded(99999));
  } while (v == FMaquinasTag || v == 0);
  FMaquinasTag = v;
}

void TDataModulePrincipal::ReindexarSeriais() {
  FPorSerial.clear();
  FPorSerial.reserve(qsizetype(FMaquinas.size()));
  // Inserted back to front so that the first of duplicated serials wins, as a linear search would.
  for (auto it = FMaquinas.rbegin(); it != FMaquinas.rend(); ++it)
    FPorSerial.insert((*it)->Serial(), it->get());
}

// Appends to the list (which owns the record), indexes the serial unless an earlier machine
// has it, and registers the machine with the cloud.
void TDataModulePrincipal::Anexar(TMaquina *AMaquina) {
  FMaquinas.emplace_back(AMaquina);
  if (!FPorSerial.contains(AMaquina->Serial()))
    FPorSerial.insert(AMaquina->Serial(), AMaquina);
  MaquinaRegistrarInfo(AMaquina);
}

void TDataModulePrincipal::MaquinaAdicionar(TMaquina *AMaquina) {
  // Every machine of the list has a serial that can be a topic level, so no registration,
  // subscription or token line built from it can widen to other machines or shift fields.
  if (const QString motivo = MotivoNivel(AMaquina->Serial()); !motivo.isEmpty()) {
    const QString serial = Citar(AMaquina->Serial());
    delete AMaquina;
    throw EORBError(QStringLiteral("The serial %1 cannot be registered: %2").arg(serial, motivo));
  }
  Anexar(AMaquina);
  try {
    MaquinaListaSalvar();
  } catch (const std::exception &e) {
    SalvarFalhou(QString::fromUtf8(e.what()));
    RenovarMaquinasTag(); // the machine stays in the list for this run
    throw;
  }
  RenovarMaquinasTag();
}

void TDataModulePrincipal::MaquinaDeletar(TMaquina *AMaquina) {
  const QString serial = AMaquina->Serial();
  bool removida = false;
  try {
    MaquinaDesregistrar(AMaquina);
    const auto it = std::find_if(FMaquinas.begin(), FMaquinas.end(),
                                 [AMaquina](const auto &p) { return p.get() == AMaquina; });
    if (it != FMaquinas.end()) {
      FMaquinas.erase(it);
      ReindexarSeriais();
      removida = true;
    }
    MaquinaListaSalvar();
  } catch (const std::exception &e) {
    if (removida) {
      SalvarFalhou(QString::fromUtf8(e.what()));
      if (FScreenHost)
        FScreenHost->ExclusaoNaoGravada(serial, QString::fromUtf8(e.what()));
    }
  }
  RenovarMaquinasTag();
}

void TDataModulePrincipal::MaquinaDesregistrar(TMaquina *AMaquina) {
  for (int t : {tmDados, tmC1, tmD1, tmHorimetro})
    Unsubscribe(TopicoMaquina(t, AMaquina));
}

void TDataModulePrincipal::MaquinaRegistrarTodas() {
  // The device id comes from the settings file (or is this run's own); there is no push
  // service to ask.
  Subscribe(QStringLiteral("/IoT/") + Fdevice_id);
  for (const auto &m : FMaquinas)
    MaquinaRegistrarInfo(m.get());
}

void TDataModulePrincipal::MaquinaRegistrarInfo(TMaquina *AMaquina) {
  const QString topico = TopicoRequisicao(trSubscribe, AMaquina);
  if (!MQTTClient->IsConnected() || !TopicoSeguro(topico, "Publish"))
    return;
  const QString agora =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
  MQTTClient->Publish(topico, QStringLiteral("/IoT/") + Fdevice_id + QLatin1Char('|') + agora, 1, true);
  Subscribe(TopicoMaquina(tmInfo, AMaquina));
}

void TDataModulePrincipal::MaquinaRegistrarCompleto(TMaquina *AMaquina) {
  Subscribe(TopicoMaquina(tmDados, AMaquina));
  if (AMaquina->Serial().startsWith(QLatin1Char('T')))
    Subscribe(TopicoMaquina(tmModelo, AMaquina));
  else
    Subscribe(QStringLiteral("/IoT/PREFIXO/") + AMaquina->Serial().left(2));
  if (AMaquina->GetLayout() == TMaquinaLayout::mlPadraoIoT)
    for (int t : {tmC1, tmD1, tmHorimetro})
      Subscribe(TopicoMaquina(t, AMaquina));
  if (AMaquina->Estrutura().trimmed().isEmpty() &&
      (AMaquina->GetLayout() != TMaquinaLayout::mlModelo || !AMaquina->ModeloID().trimmed().isEmpty()))
    Subscribe(TopicoLayout(AMaquina));
}

void TDataModulePrincipal::MaquinaSolicitarMetaData(TMaquina *AMaquina) {
  if (AMaquina->GetLayout() == TMaquinaLayout::mlModelo && AMaquina->ModeloID().trimmed().isEmpty())
    return;
  Subscribe(TopicoFoto(AMaquina));
  Subscribe(TopicoLayout(AMaquina));
}

TMaquina *TDataModulePrincipal::FindMachineBySerial(const QString &ASerial) const {
  return FPorSerial.value(ASerial, nullptr);
}

QList<TMaquina *> TDataModulePrincipal::FindMachineByModel(const QString &AModelID) const {
  QList<TMaquina *> r;
  for (const auto &m : FMaquinas)
    if (m->ModeloID() == AModelID)
      r.append(m.get());
  return r;
}

QList<TMaquina *> TDataModulePrincipal::FindMachineBySerialPrefix(const QString &APrefix) const {
  QList<TMaquina *> r;
  for (const auto &m : FMaquinas)
    if (m->Serial().startsWith(APrefix))
      r.append(m.get());
  return r;
}

// Writes the whole list. The table is filled first, so a value too long for its column
// fails before anything is written; the file is then replaced atomically (temporary file
// and rename), so a failed or interrupted save never loses the previous list.
void TDataModulePrincipal::MaquinaListaSalvar() {
  TORBMemTable tabela;
  CriarColunas(tabela);
  tabela.Open();
  for (const auto &m : FMaquinas) {
    tabela.Append();
    tabela.SetValue(QStringLiteral("CHAVE"), m->Serial());
    tabela.SetValue(QStringLiteral("MODELO"), m->ModeloNome());
    // The dispatch keeps a model id of any length for its topics; the column holds its start.
    tabela.SetValue(QStringLiteral("MODELO_ID"), m->ModeloID().left(TamanhoTexto));
    tabela.SetValue(QStringLiteral("NOME"), m->Nome());
    tabela.SetValue(QStringLiteral("FOTO_VERSAO"), m->InfoVersao());
    tabela.SetValue(QStringLiteral("LAYOUT"), m->Estrutura());
    if (m->FotoDados()) // the bytes as read or received; a picture made here as PNG
      tabela.SetValue(QStringLiteral("FOTO"), m->FotoDados()->Bytes());
    tabela.Post();
  }
  const QByteArray dados = tabela.SaveToBinary();
  QDir().mkpath(QFileInfo(FMaquinasArquivo).absolutePath());
  QSaveFile f(FMaquinasArquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
    throw EORBError(QStringLiteral("Cannot write %1: %2").arg(FMaquinasArquivo, f.errorString()));
  // This save covers any that was pending or had failed.
  TimerSalvar->stop();
  FSalvarPendente = false;
  FFalhasSalvar = 0;
}

void TDataModulePrincipal::SalvarSilencioso() {
  FSalvarPendente = true;
  if (!TimerSalvar->isActive())
    TimerSalvar->start(500);
}

void TDataModulePrincipal::TimerSalvarTimer() {
  try {
    MaquinaListaSalvar();
  } catch (const std::exception &e) {
    SalvarFalhou(QString::fromUtf8(e.what()));
  } catch (...) { // nothing leaves a timer
    SalvarFalhou(QStringLiteral("unknown error"));
  }
}

// The list in memory differs from the file: try again later (waiting longer after each
// failure, up to 30 s) and once more when the data module goes away.
void TDataModulePrincipal::SalvarFalhou(const QString &AMotivo) {
  FSalvarPendente = true;
  ++FFalhasSalvar;
  const int espera = qMin(30000, 500 << qMin(FFalhasSalvar, 6));
  LogInsert(
      QStringLiteral("Machine file not saved (%1); trying again in %2 s").arg(AMotivo).arg(espera / 1000.0));
  TimerSalvar->start(espera);
}

// The file could not be read whole, so the next save would replace the user's list with
// what was read. A copy is kept beside it first, and the log says where.
void TDataModulePrincipal::GuardarIlegivel(const QString &AMotivo) {
  const QString base = FMaquinasArquivo + QStringLiteral(".unreadable-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString destino = base;
  for (int n = 2; QFileInfo::exists(destino); ++n)
    destino = base + QLatin1Char('-') + QString::number(n);
  // A file this user cannot read cannot be copied either, but it can be moved aside.
  const bool guardado = QFile::copy(FMaquinasArquivo, destino) || QFile::rename(FMaquinasArquivo, destino);
  const QString linha =
      guardado ? QStringLiteral("Machine file not fully read (%1); kept as %2").arg(AMotivo, destino)
               : QStringLiteral("Machine file not fully read (%1) and could not be kept aside").arg(AMotivo);
  LogInsert(linha);
  qWarning("%s", qPrintable(linha));
}

// Loads the list at start. A corrupt file keeps the machines read before the error; a row
// whose photo does not decode keeps the default picture instead of ending the load, so that
// the next save does not drop the rows after it. The file itself is left untouched, and a
// file not read whole is copied aside before any save can replace it.
void TDataModulePrincipal::MaquinaListaCarregar() {
  if (QFileInfo::exists(FMaquinasArquivo)) {
    Fprimeiravez = false;
    QString motivo;
    try {
      QFile f(FMaquinasArquivo);
      if (!f.open(QIODevice::ReadOnly))
        throw EORBError(QStringLiteral("Cannot open %1").arg(FMaquinasArquivo));
      TORBMemTable tabela;
      tabela.LoadFromBinary(f.readAll());
      for (bool ok = tabela.First(); ok && !tabela.Eof(); ok = tabela.Next()) {
        auto m = std::make_unique<TMaquina>();
        m->SetFoto(FotoPadrao());
        try {
          m->LoadFromDataSet(&tabela);
        } catch (const EORBError &) {
          m->SetFoto(FotoPadrao());
        }
        if (!CabeNoArquivo(*m)) {
          // A foreign or damaged row: keeping it would make every later save fail.
          motivo = QStringLiteral("a row with a text longer than %1 characters").arg(TamanhoTexto);
          continue;
        }
        // A serial that cannot be a topic level would subscribe other machines' topics
        // ("+" is every machine) or shift the fields of the token lines.
        if (const QString porque = MotivoNivel(m->Serial()); !porque.isEmpty()) {
          motivo = QStringLiteral("a row with the serial %1 (%2)").arg(Citar(m->Serial()), porque);
          LogInsert(QStringLiteral("Machine file: row skipped, the serial %1 cannot be registered (%2)")
                        .arg(Citar(m->Serial()), porque));
          continue;
        }
        // A model id is a level of the model's layout and photo topics: a bad one is dropped
        // (the machine learns its model again from the cloud).
        if (!m->ModeloID().isEmpty() && !NivelValido(m->ModeloID())) {
          LogInsert(QStringLiteral("Machine file: model id %1 of %2 dropped (%3)")
                        .arg(Citar(m->ModeloID()), m->Serial(), MotivoNivel(m->ModeloID())));
          m->SetModeloID(QString());
        }
        Anexar(m.release());
      }
    } catch (const std::exception &e) {
      motivo = QString::fromUtf8(e.what());
    }
    if (!motivo.isEmpty())
      GuardarIlegivel(motivo);
  }
  if (FMaquinas.empty())
    Anexar(NovaMaquinaPadrao());
  RenovarMaquinasTag();
}
