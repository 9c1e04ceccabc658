import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vesk

// A raised button in the window's action colours, whose label reads on its fill in both looks
// (the style's own highlighted button keeps a white label on the light dark-look accent).
Button {
    highlighted: true
    Material.accent: AppTheme.shown.actionFill
    // The style's white label reads on the light look's fill; only the dark look needs its own.
    Material.foreground: AppTheme.shown.dark ? AppTheme.shown.onActionFill : undefined
}
