pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The registered client devices, ten a page with search: create, edit and delete a device,
// reset its traffic, attach a user to it or detach the user. The texts on the cards are
// English in every language. Failures show in a snack bar, or in the dialog while one is open.
Item {
    id: page
    objectName: "adminDevicesPage"

    readonly property alias controller: controller
    readonly property alias userChoices: userChoices
    // The dialog while one is open.
    property var dialog: null

    AdminDevicesController {
        id: controller
        objectName: "adminDevicesController"
        apiProvider: ApiProvider
        onFailed: failureText => AppNavigation.showMessage(failureText)
    }
    AdminUserChoices {
        id: userChoices
        apiProvider: ApiProvider
        onFailed: failureText => AppNavigation.showMessage(failureText)
    }

    // Opens the device form for `device` (an adminDevice value), or for a new one when null.
    function openForm(device) {
        dialog = formComponent.createObject(page, {
            "device": device,
            "userChoices": userChoices,
            // A script object of its own, which the form's fields change in place.
            "values": Object.assign({}, controller.formValues(device))
        })
        dialog.open()
    }

    // A device with a user loses it at once; one without asks which user to attach.
    function attachOrDetach(device) {
        if (device.userId !== null) {
            controller.detachUser(device.id)
            return
        }
        dialog = attachComponent.createObject(page, { "device": device, "userChoices": userChoices })
        dialog.open()
    }

    AdminPagedList {
        anchors.fill: parent
        controller: controller
        namePrefix: "adminDevices"
        searchHint: "Search devices"
        emptyText: AppLocalizations.noDevicesYet
        createText: "New"
        onCreateClicked: page.openForm(null)

        delegate: RaisedCard {
            id: card
            required property var modelData
            readonly property bool attached: modelData.userId !== null

            objectName: "adminDevice_" + modelData.id
            width: ListView.view.width - 16
            x: 8
            Material.elevation: 1

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: card.modelData.deviceUid
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "adminDeviceDetails"
                    Layout.fillWidth: true
                    text: (card.modelData.platform === null ? "-" : card.modelData.platform) + "\n"
                          + "User: " + (card.modelData.userName === null
                                        ? "No User" : card.modelData.userName) + "\n"
                          + "Xray: " + (card.modelData.xrayEmail === null
                                        ? "-" : card.modelData.xrayEmail)
                    opacity: 0.7
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "adminDeviceTraffic"
                    Layout.fillWidth: true
                    text: "Down: " + AppLocalizations.fmtBytes(card.modelData.downloadBytes)
                          + "    Up: " + AppLocalizations.fmtBytes(card.modelData.uploadBytes)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "adminDeviceLastSeen"
                    visible: card.modelData.lastSeenAt !== null
                    Layout.fillWidth: true
                    text: "Last seen: " + card.modelData.lastSeenAt
                    opacity: 0.7
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 4

                    AdminCardButton {
                        objectName: "adminDeviceEdit"
                        text: "Edit"
                        codepoint: 0xe3c9 // edit
                        color: card.Material.accentColor
                        onClicked: page.openForm(card.modelData)
                    }
                    AdminCardButton {
                        objectName: "adminDeviceAttachOrDetach"
                        text: card.attached ? "Detach User" : "Attach User"
                        codepoint: card.attached ? 0xe16f : 0xe157 // link_off / link
                        color: card.Material.accentColor
                        onClicked: page.attachOrDetach(card.modelData)
                    }
                    AdminCardButton {
                        objectName: "adminDeviceResetTraffic"
                        text: "Reset Traffic"
                        codepoint: 0xe5d5 // refresh
                        color: card.Material.accentColor
                        onClicked: controller.resetTraffic(card.modelData.id)
                    }
                    AdminCardButton {
                        objectName: "adminDeviceDelete"
                        text: "Delete"
                        codepoint: 0xe872 // delete
                        color: MaterialColors.red
                        onClicked: controller.deleteDevice(card.modelData.id)
                    }
                }
            }
        }
    }

    Component {
        id: formComponent
        DeviceFormDialog {
            id: form
            controller: controller
            onSubmitted: controller.save(form.device, form.values)
            onClosed: {
                page.dialog = null
                form.destroy()
            }
        }
    }
    Component {
        id: attachComponent
        AttachUserDialog {
            id: attachDialog
            controller: controller
            // Without a user chosen there is nothing to send.
            onSubmitted: {
                if (!controller.attachUser(attachDialog.device.id, attachDialog.userId))
                    attachDialog.close()
            }
            onClosed: {
                page.dialog = null
                attachDialog.destroy()
            }
        }
    }
}
