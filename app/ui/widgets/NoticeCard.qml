import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// A message that stays until the user acts on it: what went wrong in words, the raw detail
// under it when there is one, and one action (retry, dismiss). While `busy`, the action gives
// way to a small spinner.
Rectangle {
    id: notice

    property string text
    property string detail
    property string actionText
    property bool busy: false

    signal actionTriggered

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    radius: 12
    color: AppTheme.shown.noticeBackground
    border.color: AppTheme.shown.noticeText
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "noticeText"
                Layout.fillWidth: true
                text: notice.text
                color: AppTheme.shown.noticeText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }

            Label {
                objectName: "noticeDetail"
                Layout.fillWidth: true
                visible: notice.detail !== ""
                text: notice.detail
                color: AppTheme.shown.noticeText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }

        BusyIndicator {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: notice.busy
            running: visible
        }

        Button {
            objectName: "noticeAction"
            visible: !notice.busy && notice.actionText !== ""
            flat: true
            text: notice.actionText
            font.capitalization: Font.MixedCase
            Material.foreground: AppTheme.shown.noticeText
            onClicked: notice.actionTriggered()
        }
    }
}
