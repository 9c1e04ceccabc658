pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The servers of the backend with create, edit and delete. The list loads when the page starts
// and again after every change; failures show in a snack bar.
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
                        Label {
                            Layout.fillWidth: true
                            text: entry.modelData.name
                            font.pixelSize: 16
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.modelData.host + ":" + entry.modelData.port + " • "
                                  + entry.modelData.country + " • " + entry.modelData.serverPaymentType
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
            onAccepted: controller.save(form.server, form.values)
            onClosed: form.destroy()
        }
    }
}
