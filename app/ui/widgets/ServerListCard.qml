import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// One server on the server screen: its initial, name, traffic and access badge, and a
// "Connect"/"Stop" button on every card of a server this account may use: "Stop" on the
// selected card while connected; "Connect" elsewhere selects the card and connects to it. A
// locked server says why and what to do. A tap anywhere on the card selects it.
RaisedCard {
    id: card

    // A VpnServer value.
    property var server
    property bool selected: false
    property bool running: false
    // Whether an account is signed in, for what a locked server asks of the user.
    property bool signedIn: false

    signal selectRequested
    signal toggleRequested
    // "Connect" on a card that is not the selected one: select it and connect to it.
    signal connectRequested

    readonly property bool paid: server.serverPaymentType === "paid"
    // A server that is not paid but not available either is under maintenance: marked, and
    // not offered for a connect.
    readonly property bool outOfService: !paid && !server.available
    readonly property bool selectable: server.available
    readonly property bool locked: paid && !server.available
    readonly property string badgeText: outOfService ? AppLocalizations.unavailable
                                                     : !paid ? AppLocalizations.free
                                                             : server.available ? AppLocalizations.open
                                                                                : AppLocalizations.locked
    // The named colours in the shades that read on the card, in either look.
    readonly property color badgeColor: outOfService ? AppTheme.shown.mutedText
                                                     : !paid ? AppTheme.shown.positiveText
                                                             : server.available ? AppTheme.shown.strongText
                                                                                : AppTheme.shown.negativeText
    readonly property color avatarColor: outOfService ? MaterialColors.grey
                                                      : !paid ? MaterialColors.green
                                                              : server.available ? MaterialColors.blue
                                                                                 : MaterialColors.grey
    readonly property color barColor: server.serverPaymentType === "free" ? MaterialColors.green
                                                                          : server.available
                                                                            ? MaterialColors.blue
                                                                            : MaterialColors.orange
    readonly property real barValue: server.trafficLimit > 0
                                     ? Math.min(Math.max(server.trafficUsed / server.trafficLimit,
                                                         0), 1) : 0

    padding: 12
    property real raise: selected ? 8 : 2
    Behavior on raise {
        NumberAnimation {
            duration: 180
        }
    }
    Material.elevation: Math.round(raise)
    borderColor: MaterialColors.blue
    borderWidth: selected ? 2 : 0
    Behavior on borderWidth {
        NumberAnimation {
            duration: 180
        }
    }

    TapHandler {
        onTapped: card.selectRequested()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12

        Rectangle {
            objectName: "serverAvatar"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: card.avatarColor

            Label {
                anchors.centerIn: parent
                text: card.server.name ? card.server.name.charAt(0).toUpperCase() : "?"
                color: "white"
                font.bold: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                objectName: "serverName"
                Layout.fillWidth: true
                text: card.server.name
                // Leading edge for Latin names too; mirrored in right-to-left.
                horizontalAlignment: Text.AlignLeft
                font.family: "Open Sans"
                font.weight: Font.DemiBold
                font.pixelSize: 16
                elide: Text.ElideRight
            }

            UsageBar {
                objectName: "serverUsageBar"
                Layout.fillWidth: true
                implicitHeight: 6
                value: card.barValue
                fillColor: card.barColor
                Accessible.role: Accessible.ProgressBar
                Accessible.name: AppLocalizations.trafficUsedPercent.arg(Math.round(card.barValue
                                                                                   * 100))
            }

            Label {
                objectName: "lockedHint"
                Layout.fillWidth: true
                visible: card.locked
                text: card.signedIn ? AppLocalizations.lockedServerHint
                                                   : AppLocalizations.lockedServerHintGuest
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: AppTheme.shown.mutedText
                font.pixelSize: 12
            }
        }

        ColumnLayout {
            spacing: 4

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: badge.implicitWidth + 20
                implicitHeight: badge.implicitHeight + 8
                radius: height / 2
                objectName: "serverBadgeChip"
                color: AppTheme.shown.card
                border.color: card.badgeColor
                border.width: 1

                Label {
                    id: badge
                    objectName: "serverBadge"
                    anchors.centerIn: parent
                    text: card.badgeText
                    color: card.badgeColor
                    font.bold: true
                    font.pixelSize: 12
                    // One casing for every badge, whatever the catalogue's.
                    font.capitalization: Font.AllUppercase
                }
            }

            Button {
                objectName: "serverToggle"
                text: card.selected && card.running ? AppLocalizations.stop
                                                    : AppLocalizations.connect
                enabled: card.selectable
                font.capitalization: Font.MixedCase
                onClicked: card.selected ? card.toggleRequested() : card.connectRequested()
            }
        }
    }
}
