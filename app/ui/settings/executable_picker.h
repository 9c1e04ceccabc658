#pragma once

#include <optional>

#include <qcorotask.h>
#include <QPointer>
#include <QString>

#include "app/ui/settings/executable_rule.h"

class QObject;

namespace vesk {

// Lets the user choose one program file. Answers its full path, or nothing when the user
// cancels; raises a Failure when no chooser can be shown.
class ExecutablePicker {
public:
    virtual ~ExecutablePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickExecutable(QString title) = 0;
};

// The chooser shown over the window of `context` (a QML-created object): the system's
// open-file dialog filtered to ".exe" files on Windows, elsewhere the client's own file
// browser that lists folders and the files the user may execute.
class WindowExecutablePicker : public ExecutablePicker {
public:
    WindowExecutablePicker(QObject* context, ExecutableRule rule);
    QCoro::Task<std::optional<QString>> pickExecutable(QString title) override;

private:
    QPointer<QObject> context_;
    ExecutableRule rule_;
};

}  // namespace vesk
