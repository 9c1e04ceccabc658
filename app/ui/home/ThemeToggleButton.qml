import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// A sun while the dark theme is chosen, a moon otherwise (light or the system's); each press
// toggles between dark and light.
ToolButton {
    id: button
    objectName: "themeToggleButton"

    readonly property bool darkChosen: ThemeController.themeMode === ThemeController.Dark

    contentItem: MaterialIcon {
        objectName: "themeIcon"
        codepoint: button.darkChosen ? 0xe518 /* light_mode */ : 0xe51c /* dark_mode */
        color: button.Material.foreground
    }

    onClicked: ThemeController.toggleTheme()
}
