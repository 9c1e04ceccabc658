/*
 * Runs the loads and changes of an administration page as detached coroutines and publishes their
 * outcome through properties and signals. A load gets a number, fetches through the subclass, and
 * takeLoad stores the result only if that number is still the newest. Changes run in
 * changeThenReload, which starts a new load after success. Both coroutines are static and hold the
 * controller through a QPointer, so they can finish after it is destroyed.
 */
#include "app/ui/admin/admin_list_controller.h"

#include "app/providers/api_provider.h"
#include "app/services/failure_words.h"
#include "app/utils/detached_task.h"

namespace vesk {

// By now QML has assigned the initial property values, so the first load sees apiProvider and
// search.
void AdminListController::componentComplete() {
    load(1);
}

AdminApiService AdminListController::api() const {
    return AdminApiService(apiProvider_->environment());
}

void AdminListController::load(int page) {
    if (!apiProvider_) {
        report({FailureKind::Generic, {}, {}, QStringLiteral("the admin page has no apiProvider")});
        return;
    }
    // Taking a new number outdates every load still running: if load 4 is pending when load 5
    // starts, 4 no longer equals latestLoad_ and its records are dropped.
    const quint64 request = ++latestLoad_;
    setLoading(true);
    detach(takeLoad(this, request, fetch(api(), page, search_)));
}

QCoro::Task<> AdminListController::takeLoad(QPointer<AdminListController> self, quint64 request,
                                            QCoro::Task<Loaded> loading) {
    std::optional<Loaded> loaded;
    FailureDescription failure;
    // The outcome is only recorded here; what happens to it depends on whether the controller
    // survived the wait.
    try {
        loaded = co_await std::move(loading);
    } catch (...) {
        failure = describeCurrentFailure();
    }
    if (!self) {
        if (!loaded)
            reportZoneError(failure.technicalText);
        co_return;
    }
    // Only the newest load ends the loading state and shows its outcome.
    const bool newest = request == self->latestLoad_;
    if (newest)
        self->setLoading(false);
    // A failed load that was overtaken is still logged, but the view is not told, since a newer
    // load decides what it shows.
    if (!loaded) {
        if (newest)
            self->report(failure);
        else
            reportZoneError(failure.technicalText);
        co_return;
    }
    if (!newest)
        co_return;
    // Records and page numbers are all stored before the first signal, so a handler never sees new
    // records with old page numbers.
    self->records_ = std::move(loaded->records);
    self->currentPage_ = static_cast<int>(loaded->currentPage);
    self->lastPage_ = static_cast<int>(loaded->lastPage);
    Q_EMIT self->recordsChanged();
    Q_EMIT self->pagesChanged();
}

void AdminListController::change(QCoro::Task<> task, bool thenFirstPage) {
    detach(changeThenReload(this, std::move(task), thenFirstPage, Origin::Page));
}

void AdminListController::submit(QCoro::Task<> task, bool thenFirstPage) {
    setSubmitting(true, QString());
    detach(changeThenReload(this, std::move(task), thenFirstPage, Origin::Dialog));
}

// The running flag is passed back as it is, so clearing the text does not make a pending change
// look finished.
void AdminListController::clearSubmitFailure() {
    setSubmitting(submitting_, QString());
}

void AdminListController::refuse(const QString& reason) {
    setSubmitting(false, reason);
}

QCoro::Task<> AdminListController::changeThenReload(QPointer<AdminListController> self,
                                                    QCoro::Task<> task, bool thenFirstPage,
                                                    Origin origin) {
    std::optional<FailureDescription> failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = describeCurrentFailure();
    }
    if (!self) {
        if (failure)
            reportZoneError(failure->technicalText);
        co_return;
    }
    // The submitting flag is cleared before submitSucceeded, so its handlers find the change
    // finished. A dialog failure is logged directly instead of through report, which would also
    // emit failed.
    if (origin == Origin::Dialog) {
        self->setSubmitting(false, failure ? failure->words() : QString());
        if (failure)
            reportZoneError(failure->technicalText);
        else
            Q_EMIT self->submitSucceeded();
    } else if (failure) {
        self->report(*failure);
    }
    // Handlers of the signals above may have deleted the controller, so self is tested again
    // before the reload.
    if (!failure && self)
        self->load(thenFirstPage ? 1 : self->currentPage_);
}

// Overlapping loads set the same value again and cause no extra signal.
void AdminListController::setLoading(bool loading) {
    if (loading_ == loading)
        return;
    loading_ = loading;
    Q_EMIT loadingChanged();
}

void AdminListController::setSubmitting(bool submitting, const QString& failure) {
    if (submitting_ == submitting && submitFailure_ == failure)
        return;
    submitting_ = submitting;
    submitFailure_ = failure;
    Q_EMIT submittingChanged();
}

void AdminListController::report(const FailureDescription& failure) {
    reportZoneError(failure.technicalText);
    Q_EMIT failed(failure.words());
}

}  // namespace vesk
