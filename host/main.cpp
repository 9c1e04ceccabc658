#include <QGuiApplication>

#include "app/main.h"
#include "host/native/worker_messenger.h"

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    vesk::host::WorkerMessenger messenger;
    return vesk::appMain(argc, argv, messenger);
}
