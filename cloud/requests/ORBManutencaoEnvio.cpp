#include "ORBManutencaoEnvio.h"

#include "ORBFunctions.h"
#include "UDM.h"

#include <QBuffer>
#include <QTimer>

namespace {
QByteArray Png(const QImage &AImagem) {
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  AImagem.save(&B, "PNG");
  return Bytes;
}
} // namespace

TManutencaoEnvio::TManutencaoEnvio(TDataModulePrincipal *ADM, QObject *AParent)
    : QObject(AParent), FDM(ADM) {}

TManutencaoEnvio::TRecusa TManutencaoEnvio::Validar(const TManutencaoEnvioDados &ADados) {
  if (ADados.Manutencao.ID().isEmpty())
    return {TCampo::Manutencao, QStringLiteral("Select a maintenance!")};
  if (ADados.Manutentor.ID().isEmpty())
    return {TCampo::Manutentor, QStringLiteral("Select a maintenance!")};
  if (!ADados.Inicio.isValid() || !ADados.Fim.isValid())
    return {TCampo::Datas, QStringLiteral("Enter the start and the end of the maintenance!")};
  if (ADados.Fim < ADados.Inicio)
    return {TCampo::Datas, QStringLiteral("The maintenance cannot end before it starts!")};
  return {};
}

TManutencaoEnvio::TRecusa TManutencaoEnvio::Iniciar(const TManutencaoEnvioDados &ADados) {
  if (FEnviando)
    return {TCampo::Envio, QStringLiteral("This maintenance is still being sent!")};
  if (const TRecusa R = Validar(ADados); !R.Mensagem.isEmpty())
    return R;
  FDados = ADados;
  FHistoricoId = TORBGuid::New();
  FErro.clear();
  FEnviando = true;
  FSlot = 0;
  FFoto = 0;
  FProgresso = 0;
  FTotalFotos = 0;
  for (const QImage &F : FDados.Fotos)
    FTotalFotos += F.isNull() ? 0 : 1;
  emit Progresso(0, ProgressoMaximo);
  Passo([this] {
    emit Status(QStringLiteral("Recording maintenance"));
    if (!FDM || !FDM->MQTTClient->IsConnected()) {
      FErro = QStringLiteral("Not connected!");
      emit Status(FErro);
      Finalizar();
      return;
    }
    RegistrarHistorico();
  });
  return {};
}

// Each step runs from the event loop: the GUI stays responsive between steps, and nothing a
// step raises leaves the timer that runs it.
void TManutencaoEnvio::Passo(const std::function<void()> &AFn) {
  QTimer::singleShot(0, this, [this, AFn] {
    try {
      AFn();
    } catch (const std::exception &E) {
      if (FErro.isEmpty())
        FErro = QString::fromUtf8(E.what());
      Finalizar();
    } catch (...) {
      if (FErro.isEmpty())
        FErro = QStringLiteral("Unexpected error");
      Finalizar();
    }
  });
}

void TManutencaoEnvio::Avancar() {
  emit Progresso(++FProgresso, ProgressoMaximo);
}

// Shows the error, keeps the first one as the job's, and goes on after the pause.
void TManutencaoEnvio::Falhou(const QString &AStatus, const QString &AErro,
                              const std::function<void()> &AEntao) {
  emit Status(AStatus + QLatin1Char('\r') + AErro);
  if (FErro.isEmpty())
    FErro = AErro;
  QTimer::singleShot(PausaErroMs, this, [this, AEntao] { Passo(AEntao); });
}

void TManutencaoEnvio::RegistrarHistorico() {
  emit Status(QStringLiteral("Recording history!"));
  QPointer<TManutencaoEnvio> Eu(this);
  FDM->MaquinaRegistrarHistoricoManutencao(FHistoricoId, FDados.Serial, FDados.Manutencao.ID(),
                                           FDados.Manutentor.ID(), FDados.Inicio, FDados.Fim, FDados.Obs,
                                           [Eu](const QString &AErro) {
                                             if (Eu)
                                               Eu->Passo([Eu, AErro] { Eu->HistoricoRegistrado(AErro); });
                                           });
}

void TManutencaoEnvio::HistoricoRegistrado(const QString &AErro) {
  if (AErro.isEmpty()) {
    Avancar();
    ProximaFoto();
    return;
  }
  // No photo goes out for an entry the cloud does not hold: its rows would be orphans.
  Falhou(QStringLiteral("Error logging maintenance :"), AErro, [this] {
    while (FProgresso < ProgressoMaximo)
      Avancar();
    Finalizar();
  });
}

void TManutencaoEnvio::ProximaFoto() {
  while (FSlot < int(FDados.Fotos.size()) && FDados.Fotos[size_t(FSlot)].isNull()) {
    ++FSlot;
    Avancar(); // an empty slot is a step too
  }
  if (FSlot >= int(FDados.Fotos.size())) {
    Finalizar();
    return;
  }
  const int Numero = ++FFoto;
  const QImage Foto = FDados.Fotos[size_t(FSlot++)];
  emit Status(QStringLiteral("Sending photo %1/%2").arg(Numero).arg(FTotalFotos));
  // Without the broker the photo's row could not follow: the object is not uploaded either.
  if (!FDM || !FDM->MQTTClient->IsConnected()) {
    FotoRegistrada(Numero, QStringLiteral("Not connected!"));
    return;
  }
  QPointer<TManutencaoEnvio> Eu(this);
  FDM->MaquinaRegistrarHistoricoManutencaoFoto(
      FHistoricoId, Png(Foto), [Eu, Numero](const QString &, const QString &AErro) {
        if (Eu)
          Eu->Passo([Eu, Numero, AErro] { Eu->FotoRegistrada(Numero, AErro); });
      });
}

void TManutencaoEnvio::FotoRegistrada(int ANumero, const QString &AErro) {
  Avancar();
  if (AErro.isEmpty())
    ProximaFoto();
  else
    Falhou(QStringLiteral("Error logging photo %1").arg(ANumero), AErro, [this] { ProximaFoto(); });
}

void TManutencaoEnvio::Finalizar() {
  if (!FEnviando)
    return;
  FEnviando = false;
  const bool Sucesso = FErro.isEmpty();
  // The machine is looked up now: it may have been deleted while the job ran.
  if (Sucesso && FDM)
    if (TMaquina *M = FDM->FindMachineBySerial(FDados.Serial)) {
      M->ManutHistoricoAdicionar(TManutencaoHistorico(FHistoricoId, FDados.Manutencao.ID(),
                                                      FDados.Manutencao.Titulo(), FDados.Inicio, FDados.Fim,
                                                      FDados.Manutentor.NomeExibicao()));
      FDM->ManutencaoRecebida(FDados.Serial);
    }
  emit Concluido(Sucesso, FErro);
}
