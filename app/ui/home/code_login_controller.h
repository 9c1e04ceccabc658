#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vesk {

class AuthProvider;

// The access-code prompt's work: one sign-in with a code at a time, and "Later", which keeps
// the prompt from coming back. The message under the field is either a catalogue entry's name
// (`errorEntry`, so that it follows the language) or the sign-in's failure text
// (`errorText`). Nothing changes and nothing is reported once the prompt is gone.
class CodeLoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::AuthProvider* authProvider MEMBER auth_ NOTIFY dependenciesChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(QString errorEntry READ errorEntry NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    using QObject::QObject;

    bool submitting() const { return submitting_; }
    QString errorEntry() const { return errorEntry_; }
    QString errorText() const { return errorText_; }

    // A fresh prompt: no message, nothing under way.
    Q_INVOKABLE void reset();
    // Signs in with `code` (surrounding blanks dropped); ignored while a sign-in runs.
    Q_INVOKABLE void submit(const QString& code);
    Q_INVOKABLE void later();

Q_SIGNALS:
    void dependenciesChanged();
    void stateChanged();

    // The prompt is done with and closes.
    void closeRequested();
    // Signed in with the code; sent after closeRequested().
    void loggedIn();

private:
    static QCoro::Task<> signIn(QPointer<CodeLoginController> self, AuthProvider* auth,
                                QString code);
    static QCoro::Task<> dismiss(QPointer<CodeLoginController> self, AuthProvider* auth);
    void show(bool submitting, QString errorEntry, QString errorText);

    AuthProvider* auth_ = nullptr;
    bool submitting_ = false;
    QString errorEntry_;
    QString errorText_;
};

}  // namespace vesk
