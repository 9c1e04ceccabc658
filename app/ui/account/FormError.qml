import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The error box of the account forms: a failure's text on a red tint, with an error icon when
// asked. Hidden while the text is empty.
Rectangle {
    id: box

    property string text
    property bool showIcon: true

    Layout.fillWidth: true
    visible: text !== ""
    implicitHeight: row.implicitHeight + 24
    radius: 8
    color: AppTheme.shown.noticeBackground
    border.color: AppTheme.shown.noticeText
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        MaterialIcon {
            visible: box.showIcon
            Layout.alignment: Qt.AlignTop
            codepoint: 0xe000 // error
            size: 20
            color: AppTheme.shown.noticeText
        }
        Label {
            objectName: "formErrorText"
            Layout.fillWidth: true
            text: box.text
            color: AppTheme.shown.noticeText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
