/*
 * Computes the Signature Version 4 Authorization header of one request. Assinar adds the date and
 * body-hash headers, and CanonicalRequest turns the method, path, query and headers into one
 * normalised text. StringToSign hashes that text under a day/region/service scope. The signature
 * is an HMAC of the result, keyed with a key derived from the secret through the day, the region
 * and the service.
 */
#include "ORBSigV4.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>
#include <openssl/evp.h>

namespace {
QByteArray Hmac(const QByteArray &AKey, const QByteArray &AData) {
  // QMessageAuthenticationCode takes the message first and the key second, so Hmac(AKey, AData) is
  // keyed with AKey.
  return QMessageAuthenticationCode::hash(AData, AKey, QCryptographicHash::Sha256);
}

// Header values are trimmed and inner runs of blanks become one blank.
QByteArray ValorCanonico(const QByteArray &AValue) {
  return AValue.simplified();
}
} // namespace

TORBSigV4::TORBSigV4(const QByteArray &AAccessKey, const QByteArray &ASecretKey, const QByteArray &ARegion,
                     const QByteArray &AService)
    : FAccessKey(AAccessKey), FSecretKey(ASecretKey), FRegion(ARegion), FService(AService) {}

// The photo's hash is most of the cost of signing; libcrypto uses the processor's SHA
// instructions where it has them (several times faster than a portable implementation).
QByteArray TORBSigV4::Sha256Hex(const QByteArray &AData) {
  unsigned char Digest[EVP_MAX_MD_SIZE];
  unsigned int Len = 0;
  // If libcrypto's digest fails, Qt's own SHA-256 gives the same hex result.
  if (EVP_Digest(AData.constData(), size_t(AData.size()), Digest, &Len, EVP_sha256(), nullptr) != 1)
    return QCryptographicHash::hash(AData, QCryptographicHash::Sha256).toHex();
  return QByteArray(reinterpret_cast<const char *>(Digest), int(Len)).toHex();
}

QByteArray TORBSigV4::AmzDate(const QDateTime &AAgora) {
  return AAgora.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// Every byte but the unreserved characters as %XX (uppercase); "/" kept in paths.
QByteArray TORBSigV4::UriEncode(const QByteArray &AText, bool AManterBarra) {
  static const char Hex[] = "0123456789ABCDEF";
  QByteArray Out;
  Out.reserve(AText.size() * 3);
  for (const char Ch : AText) {
    const auto C = static_cast<unsigned char>(Ch);
    // Example: a space becomes %20, and the two UTF-8 bytes of é become %C3%A9; the high nibble
    // and then the low one index Hex.
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '_' ||
        C == '.' || C == '~' || (AManterBarra && C == '/')) {
      Out += char(C);
    } else {
      Out += '%';
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    }
  }
  return Out;
}

QByteArray TORBSigV4::CanonicalRequest(const TPedido &APedido, QByteArray *ASignedHeaders) {
  TPares Consulta;
  for (const auto &[K, V] : APedido.Consulta)
    Consulta.append({UriEncode(K, false), UriEncode(V, false)});
  // The pairs sort by encoded name, then by encoded value.
  std::sort(Consulta.begin(), Consulta.end());
  QByteArray Query;
  for (const auto &[K, V] : Consulta)
    Query += (Query.isEmpty() ? "" : "&") + K + '=' + V;

  // Names in lowercase, sorted; a name given twice has its values joined by commas.
  TPares Cab;
  for (const auto &[K, V] : APedido.Cabecalhos)
    Cab.append({K.toLower().trimmed(), ValorCanonico(V)});
  // The sort is stable, so values given under the same name keep their order when joined: x:1 then
  // x:2 yield the line x:1,2.
  std::stable_sort(Cab.begin(), Cab.end(), [](const auto &A, const auto &B) { return A.first < B.first; });
  QByteArray Canonicos, Assinados;
  for (qsizetype I = 0; I < Cab.size(); ++I) {
    if (I > 0 && Cab[I].first == Cab[I - 1].first) {
      // Drops the previous line's newline so the value extends that line; the name is not added to
      // the signed list a second time.
      Canonicos.chop(1);
      Canonicos += ',' + Cab[I].second + '\n';
      continue;
    }
    Canonicos += Cab[I].first + ':' + Cab[I].second + '\n';
    Assinados += (Assinados.isEmpty() ? "" : ";") + Cab[I].first;
  }
  if (ASignedHeaders)
    *ASignedHeaders = Assinados;
  const QByteArray Caminho = APedido.Caminho.isEmpty() ? QByteArray("/") : APedido.Caminho;
  // Canonicos already ends with a newline, so the extra one leaves a blank line between the
  // headers and the signed names.
  return APedido.Metodo + '\n' + UriEncode(Caminho, true) + '\n' + Query + '\n' + Canonicos + '\n' +
         Assinados + '\n' + APedido.HashCorpo;
}

QByteArray TORBSigV4::Escopo(const QByteArray &ADia) const {
  return ADia + '/' + FRegion + '/' + FService + "/aws4_request";
}

QByteArray TORBSigV4::StringToSign(const QByteArray &AAmzDate, const QByteArray &ACanonicalRequest) const {
  return "AWS4-HMAC-SHA256\n" + AAmzDate + '\n' + Escopo(AAmzDate.left(8)) + '\n' +
         Sha256Hex(ACanonicalRequest);
}

QByteArray TORBSigV4::ChaveAssinatura(const QByteArray &ADia) {
  // The derived key depends only on the day, region and service, so it is kept for one yyyyMMdd
  // day and rebuilt only when the day changes.
  if (FChaveDia != ADia) {
    FChave = Hmac(Hmac(Hmac(Hmac("AWS4" + FSecretKey, ADia), FRegion), FService), "aws4_request");
    FChaveDia = ADia;
  }
  return FChave;
}

QByteArray TORBSigV4::Assinatura(const QByteArray &AAmzDate, const QByteArray &AStringToSign) {
  return Hmac(ChaveAssinatura(AAmzDate.left(8)), AStringToSign).toHex();
}

QByteArray TORBSigV4::Assinar(TPedido &APedido, const QDateTime &AAgora) {
  const QByteArray Data = AmzDate(AAgora);
  APedido.Cabecalhos.append({"x-amz-date", Data});
  APedido.Cabecalhos.append({"x-amz-content-sha256", APedido.HashCorpo});
  QByteArray Assinados;
  const QByteArray Canonico = CanonicalRequest(APedido, &Assinados);
  return "AWS4-HMAC-SHA256 Credential=" + FAccessKey + '/' + Escopo(Data.left(8)) +
         ",SignedHeaders=" + Assinados + ",Signature=" + Assinatura(Data, StringToSign(Data, Canonico));
}
