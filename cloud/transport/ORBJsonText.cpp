/*
 * Reads and writes JSON text for TORBJsonValue while keeping member order and the exact spelling
 * of numbers. Parse decodes the bytes to UTF-16 with DecodeUtf8. TORBJsonParser then walks the
 * text by recursive descent and fills the value fields directly through its friend access. Numbers
 * are checked by IsJsonNumber but stored as text. ToJson goes the other way through Write and
 * Escape. Fail reports malformed input as an EORBError with the position in the decoded text.
 */
#include "ORBJsonText.h"
#include "ORBErrors.h"

#include <QLocale>
#include <cmath>

namespace {
// Each nested array or object adds one level of recursion in Value, so this caps stack use for
// deeply nested input.
constexpr int CMaxDepth = 200;  // deep enough for any document of ours, shallow for the stack

[[noreturn]] void Fail(const QString &AMsg, qsizetype APos) {
  throw EORBError(QStringLiteral("Invalid JSON at %1: %2").arg(APos).arg(AMsg));
}

void Escape(const QString &S, QByteArray &AOut) {
  static const char CHex[] = "0123456789ABCDEF";
  AOut.append('"');
  for (const QChar Ch : S) {
    const char16_t C = Ch.unicode();
    switch (C) {
    case u'"': AOut.append("\\\""); break;
    case u'\\': AOut.append("\\\\"); break;
    case u'/': AOut.append("\\/"); break;
    case u'\b': AOut.append("\\b"); break;
    case u'\t': AOut.append("\\t"); break;
    case u'\n': AOut.append("\\n"); break;
    case u'\f': AOut.append("\\f"); break;
    case u'\r': AOut.append("\\r"); break;
    default:
      if (C < 32 || C > 127) {
        const char U[6] = {'\\', 'u', CHex[C >> 12], CHex[(C >> 8) & 15], CHex[(C >> 4) & 15],
                           CHex[C & 15]};
        AOut.append(U, 6);
      } else {
        AOut.append(char(C));
      }
    }
  }
  AOut.append('"');
}

void Write(const TORBJsonValue &V, QByteArray &AOut) {
  switch (V.Type()) {
  case TORBJsonValue::Null: AOut.append("null"); break;
  case TORBJsonValue::Bool: AOut.append(V.AsBool() ? "true" : "false"); break;
  // Number text goes out exactly as it was parsed or made, so "1.50" or a 19-digit integer comes
  // back unchanged.
  case TORBJsonValue::Number: AOut.append(V.Text().toLatin1()); break;
  case TORBJsonValue::String: Escape(V.Text(), AOut); break;
  case TORBJsonValue::Array:
    AOut.append('[');
    for (int I = 0; I < V.Count(); ++I) {
      if (I) AOut.append(',');
      Write(V.At(I), AOut);
    }
    AOut.append(']');
    break;
  case TORBJsonValue::Object:
    AOut.append('{');
    for (int I = 0; I < V.MemberCount(); ++I) {
      if (I) AOut.append(',');
      Escape(V.MemberName(I), AOut);
      AOut.append(':');
      Write(V.MemberValue(I), AOut);
    }
    AOut.append('}');
    break;
  }
}

// Walks the number grammar with one cursor: an optional minus, then a lone 0 or a digit run, an
// optional fraction, an optional exponent, and nothing left over. "-0.5e+3" passes. "01" stops
// after the 0 with text left over. ".5", "1." and "" fail because a digit run is missing.
bool IsJsonNumber(const QString &S) {
  qsizetype I = 0;
  const qsizetype N = S.size();
  auto Digits = [&] {
    const qsizetype Start = I;
    while (I < N && S[I] >= u'0' && S[I] <= u'9') ++I;
    return I > Start;
  };
  if (I < N && S[I] == u'-') ++I;
  // A leading zero may not be followed by more integer digits, so after it the final I == N check
  // rejects "012".
  if (I < N && S[I] == u'0') ++I;
  else if (!Digits()) return false;
  if (I < N && S[I] == u'.') { ++I; if (!Digits()) return false; }
  if (I < N && (S[I] == u'e' || S[I] == u'E')) {
    ++I;
    if (I < N && (S[I] == u'+' || S[I] == u'-')) ++I;
    if (!Digits()) return false;
  }
  return I == N;
}

} // namespace

class TORBJsonParser {
public:
  // S is only a reference, so the text must outlive the parser; Parse keeps it in a local for the
  // whole run.
  explicit TORBJsonParser(const QString &AText) : S(AText) {}
  const QString &S;
  qsizetype P = 0;

  void Ws() {
    while (P < S.size() && (S[P] == u' ' || S[P] == u'\t' || S[P] == u'\r' || S[P] == u'\n'))
      ++P;
  }
  // Past the end this returns a null QChar, which matches none of the tested punctuation, so
  // truncated text ends in an error rather than an out-of-range read.
  QChar Cur() const { return P < S.size() ? S[P] : QChar(); }
  void Expect(char16_t C) {
    if (Cur() != C) Fail(QStringLiteral("'%1' expected").arg(QChar(C)), P);
    ++P;
  }
  // The literal is consumed only on a full match; near the end mid returns fewer characters, so
  // "tru" does not match.
  bool Word(const char *W) {
    const QLatin1String L(W);
    if (S.mid(P, L.size()) != L) return false;
    P += L.size();
    return true;
  }

