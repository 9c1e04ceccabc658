import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// A titled card of the account page: an icon and a title over the section's own content.
RaisedCard {
    id: section

    property string title
    property int iconCodepoint
    default property alias content: body.data

    Layout.fillWidth: true
    padding: 16
    Material.background: AppTheme.shown.surface

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        RowLayout {
            spacing: 8

            MaterialIcon {
                codepoint: section.iconCodepoint
                size: 22
                color: section.Material.accentColor
            }
            Label {
                text: section.title
                font.bold: true
                font.pixelSize: 16
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 6
        }
    }
}
