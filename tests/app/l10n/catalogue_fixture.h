#pragma once

#include <memory>

#include <QQmlEngine>
#include <QStringList>

#include "app/l10n/language_manager.h"

namespace vesk::testing {

// A QML engine with the language manager wired to the process's ThemeController, and the
// AppLocalizations singleton as QML code sees it.
class CatalogueFixture {
public:
    CatalogueFixture();

    void switchTo(const QString& locale);
    QString text(const QString& entry) const;
    // Every entry name, in declaration order.
    QStringList entries() const;

    QQmlEngine& engine() { return engine_; }
    LanguageManager& manager() { return manager_; }

private:
    QQmlEngine engine_;
    LanguageManager manager_;
    std::unique_ptr<QObject> holder_;
    QObject* catalogue_ = nullptr;
};

}  // namespace vesk::testing
