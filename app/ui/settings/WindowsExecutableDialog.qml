import QtQuick
import QtQuick.Dialogs
import Vesk

// The system's open-file dialog, one ".exe" file at a time. Hands the chosen file's path, or
// "" when cancelled, to `reply`.
FileDialog {
    id: dialog
    objectName: "windowsExecutableDialog"

    required property PickerReply reply

    fileMode: FileDialog.OpenFile
    nameFilters: ["*.exe"]
    onAccepted: reply.finishWithUrl(selectedFile)
    onRejected: reply.finish("")
}
