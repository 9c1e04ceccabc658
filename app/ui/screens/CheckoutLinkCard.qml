import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The payment page of a checkout that no browser opened: what happened, the address, and a
// button that copies it.
Rectangle {
    id: card

    property string link

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: AppTheme.shown.noticeBackground
    border.color: AppTheme.shown.noticeText
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: AppLocalizations.noBrowserOpenedCopyLink
            color: AppTheme.shown.noticeText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            TextField {
                id: address
                objectName: "checkoutLinkText"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                text: card.link
                // An address reads left to right in every language.
                horizontalAlignment: TextInput.AlignLeft
                LayoutMirroring.enabled: false
            }
            Button {
                objectName: "copyCheckoutLink"
                text: AppLocalizations.copy
                onClicked: {
                    address.selectAll()
                    address.copy()
                    address.deselect()
                    AppNavigation.showMessage(AppLocalizations.linkCopied)
                }
            }
        }
    }
}
