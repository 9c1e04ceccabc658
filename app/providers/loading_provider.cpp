#include "app/providers/loading_provider.h"

#include <QPointer>

#include "app/utils/failure.h"

namespace vesk {

QVariant LoadingProvider::errorValue() const {
    return error_ ? QVariant(*error_) : QVariant::fromValue(nullptr);
}

QCoro::Task<> LoadingProvider::runLoad(Fetch fetch, Take take) {
    if (isLoading_)
        co_return;
    isLoading_ = true;
    error_.reset();
    Q_EMIT changed();

    // Loads started by a timer may still be waiting for the backend when the process ends.
    const QPointer<LoadingProvider> self(this);
    std::optional<QString> failure;
    try {
        const Json answer = co_await fetch();
        if (!self)
            co_return;
        take(answer);
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self)
        co_return;
    error_ = failure;
    isLoading_ = false;
    Q_EMIT changed();
}

}  // namespace vesk
