import QtQuick
import Vesk

// This device's download and upload since the current connection began.
Item {
    objectName: "speedInfo"
    implicitWidth: cards.implicitWidth
    implicitHeight: cards.implicitHeight

    Row {
        id: cards
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        StatCard {
            objectName: "downloadCard"
            label: AppLocalizations.download
            iconCodepoint: 0xf090 // download
            value: DeviceUsageProvider.formatBytes(DeviceUsageProvider.sessionDownloadBytes)
        }

        StatCard {
            objectName: "uploadCard"
            label: AppLocalizations.upload
            iconCodepoint: 0xf09b // upload
            value: DeviceUsageProvider.formatBytes(DeviceUsageProvider.sessionUploadBytes)
        }
    }
}
