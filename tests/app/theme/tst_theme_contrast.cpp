// Every text and icon of the interface against what it is drawn on, in both looks: at least
// 4.5:1 for text, 3:1 for large text (bold from 18.67 px, else from 24 px) and icons. Buttons
// are measured as the style draws them; the scrim behind dialogs must darken in both looks.
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTest>

#include <cmath>
#include <memory>

#include "app/theme/theme_controller.h"

namespace {

// Turns an sRGB channel in the range 0 to 1 into linear light: a straight line near black and a
// power curve above it. 0 and 1 map to themselves, while 0.5 becomes about 0.21.
double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Alpha is ignored, which is why a
// translucent colour has to go through over() first.
double luminance(const QColor& colour) {
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// A translucent colour as it shows over `below`.
QColor over(const QColor& colour, const QColor& below) {
    // Plain source-over mixing. For #DE000000 on white, alpha is 222/255, about 0.87, so each
    // channel becomes about 0.13. The result is opaque, and the alpha of `below` plays no part.
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + below.redF() * (1 - a)),
                            float(colour.greenF() * a + below.greenF() * (1 - a)),
                            float(colour.blueF() * a + below.blueF() * (1 - a)));
}

// Gives a ratio from 1 for equal luminance to 21 for black on white, (1 + 0.05) / (0 + 0.05).
// Taking the larger value on top makes it work for light text on dark and the reverse. The
// foreground may be translucent, but the background is measured as if opaque, so callers flatten a
// translucent fill beforehand. #DE000000 on white comes to about 16.
double contrast(const QColor& foreground, const QColor& background) {
    const double one = luminance(over(foreground, background)) + 0.05;
    const double other = luminance(background) + 0.05;
    return std::max(one, other) / std::min(one, other);
}

// Which colour is drawn on which, as the views use them; `large` marks large text and icons.
const char* const kPairs = R"qml(
import QtQuick
import Vesk
QtObject {
    function pairsOf(look, name) {
        const blueTint = Qt.tint(look.background, Qt.rgba(MaterialColors.blue.r,
                                 MaterialColors.blue.g, MaterialColors.blue.b, 0.08))
        const text = look.dark ? "white" : "#DE000000"
        return [
            [name + " title", MaterialColors.blue, look.background, true],
            [name + " connection time label", look.mutedText, look.background, false],
            [name + " connection time", look.blueText, look.background, false],
            [name + " state in words", text, look.background, false],
            [name + " state in words, connected", look.positiveText, look.background, false],
            [name + " notice", look.noticeText, look.noticeBackground, false],
            [name + " selector", look.blueText, look.panel, false],
            [name + " usage card value", look.blueText, blueTint, false],
            [name + " usage card label", look.mutedText, blueTint, false],
            [name + " card text", text, look.card, false],
            [name + " badge Free", look.positiveText, look.card, false],
            [name + " badge LOCKED", look.negativeText, look.card, false],
            [name + " badge OPEN", look.strongText, look.card, false],
            [name + " badge Unavailable", look.mutedText, look.card, false],
            [name + " Upgrade", look.onActionFill, look.actionFill, false],
            [name + " Get Premium (bold 19 px)", "white", MaterialColors.pinkAccent, true],
            [name + " focus mark", look.accent, look.background, true],
            [name + " overlay card", "#DE000000", "white", false],
            [name + " dialog text", text, look.surface, false],
            [name + " secondary text in a dialog", look.mutedText, look.surface, false],
            [name + " failure in a dialog", look.noticeText, look.noticeBackground, false],
            [name + " maintenance badge", look.negativeText, look.background, false],
            [name + " badge on the selector", look.blueText, look.card, false],
            [name + " accent text on the page", look.accent, look.background, false],
            [name + " accent text in a dialog", look.accent, look.surface, false],
            [name + " action text on the page", look.actionFill, look.background, false],
        ]
    }
    readonly property var pairs: pairsOf(AppTheme.light, "light").concat(
                                     pairsOf(AppTheme.dark, "dark"))
}
)qml";

// The window's buttons as the style draws them in one look (`which`: 0 light, 1 dark), under
// the Material settings the window sets. Each entry: name, text colour, fill colour (null for
// flat buttons, which show what is behind them).
const char* const kButtons = R"qml(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk
Item {
    id: root
    required property int which
    readonly property var look: which === 1 ? AppTheme.dark : AppTheme.light
    Material.theme: look.materialTheme
    Material.accent: look.accent
    Material.primary: look.primary
    Material.background: look.background

    ActionButton { id: action; text: "OK" }
    BusyButton { id: busy; text: "Log In With Code" }
    Button { id: flatHighlighted; flat: true; highlighted: true; text: "Save" }
    Button { id: flat; flat: true; text: "Cancel" }
    Button { id: plain; text: "Connect" }

    readonly property var buttons: [
        ["action button", action.contentItem.color, action.background.color],
        ["busy button", busy.contentItem.color, busy.background.color],
        ["flat highlighted button", flatHighlighted.contentItem.color, null],
        ["flat button", flat.contentItem.color, null],
        ["raised button", plain.contentItem.color, plain.background.color],
    ]
    readonly property var behind: [look.background, look.surface]
    readonly property color scrim: look.scrim
}
)qml";

}  // namespace

