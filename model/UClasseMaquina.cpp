#include "UClasseMaquina.h"

#include "ORBErrors.h"
#include "ORBMemTable.h"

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
  FFoto = QImage();
  FDados = QHash<QString, QString>(); // releases the storage too
}

TMaquinaLayout TMaquina::GetLayout() const {
  if (!FFPrefixoLayout.isEmpty()) {
    if (FFPrefixoLayout == QLatin1String("mlModelo"))
      return TMaquinaLayout::mlModelo;
    if (FFPrefixoLayout == QLatin1String("mlSerial"))
      return TMaquinaLayout::mlSerial;
    return TMaquinaLayout::mlPadraoIoT;
  }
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
  text("CHAVE", FSerial);
  text("MODELO", FModeloNome);
  text("MODELO_ID", FModeloID);
  text("NOME", FNome);
  text("FOTO_VERSAO", FInfoVersao);
  text("LAYOUT", FEstrutura);
  const int foto = ADataSet->FindField(QStringLiteral("FOTO"));
  if (foto >= 0 && !ADataSet->IsNull(foto)) {
    QImage img;
    if (!img.loadFromData(ADataSet->Value(foto).toByteArray()))
      throw EORBError(QStringLiteral("FOTO is not a readable picture"));
    FFoto = img;
  }
}

void TMaquina::SetStatusFromNumber(int ANumber) {
  switch (ANumber) {
  case -1: FStatus = TMaquinaStatus::Offline; break;
  case 0: FStatus = TMaquinaStatus::Stopped; break;
  case 1: FStatus = TMaquinaStatus::Active; break;
  default: break;
  }
}

void TMaquina::SetStatusFromNumber(const QString &ANumber) {
  bool ok = false;
  const int n = ANumber.trimmed().toInt(&ok);
  SetStatusFromNumber(ok ? n : -1);
}

void TMaquina::AlarmeAdicionar(const QString &AMensagem) {
  if (AMensagem.trimmed() == QLatin1String("[vazio]"))
    FAlarmes.clear();
  else
    FAlarmes.append(AMensagem);
  FAlarmes.squeeze();
}
