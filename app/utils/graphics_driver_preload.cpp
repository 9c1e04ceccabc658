#include "app/utils/graphics_driver_preload.h"

#include <QOpenGLContext>
#include <QQuickWindow>

namespace vesk {

GraphicsDriverPreload::GraphicsDriverPreload() {
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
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
