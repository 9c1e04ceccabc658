#include "app/utils/graphics_driver_preload.h"

#include <QOpenGLContext>
#include <QQuickWindow>

namespace vesk {

namespace {

// Before the first window, Qt answers OpenGL even when QT_QUICK_BACKEND asks for the software
// scene graph, which needs no OpenGL driver at all.
bool drawsWithOpenGL() {
    const QByteArray requested = qgetenv("QT_QUICK_BACKEND");
    if (QQuickWindow::sceneGraphBackend() == QLatin1String("software") || requested == "software" ||
        requested == "softwarecontext")
        return false;
    return QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL;
}

}  // namespace

GraphicsDriverPreload::GraphicsDriverPreload() {
    if (!drawsWithOpenGL())
        return;
    // A context needs no surface to be created, and creating one loads the driver, which stays
    // loaded for the window's own context.
    loader_ = std::thread([] {
        QOpenGLContext context;
        context.create();
    });
}

GraphicsDriverPreload::~GraphicsDriverPreload() {
    if (loader_.joinable())
        loader_.join();
}

}  // namespace vesk
