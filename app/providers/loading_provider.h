#pragma once

#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// A shared state object whose figures are loaded from the backend on request. Loads follow one
// pattern: a load asked for while another runs does nothing (and sends nothing); a failed load
// keeps the previous figures and leaves its text form in `error`; no load fails towards its
// caller.
class LoadingProvider : public QObject {
    Q_OBJECT
    // Known to QML only as the base of the providers, so that tools check their loading state.
    // Derived classes name it with its namespace: the QML type registration matches by that.
    QML_ANONYMOUS
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The text form of the last load's failure; null after a load that succeeded.
    Q_PROPERTY(QVariant error READ errorValue NOTIFY changed)
    // The same failure in the user's words, for the screens; "" when none.
    Q_PROPERTY(QString errorWords READ errorWords NOTIFY changed)

public:
    using QObject::QObject;

    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& error() const { return error_; }
    QVariant errorValue() const;
    QString errorWords() const { return errorWords_; }

Q_SIGNALS:
    void changed();

protected:
    using Fetch = std::function<QCoro::Task<Json>()>;
    // Takes the figures from the answer, all or none: raises before changing anything when
    // one of them is unusable.
    using Take = std::function<void(const Json& answer)>;

    QCoro::Task<> runLoad(Fetch fetch, Take take);

private:
    bool isLoading_ = false;
    std::optional<QString> error_;
    QString errorWords_;
};

}  // namespace vesk
