import QtQuick
import QtQuick.Controls
import Vesk

// A page that is not built yet: its title bar and nothing else.
Page {
    id: page

    header: TitleBar {
        title: page.title
        onBackClicked: AppNavigation.close(page)
    }
}
