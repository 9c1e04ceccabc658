/*
 * Shows a QML file chooser and turns its answer into the result of a coroutine. pickExecutable()
 * finds the engine and window of the context object, creates the dialog for the rule with a
 * PickerReply inside it, opens it and waits for the reply's finished signal. Dialog and reply live
 * only for that one question.
 */
#include "app/ui/settings/executable_picker.h"

#include <qcorosignal.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/ui/settings/picker_reply.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

// Climbs the QObject parents from the object itself until an item that is in a window, or a
// window, turns up. An item not yet placed in a window is passed over, and a null object gives
// null.
QQuickWindow* windowOf(QObject* object) {
    for (; object; object = object->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(object); item && item->window())
            return item->window();
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            return window;
    }
    return nullptr;
}

}  // namespace

WindowExecutablePicker::WindowExecutablePicker(QObject* context, ExecutableRule rule)
    : context_(context), rule_(rule) {}

QCoro::Task<std::optional<QString>> WindowExecutablePicker::pickExecutable(QString title) {
    // The context may have been destroyed since the picker was made; the QPointer is then null,
    // and the call ends in the Failure below.
    QQmlEngine* engine = context_ ? qmlEngine(context_) : nullptr;
    QQuickWindow* window = windowOf(context_);
    if (!engine || !window)
        throw Failure(QStringLiteral("No window to show the file chooser in"));

    const QString file = rule_ == ExecutableRule::windowsExe
                             ? QStringLiteral("WindowsExecutableDialog.qml")
                             : QStringLiteral("ExecutableFileDialog.qml");
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Vesk/ui/settings/") + file));
    auto* reply = new PickerReply;
    QObject* dialog = component.createWithInitialProperties(
        {{QStringLiteral("title"), title}, {QStringLiteral("reply"), QVariant::fromValue(reply)}},
        qmlContext(context_));
    if (!dialog) {
        // Nothing owns the reply until it gets the dialog as its parent, so it has to be deleted
        // by hand here.
        delete reply;
        throw Failure(component.errorString().trimmed());
    }
    reply->setParent(dialog);
    // Goes with the window at the latest.
    dialog->setParent(window);
    // The system dialog belongs to a window; the client's own one sits on the window's content.
    if (dialog->metaObject()->indexOfProperty("parentWindow") >= 0)
        dialog->setProperty("parentWindow", QVariant::fromValue<QObject*>(window));
    else
        dialog->setProperty("parent", QVariant::fromValue<QObject*>(window->contentItem()));
    // The wait begins only after this call returns, so the dialog must answer later, from the
    // event loop.
    QMetaObject::invokeMethod(dialog, "open");
    const QString path = co_await qCoro(reply, &PickerReply::finished);
    // The answer comes from inside the dialog's own handlers; it goes once they are done.
    dialog->deleteLater();
    // The reply has no separate signal for cancelling; an empty path means it.
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

}  // namespace vesk
