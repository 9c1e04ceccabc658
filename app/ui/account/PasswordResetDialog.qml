import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// Asks the backend to mail a password-reset link. Opened from the sign-in page with the
// address typed there; the page's controller sends the request and says how it went.
Dialog {
    id: dialog
    objectName: "passwordResetDialog"

    required property SignInController controller

    function openFor(email) {
        controller.beginReset()
        emailField.text = email.trim()
        open()
        emailField.input.forceActiveFocus()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 32 : 400)
    modal: true
    Overlay.modal: Scrim {}
    Material.background: AppTheme.shown.surface
    closePolicy: dialog.controller.resetBusy ? Popup.NoAutoClose
                                             : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: AppLocalizations.forgotPassword

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: AppLocalizations.enterYourEmailForResetLink
            wrapMode: Text.Wrap
        }
        AccountField {
            id: emailField
            fieldObjectName: "resetEmailField"
            label: AppLocalizations.email
            errorEntry: dialog.controller.resetEmailError
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onAccepted: dialog.controller.sendResetLink(emailField.text)
        }
        Label {
            objectName: "resetFailure"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.controller.resetFailure
            color: AppTheme.shown.negativeText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight

        Button {
            objectName: "resetCancelButton"
            flat: true
            text: AppLocalizations.cancel
            enabled: !dialog.controller.resetBusy
            onClicked: dialog.close()
        }
        Button {
            objectName: "resetSendButton"
            flat: true
            // The label gives way to a busy indicator while the request runs.
            text: dialog.controller.resetBusy ? "" : AppLocalizations.send
            enabled: !dialog.controller.resetBusy
            onClicked: dialog.controller.sendResetLink(emailField.text)

            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: dialog.controller.resetBusy
                running: visible
            }
        }
    }
}
