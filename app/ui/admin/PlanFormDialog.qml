pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The plan form: seven text fields, "Cancel" and "Save". It edits `values` (keyed by the plan
// body's JSON keys, as the page's controller gives them) in place; whoever opened it sends them
// on `accepted`. There is no validation.
Dialog {
    id: dialog
    objectName: "planFormDialog"

    // The plan edited (an adminPlan value), or null for a new one.
    property var plan: null
    property var values: ({})

    function setValue(key, value) {
        values[key] = value
    }

    readonly property var fields: [
        { "key": "key", "label": AppLocalizations.key },
        { "key": "name", "label": AppLocalizations.name },
        { "key": "price_cents", "label": AppLocalizations.priceCents, "number": true },
        { "key": "currency", "label": AppLocalizations.currency },
        { "key": "interval", "label": AppLocalizations.interval },
        { "key": "stripe_price_id", "label": AppLocalizations.stripePriceId },
        { "key": "traffic_limit", "label": AppLocalizations.trafficLimit, "number": true }
    ]

    title: plan ? AppLocalizations.editPlan : AppLocalizations.createPlan
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 460)
    height: Math.min(parent.height - 32, implicitHeight)

    ScrollView {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 4

            Repeater {
                model: dialog.fields

                ColumnLayout {
                    id: field
                    required property var modelData

                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: field.modelData.label
                        font.pixelSize: 12
                        opacity: 0.7
                        horizontalAlignment: Text.AlignLeft
                    }
                    TextField {
                        objectName: "planInput_" + field.modelData.key
                        Layout.fillWidth: true
                        topPadding: 4
                        text: dialog.values[field.modelData.key]
                        inputMethodHints: field.modelData.number ? Qt.ImhFormattedNumbersOnly
                                                                 : Qt.ImhNone
                        horizontalAlignment: TextInput.AlignLeft
                        onTextEdited: dialog.setValue(field.modelData.key, text)
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "planFormCancel"
            text: AppLocalizations.cancel
            flat: true
            DialogButtonBox.buttonRole: Dialog.RejectRole
        }
        Button {
            objectName: "planFormSave"
            text: AppLocalizations.save
            flat: true
            DialogButtonBox.buttonRole: Dialog.AcceptRole
        }
    }
}
