#pragma once

#include <QObject>

#include "app/services/failure_words.h"
#include "app/services/secure_store.h"

namespace vesk {

// Heard by whoever shows the signed-in state: the backend no longer accepts the sign-in kept in
// `store` (it refused the session, or the account is disabled), and the store has been cleared.
// Every screen can then sign out at once instead of failing call by call.
class SessionEndNotice : public QObject {
    Q_OBJECT

public:
    static SessionEndNotice& instance();

Q_SIGNALS:
    // `why`: FailureKind::SessionEnded or FailureKind::AccountDisabled.
    void ended(const vesk::SecureStore* store, vesk::FailureKind why);
};

}  // namespace vesk
