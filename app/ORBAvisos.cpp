#include "ORBAvisos.h"

#include "ORBFMXMensagemToast.h"
#include "ORBPalette.h"
#include "UClasseMaquina.h"
#include "UDM.h"

#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <stdexcept>

namespace {
// At most this many machines are named in one notice; the rest are counted.
constexpr int KNomesPorAviso = 5;

// The system tray: the icon stays while the program runs; a click on a notice reaches
// TORBAvisos::Clicado, a click on the icon brings the window forward.
// The product logo in the toolbar's colour: the white drawing alone would vanish on a light
// panel.
QIcon IconeBandeja() {
  QImage img = QIcon(QStringLiteral(":/icons/logo.png")).pixmap(64, 32).toImage();
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(img.rect(), ORBColor(TORBCor::ToolBar));
  p.end();
  return QIcon(QPixmap::fromImage(img));
}

class TORBAvisoBandeja : public IORBAvisoSaida {
public:
  TORBAvisoBandeja(TORBAvisos *AAvisos, QWidget *AJanela) : FIcone(IconeBandeja()) {
    FIcone.setToolTip(QStringLiteral("OrbIoT"));
    QObject::connect(&FIcone, &QSystemTrayIcon::messageClicked, AAvisos, [AAvisos, AJanela] {
      Trazer(AJanela);
      AAvisos->Clicado();
    });
    QObject::connect(&FIcone, &QSystemTrayIcon::activated, AJanela, [AJanela] { Trazer(AJanela); });
    FIcone.show();
  }
  void Mostrar(const QString &ATitulo, const QString &ATexto) override {
    FIcone.showMessage(ATitulo, ATexto, QSystemTrayIcon::Warning, 10000);
  }

private:
  static void Trazer(QWidget *AJanela) {
    if (!AJanela)
      return;
    AJanela->showNormal();
    AJanela->raise();
    AJanela->activateWindow();
  }
  QSystemTrayIcon FIcone;
};

// Without a tray the notice becomes a toast inside the window, tagged so that switching the
// notices off takes it back.
class TORBAvisoToast : public IORBAvisoSaida {
public:
  static inline const QString KOrigem = QStringLiteral("avisos");
  explicit TORBAvisoToast(QWidget *AJanela) : FJanela(AJanela) {}
  void Mostrar(const QString &ATitulo, const QString &ATexto) override {
    const QString LTexto = ATitulo + QLatin1Char('\n') + ATexto;
    if (FJanela)
      TORBFMXMensagem::ShowToast(FJanela, [LTexto] { return LTexto; }, 5000, KOrigem);
  }
  void MostrarTraduzivel(const TTextos &ATextos) override {
    if (FJanela)
      TORBFMXMensagem::ShowToast(
          FJanela,
          [ATextos] {
            const auto [LTitulo, LTexto] = ATextos();
            return LTitulo + QLatin1Char('\n') + LTexto;
          },
          5000, KOrigem);
  }
  void Retirar() override { TORBFMXMensagem::Remover(KOrigem); }

private:
  QPointer<QWidget> FJanela;
};
} // namespace

TORBAvisos::TORBAvisos(QObject *AParent) : QObject(AParent) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(800);
  connect(&FTimer, &QTimer::timeout, this, &TORBAvisos::Emitir);
}

TORBAvisos::~TORBAvisos() = default;

void TORBAvisos::UsarSaidaPadrao(QWidget *ADono) {
  if (QSystemTrayIcon::isSystemTrayAvailable())
    FSaida = std::make_unique<TORBAvisoBandeja>(this, ADono->window());
  else
    FSaida = std::make_unique<TORBAvisoToast>(ADono);
}

void TORBAvisos::SetAtivo(bool AAtivo) {
  FAtivo = AAtivo;
  if (!AAtivo) {
    FTimer.stop();
    FPendentes.clear();
    if (FSaida)
      FSaida->Retirar();
  }
}

