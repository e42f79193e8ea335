#pragma once
// AWS Signature Version 4 for header-based authentication, as object storage services
// expect it: canonical request, string to sign, derived signing key, Authorization value.
// Pure functions of their inputs (the clock is the caller's), so the public examples can be
// reproduced exactly.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>

class TORBSigV4 {
public:
  using TPares = QList<QPair<QByteArray, QByteArray>>;

  // One request as it will go on the wire.
  struct TPedido {
    QByteArray Metodo;    // "PUT"
    QByteArray Caminho;   // the path, not yet encoded: "/bucket/key"
    TPares Consulta;      // query parameters, not yet encoded; a value may be empty
    TPares Cabecalhos;    // the headers to sign (host included), names in any case
    QByteArray HashCorpo; // lowercase hex SHA-256 of the body
  };

  TORBSigV4(const QByteArray &AAccessKey, const QByteArray &ASecretKey, const QByteArray &ARegion,
            const QByteArray &AService = "s3");

  // Adds x-amz-date (AAgora in UTC) and x-amz-content-sha256 to APedido's headers and returns
  // the Authorization header's value.
  QByteArray Assinar(TPedido &APedido, const QDateTime &AAgora);

  // The steps, public for the tests that compare them with the documented examples.
  static QByteArray CanonicalRequest(const TPedido &APedido, QByteArray *ASignedHeaders = nullptr);
  QByteArray StringToSign(const QByteArray &AAmzDate, const QByteArray &ACanonicalRequest) const;
  QByteArray Assinatura(const QByteArray &AAmzDate, const QByteArray &AStringToSign);
  static QByteArray AmzDate(const QDateTime &AAgora); // "20130524T000000Z"
  static QByteArray UriEncode(const QByteArray &AText, bool AManterBarra);
  static QByteArray Sha256Hex(const QByteArray &AData);

private:
  QByteArray Escopo(const QByteArray &ADia) const;
  QByteArray ChaveAssinatura(const QByteArray &ADia); // cached per day

  QByteArray FAccessKey, FSecretKey, FRegion, FService;
  QByteArray FChaveDia, FChave;
};
