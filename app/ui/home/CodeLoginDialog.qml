import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The one-time offer to sign in with an access code from the administrator. It stays until
// the user signs in with a code or presses "Later"; a tap beside it does not close it.
Dialog {
    id: dialog
    objectName: "codeLoginDialog"

    readonly property bool submitting: controller.submitting
    // The message under the field: a catalogue entry (follows the language) or a failure's
    // text as the sign-in returned it.
    readonly property string shownError: controller.errorEntry !== ""
                                         ? AppLocalizations[controller.errorEntry]
                                         : controller.errorText

    signal loggedIn

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    Overlay.modal: Scrim {}
    Material.background: AppTheme.shown.surface
    closePolicy: Popup.NoAutoClose
    title: AppLocalizations.accessCode

    onAboutToShow: {
        field.text = ""
        controller.reset()
        field.forceActiveFocus()
    }

    CodeLoginController {
        id: controller
        authProvider: AuthProvider
        onCloseRequested: dialog.close()
        onLoggedIn: dialog.loggedIn()
    }

    ColumnLayout {
        spacing: 4

        Label {
            text: AppLocalizations.enterCode
            color: field.activeFocus ? dialog.Material.accentColor : dialog.Material.hintTextColor
            font.pixelSize: 12
        }
        TextField {
            id: field
            objectName: "codeField"
            Layout.preferredWidth: 320
            placeholderText: "ABC123"
            inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
            // Room for the icon at the start, which is the right side in right-to-left.
            leftPadding: LayoutMirroring.enabled ? 0 : passwordIcon.width + 12
            rightPadding: LayoutMirroring.enabled ? passwordIcon.width + 12 : 0
            onAccepted: controller.submit(text)

            MaterialIcon {
                id: passwordIcon
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                codepoint: 0xf042 // password
                size: 20
                color: dialog.Material.hintTextColor
            }
        }
        Label {
            objectName: "codeError"
            Layout.preferredWidth: 320
            visible: text !== ""
            text: dialog.shownError
            color: MaterialColors.red
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        Button {
            objectName: "codeLaterButton"
            flat: true
            text: AppLocalizations.later
            enabled: !dialog.submitting
            onClicked: controller.later()
        }
        Button {
            id: okButton
            objectName: "codeOkButton"
            flat: true
            text: AppLocalizations.ok
            enabled: !dialog.submitting
            onClicked: controller.submit(field.text)
            contentItem: BusyLabel {
                busy: dialog.submitting
                text: AppLocalizations.ok
                color: dialog.Material.accentColor
                label.font: okButton.font
                indicator.objectName: "codeSubmitting"
            }
        }
    }
}
