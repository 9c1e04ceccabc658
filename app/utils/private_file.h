#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace vesk {

// Files only this user may read or write: the secure store, its key, the log. On POSIX they
// are reached through a handle of their folder, which must be a real folder of this user's,
// mode 0700, and a symbolic link in place of such a file or of a private folder is refused
// (Failure naming it), never followed: the bytes could otherwise land, or be read, wherever
// the link points.

// Makes the folder (and its parents) when missing, then checks it as above; a folder of this
// user's that others may enter is narrowed to 0700. Raises a Failure when that cannot be done.
void preparePrivateFolder(const QString& path);

// Replaces the file at `path` with `bytes`: atomically (a crash leaves the old content or the
// new, never a mix) and readable by its owner alone (mode 0600) from the first byte on. The
// folder must exist. Raises a Failure when the file cannot be written.
void writePrivateFile(const QString& path, const QByteArray& bytes);

// The content of the file at `path`, at most `maxBytes` of it; nullopt when there is none.
// Raises a Failure when it cannot be read or is a link.
std::optional<QByteArray> readPrivateFile(const QString& path, qint64 maxBytes);

// Appends `bytes` to the file at `path`, made with mode 0600 when missing. Raises a Failure
// when that fails or the file is a link.
void appendToPrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace vesk
