import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// A raised button in the window's action colours that shows a small busy indicator instead of
// its label while `busy`; disabled meanwhile. An icon before the label when `iconCodepoint` is
// set.
Button {
    id: button

    property bool busy: false
    property int iconCodepoint: 0

    readonly property color labelColor: enabled ? AppTheme.shown.onActionFill
                                                : Material.hintTextColor

    highlighted: true
    enabled: !busy
    Material.accent: AppTheme.shown.actionFill
    implicitHeight: 48

    contentItem: BusyLabel {
        busy: button.busy
        text: button.text
        iconCodepoint: button.iconCodepoint
        color: button.labelColor
        label.font.bold: true
        indicator.objectName: button.objectName + "Busy"
        indicator.width: 24
        indicator.height: 24
        indicator.Material.accent: button.labelColor
    }
}
