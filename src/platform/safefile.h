// Reading a file no bigger than a limit without reserving the limit, and
// writing one whole or not at all: the bytes go to a temporary of our own
// naming in the same folder, are flushed to disk and renamed over the file.
// A temporary left by a process that was killed while writing is removed the
// next time that folder is written.
#pragma once

#include <QByteArray>
#include <QString>

// The file's bytes, at most limit + 1 of them (more than limit tells the
// caller the file is too large). Memory grows with the file, not the limit.
// False when the file cannot be opened or read.
bool ReadFileBounded(const QString& path, qint64 limit, QByteArray& bytes);

enum class SafeWriteResult { Ok, CannotCreate, WriteFailed };
// Replaces path with bytes atomically. The old file stays whole until the
// new one is complete; on failure nothing but the old file is left.
SafeWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The temporary name a write of path uses in this process (".NAME.<pid>.vtmp"
// in the same folder): a crash leaves at most this file behind.
QString SafeWriteTemporaryName(const QString& path);
// Removes the temporaries of this naming in folder whose writer is no longer
// running. Answers how many were removed.
int RemoveStaleTemporaries(const QString& folder);
