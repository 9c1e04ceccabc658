import QtQuick
import Vesk

// What covers the window behind a modal dialog: dark in both looks (the style's own dark-theme
// dimming is a light grey).
Rectangle {
    color: AppTheme.shown.scrim

    Behavior on opacity {
        NumberAnimation {
            duration: 150
        }
    }
}
