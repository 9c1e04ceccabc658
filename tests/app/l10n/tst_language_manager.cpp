#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/l10n/supported_languages.h"
#include "app/services/preferences_store.h"
#include "app/theme/theme_controller.h"
#include "app/utils/failure.h"
#include "tests/app/l10n/catalogue_fixture.h"

using namespace vesk;
using vesk::testing::CatalogueFixture;

class TestLanguageManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { fixture_.switchTo("en"); }

    void resolvesTheRequestedLanguage_data();
    void resolvesTheRequestedLanguage();
    void storedPersianStartsRightToLeft();
    void languageWithoutCatalogueAfterRussianShowsEnglish();
    void switchingRetranslatesAnOpenDialogAtOnce();
    void qtOwnTextsFollowTheLanguage();
    void lookupRefusesUnsupportedLanguages_data();
    void lookupRefusesUnsupportedLanguages();

private:
    CatalogueFixture fixture_;
};

void TestLanguageManager::resolvesTheRequestedLanguage_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("connect");

    QTest::newRow("en") << "en"
                        << "en" << false << "Connect";
    QTest::newRow("ar") << "ar"
                        << "ar" << true << "اتصال";
    QTest::newRow("fa") << "fa"
                        << "fa" << true << "اتصال";
    QTest::newRow("ru") << "ru"
                        << "ru" << false << "Подключиться";
    QTest::newRow("fa with country") << "fa_IR"
                                     << "fa" << true << "اتصال";
    QTest::newRow("german") << "de"
                            << "en" << false << "Connect";
    QTest::newRow("hebrew") << "iw"
                            << "en" << false << "Connect";
}

void TestLanguageManager::resolvesTheRequestedLanguage() {
    QFETCH(QString, requested);
    QFETCH(QString, language);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, connect);

    fixture_.switchTo(requested);
    QCOMPARE(fixture_.manager().language(), language);
    QCOMPARE(fixture_.text("connect"), connect);
    QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(QLocale().language(), QLocale(language).language());
}

void TestLanguageManager::storedPersianStartsRightToLeft() {
    QTemporaryDir folder;
    PreferencesStore store(folder.filePath("preferences.ini"));
    store.setString("language_code", "fa");
    ThemeController& controller = ThemeController::instance();
    controller.setPreferences(&store);
    controller.loadTheme();
    controller.setPreferences(nullptr);

    QCOMPARE(fixture_.manager().language(), QString("fa"));
    QCOMPARE(fixture_.text("pleaseWait"), QString("لطفاً صبر کنید"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
}

void TestLanguageManager::languageWithoutCatalogueAfterRussianShowsEnglish() {
    fixture_.switchTo("ru");
    QCOMPARE(fixture_.text("settings"), QString("Настройки"));
    fixture_.switchTo("de");
    QCOMPARE(ThemeController::instance().locale(), QString("de"));
    QCOMPARE(fixture_.text("settings"), QString("Settings"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

void TestLanguageManager::switchingRetranslatesAnOpenDialogAtOnce() {
    fixture_.switchTo("ru");
    QQmlComponent component(&fixture_.engine());
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Vesk
        ApplicationWindow {
            visible: true
            // On the root item, so that popups and dialogs in the overlay mirror too.
            contentItem.parent.LayoutMirroring.enabled:
                Qt.application.layoutDirection === Qt.RightToLeft
            contentItem.parent.LayoutMirroring.childrenInherit: true
            property alias dialog: dialog
            property alias button: button
            Dialog {
                id: dialog
                visible: true
                title: AppLocalizations.accessCode
                Button { id: button; text: AppLocalizations.later }
            }
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    auto* dialog = window->property("dialog").value<QObject*>();
    auto* button = window->property("button").value<QObject*>();
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), QString("Код доступа"));
    QCOMPARE(button->property("mirrored").toBool(), false);

    // No event loop turn in between: the open dialog shows the new language immediately.
    fixture_.switchTo("ar");
    QCOMPARE(dialog->property("title").toString(), QString("رمز الوصول"));
    QCOMPARE(button->property("text").toString(), QString("لاحقًا"));
    QCOMPARE(dialog->property("mirrored").toBool(), true);
    QCOMPARE(button->property("mirrored").toBool(), true);
}

void TestLanguageManager::qtOwnTextsFollowTheLanguage() {
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QVERIFY2(QFile::exists(qtTranslations + "/qtbase_ru.qm"), "qt6-translations-l10n missing");

    fixture_.switchTo("ru");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Отмена"));
    fixture_.switchTo("en");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
}

void TestLanguageManager::lookupRefusesUnsupportedLanguages_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("supported");

    QTest::newRow("en") << "en" << true;
    QTest::newRow("ar_SA") << "ar_SA" << true;
    QTest::newRow("RU") << "RU" << true;
    QTest::newRow("fa-IR") << "fa-IR" << true;
    QTest::newRow("de_DE") << "de_DE" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLanguageManager::lookupRefusesUnsupportedLanguages() {
    QFETCH(QString, locale);
    QFETCH(bool, supported);

    QCOMPARE(isSupported(locale), supported);
    if (supported) {
        QVERIFY(QFile::exists(lookupAppLocalizations(locale)));
        return;
    }
    try {
        lookupAppLocalizations(locale);
        QFAIL("an unsupported language must be refused");
    } catch (const Failure& failure) {
        const QString expected = "AppLocalizations.delegate failed to load unsupported locale \"" +
                                 locale +
                                 "\". This is likely an issue with the localizations "
                                 "generation tool.";
        QVERIFY2(failure.message().startsWith(expected), qPrintable(failure.message()));
    }
}

QTEST_MAIN(TestLanguageManager)
#include "tst_language_manager.moc"
