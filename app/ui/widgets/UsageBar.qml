import QtQuick

// A thin bar filled to `value` (0 to 1) in `color`, over a faint track of the same colour.
Rectangle {
    id: bar

    property real value: 0
    property color fillColor

    implicitHeight: 6
    radius: height / 2
    color: Qt.rgba(fillColor.r, fillColor.g, fillColor.b, 0.2)

    Rectangle {
        objectName: "usageBarFill"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * bar.value
        radius: parent.radius
        color: bar.fillColor
    }
}