  QString Str() {
    Expect(u'"');
    QString R;
    while (true) {
      // Copy the plain run up to the next quote or escape in one go.
      const qsizetype Start = P;
      while (P < S.size() && S[P] != u'"' && S[P] != u'\\' && S[P].unicode() >= 32) ++P;
      // The plain run stops at a quote, a backslash, a control character or the end; the checks
      // below sort out which one it was.
      R.append(QStringView(S).mid(Start, P - Start));
      if (P >= S.size()) Fail(QStringLiteral("unterminated string"), P);
      const QChar C = S[P++];
      if (C == u'"') return R;
      // JSON requires a raw character below 32 to be escaped, so one found inside a string is
      // refused.
      if (C.unicode() < 32) Fail(QStringLiteral("control character in string"), P);
      if (P >= S.size()) Fail(QStringLiteral("unterminated escape"), P);
      const QChar E = S[P++];
      switch (E.unicode()) {
      case u'"': R.append(u'"'); break;
      case u'\\': R.append(u'\\'); break;
      case u'/': R.append(u'/'); break;
      case u'b': R.append(u'\b'); break;
      case u'f': R.append(u'\f'); break;
      case u'n': R.append(u'\n'); break;
      case u'r': R.append(u'\r'); break;
      case u't': R.append(u'\t'); break;
      case u'u': {
        bool Ok = false;
        const uint U = S.mid(P, 4).toUInt(&Ok, 16);
        if (!Ok || P + 4 > S.size()) Fail(QStringLiteral("bad \\u escape"), P);
        P += 4;
        R.append(QChar(char16_t(U)));  // surrogate halves pair up in the UTF-16 string
        break;
      }
      default: Fail(QStringLiteral("bad escape"), P);
      }
    }
  }

  // Dispatches on the first non-blank character; ADepth grows by one for each array or object
  // level.
  TORBJsonValue Value(int ADepth) {
    if (ADepth > CMaxDepth) Fail(QStringLiteral("nested too deep"), P);
    Ws();
    TORBJsonValue V;
    const QChar C = Cur();
    if (C == u'{') {
      ++P;
      V.FType = TORBJsonValue::Object;
      Ws();
      if (Cur() == u'}') { ++P; return V; }
      while (true) {
        Ws();
        const QString Name = Str();
        Ws();
        Expect(u':');
        V.FMembers.append({Name, Value(ADepth + 1)});
        Ws();
        // After a comma the loop returns to Str, which demands a quote, so {"a":1,} fails.
        // Duplicate member names are all kept, in order.
        if (Cur() == u',') { ++P; continue; }
        Expect(u'}');
        return V;
      }
    }
    if (C == u'[') {
      ++P;
      V.FType = TORBJsonValue::Array;
      Ws();
      if (Cur() == u']') { ++P; return V; }
      while (true) {
        // A trailing comma as in [1,] makes Value meet ']' and fail with "value expected".
        V.FItems.append(Value(ADepth + 1));
        Ws();
        if (Cur() == u',') { ++P; continue; }
        Expect(u']');
        return V;
      }
    }
    if (C == u'"') return TORBJsonValue::MakeString(Str());
    if (Word("true")) return TORBJsonValue::MakeBool(true);
    if (Word("false")) return TORBJsonValue::MakeBool(false);
    // The default-constructed V already has type Null.
    if (Word("null")) return V;
    const qsizetype Start = P;
    while (P < S.size() && QStringView(u"+-0123456789.eE").contains(S[P])) ++P;
    const QString Num = S.mid(Start, P - Start);
    if (!IsJsonNumber(Num)) Fail(QStringLiteral("value expected"), Start);
    V.FType = TORBJsonValue::Number;
    V.FText = Num;
    return V;
  }
};

TORBJsonValue TORBJsonValue::MakeBool(bool A) {
  TORBJsonValue V;
  V.FType = Bool;
  V.FBool = A;
  return V;
}
TORBJsonValue TORBJsonValue::MakeNumber(const QString &AText) {
  // Only valid number text is stored, which lets Write emit it verbatim.
  if (!IsJsonNumber(AText)) throw EORBError(QStringLiteral("Not a JSON number: ") + AText);
  TORBJsonValue V;
  V.FType = Number;
  V.FText = AText;
  return V;
}
TORBJsonValue TORBJsonValue::MakeInt(qint64 A) { return MakeNumber(QString::number(A)); }
TORBJsonValue TORBJsonValue::MakeDouble(double A) {
  if (!std::isfinite(A)) throw EORBError(QStringLiteral("JSON has no form for %1").arg(A));
  // Produces the shortest text that reads back to the same double, e.g. 0.1 gives "0.1"; the line
  // above refuses infinities and NaN.
  return MakeNumber(QString::number(A, 'g', QLocale::FloatingPointShortest));
}
TORBJsonValue TORBJsonValue::MakeString(const QString &A) {
  TORBJsonValue V;
  V.FType = String;
  V.FText = A;
  return V;
}
TORBJsonValue TORBJsonValue::MakeArray() {
  TORBJsonValue V;
  V.FType = Array;
  return V;
}
TORBJsonValue TORBJsonValue::MakeObject() {
  TORBJsonValue V;
  V.FType = Object;
  return V;
}

