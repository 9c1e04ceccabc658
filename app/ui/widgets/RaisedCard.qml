import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vesk

// A rounded Material card whose shadow follows Material.elevation, as the style's own Pane
// draws it.
Pane {
    id: card

    property real radius: 12
    property color borderColor: "transparent"
    property real borderWidth: 0

    Material.elevation: 2

    background: Rectangle {
        // Not the dialog colour: in the dark look that is the page's black.
        color: AppTheme.shown.card
        radius: card.radius
        border.color: card.borderColor
        border.width: card.borderWidth

        // The shadow reads the card's elevation through the layered item: the effect is built
        // apart from this file's objects.
        Material.elevation: card.Material.elevation
        layer.enabled: card.Material.elevation > 0
        layer.effect: ElevationEffect {
            elevation: sourceItem ? sourceItem.Material.elevation : 0
        }
    }
}
