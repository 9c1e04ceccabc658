/*
 * Exercises the theme controller against a real preferences file: loading stored choices,
 * toggling, language codes, the order of notification and writing, failed writes, and access from
 * QML. The controller is a singleton that outlives every test, while the store is rebuilt for each
 * one. init() therefore attaches a store over a missing file and calls loadTheme(), which brings
 * mode and language back to their defaults, and cleanup() detaches it again. Tests change values
 * through the controller and then read the store directly to see what was written.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/services/preferences_store.h"
#include "app/theme/theme_controller.h"
#include "app/utils/detached_task.h"

using namespace vesk;
using Mode = ThemeController::ThemeMode;

class TestThemeController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadsStoredChoices_data();
    void loadsStoredChoices();
    void toggleGoesFromSystemToDarkThenLight();
    void changeLanguageKeepsTheCanonicalCode_data();
    void changeLanguageKeepsTheCanonicalCode();
    void valuesChangeBeforeTheStoreIsWritten();
    void failedWriteKeepsTheNewValueAndReportsTheFailure();
    void qmlReachesTheSameController();

private:
    // The marker keeps a missing key apart from one that holds an empty string.
    QString stored(const QString& key) const { return store_->getString(key).value_or("<absent>"); }
    QString preferencesPath() const { return folder_.filePath("preferences.ini"); }

    // One folder serves the whole run. It is declared before the store so that the store is
    // destroyed first.
    QTemporaryDir folder_;
    std::unique_ptr<PreferencesStore> store_;
    ThemeController& controller_ = ThemeController::instance();
};

// The old file goes before the store is opened, and the store is attached before loadTheme(), so
// loading sees an empty store and not the choices of the previous test.
void TestThemeController::init() {
    QVERIFY(folder_.isValid());
    QFile::remove(preferencesPath());
    store_ = std::make_unique<PreferencesStore>(preferencesPath());
    controller_.setPreferences(store_.get());
    controller_.loadTheme();
}

// The controller was given a raw pointer, so it is detached before the store is destroyed. The
// error handler is dropped too, because a test may have installed one that refers to its own local
// variables.
void TestThemeController::cleanup() {
    controller_.setPreferences(nullptr);
    store_.reset();
    setZoneErrorHandler(nullptr);
}

void TestThemeController::loadsStoredChoices_data() {
    QTest::addColumn<QVariant>("storedMode");
    QTest::addColumn<QVariant>("storedLanguage");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("locale");

    // An invalid variant stands for a key that is not written at all, which loadsStoredChoices()
    // tells apart with isValid().
    const QVariant absent;
    QTest::newRow("nothing stored") << absent << absent << Mode::System << "en";
    QTest::newRow("dark") << QVariant("dark") << QVariant("fa") << Mode::Dark << "fa";
    QTest::newRow("light") << QVariant("light") << QVariant("ar") << Mode::Light << "ar";
    QTest::newRow("system") << QVariant("system") << QVariant("ru") << Mode::System << "ru";
    QTest::newRow("capitalised mode is not recognised")
        << QVariant("Dark") << absent << Mode::System << "en";
    QTest::newRow("unknown mode") << QVariant("sepia") << absent << Mode::System << "en";
    QTest::newRow("language without a catalogue is kept")
        << absent << QVariant("de") << Mode::System << "de";
    // Loading takes the stored code as it is, whereas changeLanguage() would turn the same "iw"
    // into "he".
    QTest::newRow("stored code is used unchanged")
        << absent << QVariant("iw") << Mode::System << "iw";
}

void TestThemeController::loadsStoredChoices() {
    QFETCH(QVariant, storedMode);
    QFETCH(QVariant, storedLanguage);
    QFETCH(Mode, mode);
    QFETCH(QString, locale);

    // Start away from every expected value so that loading has to change it.
    controller_.setPreferences(nullptr);
    // The store is detached at this point. Otherwise these starting values would be written to it,
    // and the "nothing stored" row would load "light" and "ru" instead of the defaults.
    controller_.setThemeMode(mode == Mode::Light ? Mode::Dark : Mode::Light);
    controller_.changeLanguage(locale == "ru" ? "ar" : "ru");

    if (storedMode.isValid())
        store_->setString("theme_mode", storedMode.toString());
    if (storedLanguage.isValid())
        store_->setString("language_code", storedLanguage.toString());
    // loadTheme() has to follow the attachment, since the keys were written while the controller
    // had no store.
    controller_.setPreferences(store_.get());
    controller_.loadTheme();

    QCOMPARE(controller_.themeMode(), mode);
    QCOMPARE(controller_.locale(), locale);
}

void TestThemeController::toggleGoesFromSystemToDarkThenLight() {
    // System comes from init(), which loaded an empty store. Toggling never leads back to it: the
    // sequence is System, Dark, Light, Dark, with one signal for each step.
    QCOMPARE(controller_.themeMode(), Mode::System);
    QSignalSpy changes(&controller_, &ThemeController::themeModeChanged);

    controller_.toggleTheme();
    QCOMPARE(controller_.themeMode(), Mode::Dark);
    QCOMPARE(stored("theme_mode"), QString("dark"));

    controller_.toggleTheme();
    QCOMPARE(controller_.themeMode(), Mode::Light);
    QCOMPARE(stored("theme_mode"), QString("light"));

    controller_.toggleTheme();
    QCOMPARE(controller_.themeMode(), Mode::Dark);
    QCOMPARE(changes.count(), 3);

    // Only an explicit call returns to System. It is stored as a value of its own rather than by
    // removing the key.
    controller_.setThemeMode(Mode::System);
    QCOMPARE(stored("theme_mode"), QString("system"));
    controller_.setThemeMode(Mode::System);
    QCOMPARE(changes.count(), 4);  // setting the same mode again tells nobody
}

// A country part is dropped after either separator, letters become lower case and deprecated codes
// are replaced. Codes without a catalogue, or unknown to Qt, still pass through, so the controller
// does not fall back to English.
void TestThemeController::changeLanguageKeepsTheCanonicalCode_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("code");

    QTest::newRow("persian") << "fa"
                             << "fa";
    QTest::newRow("locale with country") << "fa_IR"
                                         << "fa";
    QTest::newRow("locale with dash") << "ar-SA"
                                      << "ar";
    QTest::newRow("upper case") << "RU"
                                << "ru";
    QTest::newRow("deprecated hebrew") << "iw"
                                       << "he";
    QTest::newRow("deprecated indonesian") << "in"
                                           << "id";
    QTest::newRow("without a catalogue") << "de"
                                         << "de";
    QTest::newRow("unknown to Qt") << "qq"
                                   << "qq";
}

void TestThemeController::changeLanguageKeepsTheCanonicalCode() {
    QFETCH(QString, requested);
    QFETCH(QString, code);

    controller_.changeLanguage(requested);
    QCOMPARE(controller_.locale(), code);
    QCOMPARE(stored("language_code"), code);
}

// The slots look into the store at the moment each signal is emitted. Finding no value there shows
// that listeners hear of the change before it is written.
void TestThemeController::valuesChangeBeforeTheStoreIsWritten() {
    // Starting from "none" means that a signal that never arrives leaves a value behind and fails
    // the comparison with an empty optional.
    std::optional<QString> storedModeWhenTold = "none";
    std::optional<QString> storedLanguageWhenTold = "none";
    connect(&controller_, &ThemeController::themeModeChanged, this,
            [&] { storedModeWhenTold = store_->getString("theme_mode"); });
    connect(&controller_, &ThemeController::localeChanged, this,
            [&] { storedLanguageWhenTold = store_->getString("language_code"); });

    controller_.toggleTheme();
    controller_.changeLanguage("fa");
    // The controller and this test object both live on, but the slots capture local variables by
    // reference, so they must be disconnected before the function returns.
    disconnect(&controller_, nullptr, this, nullptr);

    QCOMPARE(storedModeWhenTold, std::optional<QString>());
    QCOMPARE(storedLanguageWhenTold, std::optional<QString>());
    // Once the calls have returned, the values are in the store, so no event loop is needed to
    // complete the writes.
    QCOMPARE(stored("theme_mode"), QString("dark"));
    QCOMPARE(stored("language_code"), QString("fa"));
}

void TestThemeController::failedWriteKeepsTheNewValueAndReportsTheFailure() {
    // A store below a regular file can never be written, not even by root.
    QFile blocker(folder_.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path treats the regular file as a folder, so neither the folder nor the preferences file
    // can be created.
    PreferencesStore broken(folder_.filePath("blocker/preferences.ini"));
    controller_.setPreferences(&broken);

    QStringList reported;
    // The handler collects reports in a local list, and cleanup() removes it after the test.
    setZoneErrorHandler([&](const QString& text) { reported << text; });

    controller_.toggleTheme();
    QCOMPARE(controller_.themeMode(), Mode::Dark);
    controller_.changeLanguage("ru");
    QCOMPARE(controller_.locale(), QString("ru"));

    // One report for the mode and one for the language: a failed write does not stop the next
    // change from being tried and reported.
    QCOMPARE(reported.size(), 2);
    QVERIFY2(reported.first().startsWith("Exception: "), qPrintable(reported.first()));
}

void TestThemeController::qmlReachesTheSameController() {
    QQmlEngine engine;
    engine.addImportPath("qrc:/");
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Vesk
        QtObject {
            readonly property bool dark: ThemeController.themeMode === ThemeController.Dark
            readonly property string locale: ThemeController.locale
            function toggle() { ThemeController.toggleTheme() }
            function choose(code) { ThemeController.changeLanguage(code) }
        }
    )",
                      QUrl());
    // The object is declared last, so it is destroyed before its component and engine.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));

    QCOMPARE(object->property("dark").toBool(), false);
    // The toggle goes through QML, and the C++ reference then shows Dark, which proves that both
    // sides use one instance. The `dark` property has to follow through its binding.
    QMetaObject::invokeMethod(object.get(), "toggle");
    QCOMPARE(controller_.themeMode(), Mode::Dark);
    QCOMPARE(object->property("dark").toBool(), true);

    // A QML function with untyped parameters takes them as QVariant, so the argument must be
    // declared as one for the call to match.
    QMetaObject::invokeMethod(object.get(), "choose", Q_ARG(QVariant, "fa"));
    QCOMPARE(object->property("locale").toString(), QString("fa"));
    QCOMPARE(stored("language_code"), QString("fa"));
}

QTEST_MAIN(TestThemeController)
#include "tst_theme_controller.moc"
