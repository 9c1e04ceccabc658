#include "app/main.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace vesk {

int appMain(int argc, char** argv, channel::BinaryMessenger& messenger) {
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Vesk/ui/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}

}  // namespace vesk
