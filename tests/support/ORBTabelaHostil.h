#pragma once
// Hostile tables for the bound tests: a binary storage of many Int32 columns and many rows
// without a single value, laid out by hand (our writer refuses such a table). A row costs
// six bytes, so 2 000 columns by 200 000 rows is about 1.2 MB. Without names (ANomes false)
// the columns are all alike and the whole compresses about a thousand times.
#include "ORBBinValues.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

inline QByteArray ORBTabelaSemValores(int AColunas, int ALinhas, bool ANomes = true) {
  // Dictionary indexes: the object names first (one byte in the body), then the rest.
  const char *const Nomes[] = {"Manager", "TableList", "Table",    "ColumnList", "Column",
                               "RowList", "Row",       "Original", "Name",       "DataType",
                               "dtInt32"};
  enum { Manager, TableList, Table, ColumnList, Column, RowList, Row, Original, Name, DataType, DtInt32 };
  TORBBinOut B;
  B.Raw("ADBS", 4);
  B.U16(15);
  B.U16(0);
  B.U32(0);  // dictionary offset, set below
  auto Begin = [&B](int AName) {
    B.U8(0xFF);
    B.U8(quint8(AName));
  };
  auto End = [&B] { B.U8(0xFE); };
  Begin(Manager);
  Begin(TableList);
  Begin(Table);
  Begin(ColumnList);
  for (int C = 0; C < AColunas; ++C) {
    Begin(Column);
    if (ANomes) {
      const QByteArray Nome = TORBBinValues::Utf16(QStringLiteral("C%1").arg(C));
      B.U16(Name);
      B.U32(quint32(Nome.size()));
      B.Raw(Nome);
    }
    B.U16(DataType);
    B.U16(DtInt32);
    End();
  }
  End();
  Begin(RowList);
  for (int R = 0; R < ALinhas; ++R) {
    Begin(Row);
    Begin(Original);
    End();
    End();
  }
  End();
  End();  // Table
  End();  // TableList
  End();  // Manager
  qToLittleEndian<quint32>(quint32(B.FData.size()), B.FData.data() + 8);
  for (const char *N : Nomes) {
    const QByteArray W = TORBBinValues::Utf16(QString::fromLatin1(N));
    B.U16(quint16(W.size()));
    B.Raw(W);
  }
  return B.FData;
}

#include <sys/resource.h>

// Peak resident memory of this process so far, in MB (Linux reports kilobytes).
inline long ORBPicoMemoriaMB() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss / 1024;
}
