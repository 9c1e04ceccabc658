import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// A labelled text field of the account forms with its message below it. `errorEntry` names
// the catalogue text of the message ("" for none), so the message follows the language. A
// password field hides its text behind an eye button of its own.
ColumnLayout {
    id: field

    property string label
    property string errorEntry
    property bool password: false
    property bool hidden: password
    property alias text: input.text
    property alias inputMethodHints: input.inputMethodHints
    property alias fieldObjectName: input.objectName
    property alias input: input

    signal accepted

    Layout.fillWidth: true
    spacing: 2

    Label {
        text: field.label
        color: input.activeFocus ? field.Material.accentColor : field.Material.hintTextColor
        font.pixelSize: 12
    }
    TextField {
        id: input
        Layout.fillWidth: true
        echoMode: field.hidden ? TextInput.Password : TextInput.Normal
        // Room for the eye button at the end, which is the left side in right-to-left.
        rightPadding: field.password && !LayoutMirroring.enabled ? eye.width : 0
        leftPadding: field.password && LayoutMirroring.enabled ? eye.width : 0
        onAccepted: field.accepted()

        ToolButton {
            id: eye
            objectName: input.objectName + "Eye"
            visible: field.password
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            onClicked: field.hidden = !field.hidden
            contentItem: MaterialIcon {
                codepoint: field.hidden ? 0xe8f4 : 0xe8f5 // visibility, visibility_off
                size: 20
                color: field.Material.hintTextColor
            }
        }
    }
    Label {
        objectName: input.objectName + "Error"
        Layout.fillWidth: true
        visible: field.errorEntry !== ""
        text: field.errorEntry !== "" ? AppLocalizations[field.errorEntry] : ""
        color: AppTheme.shown.negativeText
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
