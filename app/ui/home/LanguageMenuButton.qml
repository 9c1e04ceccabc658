import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// A globe and the interface language's code in capitals; opens the four languages, each
// under its flag and its own name. Choosing one switches the whole interface at once.
ToolButton {
    id: button
    objectName: "languageMenuButton"

    // "EN", "AR", "RU" or "FA": the language the interface shows.
    readonly property string code: Qt.uiLanguage.toUpperCase()

    ToolTip.text: AppLocalizations.language
    ToolTip.visible: hovered && !(menuLoader.item && (menuLoader.item as Menu).visible)
    ToolTip.delay: 500

    contentItem: Row {
        spacing: 4

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            codepoint: 0xe894 // language
            color: button.Material.foreground
        }
        Label {
            objectName: "languageCode"
            anchors.verticalCenter: parent.verticalCenter
            text: button.code
            font.bold: true
        }
    }

    onClicked: {
        menuLoader.active = true
        const menu = menuLoader.item as Menu
        menu.open()
    }

    // Built on first use: laying out the flags and the Arabic and Persian names loads their
    // fonts, which would otherwise slow down every start.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: Component {
            LanguageMenu {}
        }
        // The menu opens under the button.
        onLoaded: {
            const menu = item as LanguageMenu
            menu.parent = button
            menu.y = Qt.binding(() => button.height)
        }
    }
}
