pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk

// Asks before an account is switched off: its owner is signed out and cannot sign in again
// until an administrator switches it back on.
AdminDialog {
    id: dialog
    objectName: "disableUserDialog"

    // The account (an adminUser value).
    required property var user

    title: AppLocalizations.disableAccountQuestion
    namePrefix: "disableUser"
    acceptName: "Disable"
    acceptText: AppLocalizations.disable

    Label {
        objectName: "disableUserText"
        anchors.left: parent.left
        anchors.right: parent.right
        text: AppLocalizations.disableAccountEffect.arg(dialog.user.name !== ""
                                                        ? dialog.user.name : dialog.user.email)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
