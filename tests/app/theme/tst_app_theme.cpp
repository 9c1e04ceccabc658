/*
 * Checks that the looks offered by AppTheme agree with the controller's mode and the application
 * palette, first on AppTheme objects built in C++ and then through QML bindings on a real window.
 * The controller is a process-wide singleton and the palette belongs to the application, so both
 * outlive each test. cleanup() therefore puts them back, and tests such as the palette change one
 * rely on starting in System mode on a light palette.
 */
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "app/theme/app_theme.h"
#include "app/theme/theme_controller.h"

using namespace vesk;
using Mode = ThemeController::ThemeMode;

class TestAppTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void looksFollowTheSeedBlue();
    void currentFollowsTheThemeMode_data();
    void currentFollowsTheThemeMode();
    void systemModeFollowsAPlatformPaletteChange();
    void windowAppliesTheLookInForce();

private:
    static QPalette darkPalette();

    ThemeController& controller_ = ThemeController::instance();
};

QPalette TestAppTheme::darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::WindowText, Qt::white);
    return palette;
}

// Both resets matter: a dark palette or a fixed mode left behind would decide the look the next
// test starts with. An empty palette removes the colours set by darkPalette().
void TestAppTheme::cleanup() {
    QGuiApplication::setPalette(QPalette());
    controller_.setThemeMode(Mode::System);
}

void TestAppTheme::looksFollowTheSeedBlue() {
    AppTheme theme(controller_);
    const ThemeLook* light = theme.light();
    const ThemeLook* dark = theme.dark();

    QVERIFY(!light->dark());
    QCOMPARE(light->background(), QColor(Qt::white));
    QVERIFY(dark->dark());
    QCOMPARE(dark->background(), QColor(Qt::black));
    // Dialogs and menus stand out from the page.
    QCOMPARE(light->surface(), QColor(Qt::white));
    QVERIFY(dark->surface().lightness() > dark->background().lightness());
    QCOMPARE(light->materialTheme() + 1, dark->materialTheme());  // Material.Light, Material.Dark

    // Hues from 204 to 210 pass. A grey accent fails as well, because Qt gives it hue -1, which is
    // 208 away from 207.
    for (const ThemeLook* look : {light, dark}) {
        // Blue hue for both accents; the dark look's is lighter so it reads on black.
        QVERIFY2(qAbs(look->accent().hslHue() - 207) <= 3, qPrintable(look->accent().name()));
        QCOMPARE(look->primary(), look->accent());
    }
    QVERIFY(dark->accent().lightness() > light->accent().lightness());
}

void TestAppTheme::currentFollowsTheThemeMode_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("platformDark");
    QTest::addColumn<bool>("dark");

    // The fixed modes are paired with the opposite platform palette, so a look taken from the
    // palette instead of the mode fails here.
    QTest::newRow("light") << Mode::Light << true << false;
    QTest::newRow("dark") << Mode::Dark << false << true;
    QTest::newRow("system on a light platform") << Mode::System << false << false;
    QTest::newRow("system on a dark platform") << Mode::System << true << true;
}

void TestAppTheme::currentFollowsTheThemeMode() {
    QFETCH(Mode, mode);
    QFETCH(bool, platformDark);
    QFETCH(bool, dark);

    // The palette is in place before the theme is built, while the mode changes afterwards, so
    // this covers a palette found at construction. A later palette change has its own test.
    QGuiApplication::setPalette(platformDark ? darkPalette() : QPalette());
    AppTheme theme(controller_);
    controller_.setThemeMode(mode);
    // This compares pointers: current() must be the same object that light() or dark() returns,
    // not an equal copy.
    QCOMPARE(theme.current(), dark ? theme.dark() : theme.light());
}

void TestAppTheme::systemModeFollowsAPlatformPaletteChange() {
    AppTheme theme(controller_);
    QSignalSpy changes(&theme, &AppTheme::currentChanged);
    QCOMPARE(theme.current(), theme.light());

    // The count is read without returning to the event loop, so the signal has to arrive while
    // setPalette() runs.
    QGuiApplication::setPalette(darkPalette());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(theme.current(), theme.dark());

    // The palette is still dark here, so the second change shows that an explicit Light overrides
    // the platform.
    controller_.setThemeMode(Mode::Light);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(theme.current(), theme.light());
}

void TestAppTheme::windowAppliesTheLookInForce() {
    QQmlEngine engine;
    engine.addImportPath("qrc:/");
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls.Material
        import Vesk
        ApplicationWindow {
            Material.theme: AppTheme.current.materialTheme
            Material.accent: AppTheme.current.accent
            Material.primary: AppTheme.current.primary
            Material.background: AppTheme.current.background
            readonly property bool materialDark: Material.theme === Material.Dark
            readonly property color accentInForce: Material.accent
            readonly property color darkAccent: AppTheme.dark.accent
        }
    )",
                      QUrl());
    // Declared after the engine and the component, so the window is destroyed before them.
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    QVERIFY(quickWindow);

    // The mode changes after the window exists, so the colours below are right only if the QML
    // bindings are evaluated again.
    controller_.setThemeMode(Mode::Dark);
    QCOMPARE(quickWindow->color(), QColor(Qt::black));
    QCOMPARE(window->property("materialDark").toBool(), true);
    QCOMPARE(window->property("accentInForce"), window->property("darkAccent"));

    controller_.toggleTheme();
    QCOMPARE(quickWindow->color(), QColor(Qt::white));
    QCOMPARE(window->property("materialDark").toBool(), false);
}

QTEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
