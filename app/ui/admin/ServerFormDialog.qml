import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The server form: 29 controls in one scrolling column, "Cancel" and "Save". It edits
// `values` (keyed by the server body's JSON keys, as the page's controller gives them) in
// place; whoever opened it sends them on `accepted`. There is no validation.
Dialog {
    id: dialog
    objectName: "serverFormDialog"

    // The server edited (an adminVpnServer value), or null for a new one.
    property var server: null
    property var values: ({})

    // The controls in order: kind "text" (the default), "number", "secret", "payment" or
    // "switch". Labels marked English stay English in every language.
    readonly property var fields: [
        { "key": "name", "label": AppLocalizations.name },
        { "key": "host", "label": AppLocalizations.host },
        { "key": "port", "label": AppLocalizations.port, "kind": "number" },
        { "key": "type", "label": AppLocalizations.type },
        { "key": "cert_domain", "label": AppLocalizations.certDomain },
        { "key": "fingerprint", "label": AppLocalizations.fingerprint },
        { "key": "public_key", "label": AppLocalizations.publicKey },
        { "key": "short_id", "label": AppLocalizations.shortId },
        { "key": "notes", "label": AppLocalizations.notes },
        { "key": "country", "label": AppLocalizations.country },
        { "key": "flag", "label": AppLocalizations.flag },
        { "key": "server_Payment_type", "label": AppLocalizations.paymentType, "kind": "payment" },
        { "key": "public", "label": AppLocalizations.publicServer, "kind": "switch" },
        { "key": "traffic_used", "label": AppLocalizations.serverTrafficUsed, "kind": "number" },
        { "key": "traffic_limit", "label": AppLocalizations.serverTrafficLimit, "kind": "number" },
        { "key": "available", "label": "Available", "kind": "switch" },
        { "key": "sni", "label": AppLocalizations.sni },
        { "key": "uuid", "label": AppLocalizations.uuid },
        { "key": "ptype", "label": AppLocalizations.protocolType },
        { "key": "security", "label": AppLocalizations.security },
        { "key": "flow", "label": AppLocalizations.flow },
        { "key": "encryption", "label": AppLocalizations.encryption },
        { "key": "ssh_bin", "label": AppLocalizations.sshBin },
        { "key": "ssh_user", "label": AppLocalizations.sshUser },
        { "key": "ssh_key", "label": AppLocalizations.sshKey, "kind": "secret" },
        { "key": "ssh_config_path", "label": AppLocalizations.sshConfigPath },
        { "key": "xray_bin_path", "label": AppLocalizations.xrayBinPath },
        { "key": "xray_stats_server", "label": AppLocalizations.xrayStatsServer },
        { "key": "ssh_timeout", "label": AppLocalizations.sshTimeout }
    ]

    title: server ? AppLocalizations.editServer : AppLocalizations.createServer
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 520)
    height: Math.min(parent.height - 32, 720)
    padding: 0
    topPadding: 0

    contentItem: ScrollView {
        id: scroller
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 4

            Repeater {
                model: dialog.fields

                Loader {
                    id: control
                    required property var modelData
                    readonly property string key: modelData.key
                    readonly property string label: modelData.label

                    objectName: "serverField_" + key
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    sourceComponent: {
                        switch (modelData.kind) {
                        case "switch":
                            return switchControl
                        case "payment":
                            return paymentControl
                        default:
                            return textControl
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "serverFormCancel"
            text: AppLocalizations.cancel
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "serverFormSave"
            text: AppLocalizations.save
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    Component {
        id: textControl

        ColumnLayout {
            id: textBox
            readonly property var field: parent.modelData
            readonly property bool secret: field.kind === "secret"

            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: textBox.field.label
                font.pixelSize: 12
                opacity: 0.7
                horizontalAlignment: Text.AlignLeft
            }
            TextField {
                objectName: "serverInput_" + textBox.field.key
                Layout.fillWidth: true
                topPadding: 4
                text: dialog.values[textBox.field.key]
                // A stored key is never sent back; typing replaces it, leaving it empty keeps it.
                placeholderText: textBox.secret && dialog.server && dialog.server.sshKeySet
                                 ? AppLocalizations.sshKeyUnchanged : ""
                echoMode: textBox.secret ? TextInput.Password : TextInput.Normal
                inputMethodHints: textBox.field.kind === "number" ? Qt.ImhFormattedNumbersOnly
                                                                  : Qt.ImhNone
                horizontalAlignment: TextInput.AlignLeft
                onTextEdited: dialog.values[textBox.field.key] = text
            }
        }
    }

    Component {
        id: switchControl

        Switch {
            readonly property var field: parent.modelData

            objectName: "serverInput_" + field.key
            text: field.label
            checked: dialog.values[field.key]
            onToggled: dialog.values[field.key] = checked
        }
    }

    Component {
        id: paymentControl

        RowLayout {
            id: paymentRow
            readonly property var field: parent.modelData

            Label {
                text: paymentRow.field.label
            }
            ComboBox {
                objectName: "serverInput_" + paymentRow.field.key
                Layout.fillWidth: true
                textRole: "text"
                valueRole: "value"
                model: [
                    { "text": AppLocalizations.free, "value": "free" },
                    { "text": AppLocalizations.paid, "value": "paid" }
                ]
                Component.onCompleted: {
                    currentIndex = Math.max(0, indexOfValue(dialog.values["server_Payment_type"]))
                }
                onActivated: dialog.values["server_Payment_type"] = currentValue
            }
        }
    }
}
