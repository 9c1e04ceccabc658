import QtQuick
import QtQuick.Shapes

// The disc of the power control: a circle of diameter 180 in the fill colour with a white
// power symbol, glowing in the fill colour; the glow spreads further while busy.
Item {
    id: disc

    property color fillColor
    property int iconCodepoint: 0xe8ac // power_settings_new
    property bool busy: false

    // The glow is a box shadow of the disc: grown by the spread, then blurred.
    property real glowSpread: busy ? 12 : 8
    property real glowBlur: busy ? 38 : 28
    readonly property real glowEdge: width / 2 + glowSpread
    readonly property real glowOuter: glowEdge + glowBlur
    // The glow is not drawn where the disc covers it, even at its smallest while busy.
    readonly property real glowHole: width / 2 * 0.97

    // The glow's colour at `fraction` of its full strength.
    function glowAt(fraction) {
        return Qt.rgba(fillColor.r, fillColor.g, fillColor.b, 0.35 * fraction)
    }

    implicitWidth: 180
    implicitHeight: 180

    Behavior on fillColor {
        ColorAnimation {
            duration: 220
        }
    }
    Behavior on glowSpread {
        NumberAnimation {
            duration: 220
        }
    }
    Behavior on glowBlur {
        NumberAnimation {
            duration: 220
        }
    }

    Shape {
        objectName: "discGlow"
        anchors.centerIn: parent
        width: 2 * disc.glowOuter
        height: width

        ShapePath {
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            startX: 0
            startY: disc.glowOuter
            fillGradient: RadialGradient {
                centerX: disc.glowOuter
                centerY: disc.glowOuter
                centerRadius: disc.glowOuter
                focalX: centerX
                focalY: centerY
                GradientStop {
                    position: Math.max(0, disc.glowEdge - disc.glowBlur) / disc.glowOuter
                    color: disc.glowAt(1)
                }
                GradientStop {
                    position: (disc.glowEdge - disc.glowBlur / 2) / disc.glowOuter
                    color: disc.glowAt(0.84)
                }
                GradientStop {
                    position: disc.glowEdge / disc.glowOuter
                    color: disc.glowAt(0.5)
                }
                GradientStop {
                    position: (disc.glowEdge + disc.glowBlur / 2) / disc.glowOuter
                    color: disc.glowAt(0.16)
                }
                GradientStop {
                    position: 1
                    color: disc.glowAt(0)
                }
            }
            PathArc {
                x: 2 * disc.glowOuter
                y: disc.glowOuter
                radiusX: disc.glowOuter
                radiusY: disc.glowOuter
            }
            PathArc {
                x: 0
                y: disc.glowOuter
                radiusX: disc.glowOuter
                radiusY: disc.glowOuter
            }
            PathMove {
                x: disc.glowOuter - disc.glowHole
                y: disc.glowOuter
            }
            PathArc {
                x: disc.glowOuter + disc.glowHole
                y: disc.glowOuter
                radiusX: disc.glowHole
                radiusY: disc.glowHole
            }
            PathArc {
                x: disc.glowOuter - disc.glowHole
                y: disc.glowOuter
                radiusX: disc.glowHole
                radiusY: disc.glowHole
            }
        }
    }

    Rectangle {
        objectName: "discFill"
        anchors.fill: parent
        radius: width / 2
        color: disc.fillColor

        MaterialIcon {
            anchors.centerIn: parent
            codepoint: disc.iconCodepoint
            size: 72
            color: "white"
        }
    }
}
