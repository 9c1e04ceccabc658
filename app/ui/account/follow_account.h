#pragma once

#include <QObject>

#include "app/providers/auth_provider.h"

namespace vesk {

// Points a screen's controller at the account state it reads: the previous one is let go, the
// controller's `changed()` follows every change of the account, and the view hears of both.
template <typename Controller>
void followAccount(Controller* controller, AuthProvider*& current, AuthProvider* next) {
    if (current)
        QObject::disconnect(current, nullptr, controller, nullptr);
    current = next;
    if (current)
        QObject::connect(current, &AuthProvider::changed, controller, &Controller::changed);
    Q_EMIT controller->dependenciesChanged();
    Q_EMIT controller->changed();
}

}  // namespace vesk
