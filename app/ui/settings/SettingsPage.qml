import QtQuick
import QtQuick.Controls
import Vesk

// The settings entry point: prepares the split-tunnelling page (a spinner meanwhile) and then
// shows it, or, when it cannot be prepared, says why under the title "Settings".
Page {
    id: page
    objectName: "settingsPage"

    readonly property Component splitTunnelPage: Qt.createComponent("SettingsWindowsPage.qml",
                                                                     Component.Asynchronous)
    readonly property bool ready: content.status === Loader.Ready
    readonly property bool failed: splitTunnelPage.status === Component.Error

    // The prepared page brings its own title bar.
    header: TitleBar {
        visible: !page.ready
        title: AppLocalizations.settings
        onBackClicked: AppNavigation.close(page)
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: page.splitTunnelPage.status === Component.Ready ? page.splitTunnelPage
                                                                          : null
    }

    Connections {
        target: content.item
        function onCloseRequested() {
            AppNavigation.close(page)
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: page.splitTunnelPage.status === Component.Loading
        visible: running
    }

    Label {
        objectName: "settingsFailure"
        anchors.fill: parent
        anchors.margins: 24
        visible: page.failed
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: page.failed ? AppLocalizations.failedToOpenSettings + ":\n"
                            + page.splitTunnelPage.errorString() : ""
    }
}
