import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// One "label: value" line of an account page section; long values wrap. The label takes 160
// pixels, or two fifths of a narrow row: the two share the row by their preferred widths rather
// than by a binding to the row's own width, which would make the row lay itself out again while
// its section lays it out (a polish loop when the window shrinks).
RowLayout {
    id: row

    property string label
    property string value
    property bool bold: false

    Layout.fillWidth: true
    spacing: 12

    Label {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: 160
        Layout.maximumWidth: 160
        Layout.alignment: Qt.AlignTop
        text: row.label
        color: AppTheme.shown.mutedText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: 240
        text: row.value
        font.bold: row.bold
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WrapAnywhere
    }
}
