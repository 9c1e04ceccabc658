#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>

namespace vesk {

// Two rings of dots around the item's centre that breathe and turn with the animation value
// t (0 <= t < 1): an outer blue ring turning one way and an inner ring of the second colour
// turning the other, drawn around a 240 x 240 area. Repaints only when t or the second colour
// changes.
class TwoLayerDotsPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)
    Q_PROPERTY(QColor secondColor READ secondColor WRITE setSecondColor NOTIFY secondColorChanged)

public:
    struct Ring {
        int count;
        qreal orbitRadius;
        qreal minDotRadius;
        qreal maxDotRadius;
        QColor color;
        int direction;
    };

    struct Dot {
        QPointF centre;
        qreal radius;
        QColor color;
    };

    // The outer ring's colour, Material blue.
    static const QColor kOuterColor;
    // The largest distance from the centre that a dot reaches; the implicit size covers it.
    static constexpr qreal kExtent = 122 + 3.2;

    explicit TwoLayerDotsPainter(QQuickItem* parent = nullptr);

    qreal t() const { return t_; }
    void setT(qreal t);
    QColor secondColor() const { return secondColor_; }
    void setSecondColor(const QColor& color);

    // The rings in drawing order: outer first.
    QList<Ring> rings() const;
    // The dots of one ring at animation value `t`, relative to the centre.
    static QList<Dot> dotsOf(const Ring& ring, qreal t);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void tChanged();
    void secondColorChanged();

private:
    qreal t_ = 0;
    QColor secondColor_ = Qt::green;
};

}  // namespace vesk
