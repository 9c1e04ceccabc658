pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// A modal dialog of the administration console, centred over the window, with "Cancel" and one
// accepting button. Whoever opened it acts on `accepted`.
Dialog {
    id: dialog

    property string acceptText: AppLocalizations.save
    // The object names of the two buttons: namePrefix + "Cancel" and namePrefix + acceptName.
    property string namePrefix: "dialog"
    property string acceptName: "Save"

    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 460)

    footer: DialogButtonBox {
        Button {
            objectName: dialog.namePrefix + "Cancel"
            text: AppLocalizations.cancel
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: dialog.namePrefix + dialog.acceptName
            text: dialog.acceptText
            flat: true
            onClicked: dialog.accept()
        }
    }
}
