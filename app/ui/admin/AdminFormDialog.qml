pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk

// A record's form: its fields in one scrolling column, "Cancel" and "Save". The fields edit
// `values` in place; whoever opened it sends them on `accepted`. There is no validation.
AdminDialog {
    id: dialog

    // Keyed by the record body's JSON keys, as the page's controller gives them.
    property var values: ({})
    default property alias fields: column.data

    height: Math.min(parent.height - 32, implicitHeight)

    ScrollView {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            id: column
            width: scroller.availableWidth
            spacing: 4
        }
    }
}
