import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// The application window: the look and the language the ThemeController holds, and the page
// stack that starts with the root view. Built hidden; start-up shows it once it is complete.
ApplicationWindow {
    id: window
    objectName: "applicationWindow"

    // The product's name, the same in every language.
    title: "Vesk VPN"
    x: 10
    y: 10
    width: 1280
    height: 720
    // Below this the title bar's title meets its controls in some languages.
    minimumWidth: 480
    minimumHeight: 640
    visible: false

    Material.theme: AppTheme.shown.materialTheme
    Material.accent: AppTheme.shown.accent
    Material.primary: AppTheme.shown.primary
    Material.background: AppTheme.shown.background

    // Mirrored from the root item, so that popups and dialogs in the overlay mirror too.
    contentItem.parent.LayoutMirroring.enabled: Application.layoutDirection === Qt.RightToLeft
    contentItem.parent.LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        // The start route: the home page's sign-out replaces everything by a fresh one.
        initialItem: Component {
            RootDecider {}
        }
    }

    // Over the pages, under the popups.
    ThemeCrossFade {
        objectName: "themeCrossFade"
        parent: Overlay.overlay
        anchors.fill: parent
        z: -1
        hostWindow: window
        content: window.contentItem
    }

    // Esc leaves the page on top, the way its back control does.
    Shortcut {
        sequence: "Esc"
        enabled: stack.depth > 1
        onActivated: {
            const page = stack.currentItem
            if (typeof page.back === "function")
                page.back()
            else
                AppNavigation.close(page)
        }
    }

    // Ctrl+Q ends the program and Ctrl+W closes the window as its close button does, wherever
    // the focus is, a dialog's field included.
    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }
    Shortcut {
        objectName: "closeWindowShortcut"
        sequence: "Ctrl+W"
        context: Qt.ApplicationShortcut
        onActivated: window.close()
    }

    Component.onCompleted: AppNavigation.stack = stack
}
