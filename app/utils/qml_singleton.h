#pragma once

#include <QJSEngine>
#include <QObject>

namespace vesk {

// The shared objects the composition owns reach QML as singletons of module Vesk, declared
// with QML_SINGLETON. The composition publishes each instance here while it lives; the class's
// static create() answers the published one through qmlSingleton(), and QML never owns it.
void publishToQml(QObject* instance);
void withdrawFromQml(QObject* instance);
QObject* publishedForQml(const QMetaObject& type);

template <typename T>
T* qmlSingleton() {
    auto* instance = static_cast<T*>(publishedForQml(T::staticMetaObject));
    if (!instance)
        qFatal("QML asked for %s before the shared state was made",
               T::staticMetaObject.className());
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

}  // namespace vesk
