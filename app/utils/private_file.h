#pragma once

#include <QByteArray>
#include <QString>

namespace vesk {

// Replaces the file at `path` with `bytes`: atomically (a crash leaves the old content or the
// new, never a mix) and readable by its owner alone (mode 0600) from the first byte on. The
// folder must exist. Raises a Failure when the file cannot be written.
void writePrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace vesk
