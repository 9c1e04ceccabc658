pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The backend's audit log, newest first, twenty entries a page. An entry opens on a click to
// show who did it, to what, from where, and the values before and after.
Item {
    id: page
    objectName: "adminAuditLogsPage"

    readonly property alias controller: controller
    // The ids of the entries open, kept while the list is made anew (a reload, a change of
    // language).
    property var openIds: []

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
                            Layout.fillWidth: true
                            text: (entry.modelData.auditableType === null
                                   ? "-" : entry.modelData.auditableType) + " • "
                                  + (entry.modelData.createdAt === null
                                     ? "" : entry.modelData.createdAt)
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
                        if (entry.details.old !== undefined && entry.details.old !== null)
                            lines.push(AppLocalizations.old + ": " + entry.details.old)
                        if (entry.details.new !== undefined && entry.details.new !== null)
                            lines.push(AppLocalizations.newValue + ": " + entry.details.new)
                        return lines.join("\n")
                    }
                }
            }
        }
    }
}
