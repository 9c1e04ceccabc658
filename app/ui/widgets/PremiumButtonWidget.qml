import QtQuick
import QtQuick.Controls.Material
import Vesk

// "Get Premium": leads to the subscription screen, through the sign-in page for a guest.
Button {
    objectName: "premiumButton"

    text: AppLocalizations.getPremium
    font.bold: true
    font.capitalization: Font.MixedCase
    Material.background: MaterialColors.pinkAccent
    Material.foreground: "white"
    // A plain fill: the style's raised shadow is a shader effect drawn again with every frame,
    // once a second while the connection time ticks.
    background: Rectangle {
        implicitHeight: 36
        radius: 2
        color: parent.down ? Qt.darker(MaterialColors.pinkAccent, 1.15) : MaterialColors.pinkAccent
    }

    onClicked: {
        if (AuthProvider.isAuthenticated) {
            AppNavigation.open(AppNavigation.subscriptionScreen)
            return
        }
        // Once signed in, the fresh home page opens the plans over itself.
        AppNavigation.open(AppNavigation.signInPage, {
                               "continueTo": AppNavigation.subscriptionScreen
                           })
    }
}
