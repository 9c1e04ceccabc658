#pragma once

#include <optional>

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "app/services/failure_words.h"

#include "app/services/admin_api_service.h"

namespace vesk {

class ApiProvider;

// The list of one administration page: its records, the loading flag, the page numbers and the
// search text, and the changes made from the page. Subclasses say how a page is fetched.
//
// The list loads page 1 once the object is complete (with `apiProvider` set). Only the newest
// load is taken: an answer that arrives after a newer load was started is dropped, so a slow
// answer never overwrites a newer one, and the loading flag stays until the newest one ends.
// Failures of loads and changes go to the top-level handler and, while the page exists, to
// `failed` with their text for the view to show; a failed load keeps the previous records.
// Nothing is reported to the view once it is gone.
class AdminListController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    // The backend calls go through its environment.
    Q_PROPERTY(vesk::ApiProvider* apiProvider MEMBER apiProvider_ NOTIFY apiProviderChanged)
    // The text the next load searches for, as typed (not trimmed).
    Q_PROPERTY(QString search MEMBER search_ NOTIFY searchChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Record values (AdminVpnServer, AdminUser, ...), in the backend's order.
    Q_PROPERTY(QVariantList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagesChanged)
    Q_PROPERTY(int lastPage READ lastPage NOTIFY pagesChanged)
    Q_PROPERTY(bool hasPreviousPage READ hasPreviousPage NOTIFY pagesChanged)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY pagesChanged)
    // A change sent from a dialog runs while the dialog stays open; after a failure the dialog
    // keeps what was typed and shows `submitFailure`, and `submitSucceeded` tells it to close.
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QString submitFailure READ submitFailure NOTIFY submittingChanged)

public:
    using QObject::QObject;

    bool loading() const { return loading_; }
    const QVariantList& records() const { return records_; }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    bool hasPreviousPage() const { return currentPage_ >= 2; }
    bool hasNextPage() const { return currentPage_ < lastPage_; }
    bool submitting() const { return submitting_; }
    const QString& submitFailure() const { return submitFailure_; }

    // Loads `page` with the search text as it is now.
    Q_INVOKABLE void load(int page = 1);
    Q_INVOKABLE void reload() { load(currentPage_); }
    Q_INVOKABLE void loadPreviousPage() { load(currentPage_ - 1); }
    Q_INVOKABLE void loadNextPage() { load(currentPage_ + 1); }
    // Forgets the last dialog's failure, for the next dialog.
    Q_INVOKABLE void clearSubmitFailure();
    // Shows `reason` in the open dialog, for what the dialog refuses before sending anything.
    Q_INVOKABLE void refuse(const QString& reason);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void apiProviderChanged();
    void searchChanged();
    void loadingChanged();
    void recordsChanged();
    void pagesChanged();
    void submittingChanged();
    // A change sent from a dialog succeeded.
    void submitSucceeded();
    // A load or a change failed; `failureText` says so in the user's words (the log has the
    // technical text).
    void failed(const QString& failureText);

protected:
    struct Loaded {
        QVariantList records;
        qint64 currentPage = 1;
        qint64 lastPage = 1;
    };

    // Fetches one page. Runs on after the controller is gone, so it must not use `this` once
    // suspended: everything it needs comes in by value.
    virtual QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const = 0;

    // The page's own client of the admin calls; needs `apiProvider` (set in QML with the
    // controller, so it is there before the first load).
    AdminApiService api() const;
    // Runs a change made from the page; when it succeeds the current page is loaded again, or
    // page 1 with `thenFirstPage`.
    void change(QCoro::Task<> task, bool thenFirstPage = false);
    // The same for a change sent from a dialog: its failure goes to `submitFailure` instead of
    // `failed`.
    void submit(QCoro::Task<> task, bool thenFirstPage = false);

    // A change whose answer the page does not need (it reloads instead).
    template <typename Answer>
    static QCoro::Task<> withoutAnswer(QCoro::Task<Answer> task) {
        co_await std::move(task);
    }

    // One page of the backend's answer as the list takes it.
    template <typename Record>
    static Loaded pageOf(const AdminPage& answer, const QList<Record>& records) {
        return Loaded{toVariants(records), answer.currentPage, answer.lastPage};
    }

    template <typename Record>
    static QVariantList toVariants(const QList<Record>& records) {
        QVariantList list;
        list.reserve(records.size());
        for (const Record& record : records)
            list.append(QVariant::fromValue(record));
        return list;
    }

private:
    static QCoro::Task<> takeLoad(QPointer<AdminListController> self, quint64 request,
                                  QCoro::Task<Loaded> loading);
    enum class Origin { Page, Dialog };
    static QCoro::Task<> changeThenReload(QPointer<AdminListController> self, QCoro::Task<> task,
                                          bool thenFirstPage, Origin origin);
    void setLoading(bool loading);
    void setSubmitting(bool submitting, const QString& failure);
    void report(const FailureDescription& failure);

    ApiProvider* apiProvider_ = nullptr;
    QString search_;
    bool loading_ = false;
    QVariantList records_;
    int currentPage_ = 1;
    int lastPage_ = 1;
    bool submitting_ = false;
    QString submitFailure_;
    // Counts the loads started; only the answer of the newest is taken.
    quint64 latestLoad_ = 0;
};

}  // namespace vesk
