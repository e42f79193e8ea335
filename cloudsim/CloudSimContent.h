#pragma once
// What the simulated cloud publishes about machines: layout texts, photos, values. All of
// it is derived from a number, so that a seed gives the same fleet every run.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace CloudSimContent {

// The default layout, published on the default-layout topic and used by kind-M/S machines.
QString DefaultLayout();
int LayoutCount();
// Layout number AIndex modulo LayoutCount(); 0 is the default layout.
QString Layout(int AIndex);

// The data keys that a layout shows (one leading "_" removed, alarm blocks left out), and
// the key of its alarm block (empty when it has none).
QStringList LayoutKeys(const QString &ALayout);
QString LayoutAlarmQueue(const QString &ALayout);

// Base64 with a CR LF after every 76 characters, as the client's decoder expects.
QByteArray Base64Lines(const QByteArray &AData);

// A small PNG drawn from ASeed: two seeds give visibly different machines.
QByteArray DrawPhotoPng(quint32 ASeed);

// A hash of a text that is the same in every run (Qt's qHash is seeded per process).
quint32 StableHash(QStringView AText, quint32 ASeed = 0);

// A plausible value for a data key; ATick advances counters, ASeed varies them.
QString ValueFor(const QString &AKey, quint32 ASeed, quint64 ATick);

} // namespace CloudSimContent
