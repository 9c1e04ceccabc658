#include <QGuiApplication>

#include "app/main.h"
#include "host/native/native_host.h"
#include "host/native/worker_messenger.h"

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    vesk::host::WorkerMessenger messenger;
    // Destroyed before the messenger: a running tunnel core is stopped on the way out.
    vesk::host::NativeHost nativeHost(messenger);
    return vesk::appMain(messenger);
}
