import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The administration console: for a signed-in administrator, five pages behind a bottom
// navigation bar; for anyone else, and at once after a sign-out elsewhere, "Access denied".
// A page is made afresh each time its tab is chosen, so it loads its data again.
Page {
    id: page
    objectName: "adminHomePage"

    readonly property bool admitted: AuthProvider.isAdministrator
    property int selectedIndex: 0
    // English in every language.
    readonly property var titles: ["Plans", "Servers", "Users", "Devices", "Audit Logs"]

    title: admitted ? "Admin - " + titles[selectedIndex] : AppLocalizations.admin

    header: TitleBar {
        title: page.title
        onBackClicked: AppNavigation.close(page)
    }

    Label {
        objectName: "accessDenied"
        visible: !page.admitted
        anchors.centerIn: parent
        text: AppLocalizations.accessDenied
    }

    Loader {
        id: body
        objectName: "adminBody"
        anchors.fill: parent
        active: page.admitted
        sourceComponent: {
            switch (page.selectedIndex) {
            case 1:
                return serversPage
            case 2:
                return usersPage
            case 3:
                return devicesPage
            case 4:
                return auditLogsPage
            default:
                return plansPage
            }
        }
    }

    footer: TabBar {
        objectName: "adminTabBar"
        visible: page.admitted
        position: TabBar.Footer
        currentIndex: page.selectedIndex
        // The bar has no current tab until its buttons are made.
        onCurrentIndexChanged: {
            if (currentIndex >= 0)
                page.selectedIndex = currentIndex
        }

        // A fixed count, so that a change of language relabels the tabs instead of making them
        // anew (which would move the bar back to its first tab).
        Repeater {
            model: 5

            TabButton {
                id: tab
                required property int index
                readonly property string label: [AppLocalizations.plans, AppLocalizations.servers,
                    AppLocalizations.users, AppLocalizations.devices, AppLocalizations.audit][index]
                // local_offer, dns, people, devices, history
                readonly property int glyph: [0xe54e, 0xe875, 0xe7fb, 0xe1b1, 0xe889][index]

                objectName: "adminTab" + tab.index
                implicitHeight: 64
                contentItem: ColumnLayout {
                    spacing: 2
                    MaterialIcon {
                        Layout.alignment: Qt.AlignHCenter
                        codepoint: tab.glyph
                        color: tab.checked ? tab.Material.accentColor : tab.Material.foreground
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: tab.availableWidth
                        text: tab.label
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: tab.checked ? tab.Material.accentColor : tab.Material.foreground
                    }
                }
            }
        }
    }

    Component {
        id: plansPage
        AdminPlansPage {}
    }
    Component {
        id: serversPage
        AdminServersPage {}
    }
    Component {
        id: usersPage
        AdminUsersPage {}
    }
    Component {
        id: devicesPage
        AdminDevicesPage {}
    }
    Component {
        id: auditLogsPage
        AdminAuditLogsPage {}
    }
}
