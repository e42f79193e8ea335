#pragma once
// TORBFDTransport: tables as text (the data-set list text and the JSON storage text).
// TORBGuid: identifier generators. Both are stateless apart from the test clock.
#include <QDateTime>
#include <QString>

class TORBMemTable;

class TORBFDTransport {
public:
  // Base64 of the JSON object {"<table name>": Base64 of zlib of the binary storage}.
  static QString ConvertToString(const TORBMemTable &ADataSet);
  // Reads the first table of a data-set list text into ADataSet, replacing its rows. Raises
  // EORBError for text that is not such a list, or a table past CMaxTabela bytes once
  // inflated or past the table bounds of ORBMemTable.h; ADataSet then keeps its content.
  static void ConvertFromString(TORBMemTable &ADataSet, const QString &AString);
  // The cloud's replies carry a few hundred rows (kilobytes); this is far above that and
  // still a size the GUI thread can inflate without harm.
  static constexpr qint64 CMaxTabela = 64LL * 1024 * 1024;

  // The table in the JSON storage; "" for no table, or (unless pRetornarEstruturaQuery) for
  // a closed table or one without a current record.
  static QString FDDataSetToString(const TORBMemTable *pDataSet, bool pRetornarEstruturaQuery);
  static void OpenDataSetFromString(TORBMemTable &pDataSet, const QString &pString);
  // Does nothing for blank text; pConvertido has no effect.
  static void FDDataSetFromString(TORBMemTable &pDataSet, const QString &pString,
                                  bool pConvertido = false);
};

class TORBGuid {
public:
  static const char CAlphabet[];  // 34 characters: digits, capitals without W and Y

  static QString New();       // 15 characters, time-ordered prefix; waits 1 ms
  static QString NewClean();  // GUID as 32 uppercase hexadecimal digits
  static QString NewCPS();    // "yymmddhhnnsszzz" + New(): 30 characters

  // The prefix of New() for a given local time (the part before the random fill).
  static QString TimePrefix(const QDateTime &ALocal);
  // Tests pin the clock; nullptr restores the real one.
  using TClock = QDateTime (*)();
  static void SetClock(TClock AClock);
};
