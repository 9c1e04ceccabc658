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
                color: AppTheme.shown.mutedText
            }
            Label {
                objectName: "planActiveUntil"
                visible: plan.card.activeUntil !== ""
                // A left-to-right mark, so that the date keeps its order in a right-to-left line.
                text: AppLocalizations.activeUntil + ": \u200E" + plan.card.activeUntil
                color: AppTheme.shown.positiveText
                font.bold: true
            }
        }

        BusyButton {
            objectName: "planButton"
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: 112
            busy: plan.card.action === "busy"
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
        }
    }
}
