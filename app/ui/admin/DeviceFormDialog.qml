pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vesk

// The device form: the device UID, the user (searched among all users), six more text fields,
// "Cancel" and "Save", editing `values` keyed by the device body's JSON keys.
AdminFormDialog {
    id: dialog
    objectName: "deviceFormDialog"
    namePrefix: "deviceForm"

    // The device edited (an adminDevice value), or null for a new one.
    property var device: null
    // The users offered (an AdminUserChoices).
    required property var userChoices

    title: device ? AppLocalizations.editDevice : AppLocalizations.createDevice

    AdminFormTextField {
        values: dialog.values
        key: "device_uid"
        label: AppLocalizations.deviceUid
        fieldName: "deviceInput_device_uid"
    }
    AdminRecordChoice {
        id: userChoice
        Layout.fillWidth: true
        namePrefix: "deviceUser"
        choices: dialog.userChoices
        label: AppLocalizations.user
        searchHint: AppLocalizations.searchUsers
        noneText: AppLocalizations.noUser
        textOf: user => dialog.userChoices.userText(user.name, user.email)
        chosenId: dialog.values.user_id
        chosenText: dialog.values.user_id === null ? userChoice.noneText : dialog.values.user_text
        onChosen: id => dialog.values.user_id = id
    }
    Repeater {
        model: [
            { "key": "platform", "label": AppLocalizations.platform },
            { "key": "xray_client_uuid", "label": AppLocalizations.xrayClientUuid },
            { "key": "xray_email", "label": AppLocalizations.xrayEmail },
            { "key": "download_bytes", "label": AppLocalizations.downloadBytes, "number": true },
            { "key": "upload_bytes", "label": AppLocalizations.uploadBytes, "number": true },
            { "key": "last_seen_at", "label": AppLocalizations.lastSeenAt }
        ]

        AdminFormTextField {
            required property var modelData
            values: dialog.values
            key: modelData.key
            label: modelData.label
            number: modelData.number === true
            fieldName: "deviceInput_" + modelData.key
        }
    }
}
