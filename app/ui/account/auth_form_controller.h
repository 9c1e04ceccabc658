#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/services/failure_words.h"

namespace vesk {

class AuthProvider;

// What the forms that sign in or sign up share: the account state they ask, the failure of
// their last request, and the request itself, whose answer is dropped once the form is gone.
// Subclasses check their fields, hand the request to send() and say what a success does.
// They name this class with its namespace, or the QML type files miss the inherited members.
class AuthFormController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(vesk::AuthProvider* authProvider MEMBER auth_ NOTIFY dependenciesChanged)
    // The failure of the last request in the user's words; "" when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using QObject::QObject;

    QString errorText() const { return errorText_; }

Q_SIGNALS:
    void dependenciesChanged();
    void changed();

protected:
    // Whether a request may start now: the form's checks passed and the account state runs no
    // other. Either way the view hears of the field messages; the last failure is cleared
    // (clearFailure()) when it may.
    bool mayStart(bool formValid);
    // Awaits `request`, already under way: a failure goes to the log and in words to
    // showFailure(), a success to succeeded(), and nothing happens once the form is gone.
    void send(QCoro::Task<std::optional<FailureDescription>> request);

    // Shows the failure of the request in words; by default as errorText.
    virtual void showFailure(const QString& text);
    // Clears what showFailure() showed.
    virtual void clearFailure() { errorText_.clear(); }
    // What follows a request that succeeded, while the form is still there.
    virtual QCoro::Task<> succeeded() = 0;

    AuthProvider* auth_ = nullptr;
    QString errorText_;

private:
    static QCoro::Task<> awaitAnswer(QPointer<AuthFormController> self,
                                     QCoro::Task<std::optional<FailureDescription>> request);
};

}  // namespace vesk
