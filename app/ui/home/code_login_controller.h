#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QPointer>
#include <QString>

#include "app/ui/account/auth_form_controller.h"

namespace vesk {

// The access-code prompt's work: one sign-in with a code at a time, and "Later", which keeps
// the prompt from coming back. The message under the field is either a catalogue entry's name
// (`errorEntry`, so that it follows the language) or the sign-in's failure text
// (`errorText`). Nothing changes and nothing is reported once the prompt is gone.
class CodeLoginController : public vesk::AuthFormController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(QString errorEntry READ errorEntry NOTIFY changed)

public:
    using AuthFormController::AuthFormController;

    bool submitting() const { return submitting_; }
    QString errorEntry() const { return errorEntry_; }

    // A fresh prompt: no message, nothing under way.
    Q_INVOKABLE void reset();
    // Signs in with `code` (surrounding blanks dropped); ignored while a sign-in runs.
    Q_INVOKABLE void submit(const QString& code);
    Q_INVOKABLE void later();

Q_SIGNALS:
    // The prompt is done with and closes.
    void closeRequested();
    // Signed in with the code; sent after closeRequested().
    void loggedIn();

private:
    void showFailure(const QString& text) override;
    QCoro::Task<> succeeded() override;
    static QCoro::Task<> dismiss(QPointer<CodeLoginController> self, AuthProvider* auth);
    void show(bool submitting, QString errorEntry, QString errorText);

    bool submitting_ = false;
    QString errorEntry_;
};

}  // namespace vesk
