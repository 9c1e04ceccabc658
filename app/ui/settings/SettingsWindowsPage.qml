pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// Split tunnelling: whether only the listed programs use the tunnel or the listed programs
// bypass it, and the list itself. Nothing is stored before "OK"; the back control leaves the
// stored choice as it was. The choice takes effect at the next connect.
Page {
    id: page
    objectName: "settingsWindowsPage"

    // The page is done: saved, or left with the back control.
    signal closeRequested

    SettingsPageController {
        id: controller
        objectName: "settingsController"
        apiProvider: ApiProvider

        onSaved: {
            AppNavigation.showMessage(AppLocalizations.settingsSavedReconnectVpn)
            page.closeRequested()
        }
        onSaveFailed: failureText => AppNavigation.showMessage(AppLocalizations.saveFailed
                                                               + ": " + failureText)
        onBrowseFailed: failureText => AppNavigation.showMessage(AppLocalizations.browseFailed
                                                                 + failureText)
    }

    header: TitleBar {
        title: controller.windowsRules ? AppLocalizations.windowsSettings
                                       : AppLocalizations.splitTunneling
        onBackClicked: page.closeRequested()
    }

    BusyIndicator {
        objectName: "settingsLoading"
        anchors.centerIn: parent
        running: controller.loading
        visible: running
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        visible: !controller.loading

        RaisedCard {
            Material.background: AppTheme.shown.surface
            Layout.fillWidth: true
            padding: 8

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0

                FilterModeEntry {
                    objectName: "allowMode"
                    Layout.fillWidth: true
                    text: AppLocalizations.allowSelectedAppsOnly
                    note: controller.windowsRules ? AppLocalizations.onlySelectedExeFilesWillUseVpn
                                                  : AppLocalizations.onlySelectedAppsWillUseVpn
                    checked: controller.filterMode === "allow"
                    onClicked: controller.setFilterMode("allow")
                }
                FilterModeEntry {
                    objectName: "disallowMode"
                    Layout.fillWidth: true
                    text: AppLocalizations.disallowSelectedApps
                    note: controller.windowsRules ? AppLocalizations.selectedExeFilesWillBypassVpn
                                                  : AppLocalizations.selectedAppsWillBypassVpn
                    checked: controller.filterMode === "disallow"
                    onClicked: controller.setFilterMode("disallow")
                }
                // An empty allow-list is not "nothing uses the tunnel": the host sends everything
                // through it then.
                Label {
                    objectName: "everythingUsesTunnel"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.bottomMargin: 8
                    visible: controller.everythingUsesTunnel
                    text: AppLocalizations.noAppsSelectedEveryAppUsesVpn
                    color: page.Material.accent
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        RaisedCard {
            Material.background: AppTheme.shown.surface
            Layout.fillWidth: true

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 8

                Label {
                    text: AppLocalizations.executablePath
                    font.pixelSize: 12
                    color: page.Material.hintTextColor
                }
                TextField {
                    objectName: "executablePathField"
                    Layout.fillWidth: true
                    readOnly: true
                    text: controller.executablePath
                    // Sample paths, the same in every language.
                    placeholderText: controller.windowsRules ? "C:\\Program Files\\App\\App.exe"
                                                             : "/usr/bin/app"
                    // Paths read left to right in every language.
                    horizontalAlignment: TextInput.AlignLeft
                    LayoutMirroring.enabled: false
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    Button {
                        objectName: "browseButton"
                        text: AppLocalizations.browse
                        highlighted: true
                        onClicked: controller.browse(AppLocalizations.selectApplication)
                    }
                    Button {
                        objectName: "installedAppsButton"
                        text: AppLocalizations.installedApps
                        flat: true
                        onClicked: installedAppsDialog.open()
                    }
                }
            }
        }

        RaisedCard {
            Material.background: AppTheme.shown.surface
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 96
            padding: 0

            Label {
                objectName: "noAppsSelected"
                anchors.centerIn: parent
                visible: appList.count === 0
                text: AppLocalizations.noAppsSelected
                color: page.Material.hintTextColor
            }

            ListView {
                id: appList
                objectName: "selectedAppsList"
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                clip: true
                model: controller.selectedApps
                ScrollBar.vertical: ScrollBar {}

                delegate: AppEntry {
                    id: selectedApp
                    required property var modelData
                    width: ListView.view.width
                    name: modelData.name
                    path: modelData.path
                    iconCodepoint: 0xe5c3 // apps

                    ToolButton {
                        objectName: "removeApp"
                        onClicked: controller.removeExecutable(selectedApp.modelData.path)
                        contentItem: MaterialIcon {
                            codepoint: 0xe872 // delete
                            color: MaterialColors.red
                        }
                    }
                }
            }
        }
    }

    footer: Pane {
        visible: !controller.loading
        padding: 16
        topPadding: 0
        contentHeight: 48

        Button {
            objectName: "saveButton"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 48
            highlighted: true
            text: AppLocalizations.ok
            onClicked: controller.save()
        }
    }

    InstalledAppsDialog {
        id: installedAppsDialog
        controller: controller
    }
}
