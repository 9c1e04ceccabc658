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

    onClicked: {
        if (AuthProvider.isAuthenticated) {
            AppNavigation.open(AppNavigation.subscriptionScreen)
            return
        }
        AppNavigation.open(AppNavigation.signInPage, {}, () => {
            if (AuthProvider.isAuthenticated)
                AppNavigation.open(AppNavigation.subscriptionScreen)
        })
    }
}
