#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QString>

class QQmlEngine;
class QTranslator;

namespace vesk {

class ThemeController;

// Applies the controller's language to the running interface: installs the catalogue of the
// resolved language (English for a language without its own) together with Qt's own
// translations for standard dialogs, sets the layout direction (right to left for Arabic and
// Persian) and retranslates `engine`, so every bound text changes at once, open dialogs
// included. Applies the current language on construction and again whenever it changes.
//
// The window mirrors its layout from its root item, so that popups and dialogs in the overlay
// mirror too:
//   ApplicationWindow {
//       contentItem.parent.LayoutMirroring.enabled:
//           Qt.application.layoutDirection === Qt.RightToLeft
//       contentItem.parent.LayoutMirroring.childrenInherit: true
//   }
class LanguageManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    LanguageManager(QQmlEngine& engine, ThemeController& controller, QObject* parent = nullptr);
    ~LanguageManager() override;

    // The catalogue language in force: "en", "ar", "ru" or "fa".
    QString language() const { return language_; }

Q_SIGNALS:
    void languageChanged();

private:
    void apply();
    void installTranslators(const QString& language);
    void removeTranslators();

    QQmlEngine& engine_;
    ThemeController& controller_;
    QString language_;
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

}  // namespace vesk
