#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace vesk {

// One folder as the client's file chooser shows it: its sub-folders, then the files the user
// may execute, whatever their names; hidden ones are left out. Each by name, ignoring case.
class ExecutableFolder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An absolute path; starts as the user's home folder.
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // The folder above, or "" at the root.
    Q_PROPERTY(QString parentPath READ parentPath NOTIFY pathChanged)
    // {"name", "path", "isFolder"} per entry.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY pathChanged)

public:
    explicit ExecutableFolder(QObject* parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString& path);
    QString parentPath() const;
    QVariantList entries() const { return entries_; }

Q_SIGNALS:
    void pathChanged();

private:
    QString path_;
    QVariantList entries_;
};

}  // namespace vesk
