import QtQuick
import QtQuick.Controls
import Vesk

// The start route: a spinner until the account session is loaded, then the home page for
// whoever is (or is not) signed in.
Item {
    id: root
    objectName: "rootDecider"

    readonly property bool ready: controller.ready

    RootDeciderController {
        id: controller
        authProvider: AuthProvider
    }

    AfterFirstFrame {
        onFirstFrame: controller.loadSession()
    }

    BusyIndicator {
        objectName: "rootProgress"
        anchors.centerIn: parent
        visible: !root.ready
        running: visible
    }

    Loader {
        anchors.fill: parent
        active: root.ready
        sourceComponent: Component {
            VpnHomePage {}
        }
    }
}
