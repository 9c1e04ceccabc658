pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// A modal dialog of the administration console, centred over the window, with "Cancel" and one
// accepting button. The accepting button sends `submitted`; whoever opened the dialog hands the
// values to the page's controller. The dialog stays open while that runs and after a failure
// (the values kept, the reason shown above the buttons), and closes once it succeeds.
Dialog {
    id: dialog

    property string acceptText: AppLocalizations.save
    // The object names of the two buttons: namePrefix + "Cancel" and namePrefix + acceptName;
    // the failure's text is namePrefix + "Failure".
    property string namePrefix: "dialog"
    property string acceptName: "Save"
    // The page's AdminListController, which runs what the dialog submits.
    property var controller: null
    readonly property bool busy: controller !== null && controller.submitting

    signal submitted

    modal: true
    Overlay.modal: Scrim {}
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 460)
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Component.onCompleted: {
        if (controller)
            controller.clearSubmitFailure()
    }

    Connections {
        target: dialog.controller
        function onSubmitSucceeded() {
            dialog.close()
        }
    }

    footer: ColumnLayout {
        spacing: 0

        FormError {
            objectName: dialog.namePrefix + "Failure"
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 8
            text: dialog.controller ? dialog.controller.submitFailure : ""
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            BusyIndicator {
                objectName: dialog.namePrefix + "Busy"
                Layout.leftMargin: 16
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                running: dialog.busy
                visible: running
            }
            DialogButtonBox {
                Layout.fillWidth: true

                Button {
                    objectName: dialog.namePrefix + "Cancel"
                    text: AppLocalizations.cancel
                    flat: true
                    enabled: !dialog.busy
                    onClicked: dialog.reject()
                }
                Button {
                    objectName: dialog.namePrefix + dialog.acceptName
                    text: dialog.acceptText
                    flat: true
                    enabled: !dialog.busy
                    onClicked: dialog.submitted()
                }
            }
        }
    }
}
