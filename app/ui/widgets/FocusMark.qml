import QtQuick
import QtQuick.Templates as T
import Vesk

// The ring that shows which control the keyboard is on; drawn only while it has focus from the
// keyboard (Tab), as a background of `control`.
Rectangle {
    id: mark

    required property T.Control control

    color: "transparent"
    radius: height / 2
    border.width: 2
    border.color: AppTheme.shown.accent
    visible: mark.control.visualFocus
}
