#pragma once
// What the simulated cloud publishes about machines: layout texts, photos, values. All of
// it is derived from a number, so that a seed gives the same fleet every run.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace CloudSimContent {

// The default layout, published on the default-layout topic and used by kind-M/S machines.
QString DefaultLayout();
int LayoutCount();
// Layout number AIndex modulo LayoutCount(); 0 is the default layout.
QString Layout(int AIndex);
// One of the layouts other than the default (for machines and models with their own): the
// default layout's charts are fed from topics only standard sensors have.
QString OtherLayout(quint32 ASeed);
// Test-only layouts on the edges of the layout text (trailing "|", kinds 0 and 13, a group
// that comes back, short items after a gauge, live windows of 0 s and of a whole day).
int EdgeLayoutCount();
QString EdgeLayout(int AIndex);

// The data keys that a layout shows (one leading "_" removed, alarm blocks left out), and
// the key of its alarm block (empty when it has none).
QStringList LayoutKeys(const QString &ALayout);
QString LayoutAlarmQueue(const QString &ALayout);

// Base64 with a CR LF after every 76 characters, as the client's decoder expects.
QByteArray Base64Lines(const QByteArray &AData);

// A small PNG drawn from ASeed: two seeds give visibly different machines.
QByteArray DrawPhotoPng(quint32 ASeed);

// Mixes the bits of a 32-bit value (a fixed bijection): seeds to well-spread numbers.
quint32 Mix(quint32 A);

// A hash of a text that is the same in every run (Qt's qHash is seeded per process).
quint32 StableHash(QStringView AText, quint32 ASeed = 0);

// A plausible value for a data key; ATick advances counters, ASeed varies them. Decimals are
// written with "." as the cloud does.
QString ValueFor(const QString &AKey, quint32 ASeed, quint64 ATick);

// The whole payload a standard sensor publishes on C1 (state shares of the shift: a pie
// text), D1 (states per shift: a bar text) and HORIMETRO (hours run per day: a line text):
// "start|end|entry|...", periods as ISO 8601 local times.
QString ChartText(const QString &AKey, quint32 ASeed, quint64 ATick, const QDateTime &ANow);

// The header's FOTO value: a parameter document whose FOTO parameter holds a small PNG.
QString FotoValue(quint32 ASeed);

} // namespace CloudSimContent
