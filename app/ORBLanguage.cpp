#include "ORBLanguage.h"

#include <QCoreApplication>
#include <QTranslator>

TORBLanguageManager &TORBLanguageManager::Instance() {
  static TORBLanguageManager LInstance;
  return LInstance;
}

TORBLanguageManager::~TORBLanguageManager() {
  // The application may already be gone at static destruction: only free the translator.
  delete FTradutor;
}

void TORBLanguageManager::RegisterTranslation(int ALangId, const QString &AQmResource) {
  if (ALangId == ORBLanguages::Ingles)
    return;
  for (auto &LIdioma : FIdiomas) {
    if (LIdioma.first == ALangId) {
      LIdioma.second = AQmResource;
      return;
    }
  }
  FIdiomas.append({ALangId, AQmResource});
}

int TORBLanguageManager::LanguageIdAt(int APos) const {
  if (APos <= 0 || APos > FIdiomas.size())
    return ORBLanguages::Ingles;
  return FIdiomas.at(APos - 1).first;
}

QString TORBLanguageManager::Recurso(int ALangId) const {
  for (const auto &LIdioma : FIdiomas)
    if (LIdioma.first == ALangId)
      return LIdioma.second;
  return {};
}

void TORBLanguageManager::RemoverTradutor() {
  if (!FTradutor)
    return;
  QCoreApplication::removeTranslator(FTradutor);
  delete FTradutor;
  FTradutor = nullptr;
}

void TORBLanguageManager::SetCurrentLanguage(int ALangId) {
  const QString LRecurso = Recurso(ALangId);
  if (LRecurso.isEmpty())
    ALangId = ORBLanguages::Ingles;
  if (ALangId == FAtual)
    return;
  // The id first: removing the translator already tells every widget of the change, and
  // texts chosen by code must then see the new language.
  FAtual = ALangId;
  RemoverTradutor();
  if (LRecurso.isEmpty())
    return;
  auto *LTradutor = new QTranslator;
  if (!LTradutor->load(LRecurso)) {
    // Texts chosen by code still follow the id; design texts stay in English.
    qWarning("Translation %s could not be loaded", qPrintable(LRecurso));
    delete LTradutor;
    return;
  }
  FTradutor = LTradutor;
  QCoreApplication::installTranslator(FTradutor);
}

int LanguageId() {
  return TORBLanguageManager::Instance().CurrentLanguage();
}

QString PorIdioma(const char *AIngles, const char *APortugues, const char *AEspanhol) {
  switch (LanguageId()) {
  case ORBLanguages::Ingles: return QString::fromUtf8(AIngles);
  case ORBLanguages::Portugues: return QString::fromUtf8(APortugues);
  case ORBLanguages::Espanhol: return QString::fromUtf8(AEspanhol);
  default: return {};
  }
}

QString ORBTextoConectando() {
  const QString LTexto = PorIdioma("Connecting ...", "Conectando...", "Conectando...");
  return LTexto.isEmpty() ? QStringLiteral("Connecting ...") : LTexto;
}
