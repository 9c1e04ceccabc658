pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The applications installed on this computer, searchable by name or path; choosing one adds
// its program to the list as "Browse" would.
Dialog {
    id: dialog
    objectName: "installedAppsDialog"

    required property SettingsPageController controller

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 520)
    height: parent.height - 64
    modal: true
    Overlay.modal: Scrim {}
    Material.background: AppTheme.shown.surface
    title: AppLocalizations.installedApps
    standardButtons: Dialog.Cancel

    onAboutToShow: {
        controller.appSearch = ""
        search.clear()
        controller.loadInstalledApps()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        TextField {
            id: search
            objectName: "appSearchField"
            Layout.fillWidth: true
            placeholderText: AppLocalizations.searchApps
            onTextEdited: dialog.controller.appSearch = text
        }

        ListView {
            id: list
            objectName: "installedAppsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.controller.installedApps
            ScrollBar.vertical: ScrollBar {}

            delegate: AppEntry {
                required property var modelData
                width: ListView.view.width
                name: modelData.name
                path: modelData.path
                iconSource: modelData.icon
                iconCodepoint: 0xe5c3 // apps
                onClicked: {
                    dialog.controller.addExecutable(modelData.path)
                    dialog.close()
                }
            }

            Label {
                anchors.centerIn: parent
                visible: list.count === 0
                text: AppLocalizations.noAppsFound
                color: dialog.Material.hintTextColor
            }
        }
    }
}