qint64 TORBJsonValue::AsInt(bool *AOk) const {
  bool Ok = false;
  qint64 R = FText.toLongLong(&Ok);
  // Example: "1e3" fails toLongLong, parses as 1000.0, is whole and yields 1000. "1.5" yields 0
  // with the flag false. The 9.2e18 bound stays below 2^63, so the cast cannot overflow. A
  // String's text is accepted only as a plain integer.
  if (!Ok && FType == Number) {  // "5.0" or "1e3": accept when it is a whole number
    const double D = FText.toDouble(&Ok);
    Ok = Ok && std::isfinite(D) && D == std::floor(D) && std::fabs(D) < 9.2e18;
    R = Ok ? qint64(D) : 0;
  }
  // The flag is true only for Number or String values whose text converted.
  if (AOk) *AOk = Ok && (FType == Number || FType == String);
  return R;
}

double TORBJsonValue::AsDouble(bool *AOk) const {
  bool Ok = false;
  const double D = FText.toDouble(&Ok);
  if (AOk) *AOk = Ok && (FType == Number || FType == String);
  return D;
}

// Linear scan in member order, so among duplicate names the first wins.
const TORBJsonValue *TORBJsonValue::Find(const QString &AName, bool ACaseInsensitive) const {
  for (const auto &M : FMembers)
    if (M.first.compare(AName, ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
      return &M.second;
  return nullptr;
}

QByteArray TORBJsonValue::ToJson() const {
  QByteArray Out;
  Write(*this, Out);
  return Out;
}

// Whitespace after the value is allowed; any other character there fails with its position.
TORBJsonValue TORBJsonValue::Parse(const QByteArray &AUtf8) {
  const QString Text = DecodeUtf8(AUtf8);
  TORBJsonParser Parser(Text);
  TORBJsonValue V = Parser.Value(0);
  Parser.Ws();
  if (Parser.P != Text.size()) Fail(QStringLiteral("text after the value"), Parser.P);
  return V;
}

// A leading byte-order mark is skipped. Each malformed sequence becomes one U+FFFD and consumes a
// single byte, so decoding picks up again at the next byte.
QString TORBJsonValue::DecodeUtf8(const QByteArray &A) {
  QString R;
  R.reserve(A.size());
  const auto *B = reinterpret_cast<const unsigned char *>(A.constData());
  const qsizetype N = A.size();
  qsizetype I = (N >= 3 && B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) ? 3 : 0;
  while (I < N) {
    const unsigned char C = B[I];
    int Len = 0;
    char32_t U = 0;
    if (C < 0x80) {  // ASCII runs, the bulk of our texts, in one go
      qsizetype E = I + 1;
      while (E < N && B[E] < 0x80) ++E;
      R.append(QLatin1String(reinterpret_cast<const char *>(B + I), E - I));
      I = E;
      continue;
    }
    // The lead byte sets the sequence length and its payload bits. A stray continuation byte
    // (10xxxxxx) or a byte from F8 up leaves Len at 0, which fails below.
    if ((C & 0xE0) == 0xC0) { Len = 2; U = C & 0x1F; }
    else if ((C & 0xF0) == 0xE0) { Len = 3; U = C & 0x0F; }
    else if ((C & 0xF8) == 0xF0) { Len = 4; U = C & 0x07; }
    // Example: C3 A9 gives Len 2 and U = (0x03 << 6) | 0x29 = 0xE9.
    bool Ok = Len > 0 && I + Len <= N;
    for (int K = 1; Ok && K < Len; ++K) {
      Ok = (B[I + K] & 0xC0) == 0x80;
      U = (U << 6) | (B[I + K] & 0x3F);
    }
    // Holds the smallest value each length may encode, indexed by Len. An overlong form such as C0
    // 80 (U = 0, below 0x80) becomes a replacement character.
    const char32_t Min[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!Ok || U < Min[Len] || U > 0x10FFFF) {
      R.append(QChar(QChar::ReplacementCharacter));
      ++I;
      continue;
    }
    // A CESU-8 surrogate half is kept as a UTF-16 unit; two halves form the character.
    if (U >= 0x10000) {
      R.append(QChar::highSurrogate(U));
      R.append(QChar::lowSurrogate(U));
    } else {
      // Example: ED A0 80 decodes to 0xD800, which passes the 0x800 minimum and is kept as a
      // single unit.
      R.append(QChar(char16_t(U)));
    }
    I += Len;
  }
  return R;
}
