import QtQuick
import Vesk

// The plans of the subscription screen. Its cards are built apart from the screen's objects and
// reach the screen's controller through it (ListView.view).
ListView {
    required property SubscriptionScreenController controller
}
