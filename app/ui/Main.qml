import QtQuick
import QtQuick.Controls.Material

ApplicationWindow {
    title: "vesk_vpn"
    x: 10
    y: 10
    width: 1280
    height: 720
    visible: true
}
