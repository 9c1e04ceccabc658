import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The snack bars of one window, shown one at a time at its bottom edge. Ordinary ones wait in
// turn; a replacing one removes the one on display. One without an action goes after
// `displayTime`; one with an action stays until the action is pressed or it is dismissed.
// Either goes, shown or waiting, once the page that raised it is no longer on top, and when
// the user signs in.
Item {
    id: host
    objectName: "snackBarHost"

    property int displayTime: 4000
    // The message on display: {text, floating, actionText, onAction}, or null.
    property var current: null
    readonly property string text: current ? current.text : ""

    property var _queue: []

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: bar.visible ? bar.height + bar.anchors.bottomMargin : 0
    z: 10000

    function enqueue(message) {
        if (current)
            _queue.push(message)
        else
            _display(message)
    }

    function replaceCurrent(message) {
        _display(message)
    }

    function dismiss() {
        hideTimer.stop()
        current = null
        if (_queue.length > 0)
            _display(_queue.shift())
    }

    // Drops the messages that `keep` refuses, the one on display included.
    function _dropUnless(keep) {
        _queue = _queue.filter(keep)
        if (current && !keep(current))
            dismiss()
    }

    function _raisedOnTopPage(message) {
        const stack = AppNavigation.stack
        return !message.page || !stack || message.page === stack.currentItem
    }

    function _display(message) {
        current = message
        if (message.actionText)
            hideTimer.stop()
        else
            hideTimer.restart()
    }

    // Only the window's current host: a replaced one may still be waiting to be destroyed.
    Connections {
        target: AppNavigation
        enabled: AppNavigation.messenger === host
        function onMessageQueued(message) {
            host.enqueue(message)
        }
        function onMessageReplacing(message) {
            host.replaceCurrent(message)
        }
    }

    Connections {
        target: AppNavigation.stack
        function onCurrentItemChanged() {
            host._dropUnless(host._raisedOnTopPage)
        }
    }

    // What was said to a guest is no longer true once signed in.
    readonly property bool _signedIn: AuthProvider.isAuthenticated
    on_SignedInChanged: {
        if (_signedIn)
            _dropUnless(() => false)
    }

    Timer {
        id: hideTimer
        interval: host.displayTime
        onTriggered: host.dismiss()
    }

    Pane {
        id: bar
        readonly property bool floating: host.current ? host.current.floating : false

        visible: host.current !== null
        anchors.bottom: parent.bottom
        anchors.bottomMargin: floating ? 16 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: floating ? Math.min(host.width - 32, 640) : host.width
        padding: 8
        leftPadding: 16
        Material.elevation: 6
        background: Rectangle {
            color: "#323232"
            radius: bar.floating ? 4 : 0
        }

        RowLayout {
            anchors.fill: parent
            spacing: 8

            Label {
                objectName: "snackBarText"
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                text: host.text
                horizontalAlignment: Text.AlignLeft
                color: "white"
                wrapMode: Text.Wrap
            }

            Button {
                objectName: "snackBarAction"
                visible: text !== ""
                flat: true
                text: host.current ? host.current.actionText || "" : ""
                Material.foreground: Material.color(Material.Blue, Material.Shade200)
                onClicked: {
                    const action = host.current.onAction
                    host.dismiss()
                    if (action)
                        action()
                }
            }

            ToolButton {
                objectName: "snackBarDismiss"
                visible: host.current ? !!host.current.actionText : false
                contentItem: MaterialIcon {
                    codepoint: 0xe5cd // close
                    color: "white"
                    size: 20
                }
                onClicked: host.dismiss()
            }
        }
    }
}
