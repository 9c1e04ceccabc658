pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The backend's user accounts, ten a page with search: create a code-login user, switch a user
// active or inactive (switching off asks first; the signed-in administrator's own account cannot
// be switched off), assign a plan. Failures of the cards show in a snack bar, those of a dialog
// in the dialog.
Item {
    id: page
    objectName: "adminUsersPage"

    readonly property alias controller: controller
    readonly property alias planChoices: planChoices
    // The dialog while one is open.
    property var dialog: null

    AdminUsersController {
        id: controller
        objectName: "adminUsersController"
        apiProvider: ApiProvider
        onFailed: failureText => AppNavigation.showMessage(failureText)
    }
    AdminPlanChoices {
        id: planChoices
        apiProvider: ApiProvider
        onFailed: failureText => AppNavigation.showMessage(failureText)
    }

    function openCreateDialog() {
        dialog = createComponent.createObject(page, { "planChoices": planChoices })
        dialog.open()
    }

    function openAssignDialog(user) {
        dialog = assignComponent.createObject(page, { "user": user, "planChoices": planChoices })
        dialog.open()
    }

    function openDisableDialog(user) {
        dialog = disableComponent.createObject(page, { "user": user })
        dialog.open()
    }

    AdminPagedList {
        anchors.fill: parent
        controller: controller
        namePrefix: "adminUsers"
        searchHint: AppLocalizations.searchUsers
        emptyText: AppLocalizations.noUsersYet
        createText: AppLocalizations.create
        createIcon: 0xe7fe // person_add
        onCreateClicked: page.openCreateDialog()

        delegate: RaisedCard {
            id: card
            required property var modelData
            readonly property bool ownAccount: AuthProvider.isAuthenticated
                                               && AuthProvider.user.id === modelData.id

            objectName: "adminUser_" + modelData.id
            width: ListView.view.width - 16
            x: 8
            Material.elevation: 1

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 2

                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: card.modelData.name
                            font.pixelSize: 16
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            objectName: "adminUserDetails"
                            Layout.fillWidth: true
                            text: AppLocalizations.emailShort + ": " + card.modelData.email + "\n"
                                  + AppLocalizations.code + ": "
                                  + (card.modelData.code === null ? "-" : card.modelData.code) + "\n"
                                  + (card.modelData.subscription === null
                                     ? "N/A" : card.modelData.subscription)
                            opacity: 0.7
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.maximumWidth: 180
                        spacing: 0

                        // Shows the stored state only: a change goes to the backend (switching
                        // off after a question) and the switch follows the reloaded page.
                        Switch {
                            id: activeSwitch
                            objectName: "adminUserActive"
                            Layout.alignment: Qt.AlignRight
                            text: AppLocalizations.active
                            checked: card.modelData.active
                            enabled: !card.ownAccount
                            onToggled: {
                                activeSwitch.checked = Qt.binding(() => card.modelData.active)
                                if (card.modelData.active)
                                    page.openDisableDialog(card.modelData)
                                else
                                    controller.toggleActive(card.modelData.id)
                            }
                        }
                        Label {
                            objectName: "adminUserOwnAccount"
                            visible: card.ownAccount
                            Layout.fillWidth: true
                            text: AppLocalizations.ownAccountStaysActive
                            font.pixelSize: 12
                            opacity: 0.7
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    Label {
                        objectName: "adminUserFigures"
                        Layout.fillWidth: true
                        text: AppLocalizations.devices + ": " + card.modelData.devicesCount
                              + "    " + AppLocalizations.down + ": "
                              + AppLocalizations.fmtBytes(card.modelData.downloadBytes)
                              + "    " + AppLocalizations.up + ": "
                              + AppLocalizations.fmtBytes(card.modelData.uploadBytes)
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    AdminCardButton {
                        objectName: "adminUserAssignPlan"
                        text: AppLocalizations.assignPlan
                        codepoint: 0xe7af // workspace_premium
                        color: card.Material.accentColor
                        onClicked: page.openAssignDialog(card.modelData)
                    }
                }
            }
        }
    }

    Component {
        id: createComponent
        CreateUserDialog {
            id: createDialog
            controller: controller
            onSubmitted: {
                if (!controller.createUser(createDialog.code, createDialog.planId,
                                           createDialog.subscription, createDialog.active,
                                           createDialog.isAdmin))
                    AppNavigation.showMessage(AppLocalizations.codeIsRequired)
            }
            onClosed: {
                page.dialog = null
                createDialog.destroy()
            }
        }
    }
    Component {
        id: assignComponent
        AssignPlanDialog {
            id: assignDialog
            controller: controller
            // Without a plan chosen there is nothing to send.
            onSubmitted: {
                if (!controller.assignPlan(assignDialog.user.id, assignDialog.planId,
                                           assignDialog.notes))
                    assignDialog.close()
            }
            onClosed: {
                page.dialog = null
                assignDialog.destroy()
            }
        }
    }
    Component {
        id: disableComponent
        DisableUserDialog {
            id: disableDialog
            controller: controller
            onSubmitted: controller.disableUser(disableDialog.user.id)
            onClosed: {
                page.dialog = null
                disableDialog.destroy()
            }
        }
    }
}
