import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// A raised, full-width button that shows a small busy indicator instead of its label while
// `busy`; disabled meanwhile. An icon before the label when `iconCodepoint` is set.
Button {
    id: button

    property bool busy: false
    property int iconCodepoint: 0

    highlighted: true
    enabled: !busy
    implicitHeight: 48

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy

            MaterialIcon {
                visible: button.iconCodepoint !== 0
                anchors.verticalCenter: parent.verticalCenter
                codepoint: button.iconCodepoint
                size: 20
                color: "white"
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: "white"
                font.bold: true
            }
        }
        BusyIndicator {
            objectName: button.objectName + "Busy"
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: button.busy
            running: visible
            Material.accent: "white"
        }
    }
}
