import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// One plan on the subscription screen: name and price, what it gives, how long the account has
// it, and its button, as the screen's controller describes the card.
RaisedCard {
    id: plan

    property planOffer card

    signal upgradeClicked

    padding: 16
    Material.background: AppTheme.shown.surface

    contentItem: RowLayout {
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            RowLayout {
                Layout.fillWidth: true

                Label {
                    objectName: "planName"
                    Layout.fillWidth: true
                    text: plan.card.name
                    font.bold: true
                    font.pixelSize: 18
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "planPrice"
                    text: plan.card.free ? AppLocalizations.freeOfCharge : plan.card.priceText
                    font.pixelSize: 16
                    color: plan.Material.accentColor
                }
            }
            Label {
                Layout.fillWidth: true
                text: plan.card.free ? AppLocalizations.freeTierLimitedMonthlyUsage
                                     : AppLocalizations.premiumPlanUnlimitedUsage
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: plan.Material.hintTextColor
            }
            Label {
                objectName: "planActiveUntil"
                visible: plan.card.activeUntil !== ""
                text: AppLocalizations.activeUntil + ": " + plan.card.activeUntil
                color: MaterialColors.green
                font.bold: true
            }
        }

        Button {
            objectName: "planButton"
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: 112
            highlighted: plan.card.action === "upgrade"
            enabled: plan.card.action === "upgrade"
            text: {
                switch (plan.card.action) {
                case "currentPlan":
                    return AppLocalizations.currentPlan
                case "current":
                    return AppLocalizations.current
                case "upgrade":
                    return AppLocalizations.upgrade
                default:
                    return ""
                }
            }
            onClicked: plan.upgradeClicked()

            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: plan.card.action === "busy"
                running: visible
            }
        }
    }
}
