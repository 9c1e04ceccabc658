pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The file chooser for programs: folders to walk through and the files the user may execute,
// whatever their names. Hands the chosen file's path, or "" when cancelled, to `reply`.
Dialog {
    id: dialog
    objectName: "executableFileDialog"

    required property PickerReply reply
    property bool answered: false

    function answer(path) {
        if (answered)
            return
        answered = true
        reply.finish(path)
        close()
    }

    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 560, 560)
    height: parent ? parent.height - 64 : 480
    modal: true
    Overlay.modal: Scrim {}
    Material.background: AppTheme.shown.surface
    standardButtons: Dialog.Cancel
    onRejected: answer("")
    onClosed: answer("")

    readonly property ExecutableFolder folder: ExecutableFolder {
        objectName: "executableFolder"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            ToolButton {
                objectName: "folderUp"
                enabled: dialog.folder.parentPath !== ""
                onClicked: dialog.folder.path = dialog.folder.parentPath
                contentItem: MaterialIcon {
                    codepoint: 0xe5d8 // arrow_upward
                    color: dialog.Material.foreground
                    opacity: parent.enabled ? 1 : 0.4
                }
            }
            Label {
                objectName: "folderPath"
                Layout.fillWidth: true
                text: dialog.folder.path
                elide: Text.ElideMiddle
                // Paths read left to right in every language.
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
            }
        }

        ListView {
            id: list
            objectName: "folderEntries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.folder.entries
            ScrollBar.vertical: ScrollBar {}

            delegate: AppEntry {
                required property var modelData
                width: ListView.view.width
                implicitHeight: 48
                name: modelData.name
                iconCodepoint: modelData.isFolder ? 0xe2c7 /* folder */ : 0xe5c3 /* apps */
                onClicked: {
                    if (modelData.isFolder)
                        dialog.folder.path = modelData.path
                    else
                        dialog.answer(modelData.path)
                }
            }

            Label {
                anchors.centerIn: parent
                visible: list.count === 0
                text: AppLocalizations.noProgramsInThisFolder
                color: dialog.Material.hintTextColor
            }
        }
    }
}
