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

        // Said on the page the user returns to, where it belongs.
        onSaved: {
            page.closeRequested()
            AppNavigation.showMessage(AppLocalizations.settingsSavedReconnectVpn)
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

    // Scrolls when the window is too small for the choices and a useful part of the list.
    ScrollView {
        id: scroller
        anchors.fill: parent
        visible: !controller.loading
        contentWidth: availableWidth
        contentHeight: content.height + 32

        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: scroller.availableWidth - 32
            height: Math.max(implicitHeight, scroller.availableHeight - 32)
            spacing: 12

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
                    // Shows the program last added; it is chosen with the buttons below, never
                    // typed, so it is drawn as text on a tint rather than as a field.
                    Label {
                        objectName: "executablePathField"
                        Layout.fillWidth: true
                        text: controller.executablePath
                        padding: 8
                        elide: Text.ElideMiddle
                        // Paths read left to right in every language.
                        horizontalAlignment: Text.AlignLeft
                        LayoutMirroring.enabled: false
                        background: Rectangle {
                            radius: 4
                            color: AppTheme.shown.panel
                        }

                        Label {
                            anchors.fill: parent
                            padding: 8
                            visible: parent.text === ""
                            // Sample paths, the same in every language.
                            text: controller.windowsRules ? "C:\\Program Files\\App\\App.exe"
                                                          : "/usr/bin/app"
                            color: AppTheme.shown.mutedText
                            horizontalAlignment: Text.AlignLeft
                            LayoutMirroring.enabled: false
                        }
                    }
                    // A launcher script is never what runs: offer the program it starts.
                    Label {
                        objectName: "launcherNotice"
                        Layout.fillWidth: true
                        visible: controller.launcherScript !== ""
                        text: controller.launcherTarget !== ""
                              ? AppLocalizations.launcherStartsProgram.arg(controller.launcherScript)
                                                                      .arg(controller.launcherTarget)
                              : AppLocalizations.launcherProgramUnknown.arg(controller.launcherScript)
                        color: AppTheme.shown.noticeText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Button {
                        objectName: "addLauncherTarget"
                        visible: controller.launcherTarget !== ""
                        flat: true
                        highlighted: true
                        text: AppLocalizations.addStartedProgram
                        onClicked: controller.addExecutable(controller.launcherTarget)
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8

                        ActionButton {
                            objectName: "browseButton"
                            text: AppLocalizations.browse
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
                // Room for about three programs, however small the window.
                Layout.minimumHeight: 168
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
    }

    footer: Pane {
        visible: !controller.loading
        padding: 16
        topPadding: 0
        contentHeight: 48

        ActionButton {
            objectName: "saveButton"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 48
            text: AppLocalizations.ok
            onClicked: controller.save()
        }
    }

    InstalledAppsDialog {
        id: installedAppsDialog
        controller: controller
    }
}
