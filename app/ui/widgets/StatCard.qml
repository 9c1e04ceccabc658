import QtQuick
import QtQuick.Controls
import Vesk

// A small card with an icon, a label and a figure, one under the other.
Rectangle {
    id: card

    property string label
    property string value
    property int iconCodepoint

    width: 145
    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Qt.rgba(MaterialColors.blue.r, MaterialColors.blue.g, MaterialColors.blue.b, 0.08)

    Column {
        id: content
        anchors.centerIn: parent
        spacing: 4

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            codepoint: card.iconCodepoint
            color: AppTheme.shown.blueText
        }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.label
            color: AppTheme.shown.mutedText
        }

        Label {
            objectName: "statValue"
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.value
            color: AppTheme.shown.blueText
            font.bold: true
            font.pixelSize: 15
        }
    }
}
