import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// The four interface languages, each under its flag and its own name. Choosing one switches the
// whole interface at once.
Menu {
    id: menu
    objectName: "languageMenu"

    // The languages in the order offered, with the names they call themselves by.
    readonly property var languages: [{
            "code": "en",
            "flag": "🇺🇸",
            "name": "English"
        }, {
            "code": "ar",
            "flag": "🇸🇦",
            "name": "العربية"
        }, {
            "code": "ru",
            "flag": "🇷🇺",
            "name": "Русский"
        }, {
            "code": "fa",
            "flag": "🇮🇷",
            "name": "فارسی"
        }]

    Material.background: AppTheme.shown.surface

    Repeater {
        model: menu.languages

        MenuItem {
            required property var modelData

            objectName: "languageEntry_" + modelData.code
            text: modelData.flag + "  " + modelData.name
            onTriggered: ThemeController.changeLanguage(modelData.code)
        }
    }
}
