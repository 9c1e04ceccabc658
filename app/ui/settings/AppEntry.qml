import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// One program in a list: its icon (a picture file, or a glyph when it has none), its name and
// its full path, each on one line, and the entry's own controls (its children) at the end.
// The whole entry can be clicked.
Item {
    id: entry

    property string name
    property string path
    // A file URL, or "" for the glyph.
    property string iconSource
    property int iconCodepoint
    default property alias actions: trailing.data

    signal clicked

    implicitHeight: 64

    ItemDelegate {
        anchors.fill: parent
        onClicked: entry.clicked()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Item {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32

            Image {
                anchors.fill: parent
                visible: entry.iconSource !== ""
                source: entry.iconSource
                sourceSize.width: 64
                sourceSize.height: 64
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
            MaterialIcon {
                anchors.centerIn: parent
                visible: entry.iconSource === ""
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
