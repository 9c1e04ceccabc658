import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The home page's title bar: the drawer control at the leading edge, the product title in the
// middle, and settings, language and theme at the trailing edge.
ToolBar {
    id: bar

    signal menuClicked
    signal settingsClicked

    Material.elevation: 0
    // The window's colour shows through: a fill of the same colour would only be drawn again
    // with every frame.
    background: Item {
        implicitHeight: 56
    }

    ToolButton {
        objectName: "drawerButton"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        contentItem: MaterialIcon {
            codepoint: 0xe5d2 // menu
            color: bar.Material.foreground
        }
        onClicked: bar.menuClicked()
    }

    Label {
        objectName: "homeTitle"
        anchors.centerIn: parent
        // The product's name, the same in every language.
        text: "Vesk VPN"
        color: MaterialColors.blue
        font.bold: true
        font.pixelSize: 20
    }

    RowLayout {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        spacing: 0

        ToolButton {
            objectName: "settingsButton"
            contentItem: MaterialIcon {
                codepoint: 0xe8b8 // settings
                color: bar.Material.foreground
            }
            ToolTip.text: AppLocalizations.settings
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: bar.settingsClicked()
        }

        LanguageMenuButton {}

        ThemeToggleButton {}
    }
}
