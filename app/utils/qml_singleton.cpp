#include "app/utils/qml_singleton.h"

#include <QHash>

namespace vesk {
namespace {

// By type: one instance of each shared object at a time, all on the interface thread.
QHash<const QMetaObject*, QObject*>& published() {
    static QHash<const QMetaObject*, QObject*> instances;
    return instances;
}

}  // namespace

void publishToQml(QObject* instance) {
    published().insert(instance->metaObject(), instance);
}

void withdrawFromQml(QObject* instance) {
    const QMetaObject* type = instance->metaObject();
    if (published().value(type) == instance)
        published().remove(type);
}

QObject* publishedForQml(const QMetaObject& type) {
    return published().value(&type);
}

}  // namespace vesk
