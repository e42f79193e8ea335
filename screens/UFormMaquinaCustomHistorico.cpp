// The dashboard screen's history: the charts tab's charts and program list, the alarm tab,
// their drawing operations and their CSV export (the rest of the screen is in
// UFormMaquinaCustom.cpp).
#include "ORBChartPizza.h"
#include "IORBNavegacao.h"
#include "ORBFMXDialog.h"
#include "ORBFMXMensagemToast.h"
#include "ORBHistoricoCsv.h"
#include "ORBLanguage.h"
#include "ORBPainelAlarmes.h"
#include "ORBPainelGraficos.h"
#include "ORBPainelHistorico.h"
#include "ORBPainelNavegacao.h"
#include "UDM.h"
#include "UFormMaquinaCustom.h"

#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

void TFormMaquinaCustom::CriarHistorico() {
  Historico = new TORBPainelHistorico(Escuro(), Graficos->recGraficos);
  Historico->setObjectName(QStringLiteral("PainelHistorico"));
  Graficos->Area()->addWidget(Historico);
  // The export sits at the end of the period buttons' row.
  if (auto *filtro = qobject_cast<QHBoxLayout *>(Graficos->layFiltro->layout())) {
    Historico->btnExportar->setParent(Graficos->layFiltro);
    filtro->addWidget(Historico->btnExportar, 0, Qt::AlignVCenter);
  }
  connect(Historico->btnExportar, &QToolButton::clicked, this, [this] { ExportarGraficos(); });

  PainelAlarmes = new TORBPainelAlarmes(Escuro(), tabAlarmes);
  PainelAlarmes->setObjectName(QStringLiteral("PainelAlarmes"));
  tabAlarmes->layout()->addWidget(PainelAlarmes);
  connect(PainelAlarmes->btnExportar, &QToolButton::clicked, this, [this] { ExportarAlarmes(); });
}

// A new machine or period: the charts start empty under the period's titles; another
// machine's alarm history goes too.
void TFormMaquinaCustom::AplicarPeriodoHistorico() {
  Historico->AplicarPeriodo(static_cast<TORBPainelHistorico::TPeriodo>(FPeriodo), Escuro(), LanguageId(),
                            Graficos->recGraficos->height());
  if (FSerialHistorico != FSerial) {
    PainelAlarmes->Listar({});
    FSerialHistorico = FSerial;
  }
}

void TFormMaquinaCustom::TraduzirHistorico() {
  Historico->Titulos(Escuro(), LanguageId());
}

// A second after a selection. With the overlay still up nothing answered: every chart goes
// and the "no data" pictures come (as the light scheme, which shows no overlay, gets them
// for each chart left without an answer).
void TFormMaquinaCustom::HistoricoSemResposta() {
  const bool nada = modalCarregando->isVisible();
  modalCarregando->hide();
  Historico->SemResposta(nada);
  Timer1->stop();
}

void TFormMaquinaCustom::DesenhaGraficoHistoricoStatusMaquinaPizza(const QString &ADados) {
  ORBProtegido("DesenhaGraficoHistoricoStatusMaquinaPizza", [&] {
    if (!Maquina())
      return;
    // An empty pie leaves the overlay up: the timeout then says there is no data.
    if (Historico->DesenhaPizza(ADados) && !Historico->SeriePizza->Values().isEmpty())
      modalCarregando->hide();
  });
}

void TFormMaquinaCustom::DesenharGraficoHistoricoStatusMaquinaBarra(const QString &ADados) {
  ORBProtegido("DesenharGraficoHistoricoStatusMaquinaBarra", [&] {
    if (Maquina() && Historico->DesenhaBarras(ADados, QDate::currentDate()))
      modalCarregando->hide();
  });
}

void TFormMaquinaCustom::DesenhaGraficoHistoricoPotenciometro(const QString &ADados) {
  ORBProtegido("DesenhaGraficoHistoricoPotenciometro", [&] {
    if (!Maquina())
      return;
    Historico->DesenhaPotenciometro(ADados);
    modalCarregando->hide();
  });
}

void TFormMaquinaCustom::DesenhaListaProgramas(const QString &ADados) {
  ORBProtegido("DesenhaListaProgramas", [&] { Historico->DesenhaProgramas(Maquina() ? ADados : QString()); });
}

void TFormMaquinaCustom::ListarHistoricoAlarmes(const QString &ADados) {
  ORBProtegido("ListarHistoricoAlarmes", [&] {
    TMaquina *m = Maquina();
    if (!m) {
      PainelAlarmes->Listar({});
      return;
    }
    QList<TAlarmeValue> alarmes = ORBHistoricoResposta::LerAlarmes(ADados);
    // The answer lists the newest first; the machine keeps its texts oldest first.
    QStringList textos;
    textos.reserve(alarmes.size());
    for (auto it = alarmes.crbegin(); it != alarmes.crend(); ++it)
      textos.append(it->Texto);
    m->AlarmesHistoricoAdicionar(textos);
    PainelAlarmes->Listar(std::move(alarmes));
  });
}

namespace {
// "<serial>-<what>-<yyyyMMdd-HHmm>.csv": a name that tells saved files apart.
QString NomeArquivo(const QString &ASerial, const QString &AQue) {
  QString serial = ASerial;
  serial.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
  return QStringLiteral("%1-%2-%3.csv")
      .arg(serial.isEmpty() ? QStringLiteral("machine") : serial, AQue,
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm")));
}
} // namespace

void TFormMaquinaCustom::ExportarGraficos() {
  ORBProtegido("ExportarGraficos", [this] {
    const TORBBotaoNavegacao *botoes[] = {Graficos->recHours, Graficos->rec24Hours, Graficos->rec7Days,
                                          Graficos->rec30Days};
    const QString periodo = botoes[int(FPeriodo)]->Legenda()->text();
    QWidget *dono = ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal;
    ORBHistoricoCsv::Exportar(
        this, NomeArquivo(FSerial, QStringLiteral("history")),
        [this, periodo] { return Historico->Csv(periodo); },
        [this, dono](const QString &ACaminho, const QString &AErro) {
          if (AErro.isEmpty())
            TORBFMXMensagem::ShowToast(
                dono, [nome = QFileInfo(ACaminho).fileName()] { return tr("Saved: %1").arg(nome); }, 2000);
          else
            ShowWarning(dono, tr("The file could not be saved: %1").arg(AErro));
        });
  });
}

void TFormMaquinaCustom::ExportarAlarmes() {
  ORBProtegido("ExportarAlarmes", [this] {
    QWidget *dono = ORBNavegacao() ? ORBNavegacao()->DonoPopups() : layPrincipal;
    ORBHistoricoCsv::Exportar(
        this, NomeArquivo(FSerial, QStringLiteral("alarms")), [this] { return PainelAlarmes->Csv(); },
        [this, dono](const QString &ACaminho, const QString &AErro) {
          if (AErro.isEmpty())
            TORBFMXMensagem::ShowToast(
                dono, [nome = QFileInfo(ACaminho).fileName()] { return tr("Saved: %1").arg(nome); }, 2000);
          else
            ShowWarning(dono, tr("The file could not be saved: %1").arg(AErro));
        });
  });
}
