#include "ORBFunctions.h"

#include "ORBBase64.h"
#include "ORBBinStorage.h"
#include "ORBJsonText.h"
#include "ORBMemTable.h"
#include "ORBZlib.h"

#include <QRandomGenerator>
#include <QThread>
#include <QUuid>
#include <atomic>

namespace {

[[noreturn]] void NotAList(const QString &AWhy) {
  throw EORBError(QStringLiteral("Not a data-set list text: ") + AWhy);
}

bool IsBlank(const QString &A) {
  for (const QChar C : A)
    if (C.unicode() > 32)
      return false;
  return true;
}

// True when rows of ASource can be taken as they are by a table with columns ATarget.
bool SameShape(const QList<TORBColumn> &ATarget, const QList<TORBColumn> &ASource) {
  if (ATarget.isEmpty())
    return true;
  if (ATarget.size() != ASource.size())
    return false;
  for (qsizetype I = 0; I < ATarget.size(); ++I)
    if (ATarget[I].DataType != ASource[I].DataType ||
        ATarget[I].Name.compare(ASource[I].Name, Qt::CaseInsensitive) != 0)
      return false;
  return true;
}

std::atomic<TORBGuid::TClock> GClock{nullptr};

QDateTime Now() {
  const TORBGuid::TClock C = GClock.load();
  return C ? C() : QDateTime::currentDateTime();
}

} // namespace

QString TORBFDTransport::ConvertToString(const TORBMemTable &ADataSet) {
  const QString Inner = TORBBase64::Encode(TORBZlib::Compress(ADataSet.SaveToBinary()));
  TORBJsonValue List = TORBJsonValue::MakeObject();
  List.Add(ADataSet.Name, TORBJsonValue::MakeString(Inner));
  return TORBBase64::Encode(List.ToJson());
}

void TORBFDTransport::ConvertFromString(TORBMemTable &ADataSet, const QString &AString) {
  TORBJsonValue List;
  try {
    List = TORBJsonValue::Parse(TORBBase64::Decode(AString));
  } catch (const EORBError &E) {
    NotAList(E.Message());
  }
  if (!List.IsObject())
    NotAList(QStringLiteral("no JSON object"));
  int First = -1;  // members that are not strings are not tables
  for (int I = 0; I < List.MemberCount() && First < 0; ++I)
    if (List.MemberValue(I).IsString())
      First = I;
  if (First < 0)
    NotAList(QStringLiteral("no table in the list"));
  TORBTableData Loaded = TORBBinStorage::Load(
      TORBZlib::Decompress(TORBBase64::Decode(List.MemberValue(First).Text()), CMaxTabela));
  if (SameShape(ADataSet.Data().Columns, Loaded.Columns)) {
    // The usual case (a fresh table, or the same query again): the loaded rows become the
    // table's rows as they are, without a copy.
    if (!ADataSet.Data().Columns.isEmpty())
      Loaded.Columns = ADataSet.Data().Columns;
    qsizetype Kept = 0;
    for (qsizetype I = 0; I < Loaded.Rows.size(); ++I) {
      TORBRow &R = Loaded.Rows[I];
      if (R.RowState == TORBRowState::Deleted)
        continue;
      R.RowID = Kept;
      R.RowState = TORBRowState::Unchanged;
      R.PriorState = TORBRowState::Detached;
      R.Original.clear();
      if (Kept != I)
        Loaded.Rows[Kept] = std::move(R);
      ++Kept;
    }
    Loaded.Rows.resize(Kept);
    Loaded.Name = ADataSet.Data().Name;
    ADataSet.SetData(std::move(Loaded));
    ADataSet.First();
    return;
  }
  TORBMemTable Source;
  Source.SetData(std::move(Loaded));
  // Build the result aside so that a failure leaves ADataSet untouched.
  TORBTableData Target = ADataSet.Data();
  if (ADataSet.Active())
    Target.Rows.clear();
  TORBMemTable Work;
  if (!Target.Columns.isEmpty())
    Work.SetData(Target);
  Work.AppendFrom(Source);
  ADataSet.SetData(Work.Data());
  ADataSet.First();
}

QString TORBFDTransport::FDDataSetToString(const TORBMemTable *pDataSet,
                                           bool pRetornarEstruturaQuery) {
  if (!pDataSet)
    return QString();
  if (!pRetornarEstruturaQuery && (!pDataSet->Active() || pDataSet->RecNo() < 0))
    return QString();
  return QString::fromLatin1(pDataSet->SaveToJson());  // the writer emits pure ASCII
}

void TORBFDTransport::OpenDataSetFromString(TORBMemTable &pDataSet, const QString &pString) {
  // UTF-8 rather than the 8-bit code page: ASCII text is the same bytes, and characters
  // outside the code page survive instead of turning into "?".
  pDataSet.LoadFromJson(pString.toUtf8());
  pDataSet.First();
}

void TORBFDTransport::FDDataSetFromString(TORBMemTable &pDataSet, const QString &pString,
                                          bool pConvertido) {
  Q_UNUSED(pConvertido);
  if (!IsBlank(pString))
    OpenDataSetFromString(pDataSet, pString);
}

const char TORBGuid::CAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVXZ";

void TORBGuid::SetClock(TClock AClock) { GClock.store(AClock); }

QString TORBGuid::TimePrefix(const QDateTime &ALocal) {
  // Billionths of a day since 2012-04-01 (day 41000 counted from 1899-12-30), in integers
  // so that the same instant always gives the same prefix.
  const qint64 Days = QDate(1899, 12, 30).daysTo(ALocal.date()) - 41000;
  const qint64 Ms = ALocal.time().msecsSinceStartOfDay();
  qint64 V = Days * 1000000000LL + (Ms * 1000000000LL) / 86400000LL;
  QString R;
  while (V > 34) {
    R.prepend(QLatin1Char(CAlphabet[V % 34]));
    V /= 34;
  }
  return R;
}

QString TORBGuid::New() {
  QThread::msleep(1);
  QString R = TimePrefix(Now()).left(15);
  while (R.size() < 15)
    R.append(QLatin1Char(CAlphabet[QRandomGenerator::global()->bounded(34)]));
  return R;
}

QString TORBGuid::NewClean() {
  return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString TORBGuid::NewCPS() {
  return Now().toString(QStringLiteral("yyMMddhhmmsszzz")) + New();
}
