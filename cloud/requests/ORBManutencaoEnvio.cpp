#include "ORBManutencaoEnvio.h"

#include "ORBFunctions.h"
#include "UDM.h"

#include <QBuffer>
#include <QTimer>

namespace {
// The photo as PNG; empty when it cannot be encoded (never sent: an empty object is no photo).
QByteArray Png(const QImage &AImagem) {
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  if (!AImagem.save(&B, "PNG"))
    return {};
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

bool TManutencaoEnvio::MesmaManutencao(const TManutencaoEnvioDados &A, const TManutencaoEnvioDados &B) {
  return A.Serial == B.Serial && A.Manutencao.ID() == B.Manutencao.ID() &&
         A.Manutentor.ID() == B.Manutentor.ID() && A.Inicio == B.Inicio && A.Fim == B.Fim;
}

TManutencaoEnvio::TRecusa TManutencaoEnvio::Iniciar(const TManutencaoEnvioDados &ADados) {
  if (FEnviando)
    return {TCampo::Envio, QStringLiteral("This maintenance is still being sent!")};
  if (const TRecusa R = Validar(ADados); !R.Mensagem.isEmpty())
    return R;
  // The cloud holds this maintenance already: a second start sends only what it lacks.
  const bool Repeticao = FGravado && MesmaManutencao(ADados, FGravada);
  std::array<bool, 3> Enviar{};
  int Total = 0;
  for (size_t I = 0; I < Enviar.size(); ++I) {
    const QImage &F = ADados.Fotos[I];
    Enviar[I] = !F.isNull() && !(Repeticao && FFotosGravadas.contains(F));
    Total += Enviar[I] ? 1 : 0;
  }
  if (Repeticao && Total == 0)
    return {TCampo::Envio, QStringLiteral("This maintenance is already recorded!")};
  FDados = ADados;
  FRepeticao = Repeticao;
  FEnviar = Enviar;
  FHistoricoId = Repeticao ? FIdGravado : TORBGuid::New();
  FEntradaConfirmada = Repeticao;
  FErro.clear();
  FEnviando = true;
  FSlot = 0;
  FFoto = 0;
  FProgresso = 0;
  FTotalFotos = Total;
  FFotosNaoGravadas = 0;
  emit Progresso(0, ProgressoMaximo);
  Passo([this] {
    emit Status(QStringLiteral("Recording maintenance"));
    if (!FDM || !FDM->MQTTClient->IsConnected()) {
      FErro = QStringLiteral("Not connected!");
      FFotosNaoGravadas = FTotalFotos;
      emit Status(FErro);
      Finalizar();
      return;
    }
    if (FRepeticao) {
      Avancar(); // the entry is in the cloud
      ProximaFoto();
    } else {
      RegistrarHistorico();
    }
  });
  return {};
}

void TManutencaoEnvio::Esquecer() {
  if (FEnviando)
    return;
  FGravado = false;
  FGravada = {};
  FIdGravado.clear();
  FFotosGravadas.clear();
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
    FEntradaConfirmada = true;
    FGravado = true;
    FGravada = FDados;
    FGravada.Fotos = {};
    FIdGravado = FHistoricoId;
    FFotosGravadas.clear();
    Avancar();
    ProximaFoto();
    return;
  }
  // No photo goes out for an entry the cloud does not hold: its rows would be orphans.
  FFotosNaoGravadas = FTotalFotos;
  Falhou(QStringLiteral("Error logging maintenance :"), AErro, [this] {
    while (FProgresso < ProgressoMaximo)
      Avancar();
    Finalizar();
  });
}

void TManutencaoEnvio::ProximaFoto() {
  while (FSlot < int(FDados.Fotos.size()) && !FEnviar[size_t(FSlot)]) {
    ++FSlot;
    Avancar(); // a slot without a photo to send is a step too
  }
  if (FSlot >= int(FDados.Fotos.size())) {
    Finalizar();
    return;
  }
  const int Numero = ++FFoto;
  FFotoAtual = FDados.Fotos[size_t(FSlot++)];
  emit Status(QStringLiteral("Sending photo %1/%2").arg(Numero).arg(FTotalFotos));
  // Without the broker the photo's row could not follow: the object is not uploaded either.
  if (!FDM || !FDM->MQTTClient->IsConnected()) {
    FotoRegistrada(Numero, QStringLiteral("Not connected!"));
    return;
  }
  const QByteArray Bytes = Png(FFotoAtual);
  if (Bytes.isEmpty()) {
    FotoRegistrada(Numero, QStringLiteral("The photo could not be encoded as PNG"));
    return;
  }
  QPointer<TManutencaoEnvio> Eu(this);
  FDM->MaquinaRegistrarHistoricoManutencaoFoto(
      FHistoricoId, Bytes, [Eu, Numero](const QString &, const QString &AErro) {
        if (Eu)
          Eu->Passo([Eu, Numero, AErro] { Eu->FotoRegistrada(Numero, AErro); });
      });
}

void TManutencaoEnvio::FotoRegistrada(int ANumero, const QString &AErro) {
  Avancar();
  if (AErro.isEmpty()) {
    FFotosGravadas.append(FFotoAtual);
    ProximaFoto();
    return;
  }
  ++FFotosNaoGravadas;
  Falhou(QStringLiteral("Error logging photo %1").arg(ANumero), AErro, [this] { ProximaFoto(); });
}

void TManutencaoEnvio::Finalizar() {
  if (!FEnviando)
    return;
  FEnviando = false;
  // Recorded once the cloud holds the entry, whatever became of the photos.
  const bool Gravado = FEntradaConfirmada;
  // The machine is looked up now: it may have been deleted while the job ran. A second job
  // for the same maintenance added its record already.
  if (Gravado && !FRepeticao && FDM)
    if (TMaquina *M = FDM->FindMachineBySerial(FDados.Serial)) {
      M->ManutHistoricoAdicionar(TManutencaoHistorico(FHistoricoId, FDados.Manutencao.ID(),
                                                      FDados.Manutencao.Titulo(), FDados.Inicio, FDados.Fim,
                                                      FDados.Manutentor.NomeExibicao()));
      FDM->ManutencaoRecebida(FDados.Serial);
    }
  emit Concluido(Gravado, FErro);
}
