pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One choice of a form, under its label: it shows values[key] among `choices` ({"value",
// "text"} each) and writes the chosen value back into `values`.
ColumnLayout {
    id: field

    required property var values
    required property string key
    required property var choices
    property string label
    // The object name of the box.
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
    ComboBox {
        objectName: field.fieldName
        Layout.fillWidth: true
        textRole: "text"
        valueRole: "value"
        model: field.choices
        currentIndex: Math.max(0, indexOfValue(field.values[field.key]))
        onActivated: field.values[field.key] = currentValue
    }
}