void TORBAvisos::EstadoMudou(const QString &ASerial, const QString &AStatusAnterior, bool AAlarmeAnterior) {
  if (!FAtivo || !DataModulePrincipal)
    return;
  const TMaquina *m = DataModulePrincipal->FindMachineBySerial(ASerial);
  if (!m)
    return;
  auto juntar = [this, &ASerial](TTipo ATipo) {
    for (const TPendente &p : std::as_const(FPendentes))
      if (p.Serial == ASerial && p.Tipo == ATipo)
        return;
    FPendentes.append({ASerial, ATipo});
  };
  if (!AAlarmeAnterior && m->Mensagem())
    juntar(TTipo::Alarme);
  // Offline only from a known running state: a machine that was never seen on this run is
  // not news (its record starts offline).
  const bool estavaLigada =
      AStatusAnterior == TMaquinaStatus::Active || AStatusAnterior == TMaquinaStatus::Stopped;
  if (estavaLigada && m->Status() == TMaquinaStatus::Offline)
    juntar(TTipo::Offline);
  if (!FPendentes.isEmpty() && !FTimer.isActive())
    FTimer.start(); // not restarted by later changes: a notice is never held back for long
}

// A gathered change that was undone meanwhile (alarm cleared, machine back) is not told.
bool TORBAvisos::Vale(const TPendente &APendente) const {
  const TMaquina *m =
      DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(APendente.Serial) : nullptr;
  if (!m)
    return false;
  return APendente.Tipo == TTipo::Alarme ? m->Mensagem() : m->Status() == TMaquinaStatus::Offline;
}

QString TORBAvisos::Nome(const QString &ASerial) const {
  const TMaquina *m = DataModulePrincipal ? DataModulePrincipal->FindMachineBySerial(ASerial) : nullptr;
  return (m && !m->Nome().trimmed().isEmpty()) ? m->Nome() : ASerial;
}

void TORBAvisos::Emitir() {
  FTimer.stop();
  QList<TPendente> validos;
  for (const TPendente &p : std::exchange(FPendentes, {}))
    if (Vale(p))
      validos.append(p);
  if (validos.isEmpty() || !FAtivo)
    return;
  QStringList seriais;
  for (const TPendente &p : validos)
    if (!seriais.contains(p.Serial))
      seriais.append(p.Serial);
  FUltimos = seriais;
  if (!FSaida)
    return;
  // The toast asks for the texts again on a language switch; once this object is gone it
  // keeps what it last showed.
  QPointer<const TORBAvisos> eu(this);
  FSaida->MostrarTraduzivel([eu, validos]() -> std::pair<QString, QString> {
    if (!eu)
      throw std::runtime_error("notices gone");
    return eu->Textos(validos);
  });
}

std::pair<QString, QString> TORBAvisos::Textos(const QList<TPendente> &AValidos) const {
  QStringList seriais;
  for (const TPendente &p : AValidos)
    if (!seriais.contains(p.Serial))
      seriais.append(p.Serial);
  QString titulo, texto;
  if (AValidos.size() == 1) {
    const TPendente &p = AValidos.first();
    if (p.Tipo == TTipo::Alarme) {
      titulo = tr("Machine in alarm");
      texto = tr("%1 (%2) is in alarm.").arg(Nome(p.Serial), p.Serial);
    } else {
      titulo = tr("Machine offline");
      texto = tr("%1 (%2) went offline.").arg(Nome(p.Serial), p.Serial);
    }
  } else {
    titulo = seriais.size() == 1 ? tr("%1 needs attention").arg(Nome(seriais.first()))
                                 : tr("%1 machines need attention").arg(seriais.size());
    QStringList linhas;
    for (int i = 0; i < AValidos.size() && i < KNomesPorAviso; ++i)
      linhas.append(AValidos[i].Tipo == TTipo::Alarme ? tr("%1: in alarm").arg(Nome(AValidos[i].Serial))
                                                      : tr("%1: offline").arg(Nome(AValidos[i].Serial)));
    if (AValidos.size() > KNomesPorAviso)
      linhas.append(tr("and %1 more").arg(AValidos.size() - KNomesPorAviso));
    texto = linhas.join(QLatin1Char('\n'));
  }
  return {titulo, texto};
}

void TORBAvisos::Clicado() {
  if (FUltimos.size() == 1)
    emit AbrirMaquina(FUltimos.first());
  else if (!FUltimos.isEmpty())
    emit AbrirLista();
}
