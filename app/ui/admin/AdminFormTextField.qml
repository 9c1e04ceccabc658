pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One text field of a form, under its label: it shows values[key] and writes what is typed
// back into `values`.
ColumnLayout {
    id: field

    required property var values
    required property string key
    property string label
    // Offers the number keyboard.
    property bool number: false
    // The object name of the text field.
    property string fieldName

    Layout.fillWidth: true
    spacing: 0

    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: field.label
        font.pixelSize: 12
        opacity: 0.7
        horizontalAlignment: Text.AlignLeft
    }
    TextField {
        objectName: field.fieldName
        Layout.fillWidth: true
        topPadding: 4
        text: field.values[field.key]
        inputMethodHints: field.number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        horizontalAlignment: TextInput.AlignLeft
        onTextEdited: field.values[field.key] = text
    }
}
