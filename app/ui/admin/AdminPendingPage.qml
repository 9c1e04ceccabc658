import QtQuick
import QtQuick.Controls

// An administration page that is not built yet: only its title.
Item {
    id: pending
    objectName: "adminPendingPage"

    property string title

    Label {
        anchors.centerIn: parent
        text: pending.title
        font.pixelSize: 20
    }
}
