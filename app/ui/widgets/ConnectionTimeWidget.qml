import QtQuick
import QtQuick.Controls
import Vesk

// The time since the tunnel came up, as VpnProvider counts it ("00:00" when not connected).
Column {
    objectName: "connectionTime"
    spacing: 4

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        text: AppLocalizations.connectionTime
        color: MaterialColors.grey
    }

    Label {
        objectName: "elapsedText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: VpnProvider.elapsedText
        color: MaterialColors.blue
        font.bold: true
        font.pixelSize: 18
    }
}
