pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The servers of the backend with create, edit and delete. The list loads when the page starts
// and again after every change; failures show in a snack bar, or in the form while it is open.
Item {
    id: page
    objectName: "adminServersPage"

    readonly property alias controller: controller
    // The server form while it is open.
    property ServerFormDialog form: null

    AdminServersController {
        id: controller
        objectName: "adminServersController"
        apiProvider: ApiProvider
        onFailed: failureText => AppNavigation.showMessage(failureText)
    }

    // Opens the server form for `server` (an adminVpnServer value), or for a new one when null.
    function openForm(server) {
        form = formComponent.createObject(page, {
            "server": server,
            // A script object of its own, which the form's controls change in place.
            "values": Object.assign({}, controller.formValues(server))
        })
        form.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Button {
            objectName: "newServerButton"
            Layout.alignment: Qt.AlignRight
            Layout.margins: 8
            // English in every language.
            text: "New Server"
            onClicked: page.openForm(null)
        }

        ProgressBar {
            objectName: "adminServersProgress"
            Layout.fillWidth: true
            indeterminate: true
            visible: controller.loading
        }

        ListView {
            id: list
            objectName: "adminServerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: controller.records
            ScrollBar.vertical: ScrollBar {}

            // Only its two controls act, so the entry itself shows no hover or press.
            delegate: Control {
                id: entry
                required property var modelData

                objectName: "adminServer_" + modelData.id
                width: ListView.view.width
                padding: 8
                leftPadding: 16

                contentItem: RowLayout {
                    spacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Label {
                                Layout.fillWidth: true
                                text: entry.modelData.name
                                font.pixelSize: 16
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            // A server switched off for maintenance is not offered to users.
                            Label {
                                objectName: "adminServerMaintenance"
                                visible: !entry.modelData.available
                                text: AppLocalizations.underMaintenance
                                color: AppTheme.shown.negativeText
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                leftPadding: 6
                                rightPadding: 6
                                topPadding: 2
                                bottomPadding: 2
                                background: Rectangle {
                                    radius: 4
                                    color: "transparent"
                                    border.color: AppTheme.shown.negativeText
                                }
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.modelData.host + ":" + entry.modelData.port + " • "
                                  + entry.modelData.country + " • "
                                  + (entry.modelData.serverPaymentType === "paid"
                                     ? AppLocalizations.paid : AppLocalizations.free)
                            opacity: 0.7
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }

                    ToolButton {
                        objectName: "editServerButton"
                        onClicked: page.openForm(entry.modelData)
                        contentItem: MaterialIcon {
                            codepoint: 0xe3c9 // edit
                            color: entry.Material.foreground
                        }
                    }
                    ToolButton {
                        objectName: "deleteServerButton"
                        onClicked: controller.deleteServer(entry.modelData.id)
                        contentItem: MaterialIcon {
                            codepoint: 0xe872 // delete
                            color: MaterialColors.red
                        }
                    }
                }
            }

            Label {
                objectName: "noServers"
                anchors.centerIn: parent
                visible: list.count === 0 && !controller.loading
                text: AppLocalizations.noServers
                opacity: 0.7
            }
        }
    }

    Component {
        id: formComponent
        ServerFormDialog {
            id: form
            controller: controller
            onSubmitted: controller.save(form.server, form.values)
            onClosed: {
                page.form = null
                form.destroy()
            }
        }
    }
}
