import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// Shown while the kill switch holds with no tunnel: that nothing reaches the network until the
// VPN is back, why the last attempt to bring it back failed, and the two ways out: Reconnect
// now, or Disconnect, which lets go of the block.
Rectangle {
    id: notice
    objectName: "blockedNotice"

    // Why the last attempt failed, in words; empty while there was none.
    property string reason

    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 16
    radius: 12
    color: AppTheme.shown.noticeBackground
    border.color: AppTheme.shown.noticeText
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 2

        Label {
            objectName: "blockedText"
            Layout.fillWidth: true
            text: VpnProvider.reconnecting ? AppLocalizations.blockedWhileReconnecting
                                           : AppLocalizations.blockedUntilReconnect
            color: AppTheme.shown.noticeText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        Label {
            objectName: "blockedReason"
            Layout.fillWidth: true
            visible: notice.reason !== ""
            text: notice.reason
            color: AppTheme.shown.noticeText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 4

            Button {
                objectName: "reconnectButton"
                flat: true
                text: AppLocalizations.reconnect
                font.capitalization: Font.MixedCase
                Material.foreground: AppTheme.shown.noticeText
                onClicked: VpnProvider.reconnectNow()
            }

            Button {
                objectName: "disconnectButton"
                flat: true
                text: AppLocalizations.disconnect
                font.capitalization: Font.MixedCase
                Material.foreground: AppTheme.shown.noticeText
                onClicked: VpnProvider.disconnectNow()
            }
        }
    }
}
