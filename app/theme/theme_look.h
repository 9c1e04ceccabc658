#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace vesk {

// The colours of the interface's own surfaces and of the texts and icons on them, per look.
// Each text colour is chosen to read on the surface it sits on (the theme's contrast test
// checks every pair).
struct LookColours {
    QColor card;              // cards on the page: server cards, the status card
    QColor panel;             // the server selector's row
    QColor blueText;          // its texts and icons
    QColor noticeBackground;  // messages that stay: failed connect, backend unreachable
    QColor noticeText;
    QColor positiveText;  // "Connected", the "Free" badge
    QColor negativeText;  // the "LOCKED" badge
    QColor mutedText;     // the "Unavailable" badge, secondary labels
    QColor strongText;    // the "OPEN" badge
    QColor actionFill;    // filled action buttons ("Upgrade")
    QColor onActionFill;
    QColor scrim;  // over the window behind a modal dialog
};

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
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor panel READ panel CONSTANT)
    Q_PROPERTY(QColor blueText READ blueText CONSTANT)
    Q_PROPERTY(QColor noticeBackground READ noticeBackground CONSTANT)
    Q_PROPERTY(QColor noticeText READ noticeText CONSTANT)
    Q_PROPERTY(QColor positiveText READ positiveText CONSTANT)
    Q_PROPERTY(QColor negativeText READ negativeText CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    Q_PROPERTY(QColor strongText READ strongText CONSTANT)
    Q_PROPERTY(QColor actionFill READ actionFill CONSTANT)
    Q_PROPERTY(QColor onActionFill READ onActionFill CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)

public:
    ThemeLook(bool dark, QColor seedShade, QColor background, QColor surface, LookColours colours,
              QObject* parent)
        : QObject(parent),
          dark_(dark),
          seedShade_(seedShade),
          background_(background),
          surface_(surface),
          colours_(colours) {}

    bool dark() const { return dark_; }
    int materialTheme() const { return dark_ ? 1 : 0; }
    QColor accent() const { return seedShade_; }
    QColor primary() const { return seedShade_; }
    QColor background() const { return background_; }
    QColor surface() const { return surface_; }
    const LookColours& colours() const { return colours_; }
    QColor card() const { return colours_.card; }
    QColor panel() const { return colours_.panel; }
    QColor blueText() const { return colours_.blueText; }
    QColor noticeBackground() const { return colours_.noticeBackground; }
    QColor noticeText() const { return colours_.noticeText; }
    QColor positiveText() const { return colours_.positiveText; }
    QColor negativeText() const { return colours_.negativeText; }
    QColor mutedText() const { return colours_.mutedText; }
    QColor strongText() const { return colours_.strongText; }
    QColor actionFill() const { return colours_.actionFill; }
    QColor onActionFill() const { return colours_.onActionFill; }
    QColor scrim() const { return colours_.scrim; }

private:
    bool dark_;
    QColor seedShade_;
    QColor background_;
    QColor surface_;
    LookColours colours_;
};

}  // namespace vesk
