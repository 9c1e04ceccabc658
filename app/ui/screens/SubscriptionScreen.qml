pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The plans on offer and their purchase. A guest is asked to sign in first. "Upgrade" opens
// the plan's checkout page in the browser; the screen closes once the purchase shows on the
// account.
Page {
    id: screen
    objectName: "subscriptionScreen"

    readonly property alias controller: controller

    title: AppLocalizations.upgradeSubscribe

    SubscriptionScreenController {
        id: controller
        apiProvider: ApiProvider
        authProvider: AuthProvider
        urlOpener: UrlOpener

        onCheckoutFailed: words => AppNavigation.showMessage(words)
        // Said on the page the user returns to, where it belongs.
        onActivated: {
            AppNavigation.close(screen)
            AppNavigation.showMessage(AppLocalizations.subscriptionActivated)
        }
    }

    header: TitleBar {
        title: screen.title
        onBackClicked: AppNavigation.close(screen)
    }

    ColumnLayout {
        objectName: "signedOutView"
        visible: !AuthProvider.isAuthenticated
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            codepoint: 0xe897 // lock
            size: 64
            color: AppTheme.shown.mutedText
        }
        Label {
            Layout.fillWidth: true
            text: AppLocalizations.youNeedToLogInFirst
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16
        }
        BusyButton {
            objectName: "goToSignInButton"
            Layout.alignment: Qt.AlignHCenter
            text: AppLocalizations.goToSignIn
            // Once signed in, the user comes back to the plans.
            onClicked: AppNavigation.open(AppNavigation.signInPage, {
                                              "continueTo": AppNavigation.subscriptionScreen
                                          })
        }
    }

    BusyIndicator {
        objectName: "plansLoading"
        anchors.centerIn: parent
        visible: AuthProvider.isAuthenticated && controller.plansLoading
                 && controller.cards.length === 0
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        visible: AuthProvider.isAuthenticated
        spacing: 0

        // A failed load says why and offers another try; the plans loaded before stay.
        NoticeCard {
            objectName: "planFailure"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0
            visible: controller.planFailure !== ""
            text: controller.planFailure
            actionText: AppLocalizations.retry
            busy: controller.plansLoading
            onActionTriggered: controller.loadPlans()
        }

        CheckoutLinkCard {
            objectName: "checkoutLink"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0
            visible: controller.checkoutLink !== ""
            link: controller.checkoutLink
        }

        PlanList {
            id: list
            objectName: "planList"
            controller: screen.controller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            topMargin: 16
            bottomMargin: 16
            spacing: 12
            model: controller.cards
            ScrollBar.vertical: ScrollBar {}

            delegate: PlanCard {
                id: planCard
                required property var modelData
                required property int index

                objectName: "planCard" + index
                x: (ListView.view.width - width) / 2
                width: Math.min(ListView.view.width - 32, 640)
                card: modelData
                onUpgradeClicked: (planCard.ListView.view as PlanList).controller.upgrade(
                                      planCard.modelData.priceId)
            }
        }
    }
}
