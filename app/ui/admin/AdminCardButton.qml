import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// A flat button on a record's card: an icon before its text, both in `color`.
Button {
    id: button

    property int codepoint
    property color color: Material.accentColor

    flat: true
    contentItem: RowLayout {
        spacing: 6
        MaterialIcon {
            codepoint: button.codepoint
            size: 18
            color: button.color
        }
        Label {
            text: button.text
            color: button.color
        }
    }
}
