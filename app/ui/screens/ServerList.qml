import QtQuick
import Vesk

// The server screen's list. Its header and cards are built apart from the screen's objects and
// reach the screen's controller and halo through it (ListView.view).
ListView {
    required property ServerScreenController controller
    // 0 to 1 every 2 s; drives the status card's halo.
    property real pulse
}
