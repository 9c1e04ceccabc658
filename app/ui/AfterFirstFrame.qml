import QtQuick

// Tells once, after the window has drawn a frame that holds this item: work that starts
// from here finds its view on screen.
Item {
    id: watcher

    signal firstFrame

    property bool _seen: false

    Connections {
        target: watcher.Window.window
        enabled: !watcher._seen
        function onFrameSwapped() {
            watcher._seen = true
            watcher.firstFrame()
        }
    }
}
