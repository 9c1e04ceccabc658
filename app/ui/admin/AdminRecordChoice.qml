pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// A choice of one record (plan or user) in a dialog. The records offered are searched on the
// backend: the field above the choice narrows them, so any record can be reached however many
// there are. The chosen record stays chosen when a search no longer lists it.
ColumnLayout {
    id: choice
    objectName: namePrefix

    // An AdminListController subclass whose records are offered.
    required property var choices
    property string label
    // The entry for "none" in front of the records; no such entry when empty.
    property string noneText
    // The text a record is offered under.
    property var textOf: record => record.name
    // The chosen record's id (null for none) and the text it was offered under.
    property var chosenId: null
    property string chosenText: noneText
    // The prefix of the object names of the two controls.
    property string namePrefix: "choice"

    signal chosen(var id)

    // Entries {text, id}: "none" first when there is one, then the records found.
    readonly property var entries: {
        const found = []
        if (noneText !== "")
            found.push({ "text": noneText, "id": null })
        for (const record of choices.records)
            found.push({ "text": textOf(record), "id": record.id })
        return found
    }

    spacing: 0

    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: choice.label
        font.pixelSize: 12
        opacity: 0.7
        horizontalAlignment: Text.AlignLeft
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        TextField {
            objectName: choice.namePrefix + "Search"
            Layout.preferredWidth: 120
            placeholderText: "…"
            horizontalAlignment: TextInput.AlignLeft
            onTextChanged: choice.choices.search = text
            onAccepted: choice.choices.load(1)
        }
        ComboBox {
            id: box
            objectName: choice.namePrefix + "Box"
            Layout.fillWidth: true
            model: choice.entries
            textRole: "text"
            currentIndex: -1
            displayText: choice.chosenText
            onActivated: index => {
                const entry = choice.entries[index]
                choice.chosenId = entry.id
                choice.chosenText = entry.text
                choice.chosen(entry.id)
            }
        }
    }

    // Picks the entry with this id among those offered now (used by tests and tools).
    function choose(id) {
        const index = entries.findIndex(entry => entry.id === id)
        if (index >= 0) {
            box.currentIndex = index
            box.activated(index)
        }
        return index >= 0
    }
}
