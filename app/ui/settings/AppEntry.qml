import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// One program in a list: its icon (a picture file, or a glyph when it has none), its name and
// its full path, each on one line, and the entry's own controls (its children) at the end.
ItemDelegate {
    id: entry

    property string name
    property string path
    property url iconSource
    property int iconCodepoint
    default property alias actions: trailing.data

    implicitHeight: 64

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32

            Image {
                anchors.fill: parent
                visible: entry.iconSource.toString() !== ""
                source: entry.iconSource
                sourceSize: Qt.size(64, 64)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
            MaterialIcon {
                anchors.centerIn: parent
                visible: entry.iconSource.toString() === ""
                codepoint: entry.iconCodepoint
                size: 28
                color: entry.Material.hintTextColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "appName"
                Layout.fillWidth: true
                text: entry.name
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "appPath"
                Layout.fillWidth: true
                visible: text !== ""
                text: entry.path
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                color: entry.Material.hintTextColor
                horizontalAlignment: Text.AlignLeft
            }
        }

        Row {
            id: trailing
        }
    }
}
