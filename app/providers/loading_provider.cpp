/*
 * Runs a provider's backend load as one coroutine: runLoad awaits `fetch`, hands the answer to
 * `take`, and signals `changed` at the start and end, keeping a failure as text instead of
 * throwing it.
 */
#include "app/providers/loading_provider.h"

#include <QPointer>

#include "app/services/failure_words.h"
#include "app/utils/print.h"

namespace vesk {

QVariant LoadingProvider::errorValue() const {
    // A null value, since an empty QVariant would reach QML as undefined.
    return error_ ? QVariant(*error_) : QVariant::fromValue(nullptr);
}

QCoro::Task<> LoadingProvider::runLoad(Fetch fetch, Take take) {
    if (isLoading_)
        co_return;
    isLoading_ = true;
    error_.reset();
    errorWords_.clear();
    Q_EMIT changed();

    // Loads started by a timer may still be waiting for the backend when the process ends.
    const QPointer<LoadingProvider> self(this);
    // Read before the first wait, as the object may be gone when the log needs it.
    const QString what = QString::fromLatin1(metaObject()->className());
    std::optional<FailureDescription> failure;
    try {
        const Json answer = co_await fetch();
        if (!self)
            co_return;
        take(answer);
    } catch (...) {
        failure = describeCurrentFailure();
        debugPrint(
            QStringLiteral("%1 kept its last figures: %2").arg(what, failure->technicalText));
    }
    if (!self)
        co_return;
    if (failure) {
        error_ = failure->technicalText;
        errorWords_ = failure->words();
    }
    isLoading_ = false;
    Q_EMIT changed();
}

}  // namespace vesk
