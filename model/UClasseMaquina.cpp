/*
 * Shares machine photos across the process and holds each machine's record. A weak pool is
 * searched before a new photo is made, by its bytes or by its QImage cache key, so equal content
 * yields one instance. The pool never keeps a photo alive, and it prunes expired entries as it
 * grows. A photo from bytes decodes on its first Imagem call, and one made from a picture encodes
 * PNG on its first Bytes call. The machine record fills from a table row, maps status numbers to
 * texts and keeps its alarm lists and value map bounded.
 */
#include "UClasseMaquina.h"

#include "ORBErrors.h"
#include "ORBMemTable.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>

// ---- shared photos -----------------------------------------------------------------------

namespace {
// Every photo alive, by content and by picture, held weakly: the machines own them.
struct TPoolFotos {
  QHash<QByteArray, std::weak_ptr<const TORBFoto>> PorBytes;
  QHash<qint64, std::weak_ptr<const TORBFoto>> PorImagem; // QImage::cacheKey
  qsizetype Limite = 64;

  // Forgets the photos nobody holds; amortised over the insertions.
  void Podar() {
    // Pruning runs only when the entry count reaches Limite; Limite is then reset to twice the
    // survivors plus 64. With 64 entries and 10 alive, for example, the next pruning waits until
    // there are 84 entries.
    if (PorBytes.size() + PorImagem.size() < Limite)
      return;
    const auto morta = [](const auto &AIt) { return AIt.value().expired(); };
    PorBytes.removeIf(morta);
    PorImagem.removeIf(morta);
    Limite = 2 * (PorBytes.size() + PorImagem.size()) + 64;
  }
};

TPoolFotos &Pool() {
  static TPoolFotos pool;
  return pool;
}
} // namespace

TORBFoto::TORBFoto(const QByteArray &ABytes, const QImage &AImagem)
    : FBytes(ABytes), FImagem(AImagem), FDecodificada(!AImagem.isNull()),
      FLegivel(AImagem.isNull() ? -1 : 1) {
  // A process-wide counter, so each new photo gets a key one higher than any before it.
  static qint64 ultima = 0;
  FChave = ++ultima;
}

TORBFoto::TPtr TORBFoto::DeBytes(const QByteArray &ABytes, TVerificacao AVerificacao) {
  if (ABytes.isEmpty())
    return nullptr;
  TPoolFotos &pool = Pool();
  // An expired entry locks to null and falls through to a new photo, whose insert replaces it.
  if (TPtr f = pool.PorBytes.value(ABytes).lock())
    return AVerificacao == TVerificacao::Completa && !f->Legivel() ? nullptr : f;
  if (AVerificacao == TVerificacao::Completa) {
    // The decoded picture is checked and then thrown away; only the bytes are kept, and the result
    // is recorded in FLegivel below.
    if (QImage::fromData(ABytes).isNull())
      return nullptr;
  } else {
    QBuffer buf;
    buf.setData(ABytes);
    buf.open(QIODevice::ReadOnly);
    // Only the header is read, so a body that does not decode passes here and gives a null image
    // when first shown.
    if (!QImageReader(&buf).canRead())
      return nullptr;
  }
  auto f = std::make_shared<const TORBFoto>(ABytes, QImage());
  if (AVerificacao == TVerificacao::Completa)
    f->FLegivel = 1;
  // Pruning before the insert means the new entry is never removed in the same call.
  pool.Podar();
  pool.PorBytes.insert(ABytes, f);
  return f;
}

TORBFoto::TPtr TORBFoto::DeImagem(const QImage &AImagem) {
  if (AImagem.isNull())
    return nullptr;
  TPoolFotos &pool = Pool();
  if (TPtr f = pool.PorImagem.value(AImagem.cacheKey()).lock())
    return f;
  auto f = std::make_shared<const TORBFoto>(QByteArray(), AImagem);
  pool.Podar();
  pool.PorImagem.insert(AImagem.cacheKey(), f);
  return f;
}

int TORBFoto::Vivas() {
  int n = 0;
  // DeBytes inserts only into PorBytes and DeImagem only into PorImagem, so counting both maps
  // counts each live photo once.
  for (const auto &w : std::as_const(Pool().PorBytes))
    n += !w.expired();
  for (const auto &w : std::as_const(Pool().PorImagem))
    n += !w.expired();
  return n;
}

const QImage &TORBFoto::Imagem() const {
  if (!FDecodificada) {
    // Kept in the mutable fields, so a const photo shared by many machines decodes once for all of
    // them.
    FImagem = QImage::fromData(FBytes);
    FDecodificada = true;
    FLegivel = !FImagem.isNull();
  }
  return FImagem;
}

QImage TORBFoto::Decodificar() const {
  if (FDecodificada)
    return FImagem;
  QImage img = QImage::fromData(FBytes);
  // The legibility is still recorded, so a later Legivel needs no second decode.
  FLegivel = !img.isNull();
  return img;
}

bool TORBFoto::Legivel() const {
  if (FLegivel < 0)
    FLegivel = !Decodificar().isNull();
  return FLegivel > 0;
}

const QByteArray &TORBFoto::Bytes() const {
  // Only a photo made from a picture has empty bytes; they are encoded once as PNG into FBytes and
  // reused afterwards.
  if (FBytes.isEmpty() && !FImagem.isNull()) {
    QBuffer buf(&FBytes);
    buf.open(QIODevice::WriteOnly);
    FImagem.save(&buf, "PNG");
  }
  return FBytes;
}

