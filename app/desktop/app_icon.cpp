/*
 * Draws the program's icon from an SVG resource and, for the tray, paints it at several sizes,
 * faded or full, with a coloured dot over the lower right corner.
 */
#include "app/desktop/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace vesk {
namespace {

// The sizes trays and task bars ask for.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};

QPixmap marked(int size, TrayLook look) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool faded = look == TrayLook::disconnected || look == TrayLook::error;
    painter.setOpacity(faded ? 0.5 : 1.0);
    applicationIcon().paint(&painter, pixmap.rect());
    // Back to full strength before the dot: in the error look the icon is faded, but its red dot
    // is not.
    painter.setOpacity(1.0);

    QColor dot;
    switch (look) {
        case TrayLook::disconnected:
            return pixmap;
        case TrayLook::connecting:
            dot = QColor(0xff, 0xb3, 0x00);
            break;
        case TrayLook::connected:
            dot = QColor(0x2e, 0x7d, 0x32);
            break;
        case TrayLook::blocked:
            dot = QColor(0xef, 0x6c, 0x00);
            break;
        case TrayLook::error:
            dot = QColor(0xc6, 0x28, 0x28);
            break;
    }
    // The dot fills the lower right quarter: at size 32 it is 16 wide, starting at (16, 16), with
    // a white rim of 2. At size 16 the rim is 1, which is also its minimum.
    const qreal diameter = size * 0.5;
    const QRectF circle(size - diameter, size - diameter, diameter, diameter);
    painter.setPen(QPen(Qt::white, qMax(1.0, size / 16.0)));
    painter.setBrush(dot);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    return pixmap;
}

}  // namespace

QIcon applicationIcon() {
    static const QIcon icon(QStringLiteral(":/Vesk/desktop/vesk_vpn.svg"));
    return icon;
}

QIcon trayIcon(TrayLook look) {
    QIcon icon;
    for (int size : kSizes)
        icon.addPixmap(marked(size, look));
    return icon;
}

}  // namespace vesk
