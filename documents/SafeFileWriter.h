#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace documents {

// Replaces the file at path with bytes, never leaving a half-written file: the bytes go to a temporary file
// in the same folder, which is renamed over the old one only once it is complete and synced. The old file's
// permissions (and, where allowed, owner and group) carry over; a symbolic link is followed and its target
// saved, so the link stays a link, except where the system would not follow it either (a link someone else
// put in a shared sticky folder such as /tmp): that save fails with "Permission denied". A pipe or a device
// is written where it is. On failure the old file is untouched, the temporary file is gone, and error (if
// given) receives the system's reason, e.g. "Permission denied".
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error);

// Takes the next piece of the file's bytes; false once a write has failed.
using ByteSink = std::function<bool(const QByteArray& piece)>;

// Puts what was written to an open file on disk, as fsync does: 0, or -1 with errno set.
using FlushToDisk = std::function<int(int descriptor)>;
// The system's.
int flushToDisk(int descriptor);

// The same, for bytes that produce hands to the sink piece by piece. When produce returns false, nothing is
// saved and the old file stays as it was; error then holds the reason if a write failed, else it is empty.
// A flush that fails, except for a file system that cannot flush at all, fails the save.
bool writeFileSafely(const QString& path, const std::function<bool(const ByteSink&)>& produce, QString* error,
                     const FlushToDisk& flush = flushToDisk);

} // namespace documents