// ---- machine record ----------------------------------------------------------------------

TMaquina::TMaquina() {
  Clear();
}

void TMaquina::Clear() {
  FSerial.clear();
  FNome.clear();
  FModeloNome.clear();
  FInfoVersao.clear();
  FEstrutura.clear();
  FAlarmeFila.clear();
  FStatus = TMaquinaStatus::Offline;
  FFoto.reset();
  FDados = QHash<QString, QString>(); // releases the storage too
}

TMaquinaLayout TMaquina::GetLayout() const {
  // An explicit prefix wins over the serial; any prefix other than the two known names gives
  // mlPadraoIoT.
  if (!FFPrefixoLayout.isEmpty()) {
    if (FFPrefixoLayout == QLatin1String("mlModelo"))
      return TMaquinaLayout::mlModelo;
    if (FFPrefixoLayout == QLatin1String("mlSerial"))
      return TMaquinaLayout::mlSerial;
    return TMaquinaLayout::mlPadraoIoT;
  }
  // Otherwise the serial's first letter decides: "P123" gives mlSerial, "M7" or "S7" gives
  // mlPadraoIoT, and anything else, an empty serial included, gives mlModelo.
  if (FSerial.startsWith(QLatin1Char('P')))
    return TMaquinaLayout::mlSerial;
  if (FSerial.startsWith(QLatin1Char('M')) || FSerial.startsWith(QLatin1Char('S')))
    return TMaquinaLayout::mlPadraoIoT;
  return TMaquinaLayout::mlModelo;
}

void TMaquina::LoadFromDataSet(const TORBMemTable *ADataSet) {
  if (!ADataSet || !ADataSet->Active() || ADataSet->RecNo() < 0 || ADataSet->Eof())
    return;
  const auto text = [ADataSet](const char *AName, QString &AField) {
    const int i = ADataSet->FindField(QLatin1String(AName));
    if (i >= 0)
      AField = ADataSet->Value(i).toString();
  };
  // Text fields are written before the photo is checked, so a FOTO that fails leaves them already
  // updated when EORBError is raised.
  text("CHAVE", FSerial);
  text("MODELO", FModeloNome);
  text("MODELO_ID", FModeloID);
  text("NOME", FNome);
  text("FOTO_VERSAO", FInfoVersao);
  text("LAYOUT", FEstrutura);
  const int foto = ADataSet->FindField(QStringLiteral("FOTO"));
  // A null FOTO keeps the current photo.
  if (foto >= 0 && !ADataSet->IsNull(foto)) {
    // Decoded when first shown: a start with thousands of machines decodes only what it shows.
    TORBFoto::TPtr f =
        TORBFoto::DeBytes(ADataSet->Value(foto).toByteArray(), TORBFoto::TVerificacao::Cabecalho);
    if (!f)
      throw EORBError(QStringLiteral("FOTO is not a readable picture"));
    FFoto = std::move(f);
  }
}

const QImage &TMaquina::Foto() const {
  // A static null image lets the method return a reference even when there is no photo.
  static const QImage nenhuma;
  return FFoto ? FFoto->Imagem() : nenhuma;
}

void TMaquina::SetFoto(const QImage &AFoto) {
  FFoto = TORBFoto::DeImagem(AFoto);
}

void TMaquina::SetStatusFromNumber(int ANumber) {
  switch (ANumber) {
  case -1: FStatus = TMaquinaStatus::Offline; break;
  case 0: FStatus = TMaquinaStatus::Stopped; break;
  case 1: FStatus = TMaquinaStatus::Active; break;
  // Any other number leaves the status as it was.
  default: break;
  }
}

void TMaquina::SetStatusFromNumber(const QString &ANumber) {
  bool ok = false;
  const int n = ANumber.trimmed().toInt(&ok);
  // Text that is not a whole number counts as -1, so " 1 " gives Active, "abc" gives Offline and
  // "7" changes nothing.
  SetStatusFromNumber(ok ? n : -1);
}

bool TMaquina::AlarmeAdicionar(const QString &AMensagem) {
  if (AMensagem.trimmed() == QLatin1String("[vazio]")) {
    FAlarmes.clear();
    return true;
  }
  // The comparison is exact: the same text with other spacing is a new line.
  if (FAlarmes.contains(AMensagem))
    return false;
  FAlarmes.append(AMensagem);
  LimitarAlarmes(FAlarmes);
  return true;
}

void TMaquina::AlarmesHistoricoAdicionar(const QStringList &ATextos) {
  QSet<QString> tidos(FAlarmesHistorico.cbegin(), FAlarmesHistorico.cend());
  for (const QString &t : ATextos) {
    // The queue's clearing word is no alarm text; a history entry never empties the list.
    if (t.trimmed().isEmpty() || t.trimmed() == QLatin1String("[vazio]") || tidos.contains(t))
      continue;
    // Adding to the set also drops a text repeated within the same batch.
    tidos.insert(t);
    FAlarmesHistorico.append(t);
  }
  LimitarAlarmes(FAlarmesHistorico);
}

bool TMaquina::DadoGravar(const QString &AKey, const QString &AValue) {
  auto it = FDados.find(AKey);
  if (it != FDados.end()) {
    *it = AValue;
    return true;
  }
  if (FDados.size() >= MaxDados)
    return false;
  FDados.insert(AKey, AValue);
  return true;
}

void TMaquina::LimitarAlarmes(QStringList &ALista) {
  if (ALista.size() > MaxAlarmes)
    ALista.remove(0, ALista.size() - MaxAlarmes);
}
