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
    // Titles are English in every language; bar labels follow the interface language.
    readonly property var entries: [
        { "title": "Plans", "label": AppLocalizations.plans, "icon": 0xe54e /* local_offer */ },
        { "title": "Servers", "label": AppLocalizations.servers, "icon": 0xe875 /* dns */ },
        { "title": "Users", "label": AppLocalizations.users, "icon": 0xe7fb /* people */ },
        { "title": "Devices", "label": AppLocalizations.devices, "icon": 0xe1b1 /* devices */ },
        { "title": "Audit Logs", "label": AppLocalizations.audit, "icon": 0xe889 /* history */ }
    ]

    title: admitted ? "Admin - " + entries[selectedIndex].title : AppLocalizations.admin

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
        sourceComponent: [plansPage, serversPage, usersPage, devicesPage, auditLogsPage][page.selectedIndex]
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
                readonly property var entry: page.entries[index]

                objectName: "adminTab" + tab.index
                implicitHeight: 64
                contentItem: ColumnLayout {
                    spacing: 2
                    MaterialIcon {
                        Layout.alignment: Qt.AlignHCenter
                        codepoint: tab.entry.icon
                        color: tab.checked ? tab.Material.accentColor : tab.Material.foreground
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: tab.availableWidth
                        text: tab.entry.label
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
        AdminPendingPage { title: "Plans" }
    }
    Component {
        id: serversPage
        AdminServersPage {}
    }
    Component {
        id: usersPage
        AdminPendingPage { title: "Users" }
    }
    Component {
        id: devicesPage
        AdminPendingPage { title: "Devices" }
    }
    Component {
        id: auditLogsPage
        AdminPendingPage { title: "Audit Logs" }
    }
}
