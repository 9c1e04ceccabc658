import QtQuick
import QtQuick.Controls.Material
import Vesk

// "Get Premium": leads to the subscription screen, through the sign-in page for a guest. A
// paying user is not sold to: the button names the active plan and leads to the plans.
Button {
    id: button
    objectName: "premiumButton"

    ActivePlanController {
        id: activePlan
        authProvider: AuthProvider
        apiProvider: ApiProvider
    }

    text: !activePlan.active ? AppLocalizations.getPremium
                             : activePlan.planName !== "" ? activePlan.planName
                                                          : AppLocalizations.currentPlan
    font.bold: true
    // White on the pink accent reads only as large text (3:1): bold at 19 px is that.
    font.pixelSize: 19
    font.capitalization: Font.MixedCase
    Material.background: MaterialColors.pinkAccent
    Material.foreground: "white"
    // A plain fill: the style's raised shadow is a shader effect drawn again with every frame,
    // once a second while the connection time ticks.
    background: Rectangle {
        implicitHeight: 44
        radius: 2
        color: button.down ? Qt.darker(MaterialColors.pinkAccent, 1.15) : MaterialColors.pinkAccent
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
