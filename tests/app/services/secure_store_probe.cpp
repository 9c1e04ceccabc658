// Opens the secure store the way start-up does and works on it, so that a test can run it as a
// new start of the application each time, under a session bus and keyring of its choice.
//   vesk_secure_store_probe <folder> <keyring wait in ms> [write:<name>=<value> | read:<name>]...
// Each read prints "<name>=<value>" or "<name> absent"; a write that fails prints
// "write failed: <why>" and ends with status 2. The store's log goes to standard error.
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "app/services/secure_store.h"
#include "app/utils/failure.h"
#include "tests/support/await_task.h"

using namespace vesk;

namespace {

void printLine(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: vesk_secure_store_probe <folder> <wait ms> [commands]\n", stderr);
        return 1;
    }
    const std::chrono::milliseconds wait(arguments[2].toLongLong());
    const std::unique_ptr<SecureStore> store =
        testing::awaitTask(SecureStore::open(arguments[1], wait));

    for (const QString& command : arguments.mid(3)) {
        if (command.startsWith(QStringLiteral("write:"))) {
            const QString entry = command.mid(6);
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            try {
                store->write(entry.left(equals), entry.mid(equals + 1));
            } catch (const Failure& failure) {
                printLine(QStringLiteral("write failed: ") + failure.message());
                return 2;
            }
        } else if (command.startsWith(QStringLiteral("read:"))) {
            const QString name = command.mid(5);
            const std::optional<QString> value = store->read(name);
            printLine(value ? name + QLatin1Char('=') + *value : name + QStringLiteral(" absent"));
        }
    }
    return 0;
}
