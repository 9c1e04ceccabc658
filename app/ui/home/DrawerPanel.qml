import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The side drawer's sliding panel: the product's name and who is signed in, over the entries
// that fit the session.
// "General settings" and "Log In" for a guest; "Account", "Subscription", "Settings", "General
// settings" and "Logout" when signed in, with "Admin Panel" second for an administrator.
Pane {
    id: panel
    objectName: "drawerPanel"

    readonly property bool signedIn: AuthProvider.isAuthenticated
    readonly property bool administrator: signedIn && AuthProvider.user !== null
                                          && AuthProvider.user.isAdmin

    // "account", "adminPanel", "subscription", "settings", "generalSettings", "logout" or
    // "logIn".
    signal entryChosen(string entry)
    // Esc while the panel has the keyboard's focus.
    signal closeRequested

    padding: 0
    Material.elevation: 16
    Material.background: AppTheme.shown.surface
    Keys.onEscapePressed: panel.closeRequested()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The product's name, and who is signed in.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            Layout.margins: 16
            spacing: 4

            Label {
                objectName: "drawerTitle"
                Layout.fillWidth: true
                // The product's name, the same in every language.
                text: "Vesk VPN"
                horizontalAlignment: Text.AlignLeft
                color: MaterialColors.blue
                font.bold: true
                font.pixelSize: 20
            }
            Label {
                objectName: "signedInName"
                Layout.fillWidth: true
                visible: panel.signedIn && text !== ""
                text: panel.signedIn && AuthProvider.user !== null ? AuthProvider.user.name : ""
                horizontalAlignment: Text.AlignLeft
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                objectName: "signedInEmail"
                Layout.fillWidth: true
                visible: panel.signedIn
                text: panel.signedIn && AuthProvider.user !== null ? AuthProvider.user.email : ""
                horizontalAlignment: Text.AlignLeft
                color: AppTheme.shown.mutedText
                elide: Text.ElideRight
            }
            Item {
                Layout.fillHeight: true
            }
        }
        MenuSeparator {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
        }

        DrawerEntry {
            objectName: "drawerAccount"
            visible: panel.signedIn
            text: AppLocalizations.account
            iconCodepoint: 0xe7fd // person
            onClicked: panel.entryChosen("account")
        }
        DrawerEntry {
            objectName: "drawerAdminPanel"
            visible: panel.administrator
            text: AppLocalizations.adminPanel
            iconCodepoint: 0xef3d // admin_panel_settings
            onClicked: panel.entryChosen("adminPanel")
        }
        DrawerEntry {
            objectName: "drawerSubscription"
            visible: panel.signedIn
            text: AppLocalizations.subscription
            iconCodepoint: 0xe7af // workspace_premium
            onClicked: panel.entryChosen("subscription")
        }
        DrawerEntry {
            objectName: "drawerSettings"
            visible: panel.signedIn
            text: AppLocalizations.settings
            iconCodepoint: 0xe8b8 // settings
            onClicked: panel.entryChosen("settings")
        }
        DrawerEntry {
            objectName: "drawerGeneralSettings"
            text: AppLocalizations.generalSettings
            iconCodepoint: 0xe429 // tune
            onClicked: panel.entryChosen("generalSettings")
        }
        DrawerEntry {
            objectName: "drawerLogout"
            visible: panel.signedIn
            text: AppLocalizations.logout
            iconCodepoint: 0xe9ba // logout
            onClicked: panel.entryChosen("logout")
        }
        DrawerEntry {
            objectName: "drawerLogIn"
            visible: !panel.signedIn
            text: AppLocalizations.logIn
            iconCodepoint: 0xea77 // login
            onClicked: panel.entryChosen("logIn")
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
