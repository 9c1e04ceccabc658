#pragma once

#include <chrono>
#include <optional>

#include <qcorotask.h>
#include <QMap>
#include <QString>

namespace vesk {

// Whether the Secret Service on the session bus keeps an item with all of `attributes`, locked
// or not. Asked without unlocking anything, so the user sees no prompt and a locked keyring
// still tells what it holds. None when the service does not answer within `wait`.
QCoro::Task<std::optional<bool>> secretServiceHasItem(QMap<QString, QString> attributes,
                                                      std::chrono::milliseconds wait);

}  // namespace vesk
