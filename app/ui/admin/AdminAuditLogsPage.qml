pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The backend's audit log, newest first, twenty entries a page. An entry opens on a click to
// show who did it, to what, from where, and what changed, in local dates and plain values.
Item {
    id: page
    objectName: "adminAuditLogsPage"

    readonly property alias controller: controller
    // The ids of the entries open, kept while the list is made anew (a reload, a change of
    // language).
    property var openIds: []

    // A value of an entry's change in words.
    function valueWords(value) {
        if (value === null || value === undefined || value === "")
            return "—"
        if (value === true)
            return AppLocalizations.yes
        if (value === false)
            return AppLocalizations.no
        return String(value)
    }

    function toggle(id) {
        openIds = openIds.includes(id) ? openIds.filter(open => open !== id) : openIds.concat([id])
    }

    AdminAuditLogsController {
        id: controller
        objectName: "adminAuditLogsController"
        apiProvider: ApiProvider
        onFailed: failureText => AppNavigation.showMessage(failureText)
    }

    AdminPagedList {
        anchors.fill: parent
        controller: controller
        namePrefix: "adminAuditLogs"
        emptyText: AppLocalizations.auditLogEmpty

        delegate: ItemDelegate {
            id: entry
            required property var modelData
            required property int index
            readonly property bool expanded: page.openIds.includes(modelData.id)
            readonly property var details: controller.detailTexts(modelData)

            objectName: "adminAuditLog_" + index
            width: ListView.view.width
            onClicked: page.toggle(entry.modelData.id)

            contentItem: ColumnLayout {
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "auditTitle"
                            Layout.fillWidth: true
                            text: entry.modelData.action === null ? AppLocalizations.unknownAction
                                                                  : entry.modelData.action
                            font.pixelSize: 16
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            objectName: "auditSubtitle"
                            Layout.fillWidth: true
                            text: (entry.modelData.auditableType === null
                                   ? "-" : entry.modelData.auditableType) + " • "
                                  + entry.details.when
                            opacity: 0.7
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    MaterialIcon {
                        codepoint: entry.expanded ? 0xe5ce : 0xe5cf // expand_less / expand_more
                        color: entry.Material.foreground
                    }
                }
                Label {
                    objectName: "auditDetails"
                    visible: entry.expanded
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: {
                        const lines = [
                            AppLocalizations.user + ": " + entry.details.user,
                            AppLocalizations.entity + ": "
                                + (entry.modelData.auditableType === null
                                   ? "-" : entry.modelData.auditableType)
                                + " #" + entry.details.entityId,
                            AppLocalizations.ip + ": "
                                + (entry.modelData.ipAddress === null
                                   ? "-" : entry.modelData.ipAddress)
                        ]
                        for (const change of entry.details.changes) {
                            const before = change.before === undefined
                                    ? "" : page.valueWords(change.before)
                            const after = change.after === undefined
                                    ? "" : page.valueWords(change.after)
                            lines.push(change.label + ": "
                                       + (before === "" ? after
                                          : after === "" ? before : before + " → " + after))
                        }
                        return lines.join("\n")
                    }
                }
            }
        }
    }
}
