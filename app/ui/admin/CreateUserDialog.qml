pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// "Create User": code, plan, subscription, active and administrator. Whoever opened it sends
// the values on `accepted`.
Dialog {
    id: dialog
    objectName: "createUserDialog"

    // The plans offered (an AdminPlanChoices).
    required property var planChoices
    property alias code: codeField.text
    readonly property var planId: planChoice.chosenId
    property string subscription: "free"
    property alias active: activeSwitch.checked
    property alias isAdmin: adminSwitch.checked

    title: AppLocalizations.createUser
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 460)

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        Label {
            Layout.fillWidth: true
            text: AppLocalizations.code
            font.pixelSize: 12
            opacity: 0.7
            horizontalAlignment: Text.AlignLeft
        }
        TextField {
            id: codeField
            objectName: "createUserCode"
            Layout.fillWidth: true
            placeholderText: "Example: ABC123"
            // Capitals offered while typing, not enforced.
            inputMethodHints: Qt.ImhPreferUppercase
            horizontalAlignment: TextInput.AlignLeft
        }

        AdminRecordChoice {
            id: planChoice
            Layout.fillWidth: true
            namePrefix: "createUserPlan"
            choices: dialog.planChoices
            label: AppLocalizations.plan
            noneText: AppLocalizations.noPlan
            // A plan makes a free account a paying one; "No plan" changes nothing else.
            onChosen: id => {
                if (id !== null && dialog.subscription === "free")
                    dialog.subscription = "active"
            }
        }

        RowLayout {
            Layout.topMargin: 8
            Label {
                text: AppLocalizations.subscription
            }
            ComboBox {
                id: subscriptionBox
                objectName: "createUserSubscription"
                Layout.fillWidth: true
                textRole: "text"
                valueRole: "value"
                model: [
                    { "text": AppLocalizations.free, "value": "free" },
                    { "text": AppLocalizations.active, "value": "active" }
                ]
                currentIndex: dialog.subscription === "active" ? 1 : 0
                onActivated: dialog.subscription = currentValue
            }
        }
        Switch {
            id: activeSwitch
            objectName: "createUserActive"
            text: AppLocalizations.active
            checked: true
        }
        Switch {
            id: adminSwitch
            objectName: "createUserIsAdmin"
            text: AppLocalizations.isAdmin
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "createUserCancel"
            text: AppLocalizations.cancel
            flat: true
            DialogButtonBox.buttonRole: Dialog.RejectRole
        }
        Button {
            objectName: "createUserCreate"
            text: AppLocalizations.create
            flat: true
            DialogButtonBox.buttonRole: Dialog.AcceptRole
        }
    }
}
