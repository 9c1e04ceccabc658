import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A rounded Material card whose shadow follows Material.elevation, as the style's own Pane
// draws it.
Pane {
    id: card

    property real radius: 12
    property color borderColor: "transparent"
    property real borderWidth: 0

    Material.elevation: 2

    background: Rectangle {
        color: card.Material.dialogColor
        radius: card.radius
        border.color: card.borderColor
        border.width: card.borderWidth

        layer.enabled: card.Material.elevation > 0
        layer.effect: ElevationEffect {
            elevation: card.Material.elevation
        }
    }
}
