#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QPointer>
#include <QString>

#include "app/ui/account/auth_form_controller.h"

namespace vesk {

// The sign-in page's forms and its password-reset dialog: checks on submit, the sign-in by
// e-mail and password or by code, and the reset request. Field messages are catalogue entries
// ("" when none); failures are in the user's words.
class SignInController : public vesk::AuthFormController {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
    // Each tab has its own failure: errorText for the e-mail tab, codeFailure for the code tab.
    Q_PROPERTY(QString codeFailure READ codeFailure NOTIFY changed)

    // The reset dialog: its field's message (an entry), the request's failure, and whether the
    // request runs.
    Q_PROPERTY(QString resetEmailError READ resetEmailError NOTIFY changed)
    Q_PROPERTY(QString resetFailure READ resetFailure NOTIFY changed)
    Q_PROPERTY(bool resetBusy READ resetBusy NOTIFY changed)

public:
    using AuthFormController::AuthFormController;

    QString emailError() const { return emailError_; }
    QString passwordError() const { return passwordError_; }
    QString codeError() const { return codeError_; }
    QString codeFailure() const { return codeFailure_; }
    QString resetEmailError() const { return resetEmailError_; }
    QString resetFailure() const { return resetFailure_; }
    bool resetBusy() const { return resetBusy_; }

    // The e-mail is sent without surrounding blanks, the password exactly as typed.
    Q_INVOKABLE void submitEmail(const QString& email, const QString& password, bool remember);
    Q_INVOKABLE void submitCode(const QString& code);
    // A fresh dialog: no message, not busy.
    Q_INVOKABLE void beginReset();
    Q_INVOKABLE void sendResetLink(const QString& email);

Q_SIGNALS:
    void signedIn();
    void resetSent();

private:
    using Self = QPointer<SignInController>;

    QCoro::Task<> succeeded() override;
    bool mayStartFrom(bool byCode, bool formValid);
    void showFailure(const QString& text) override;
    void clearFailure() override;
    static QCoro::Task<> resetSteps(Self self, QString email);

    QString emailError_;
    QString passwordError_;
    QString codeError_;
    QString codeFailure_;
    // The request under way came from the code tab.
    bool byCode_ = false;
    QString resetEmailError_;
    QString resetFailure_;
    bool resetBusy_ = false;
};

}  // namespace vesk
