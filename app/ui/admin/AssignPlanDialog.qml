pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// "Assign plan to" a user: the plan (at first the user's own) and notes. Whoever opened it
// sends the values on `accepted`.
Dialog {
    id: dialog
    objectName: "assignPlanDialog"

    // The user (an adminUser value) and the plans offered (an AdminPlanChoices).
    required property var user
    required property var planChoices
    readonly property var planId: planChoice.chosenId
    property alias notes: notesField.text

    title: AppLocalizations.assignPlanTo + " " + user.name
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 460)

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        AdminRecordChoice {
            id: planChoice
            Layout.fillWidth: true
            namePrefix: "assignPlan"
            choices: dialog.planChoices
            label: AppLocalizations.plan
            chosenId: dialog.user.planId === undefined ? null : dialog.user.planId
            // The user's plan by name when it is among the plans offered.
            chosenText: {
                const id = dialog.user.planId
                for (const plan of dialog.planChoices.records) {
                    if (plan.id === id)
                        return plan.name
                }
                return id === null || id === undefined ? "" : "#" + id
            }
        }

        Label {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: AppLocalizations.notes
            font.pixelSize: 12
            opacity: 0.7
            horizontalAlignment: Text.AlignLeft
        }
        TextField {
            id: notesField
            objectName: "assignPlanNotes"
            Layout.fillWidth: true
            text: AppLocalizations.assignedByAdmin
            horizontalAlignment: TextInput.AlignLeft
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "assignPlanCancel"
            text: AppLocalizations.cancel
            flat: true
            DialogButtonBox.buttonRole: Dialog.RejectRole
        }
        Button {
            objectName: "assignPlanAssign"
            text: AppLocalizations.assign
            flat: true
            DialogButtonBox.buttonRole: Dialog.AcceptRole
        }
    }
}
