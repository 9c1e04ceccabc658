import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The page every user sees once the account session is loaded: the title bar with settings,
// language and theme, the side drawer that leads to every other page, and the connect
// controls. Once on screen it runs the connection's start-up work and, for a guest, offers
// once to sign in with an access code.
Page {
    id: page
    objectName: "vpnHomePage"
    // The window's colour is the same: a page-sized fill would only be drawn again each frame.
    background: null

    // The User handed to the power control and the server selector (null for a guest). Set
    // by the start-up work and by a code login; later session changes do not reach it.
    readonly property var user: controller.user
    // Whether the start-up work has come to its end: the code prompt decided on, or a step
    // failed.
    readonly property bool startUpFinished: controller.startUpFinished

    Component.onDestruction: AppInitializer.homePageClosed()

    HomePageController {
        id: controller
        authProvider: AuthProvider
        vpnProvider: VpnProvider
        deviceUsageProvider: DeviceUsageProvider
        onCodePromptWanted: {
            codeLoginDialog.setSource(Qt.resolvedUrl("home/CodeLoginDialog.qml"))
            const dialog = codeLoginDialog.item as Dialog
            dialog.open()
        }
        // The start route again: a fresh root view loads the now signed-out session.
        onSignedOut: AppNavigation.stack.replace(null, AppNavigation.stack.initialItem, {},
                                                 StackView.Immediate)
    }

    AfterFirstFrame {
        onFirstFrame: {
            controller.prepare()
            AppInitializer.homePageFirstFrame()
        }
    }

    function openPage(component) {
        AppNavigation.open(component)
    }

    header: HomeTitleBar {
        onMenuClicked: drawer.open()
        onSettingsClicked: page.openPage(settingsPage)
    }

    Flickable {
        id: body
        objectName: "homeBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight, height)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // The connect controls, spaced evenly from top to bottom and as wide as the page.
        ColumnLayout {
            id: column
            width: body.width
            height: body.contentHeight
            spacing: 0

            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 16
            }
            ConnectionTimeWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 8
            }
            PowerButtonWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                user: page.user
            }
            ConnectionStatusBanner {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 8
                onRetryRequested: VpnProvider.reloadServers()
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 8
            }
            ServerSelectorWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                user: page.user
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 8
            }
            SpeedInfoWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 8
            }
            PremiumButtonWidget {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 16
            }
        }
    }

    VpnBlockingOverlay {
        anchors.fill: parent
    }

    // Over the title bar too; pages opened from it cover it while it stays open.
    HomeDrawer {
        id: drawer
        parent: page
        anchors.fill: parent
        z: 10
        onEntryChosen: entry => {
            switch (entry) {
            case "account":
                page.openPage(accountPage)
                break
            case "adminPanel":
                page.openPage(adminHomePage)
                break
            case "subscription":
                page.openPage(AppNavigation.subscriptionScreen)
                break
            case "settings":
                drawer.close()
                page.openPage(settingsPage)
                break
            case "generalSettings":
                drawer.close()
                page.openPage(generalSettingsPage)
                break
            case "logout":
                controller.signOut()
                break
            case "logIn":
                page.openPage(AppNavigation.signInPage)
                break
            }
        }
    }

    // A tunnel that ended without being asked to: the page already shows it down; say why.
    Connections {
        target: VpnProvider
        function onTunnelLost() {
            AppNavigation.showMessage(AppLocalizations.tunnelStoppedUnexpectedly)
        }
    }

    // Loaded and built only for the starts that offer it.
    Loader {
        id: codeLoginDialog
    }
    Connections {
        target: codeLoginDialog.item
        function onLoggedIn() {
            controller.takeSignedInUser()
            AppNavigation.showMessage(AppLocalizations.loggedInSuccessfully)
        }
    }

    Component {
        id: accountPage
        AccountPage {}
    }
    Component {
        id: adminHomePage
        AdminHomePage {}
    }
    Component {
        id: settingsPage
        SettingsPage {}
    }
    Component {
        id: generalSettingsPage
        GeneralSettingsPage {}
    }
}
