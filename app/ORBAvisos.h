#pragma once
// TORBAvisos: desktop notices. The desktop has no push service, so the client itself tells
// the user when a machine goes into alarm or goes offline. Changes are gathered for a moment
// so that a burst (a reconnect re-sends every machine's state) becomes one notice; each
// change gives at most one notice. A click on the last notice opens its machine (or the list
// when it named several).
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

// Where a notice goes: the system tray, or a recording fake in tests.
class IORBAvisoSaida {
public:
  virtual ~IORBAvisoSaida() = default;
  virtual void Mostrar(const QString &ATitulo, const QString &ATexto) = 0;
  // The title and the text of a notice, made in the current language each time it is called.
  using TTextos = std::function<std::pair<QString, QString>()>;
  // An output that stays on screen (the toast) keeps the maker, to follow a language switch.
  virtual void MostrarTraduzivel(const TTextos &ATextos) {
    const auto [LTitulo, LTexto] = ATextos();
    Mostrar(LTitulo, LTexto);
  }
  // Notices were switched off: whatever of them is still waiting or showing goes.
  virtual void Retirar() {}
};

class TORBAvisos : public QObject {
  Q_OBJECT
public:
  explicit TORBAvisos(QObject *AParent = nullptr);
  ~TORBAvisos() override;

  // Off: changes are ignored, gathered ones are dropped and the output takes back what it
  // still shows.
  void SetAtivo(bool AAtivo);
  bool Ativo() const { return FAtivo; }
  void SetSaida(std::unique_ptr<IORBAvisoSaida> ASaida) { FSaida = std::move(ASaida); }
  // The system tray when the desktop has one, else a toast drawn in ADono (the window's main
  // area); a click brings ADono's window forward.
  void UsarSaidaPadrao(QWidget *ADono);
  IORBAvisoSaida *Saida() const { return FSaida.get(); }
  // How long changes are gathered before the notice goes out.
  void SetJanela(int AMs) { FTimer.setInterval(AMs); }

  // A machine's state changed (the data module's MaquinaEstadoMudou).
  void EstadoMudou(const QString &ASerial, const QString &AStatusAnterior, bool AAlarmeAnterior);
  // Sends what was gathered now.
  void Emitir();
  // The user clicked the last notice.
  void Clicado();
  // The machines the last notice named.
  QStringList SeriaisUltimoAviso() const { return FUltimos; }
  int Pendentes() const { return int(FPendentes.size()); }

signals:
  void AbrirMaquina(const QString &ASerial); // the last notice named one machine
  void AbrirLista();                         // it named several

private:
  enum class TTipo { Alarme, Offline };
  struct TPendente {
    QString Serial;
    TTipo Tipo;
  };
  bool Vale(const TPendente &APendente) const;
  std::pair<QString, QString> Textos(const QList<TPendente> &AValidos) const;
  QString Nome(const QString &ASerial) const;

  bool FAtivo = true;
  QList<TPendente> FPendentes; // arrival order, one entry per machine and kind
  QStringList FUltimos;
  QTimer FTimer;
  std::unique_ptr<IORBAvisoSaida> FSaida;
};
