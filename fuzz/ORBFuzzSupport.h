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

// The device id the dispatch target gives its data module, so that a seed can name the
// device topic literally (each installation draws its own at the first start).
inline constexpr const char *ORBFuzzDeviceId = "5F0C2A9E7B1D4C3A8E6F0B2D9A7C1E42";
