import QtQuick

// One glyph of the Material Icons font, by its code point in the font's codepoints list.
Text {
    id: icon

    property int codepoint
    property real size: 24
    // Arrows point the other way when the layout runs right to left.
    property bool mirroredInRightToLeft: false
    readonly property bool flipped: mirroredInRightToLeft && LayoutMirroring.enabled

    text: String.fromCodePoint(codepoint)
    font.family: "Material Icons"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.flipped ? -1 : 1
    }
}
