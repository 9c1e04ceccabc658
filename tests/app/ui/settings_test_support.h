#pragma once

#include <deque>
#include <functional>
#include <optional>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "app/ui/settings/executable_picker.h"
#include "app/ui/settings/installed_apps.h"

namespace vesk::testing {

// A file chooser whose answers the test lines up: a path, nothing (cancelled), or a failure.
class ScriptedPicker : public ExecutablePicker {
public:
    std::deque<std::function<std::optional<QString>()>> answers;
    QStringList titles;

    void answer(std::optional<QString> path) {
        answers.push_back([path] { return path; });
    }

    QCoro::Task<std::optional<QString>> pickExecutable(QString title) override {
        titles.append(title);
        // Answers are used in the order they were queued, and one must be waiting: front() on an
        // empty deque is undefined. It leaves the queue before it runs, so an answer that throws
        // is not used twice.
        auto next = answers.front();
        answers.pop_front();
        co_return next();
    }
};

class FixedInstalledApps : public InstalledAppsSource {
public:
    explicit FixedInstalledApps(QList<InstalledApp> apps) : apps_(std::move(apps)) {}
    QList<InstalledApp> applications() override { return apps_; }

private:
    QList<InstalledApp> apps_;
};

// Writes `path` with `content`; executable when asked.
inline QString writeFile(const QString& path, const QByteArray& content, bool executable) {
    // open() does not create missing parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeUser;
    file.setPermissions(permissions);
    return path;
}

}  // namespace vesk::testing
