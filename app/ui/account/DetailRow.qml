import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// One "label: value" line of an account page section; long values wrap.
RowLayout {
    id: row

    property string label
    property string value
    property bool bold: false

    Layout.fillWidth: true
    spacing: 12

    Label {
        Layout.preferredWidth: Math.min(160, row.width * 0.4)
        Layout.alignment: Qt.AlignTop
        text: row.label
        color: AppTheme.shown.mutedText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        text: row.value
        font.bold: row.bold
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WrapAnywhere
    }
}
