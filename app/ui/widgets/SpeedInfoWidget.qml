import QtQuick
import Vesk

// This device's download and upload since the current connection began.
// "qmllint disable type" marks reads of 64-bit integer (qint64) properties: Qt 6.4's linter
// does not know the type, though QML reads such properties as plain numbers.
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
            value: DeviceUsageProvider.formatBytes(DeviceUsageProvider.sessionDownloadBytes) // qmllint disable type
        }

        StatCard {
            objectName: "uploadCard"
            label: AppLocalizations.upload
            iconCodepoint: 0xf09b // upload
            value: DeviceUsageProvider.formatBytes(DeviceUsageProvider.sessionUploadBytes) // qmllint disable type
        }
    }
}
