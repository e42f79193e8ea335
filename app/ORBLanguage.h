#pragma once
// TORBLanguageManager: the run-time language switch. English (1033) is the language of the
// design texts; other languages are registered with a compiled translation (.qm resource).
// Setting the current language installs or removes the QTranslator, and Qt then sends
// QEvent::LanguageChange to every widget so that open screens re-translate at once.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTranslator;

namespace ORBLanguages {
inline constexpr int Ingles = 1033;
inline constexpr int Portugues = 1046;
inline constexpr int Espanhol = 22538;
inline constexpr const char *RecursoPortugues = ":/i18n/orbiot_pt_BR.qm";
inline constexpr const char *RecursoEspanhol = ":/i18n/orbiot_es.qm";
} // namespace ORBLanguages

class TORBLanguageManager : public QObject {
  Q_OBJECT
public:
  static TORBLanguageManager &Instance();

  // Registers (or re-points) the translation of ALangId; ignored for the default language.
  // Registering an id again keeps its list position.
  void RegisterTranslation(int ALangId, const QString &AQmResource);
  // 0 = the default language, then the registered ones in registration order; a position
  // outside the list gives the default language.
  int LanguageIdAt(int APos) const;
  int LanguageCount() const { return static_cast<int>(FIdiomas.size()) + 1; }
  // An id that is not registered selects the default language. Setting the current id
  // again changes nothing.
  void SetCurrentLanguage(int ALangId);
  int CurrentLanguage() const { return FAtual; }

private:
  TORBLanguageManager() = default;
  ~TORBLanguageManager() override;
  QString Recurso(int ALangId) const;
  void RemoverTradutor();

  QList<QPair<int, QString>> FIdiomas; // registered id -> .qm resource, in order
  int FAtual = ORBLanguages::Ingles;
  QTranslator *FTradutor = nullptr;
};

// The current language identifier (1033, 1046 or 22538).
int LanguageId();

// The text of the current language among the three (UTF-8); empty for another language.
QString PorIdioma(const char *AIngles, const char *APortugues, const char *AEspanhol);

// "Connecting ..." in the current language ("Conectando..." in Portuguese and Spanish): the
// connection bar and the loading overlays.
QString ORBTextoConectando();
