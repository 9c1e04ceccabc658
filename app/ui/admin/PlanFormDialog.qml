pragma ComponentBehavior: Bound
import QtQuick
import Vesk

// The plan form: seven text fields, "Cancel" and "Save", editing `values` keyed by the plan
// body's JSON keys.
AdminFormDialog {
    id: dialog
    objectName: "planFormDialog"
    namePrefix: "planForm"

    // The plan edited (an adminPlan value), or null for a new one.
    property var plan: null

    title: plan ? AppLocalizations.editPlan : AppLocalizations.createPlan

    Repeater {
        model: [
            { "key": "key", "label": AppLocalizations.key },
            { "key": "name", "label": AppLocalizations.name },
            { "key": "price_cents", "label": AppLocalizations.priceCents, "number": true },
            { "key": "currency", "label": AppLocalizations.currency },
            { "key": "interval", "label": AppLocalizations.interval },
            { "key": "stripe_price_id", "label": AppLocalizations.stripePriceId },
            { "key": "traffic_limit", "label": AppLocalizations.trafficLimit, "number": true }
        ]

        AdminFormTextField {
            required property var modelData
            values: dialog.values
            key: modelData.key
            label: modelData.label
            number: modelData.number === true
            fieldName: "planInput_" + modelData.key
        }
    }
}
