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
        // Grey and blue in the shades that read on the page, in either look.
        color: AppTheme.shown.mutedText
    }

    Label {
        objectName: "elapsedText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: VpnProvider.elapsedText
        color: AppTheme.shown.blueText
        font.bold: true
        font.pixelSize: 18
    }
}
