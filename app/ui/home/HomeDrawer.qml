import QtQuick
import Vesk

// The home page's side drawer, sliding in from the leading edge over a dimmed page; its entries
// (DrawerPanel) follow the session. It is part of the page, so that pages opened from it cover
// it and find it still open when they close.
Item {
    id: drawer
    objectName: "homeDrawer"

    property bool opened: false
    // The panel is built on the first opening and kept.
    property bool built: false
    property real position: opened ? 1 : 0

    // "account", "adminPanel", "subscription", "settings", "generalSettings", "logout" or
    // "logIn".
    signal entryChosen(string entry)

    function open() {
        built = true
        opened = true
        const panel = panelLoader.item as Item
        panel.forceActiveFocus()
    }
    function close() {
        opened = false
    }

    visible: position > 0

    // Esc closes the drawer wherever the keyboard's focus is, while no page covers it.
    Shortcut {
        sequence: "Esc"
        enabled: drawer.opened && AppNavigation.stack !== null && AppNavigation.stack.depth === 1
        onActivated: drawer.close()
    }

    Behavior on position {
        NumberAnimation {
            duration: 250
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.54 * drawer.position

        MouseArea {
            anchors.fill: parent
            onClicked: drawer.close()
        }
    }

    // Built when first opened: most starts never open it.
    // The loader is the sliding panel's frame; the panel fills it.
    Loader {
        id: panelLoader
        width: Math.min(304, drawer.width - 56)
        height: drawer.height
        anchors.left: drawer.left
        anchors.leftMargin: -width * (1 - drawer.position)
        active: drawer.built
        sourceComponent: Component {
            DrawerPanel {}
        }
        onLoaded: {
            const panel = item as DrawerPanel
            panel.entryChosen.connect(drawer.entryChosen)
            panel.closeRequested.connect(drawer.close)
        }
    }
}
