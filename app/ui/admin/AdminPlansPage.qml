pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The subscription plans, ten a page with search: create, edit and delete. Failures show in a
// snack bar, or in the plan form while it is open.
Item {
    id: page
    objectName: "adminPlansPage"

    readonly property alias controller: controller
    // The plan form while it is open.
    property var form: null

    AdminPlansController {
        id: controller
        objectName: "adminPlansController"
        apiProvider: ApiProvider
        onFailed: failureText => AppNavigation.showMessage(failureText)
    }

    // Opens the plan form for `plan` (an adminPlan value), or for a new one when null.
    function openForm(plan) {
        form = formComponent.createObject(page, {
            "plan": plan,
            "currencyChoices": controller.currencyChoices(plan && plan.currency ? plan.currency
                                                                                : ""),
            // A script object of its own, which the form's fields change in place.
            "values": Object.assign({}, controller.formValues(plan))
        })
        form.open()
    }

    AdminPagedList {
        anchors.fill: parent
        controller: controller
        namePrefix: "adminPlans"
        searchHint: AppLocalizations.searchPlans
        emptyText: AppLocalizations.noPlansYet
        createText: AppLocalizations.newItem
        onCreateClicked: page.openForm(null)

        // Only its two controls act, so the entry itself shows no hover or press.
        delegate: Control {
            id: entry
            required property var modelData

            objectName: "adminPlan_" + modelData.id
            width: ListView.view.width
            padding: 8
            leftPadding: 16

            contentItem: RowLayout {
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.name
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Label {
                        objectName: "adminPlanDetails"
                        Layout.fillWidth: true
                        text: entry.modelData.key + " • " + controller.priceText(entry.modelData)
                              + " • " + AppLocalizations.intervalWords(entry.modelData.interval)
                        opacity: 0.7
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                ToolButton {
                    objectName: "editPlanButton"
                    onClicked: page.openForm(entry.modelData)
                    contentItem: MaterialIcon {
                        codepoint: 0xe3c9 // edit
                        color: entry.Material.foreground
                    }
                }
                ToolButton {
                    objectName: "deletePlanButton"
                    onClicked: controller.deletePlan(entry.modelData.id)
                    contentItem: MaterialIcon {
                        codepoint: 0xe872 // delete
                        color: MaterialColors.red
                    }
                }
            }
        }
    }

    Component {
        id: formComponent
        PlanFormDialog {
            id: form
            controller: controller
            onSubmitted: {
                if (!controller.save(form.plan, form.values))
                    controller.refuse(AppLocalizations.priceIsNoAmount)
            }
            onClosed: {
                page.form = null
                form.destroy()
            }
        }
    }
}
