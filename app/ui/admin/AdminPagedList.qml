pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The frame of a paged administration page, top to bottom: the search field with the page's
// create button (when `searchHint` is set), a thin progress bar while loading, the records of
// the current page drawn by `delegate`, and the paging row.
ColumnLayout {
    id: frame

    // An AdminListController subclass.
    required property var controller
    property alias delegate: list.delegate
    property alias list: list
    // No top row when empty.
    property string searchHint
    property string createText
    property int createIcon: 0
    // The prefix of the object names of the frame's controls.
    property string namePrefix: "admin"
    // What an empty list says when no search text was given.
    property string emptyText

    signal createClicked

    spacing: 0

    RowLayout {
        visible: frame.searchHint !== ""
        Layout.fillWidth: true
        Layout.margins: 8
        spacing: 8

        TextField {
            id: searchField
            objectName: frame.namePrefix + "Search"
            Layout.fillWidth: true
            placeholderText: frame.searchHint
            leftPadding: LayoutMirroring.enabled ? 8 : searchIcon.width + 12
            rightPadding: LayoutMirroring.enabled ? searchIcon.width + 12 : 8
            horizontalAlignment: TextInput.AlignLeft
            // Sent as typed, blanks and all.
            onTextChanged: frame.controller.search = text
            onAccepted: frame.controller.load(1)

            MaterialIcon {
                id: searchIcon
                codepoint: 0xe8b6 // search
                size: 20
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 6
                color: searchField.Material.hintTextColor
            }
        }
        Button {
            objectName: frame.namePrefix + "CreateButton"
            text: frame.createText
            highlighted: true
            Material.accent: AppTheme.shown.actionFill
            icon.width: 0
            onClicked: frame.createClicked()
            contentItem: RowLayout {
                spacing: 6
                MaterialIcon {
                    visible: frame.createIcon !== 0
                    codepoint: frame.createIcon
                    size: 18
                    color: AppTheme.shown.onActionFill
                }
                Label {
                    text: frame.createText
                    color: AppTheme.shown.onActionFill
                    font.capitalization: Font.AllUppercase
                    font.weight: Font.Medium
                }
            }
        }
    }

    ProgressBar {
        objectName: frame.namePrefix + "Progress"
        Layout.fillWidth: true
        indeterminate: true
        visible: frame.controller.loading
    }

    ListView {
        id: list
        objectName: frame.namePrefix + "List"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 4
        // Room for the shadows of the first and last cards.
        topMargin: 4
        bottomMargin: 4
        model: frame.controller.records
        ScrollBar.vertical: ScrollBar {}

        Label {
            objectName: frame.namePrefix + "Empty"
            anchors.centerIn: parent
            width: parent.width - 32
            visible: list.count === 0 && !frame.controller.loading
            text: frame.controller.search.trim() !== "" ? AppLocalizations.nothingMatchesSearch
                                                        : frame.emptyText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            opacity: 0.7
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.margins: 4
        spacing: 8

        ToolButton {
            objectName: frame.namePrefix + "PreviousPage"
            enabled: frame.controller.hasPreviousPage
            onClicked: frame.controller.loadPreviousPage()
            contentItem: MaterialIcon {
                codepoint: 0xe5cb // chevron_left
                mirroredInRightToLeft: true
                color: frame.Material.foreground
                opacity: parent.enabled ? 1 : 0.38
            }
        }
        Label {
            objectName: frame.namePrefix + "PageText"
            text: frame.controller.currentPage + " / " + frame.controller.lastPage
        }
        ToolButton {
            objectName: frame.namePrefix + "NextPage"
            enabled: frame.controller.hasNextPage
            onClicked: frame.controller.loadNextPage()
            contentItem: MaterialIcon {
                codepoint: 0xe5cc // chevron_right
                mirroredInRightToLeft: true
                color: frame.Material.foreground
                opacity: parent.enabled ? 1 : 0.38
            }
        }
    }
}
