import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A radio entry with a note under its text.
RadioDelegate {
    id: entry

    property string note

    contentItem: ColumnLayout {
        spacing: 2

        Label {
            Layout.fillWidth: true
            // Clear of the indicator at the trailing edge.
            Layout.rightMargin: entry.indicator.width + entry.spacing
            text: entry.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Label {
            Layout.fillWidth: true
            Layout.rightMargin: entry.indicator.width + entry.spacing
            text: entry.note
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: entry.Material.hintTextColor
            horizontalAlignment: Text.AlignLeft
        }
    }
}
