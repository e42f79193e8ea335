#pragma once
// Helpers shared by the fuzz targets.
#include <QDir>
#include <QFileInfo>
#include <QString>

// Template for a QTemporaryDir of a target that writes files per input: in memory when the
// system has such a folder, since a file replaced on disk costs milliseconds per input.
inline QString ORBFuzzTempTemplate() {
  const QFileInfo Shm(QStringLiteral("/dev/shm"));
  const QString Base = Shm.isDir() && Shm.isWritable() ? Shm.filePath() : QDir::tempPath();
  return Base + QStringLiteral("/orbfuzz-XXXXXX");
}
