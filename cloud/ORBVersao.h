#pragma once
// TVersao: a version record with the parsing and numbering the store-version check uses.
#include <QString>

struct TVersao {
  QString Prefix;
  int Major = 0;
  int Minor = 0;
  int Release = 0;
  int Build = 0;
  QString Sufix;

  static TVersao FromString(const QString &AVersao);
  qint64 ToNumber() const;
};

// The application's own version and build date.
extern const TVersao VersaoAplicativo;
extern const char *const VersaoAplicativoData;
