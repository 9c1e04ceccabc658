pragma ComponentBehavior: Bound
import QtQuick
import Vesk

// "Attach User": the user to attach to a device, found among all users by searching. Whoever
// opened it attaches the chosen user on `accepted`; nothing happens without one.
AdminDialog {
    id: dialog
    objectName: "attachUserDialog"

    // The device (an adminDevice value) and the users offered (an AdminUserChoices).
    required property var device
    required property var userChoices
    readonly property var userId: userChoice.chosenId

    title: AppLocalizations.attachUser
    namePrefix: "attachUser"
    acceptName: "Attach"
    acceptText: AppLocalizations.attach

    AdminRecordChoice {
        id: userChoice
        anchors.left: parent.left
        anchors.right: parent.right
        namePrefix: "attachUserChoice"
        choices: dialog.userChoices
        label: AppLocalizations.user
        searchHint: AppLocalizations.searchUsers
        textOf: user => dialog.userChoices.userText(user.name, user.email)
    }
}