// Each test loads a small QML document, reads the colours back as variants and does the arithmetic
// in C++. initTestCase() runs before the other slots because the Qt Quick Controls style has to be
// chosen before any QML that imports Controls is loaded.
class TestThemeContrast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window's style, which decides how buttons are drawn.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void everyPairIsLegible();
    void cardsStandOutFromTheDarkPage();
    void buttonsAsTheStyleDrawsThem();
};

void TestThemeContrast::everyPairIsLegible() {
    // AppTheme, which QML reaches, follows this controller.
    vesk::ThemeController::instance();
    // Engine, component and root are declared in this order so that they are destroyed in reverse,
    // with the QML object going first.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kPairs, QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    const QVariantList pairs = root->property("pairs").toList();
    // pairsOf() yields 26 entries for each look, 52 in all. Without a lower bound, a list that
    // failed to convert would be empty and the loop would pass having measured nothing.
    QVERIFY(pairs.size() > 20);
    // Failures are gathered rather than asserted one by one, so a single run names every pair that
    // falls short in either look.
    QStringList failures;
    for (const QVariant& entry : pairs) {
        const QVariantList pair = entry.toList();
        // An entry holds name, foreground, background and the large flag, in that order. Some
        // colours are strings such as "white" or "#DE000000", and the variant converts those to
        // QColor too. Qt reads the eight-digit form with alpha first.
        const double ratio = contrast(pair[1].value<QColor>(), pair[2].value<QColor>());
        const double needed = pair[3].toBool() ? 3.0 : 4.5;
        // The unrounded ratio decides. A ratio of 4.496 fails for normal text although the message
        // shows it as 4.50:1.
        if (ratio < needed)
            failures << QStringLiteral("%1: %2:1").arg(pair[0].toString()).arg(ratio, 0, 'f', 2);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

// The page of the dark look is black, with luminance 0, so a ratio of 1.3 asks for a card
// luminance of at least 1.3 * 0.05 - 0.05 = 0.015.
void TestThemeContrast::cardsStandOutFromTheDarkPage() {
    vesk::ThemeController::instance();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Vesk\nQtObject { property color page: "
        "AppTheme.dark.background; property color card: AppTheme.dark.card }",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // Not text, but a surface that must show as one: a visible step from the page.
    QVERIFY(contrast(root->property("card").value<QColor>(),
                     root->property("page").value<QColor>()) >= 1.3);
}

// Builds the buttons once per look and reads the colours the style has resolved, so a change in
// the style's own colour rules shows up here even when the AppTheme values stay the same.
void TestThemeContrast::buttonsAsTheStyleDrawsThem() {
    vesk::ThemeController::instance();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kButtons, QUrl());
    QStringList failures;
    // The component is compiled once, but each look gets a fresh root, so no state carries over
    // from light to dark.
    for (const int which : {0, 1}) {
        const QString look = which ? QStringLiteral("dark") : QStringLiteral("light");
        // `which` is a required property, so it must be supplied at creation; a plain create()
        // would fail.
        std::unique_ptr<QObject> root(
            component.createWithInitialProperties({{QStringLiteral("which"), which}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        // Index 0 is the page and index 1 the surface of dialogs. The code below relies on that
        // order.
        const QVariantList behind = root->property("behind").toList();
        for (const QVariant& entry : root->property("buttons").toList()) {
            const QVariantList button = entry.toList();
            const QColor text = button[1].value<QColor>();
            QList<QColor> fills;
            // A null fill marks a flat button, which may sit on the page or in a dialog, so its
            // text has to be legible on both. With two flat and three filled buttons, that makes
            // seven measurements per look.
            if (button[2].isNull()) {
                for (const QVariant& surface : behind)
                    fills << surface.value<QColor>();
            } else {
                // The style may use a translucent fill, so it is flattened over the page before
                // contrast() takes it as a background.
                fills << over(button[2].value<QColor>(), behind[0].value<QColor>());
            }
            for (const QColor& fill : fills) {
                const double ratio = contrast(text, fill);
                // Button labels count as normal text, hence 4.5 for every one of them. The message
                // shows the text colour with its alpha, since a translucent label is measured
                // after mixing with the fill.
                if (ratio < 4.5)
                    failures << QStringLiteral("%1 %2 (%3 on %4): %5:1")
                                    .arg(look, button[0].toString(), text.name(QColor::HexArgb),
                                         fill.name())
                                    .arg(ratio, 0, 'f', 2);
            }
        }
        // Behind a dialog the window gets darker, never lighter.
        const QColor page = behind[0].value<QColor>();
        // The scrim is mixed over the page just as a translucent colour would be on screen: black
        // at alpha 0.3 over white leaves each channel at 0.7.
        const QColor dimmed = over(root->property("scrim").value<QColor>(), page);
        const QColor scrim = root->property("scrim").value<QColor>();
        // Equal luminance is accepted because a black page cannot get darker. That alone would let
        // a fully transparent scrim through, so the alpha floor of 0.3 is needed as well.
        if (luminance(dimmed) > luminance(page) || scrim.alphaF() < 0.3)
            failures << look + QStringLiteral(" scrim does not darken the window");
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestThemeContrast)
#include "tst_theme_contrast.moc"
