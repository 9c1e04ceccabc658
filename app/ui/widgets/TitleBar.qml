import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The title bar of a page opened over another: a back control at the leading edge, the
// title, and the page's own controls (its children) at the trailing edge. It takes the page's
// colours.
Item {
    id: bar

    property string title
    default property alias actions: trailing.data

    signal backClicked

    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 4

        ToolButton {
            objectName: "backButton"
            onClicked: bar.backClicked()
            contentItem: MaterialIcon {
                codepoint: 0xe5c4 // arrow_back
                color: bar.Material.foreground
                mirroredInRightToLeft: true
            }
        }

        Label {
            objectName: "pageTitle"
            Layout.fillWidth: true
            text: bar.title
            // Leading edge even for a title in another script; mirrored in right-to-left.
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 20
            elide: Text.ElideRight
        }

        Row {
            id: trailing
        }
    }
}
