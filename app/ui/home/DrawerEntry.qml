import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// One line of the side drawer: an icon and a label.
ItemDelegate {
    id: entry

    property int iconCodepoint

    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16

    contentItem: Row {
        spacing: 32

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            codepoint: entry.iconCodepoint
            color: entry.Material.foreground
            opacity: 0.7
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: entry.text
            font.pixelSize: 15
        }
    }
}
