import QtQuick
import QtQuick.Controls
import Vesk

// A button's content that gives way to a small busy indicator while `busy`: the text, with an
// icon before it when `iconCodepoint` is set, or the indicator in their place. `label` and
// `indicator` are there for their font, size and name.
Item {
    id: content

    property bool busy: false
    property string text
    property int iconCodepoint: 0
    property color color
    readonly property alias label: label
    readonly property alias indicator: indicator

    implicitWidth: Math.max(row.implicitWidth, indicator.width)
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        visible: !content.busy

        MaterialIcon {
            visible: content.iconCodepoint !== 0
            anchors.verticalCenter: parent.verticalCenter
            codepoint: content.iconCodepoint
            size: 20
            color: content.color
        }
        Label {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: content.text
            color: content.color
        }
    }
    BusyIndicator {
        id: indicator
        anchors.centerIn: parent
        width: 20
        height: 20
        visible: content.busy
        running: visible
    }
}
