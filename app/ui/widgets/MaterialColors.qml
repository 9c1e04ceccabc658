pragma Singleton
import QtQuick

// The named colours of the connect controls and the status widgets: the Material palette's
// primary shades (500), grey 300 as the light grey, and pink A200 as the pink accent.
QtObject {
    readonly property color blue: "#2196F3"
    readonly property color green: "#4CAF50"
    readonly property color red: "#F44336"
    readonly property color orange: "#FF9800"
    readonly property color grey: "#9E9E9E"
    readonly property color lightGrey: "#E0E0E0"
    readonly property color pinkAccent: "#FF4081"
}
