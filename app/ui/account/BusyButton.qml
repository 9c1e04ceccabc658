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

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy

            MaterialIcon {
                visible: button.iconCodepoint !== 0
                anchors.verticalCenter: parent.verticalCenter
                codepoint: button.iconCodepoint
                size: 20
                color: button.labelColor
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: button.labelColor
                font.bold: true
            }
        }
        BusyIndicator {
            objectName: button.objectName + "Busy"
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: button.busy
            running: visible
            Material.accent: button.labelColor
        }
    }
}
