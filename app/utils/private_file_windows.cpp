#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "app/utils/failure.h"
#include "app/utils/private_file.h"

// On Windows the user's profile folders are private by their access lists.
namespace vesk {

void preparePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw Failure(QStringLiteral("Cannot create the folder %1").arg(path));
}

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // QSaveFile gives the temporary twin of a new file the default mode and that of an existing
    // file its mode; an empty private file made first keeps the twin private from its creation.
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

std::optional<QByteArray> readPrivateFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.read(maxBytes);
}

void appendToPrivateFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw Failure(QStringLiteral("Cannot append to %1: %2").arg(path, file.errorString()));
}

}  // namespace vesk
