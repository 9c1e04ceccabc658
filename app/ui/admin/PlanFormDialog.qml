pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vesk

// The plan form: key, name, the price in the chosen currency, the interval, the Stripe price
// id and the traffic limit, "Cancel" and "Save", editing `values` (see plan_form.h).
AdminFormDialog {
    id: dialog
    objectName: "planFormDialog"
    namePrefix: "planForm"

    // The plan edited (an adminPlan value), or null for a new one.
    property var plan: null
    // {"value", "text"} of each currency offered.
    property var currencyChoices: []

    title: plan ? AppLocalizations.editPlan : AppLocalizations.createPlan

    AdminFormTextField {
        values: dialog.values
        key: "key"
        label: AppLocalizations.key
        fieldName: "planInput_key"
    }
    AdminFormTextField {
        values: dialog.values
        key: "name"
        label: AppLocalizations.name
        fieldName: "planInput_name"
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        AdminFormTextField {
            values: dialog.values
            key: "price"
            label: AppLocalizations.price
            number: true
            fieldName: "planInput_price"
        }
        AdminFormChoice {
            Layout.fillWidth: false
            Layout.preferredWidth: 140
            values: dialog.values
            key: "currency"
            label: AppLocalizations.currency
            choices: dialog.currencyChoices
            fieldName: "planInput_currency"
        }
    }
    AdminFormChoice {
        values: dialog.values
        key: "interval"
        label: AppLocalizations.interval
        choices: [
            { "value": "day", "text": AppLocalizations.daily },
            { "value": "week", "text": AppLocalizations.weekly },
            { "value": "month", "text": AppLocalizations.monthly },
            { "value": "year", "text": AppLocalizations.yearly },
            { "value": "", "text": AppLocalizations.oneTime }
        ]
        fieldName: "planInput_interval"
    }
    AdminFormTextField {
        values: dialog.values
        key: "stripe_price_id"
        label: AppLocalizations.stripePriceId
        fieldName: "planInput_stripe_price_id"
    }
    AdminFormTextField {
        values: dialog.values
        key: "traffic_limit"
        label: AppLocalizations.trafficLimitBytes
        number: true
        fieldName: "planInput_traffic_limit"
    }
}
