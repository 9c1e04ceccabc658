pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The server form: 29 controls in one scrolling column, "Cancel" and "Save". It edits
// `values` (keyed by the server body's JSON keys, as the page's controller gives them) in
// place; whoever opened it sends them on `submitted`. There is no validation.
AdminFormDialog {
    id: dialog
    objectName: "serverFormDialog"
    namePrefix: "serverForm"

    // The server edited (an adminVpnServer value), or null for a new one.
    property var server: null

    function setValue(key, value) {
        values[key] = value
    }

    // The controls in order: kind "text" (the default), "number", "secret", "payment" or
    // "switch". Labels marked English stay English in every language.
    readonly property var controls: [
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
    width: Math.min(parent.width - 32, 520)
    height: Math.min(parent.height - 32, 720)

    Repeater {
        model: dialog.controls

        // One control of the kind the field asks for; the other two stay hidden.
        ColumnLayout {
            id: control
            required property var modelData
            readonly property string key: modelData.key
            readonly property string kind: modelData.kind || "text"
            readonly property bool textual: kind === "text" || kind === "number"
                                            || kind === "secret"

            Layout.fillWidth: true
            spacing: 0

            Label {
                visible: control.textual
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: control.modelData.label
                font.pixelSize: 12
                opacity: 0.7
                horizontalAlignment: Text.AlignLeft
            }
            TextField {
                objectName: control.textual ? "serverInput_" + control.key : ""
                visible: control.textual
                Layout.fillWidth: true
                topPadding: 4
                text: control.textual ? dialog.values[control.key] : ""
                // A stored key is never sent back: typing replaces it, an empty field
                // keeps it.
                placeholderText: control.kind === "secret" && dialog.server
                                 && dialog.server.sshKeySet
                                 ? AppLocalizations.sshKeyUnchanged : ""
                echoMode: control.kind === "secret" ? TextInput.Password : TextInput.Normal
                inputMethodHints: control.kind === "number" ? Qt.ImhFormattedNumbersOnly
                                                            : Qt.ImhNone
                horizontalAlignment: TextInput.AlignLeft
                onTextEdited: dialog.setValue(control.key, text)
            }

            Switch {
                objectName: control.kind === "switch" ? "serverInput_" + control.key : ""
                visible: control.kind === "switch"
                text: control.modelData.label
                checked: control.kind === "switch" && dialog.values[control.key]
                onToggled: dialog.setValue(control.key, checked)
            }

            RowLayout {
                visible: control.kind === "payment"
                Layout.topMargin: 8

                Label {
                    text: control.modelData.label
                }
                ComboBox {
                    objectName: control.kind === "payment" ? "serverInput_" + control.key
                                                           : ""
                    Layout.fillWidth: true
                    textRole: "text"
                    valueRole: "value"
                    model: [
                        { "text": AppLocalizations.free, "value": "free" },
                        { "text": AppLocalizations.paid, "value": "paid" }
                    ]
                    Component.onCompleted: {
                        currentIndex = Math.max(0, indexOfValue(dialog.values[control.key]))
                    }
                    onActivated: dialog.setValue(control.key, currentValue)
                }
            }
        }
    }
}
