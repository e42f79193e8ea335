#pragma once
// The topic scheme: templates, fixed topics and payload splitting.
#include <QString>
#include <QStringList>

namespace ORBTopicos {
// Machine topics, by index: INFO, MODELO, PREFIXO, DADOS, model LAYOUT, model FOTO, serial
// LAYOUT, serial FOTO, C1, D1, HORIMETRO.
enum TTopicoMaquina {
  tmInfo = 0,
  tmModelo,
  tmPrefixo,
  tmDados,
  tmModeloLayout,
  tmModeloFoto,
  tmLayout,
  tmFoto,
  tmC1,
  tmD1,
  tmHorimetro,
  tmCount
};
// Request topics, by index: GET, GETCONSOLIDADO, GETRESUMO, GETPROGRAMA, GETALARME, the
// remote-query prefix, SUBSCRIBE.
enum TTopicoRequisicao {
  trGet = 0,
  trGetConsolidado,
  trGetResumo,
  trGetPrograma,
  trGetAlarme,
  trQuery,
  trSubscribe,
  trCount
};

QString TemplateMaquina(int AIndex);
QString TemplateRequisicao(int AIndex);
// Replaces every "<serial>" and "<modelo>" of a template.
QString Preencher(const QString &ATemplate, const QString &ASerial, const QString &AModelo);

inline const QString LayoutPadrao = QStringLiteral("/MODELO/EEJJALB6U2IFK33/LAYOUT");
inline const QString Versao = QStringLiteral("/App/Torvane/Versao/Windows");
inline const QString Token = QStringLiteral("/IoT/TOKEN");
inline const QString QueryPrefixo = QStringLiteral("/ORBDB/ORBIOT/");

// Whether a text from outside (a serial, a model id from a MODELO or PREFIXO payload, a
// layout's alarm key) may become one level of a topic we subscribe or publish: not empty or
// blank, at most NivelMaximo characters, and none of the wildcards "+" and "#", the level
// separator "/", the field separator "|" of our lines, control characters, unpaired
// surrogates or non-characters. Any of those would widen a subscription to other machines,
// shift the fields of a token line, or make the broker drop the session.
inline constexpr qsizetype NivelMaximo = 100;
bool NivelValido(QStringView ATexto);
// Why ATexto cannot be a topic level (English, for the session log); empty when it can.
QString MotivoNivel(QStringView ATexto, qsizetype AMaximo = NivelMaximo);
// ATexto as a log line may quote it: at most AMaximo characters, control characters and
// unpaired surrogates shown as "?", in single quotes.
QString Citar(QStringView ATexto, qsizetype AMaximo = 40);

// Splits a payload keeping empty fields (a trailing one included); an empty text gives no
// field at all.
QStringList Dividir(const QString &APayload, QChar ASeparador);

// Whether a dashboard layout text builds: every item parses with RControle, the parser the
// dashboard builds with. Empty items are left out, as the dashboard leaves them out (their
// number in AVazios); the empty text (no layout) is valid. ACausa: why the first bad item
// does not build.
bool LayoutValido(const QString &ALayout, QString *ACausa = nullptr, int *AVazios = nullptr);

// "." decimal mark and "," thousands separator whatever the user's locale; raises EORBError
// for a text that is not a finite number.
double NormalizarDecimal(const QString &ADados);
// The same reading for parsers that must not raise: false when ADados is not a number.
bool NormalizarDecimal(QStringView ADados, double &AValor);
} // namespace ORBTopicos

// The built-in default dashboard layout.
extern const char *const LayoutPadraoEmbutido;
