import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The home page's side drawer, sliding in from the leading edge over a dimmed page. Its
// entries follow the session: "Log In" for a guest; "Account", "Subscription", "Settings" and
// "Logout" when signed in, with "Admin Panel" second for an administrator. It is part of the
// page, so that pages opened from it cover it and find it still open when they close.
Item {
    id: drawer
    objectName: "homeDrawer"

    property bool opened: false
    // The panel is built on the first opening and kept.
    property bool built: false
    property real position: opened ? 1 : 0
    readonly property bool signedIn: AuthProvider.isAuthenticated
    readonly property bool administrator: signedIn && AuthProvider.user !== null
                                          && AuthProvider.user.isAdmin

    // "account", "adminPanel", "subscription", "settings", "logout" or "logIn".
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
            Pane {
                id: panel
                objectName: "drawerPanel"

                padding: 0
                Material.elevation: 16
                Material.background: AppTheme.shown.surface
                Keys.onEscapePressed: drawer.close()

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    Label {
                        objectName: "drawerTitle"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 120
                        padding: 16
                        // The product's name, the same in every language.
                        text: "Vesk-VPN"
                        horizontalAlignment: Text.AlignLeft
                        color: MaterialColors.blue
                        font.bold: true
                        font.pixelSize: 20
                    }
                    MenuSeparator {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                    }

                    DrawerEntry {
                        objectName: "drawerAccount"
                        visible: drawer.signedIn
                        text: AppLocalizations.account
                        iconCodepoint: 0xe7fd // person
                        onClicked: drawer.entryChosen("account")
                    }
                    DrawerEntry {
                        objectName: "drawerAdminPanel"
                        visible: drawer.administrator
                        text: AppLocalizations.adminPanel
                        iconCodepoint: 0xef3d // admin_panel_settings
                        onClicked: drawer.entryChosen("adminPanel")
                    }
                    DrawerEntry {
                        objectName: "drawerSubscription"
                        visible: drawer.signedIn
                        text: AppLocalizations.subscription
                        iconCodepoint: 0xe7af // workspace_premium
                        onClicked: drawer.entryChosen("subscription")
                    }
                    DrawerEntry {
                        objectName: "drawerSettings"
                        visible: drawer.signedIn
                        text: AppLocalizations.settings
                        iconCodepoint: 0xe8b8 // settings
                        onClicked: drawer.entryChosen("settings")
                    }
                    DrawerEntry {
                        objectName: "drawerLogout"
                        visible: drawer.signedIn
                        text: AppLocalizations.logout
                        iconCodepoint: 0xe9ba // logout
                        onClicked: drawer.entryChosen("logout")
                    }
                    DrawerEntry {
                        objectName: "drawerLogIn"
                        visible: !drawer.signedIn
                        text: AppLocalizations.logIn
                        iconCodepoint: 0xea77 // login
                        onClicked: drawer.entryChosen("logIn")
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }
    }
}
