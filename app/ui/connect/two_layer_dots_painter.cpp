/*
 * Works out both rings afresh for each paint from t_ and the second colour, with no other state
 * kept between frames. rings() describes the rings, dotsOf() turns one into positions, sizes and
 * colours, and paint() draws them around the item's centre. The setters request that paint through
 * update().
 */
#include "app/ui/connect/two_layer_dots_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vesk {

const QColor TwoLayerDotsPainter::kOuterColor(0x21, 0x96, 0xF3);

TwoLayerDotsPainter::TwoLayerDotsPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // kExtent is 125.2; one more unit, rounded up to 127, makes the side 254.
    const qreal side = 2 * std::ceil(kExtent + 1);
    setImplicitSize(side, side);
}

void TwoLayerDotsPainter::setT(qreal t) {
    // Both values are shifted by 1 because qFuzzyCompare() is unreliable around zero.
    if (qFuzzyCompare(t_ + 1, t + 1))
        return;
    t_ = t;
    Q_EMIT tChanged();
    update();
}

void TwoLayerDotsPainter::setSecondColor(const QColor& color) {
    if (secondColor_ == color)
        return;
    secondColor_ = color;
    Q_EMIT secondColorChanged();
    update();
}

QList<TwoLayerDotsPainter::Ring> TwoLayerDotsPainter::rings() const {
    return {{30, 122, 2.0, 3.2, kOuterColor, +1}, {26, 106, 1.8, 2.8, secondColor_, -1}};
}

QList<TwoLayerDotsPainter::Dot> TwoLayerDotsPainter::dotsOf(const Ring& ring, qreal t) {
    const qreal phase = 2 * M_PI * t;
    QList<Dot> dots;
    dots.reserve(ring.count);
    for (int i = 0; i < ring.count; ++i) {
        // A wave from 0 to 1 along the ring drives both opacity and radius. For the outer ring's
        // dot 0 at t = 0.25, s is 1: alpha 217, radius 3.2, a quarter turn on, straight below the
        // centre.
        const qreal s = (std::sin(0.45 * i + phase) + 1) / 2;
        const qreal opacity = std::clamp(0.3 + 0.55 * s, 0.0, 1.0);
        QColor color = ring.color;
        color.setAlpha(int(std::lround(opacity * 255)));
        const qreal angle = 2 * M_PI * i / ring.count + ring.direction * phase;
        dots.append(
            {QPointF(ring.orbitRadius * std::cos(angle), ring.orbitRadius * std::sin(angle)),
             ring.minDotRadius + s * (ring.maxDotRadius - ring.minDotRadius), color});
    }
    return dots;
}

void TwoLayerDotsPainter::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->translate(width() / 2, height() / 2);
    for (const Ring& ring : rings()) {
        for (const Dot& dot : dotsOf(ring, t_)) {
            painter->setBrush(dot.color);
            painter->drawEllipse(dot.centre, dot.radius, dot.radius);
        }
    }
}

}  // namespace vesk
