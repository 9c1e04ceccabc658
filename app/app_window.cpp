#include "app/app_window.h"

#include <QQmlApplicationEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include "app/l10n/language_manager.h"
#include "app/theme/theme_controller.h"
#include "app/utils/error_hooks.h"

namespace vesk {

AppWindow::AppWindow() {
    // Every control in the Material style, whether a view imports QtQuick.Controls or the
    // style's own module.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    engine_ = std::make_unique<QQmlApplicationEngine>();
    routeQmlErrors(*engine_);
    // Qt 6.4 does not look in the resources for `import Vesk` on its own.
    engine_->addImportPath(QStringLiteral("qrc:/"));
    languages_ = std::make_unique<LanguageManager>(*engine_, ThemeController::instance());
}

AppWindow::~AppWindow() {
    // The language manager refers to the engine: it goes first.
    languages_.reset();
    engine_.reset();
}

QQuickWindow* AppWindow::load() {
    engine_->load(QUrl(QStringLiteral("qrc:/Vesk/ui/Main.qml")));
    const QList<QObject*> roots = engine_->rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.constFirst());
    if (window) {
        // A depth buffer spares drawing opaque surfaces that others cover, and the interface
        // has next to none: clearing and testing one costs more than it saves (a sixth of the
        // connected window's CPU where OpenGL is drawn in software). Neither the renderer nor
        // the window's surface then has one; stencil clipping is unaffected.
        QQuickGraphicsConfiguration graphics = window->graphicsConfiguration();
        graphics.setDepthBufferFor2D(false);
        window->setGraphicsConfiguration(graphics);
        QSurfaceFormat surface = window->format();
        surface.setDepthBufferSize(0);
        window->setFormat(surface);
    }
    return window;
}

}  // namespace vesk
