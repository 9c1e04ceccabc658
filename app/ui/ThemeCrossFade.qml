import QtQuick
import Vesk

// Lets a change of theme blend in over 200 ms instead of snapping: the window keeps the old
// look (AppTheme.shown) until the next frame has taken a picture of `content`, then takes the
// new one under the picture, which fades out. Meant to lie above the window's content and
// below its popups; between changes it holds no picture and costs nothing.
ShaderEffectSource {
    id: crossFade

    // The window whose `content` it covers, and whose frames tell when the picture is taken.
    property Window hostWindow
    property Item content
    property bool _waitingForPicture: false
    property color _oldBackground

    // The window's own colour is not in the picture; the old one lies under it and fades with it.
    Rectangle {
        z: -1
        anchors.fill: parent
        color: crossFade._oldBackground
    }

    visible: sourceItem !== null
    live: false

    function _begin() {
        fading.stop()
        // A hidden window draws nothing, so there is no picture to blend from.
        if (!hostWindow || !hostWindow.visible) {
            sourceItem = null
            AppTheme.showCurrent()
            return
        }
        opacity = 1
        _oldBackground = AppTheme.shown.background
        sourceItem = content
        scheduleUpdate()
        _waitingForPicture = true
    }

    Connections {
        target: AppTheme
        function onCurrentChanged() {
            if (AppTheme.current !== AppTheme.shown || crossFade._waitingForPicture)
                crossFade._begin()
        }
    }

    Connections {
        target: crossFade.hostWindow
        enabled: crossFade._waitingForPicture
        function onFrameSwapped() {
            crossFade._waitingForPicture = false
            AppTheme.showCurrent()
            fading.restart()
        }
    }

    NumberAnimation {
        id: fading
        target: crossFade
        property: "opacity"
        from: 1
        to: 0
        duration: 200
        easing.type: Easing.InOutQuad
        onFinished: crossFade.sourceItem = null
    }
}
