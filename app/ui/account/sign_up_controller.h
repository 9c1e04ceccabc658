#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QString>

#include "app/ui/account/auth_form_controller.h"

namespace vesk {

// The sign-up page's form: checks on submit, then the sign-up. Field messages are catalogue
// entries ("" when none); a failure is the text the account state returned.
//
// The password goes to the backend exactly as typed, as the sign-in sends it, so that whatever
// was typed here also signs in later.
class SignUpController : public vesk::AuthFormController {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY changed)

public:
    using AuthFormController::AuthFormController;

    QString nameError() const { return nameError_; }
    QString emailError() const { return emailError_; }
    QString passwordError() const { return passwordError_; }
    QString confirmationError() const { return confirmationError_; }

    Q_INVOKABLE void submit(const QString& name, const QString& email, const QString& password,
                            const QString& confirmation);

Q_SIGNALS:
    void signedUp();

private:
    QCoro::Task<> succeeded() override;

    QString nameError_;
    QString emailError_;
    QString passwordError_;
    QString confirmationError_;
};

}  // namespace vesk
