#include "app/utils/private_file.h"

#include <QFile>
#include <QSaveFile>

#include "app/utils/failure.h"

namespace vesk {

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // QSaveFile gives the temporary twin of a new file the default mode and that of an existing
    // file its mode; an empty 0600 file made first keeps the twin private from its creation on.
    if (!QFile::exists(path)) {
        QFile placeholder(path);
        if (placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            placeholder.close();
    }

    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnly) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace vesk
