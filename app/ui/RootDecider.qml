import QtQuick
import QtQuick.Controls
import Vesk

// The start route: a spinner until the account session is loaded, then the home page for
// whoever is (or is not) signed in.
Item {
    id: root
    objectName: "rootDecider"

    property bool ready: false
    // Work that answers later checks this before it touches the view.
    readonly property var shown: ({
            "value": true
        })

    Component.onDestruction: shown.value = false

    AfterFirstFrame {
        onFirstFrame: {
            const shown = root.shown
            // A failed session step went to the log; the view then stays on its spinner.
            AppInitializer.loadSessionQml().then(loaded => {
                if (shown.value && loaded)
                    root.ready = true
            })
        }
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
