/*
 * Lists one folder for a file browser and moves between folders through setPath(). Path and
 * entries are replaced together before the one signal, so a listener never sees the entries of
 * another folder. The listing is a snapshot: it changes only when setPath() runs again.
 */
#include "app/ui/settings/executable_folder.h"

#include <QDir>
#include <QVariantMap>

namespace vesk {
namespace {

QVariantList entriesOf(const QDir& folder, QDir::Filters kind, bool isFolder) {
    QVariantList entries;
    const QFileInfoList found =
        folder.entryInfoList(kind | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : found) {
        entries.append(QVariantMap{{QStringLiteral("name"), entry.fileName()},
                                   {QStringLiteral("path"), entry.absoluteFilePath()},
                                   {QStringLiteral("isFolder"), isFolder}});
    }
    return entries;
}

}  // namespace

ExecutableFolder::ExecutableFolder(QObject* parent) : QObject(parent) {
    setPath(QDir::homePath());
}

void ExecutableFolder::setPath(const QString& path) {
    const QDir folder(QDir::cleanPath(QDir(path).absolutePath()));
    // A folder that does not exist is ignored without a signal, so the last good path and its
    // entries stay. Setting the current path again does read the folder anew.
    if (!folder.exists())
        return;
    path_ = folder.path();
    // Two separate listings keep all folders ahead of the files and tell each entry its isFolder
    // value.
    entries_ = entriesOf(folder, QDir::Dirs, true) +
               entriesOf(folder, QDir::Files | QDir::Executable, false);
    Q_EMIT pathChanged();
}

QString ExecutableFolder::parentPath() const {
    QDir folder(path_);
    // cdUp() fails at the root, which gives the empty text.
    return folder.cdUp() ? folder.path() : QString();
}

}  // namespace vesk
