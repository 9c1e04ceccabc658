import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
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

    // Spacers on both sides centre the content; the style defers the content item, so nothing
    // in it carries an id.
    contentItem: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        MaterialIcon {
            visible: !button.busy && button.iconCodepoint !== 0
            codepoint: button.iconCodepoint
            size: 20
            color: button.labelColor
        }
        Label {
            visible: !button.busy
            text: button.text
            color: button.labelColor
            font.bold: true
        }
        BusyIndicator {
            objectName: button.objectName + "Busy"
            implicitWidth: 24
            implicitHeight: 24
            visible: button.busy
            running: visible
            Material.accent: button.labelColor
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
