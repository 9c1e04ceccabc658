#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace vesk {

// One of the two looks of the window, in the values the Material style takes: its brightness,
// the accent and primary colours generated from the seed colour blue, the page background, and
// the colour of raised surfaces (dialogs, menus, the drawer), which stand out from the page.
class ThemeLook : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool dark READ dark CONSTANT)
    // Material.theme: the style's Light (0) or Dark (1).
    Q_PROPERTY(int materialTheme READ materialTheme CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)

public:
    ThemeLook(bool dark, QColor seedShade, QColor background, QColor surface, QObject* parent)
        : QObject(parent),
          dark_(dark),
          seedShade_(seedShade),
          background_(background),
          surface_(surface) {}

    bool dark() const { return dark_; }
    int materialTheme() const { return dark_ ? 1 : 0; }
    QColor accent() const { return seedShade_; }
    QColor primary() const { return seedShade_; }
    QColor background() const { return background_; }
    QColor surface() const { return surface_; }

private:
    bool dark_;
    QColor seedShade_;
    QColor background_;
    QColor surface_;
};

}  // namespace vesk
