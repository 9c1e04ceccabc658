#include "app/services/store_key.h"

#include <memory>
#include <optional>

#include <qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/services/secret_box.h"
#include "app/utils/failure.h"
#include "app/utils/print.h"
#include "app/utils/private_file.h"

namespace vesk {
namespace {

const QString keyringService = QStringLiteral("Vesk VPN");

QString keyFilePath(const QString& folder) {
    return folder + QStringLiteral("/secure_store.key");
}

std::optional<QByteArray> readKeyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray key = file.read(SecretBox::keySize + 1);
    if (key.size() != SecretBox::keySize)
        return std::nullopt;
    return key;
}

// QtKeychain reaches the keyring over the D-Bus session bus. Without one it could only fail,
// slowly where it tries to launch a bus, so it is not asked at all.
bool sessionBusAvailable() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus"));
}

template <typename Job>
QCoro::Task<std::unique_ptr<Job>> runJob(QString entry, QByteArray key = {}) {
    auto job = std::make_unique<Job>(keyringService);
    job->setAutoDelete(false);
    // Never let QtKeychain put the key into a plain settings file instead.
    job->setInsecureFallback(false);
    job->setKey(entry);
    if constexpr (std::is_same_v<Job, QKeychain::WritePasswordJob>)
        job->setBinaryData(key);
    // start() only queues the job, so the wait below is in place before it can finish.
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job;
}

QCoro::Task<std::optional<QByteArray>> fromKeyring(QString folder) {
    // One entry per store folder, so that stores in other folders keep keys of their own.
    const QString entry = QStringLiteral("secure_store_key:") + QDir(folder).absolutePath();
    const auto read = co_await runJob<QKeychain::ReadPasswordJob>(entry);
    if (read->error() == QKeychain::NoError && read->binaryData().size() == SecretBox::keySize)
        co_return read->binaryData();
    if (read->error() != QKeychain::EntryNotFound) {
        debugPrint(QStringLiteral("SecureStore: the system keyring gave no key: %1")
                       .arg(read->error() == QKeychain::NoError
                                ? QStringLiteral("its entry is damaged")
                                : read->errorString()));
        co_return std::nullopt;
    }

    const QString keyFile = keyFilePath(folder);
    const std::optional<QByteArray> keptKey = readKeyFile(keyFile);
    const QByteArray key = keptKey ? *keptKey : SecretBox::newKey();
    const auto write = co_await runJob<QKeychain::WritePasswordJob>(entry, key);
    if (write->error() != QKeychain::NoError) {
        debugPrint(QStringLiteral("SecureStore: the system keyring did not keep the key: %1")
                       .arg(write->errorString()));
        co_return std::nullopt;
    }
    if (keptKey)
        QFile::remove(keyFile);
    co_return key;
}

}  // namespace

QByteArray StoreKey::fromKeyFile(const QString& folder) {
    const QString path = keyFilePath(folder);
    if (std::optional<QByteArray> key = readKeyFile(path))
        return *key;
    if (QFileInfo::exists(path))
        debugPrint(QStringLiteral("SecureStore: the key file %1 is damaged; a new key replaces it")
                       .arg(path));

    QByteArray key = SecretBox::newKey();
    try {
        if (!QDir().mkpath(folder))
            throw Failure(QStringLiteral("Cannot create the folder %1").arg(folder));
        writePrivateFile(path, key);
    } catch (const Failure& failure) {
        debugPrint(QStringLiteral("SecureStore: no key, secrets cannot be saved: %1")
                       .arg(failure.message()));
        return {};
    }
    return key;
}

QCoro::Task<QByteArray> StoreKey::fromKeyringOrKeyFile(QString folder) {
    if (sessionBusAvailable()) {
        if (std::optional<QByteArray> key = co_await fromKeyring(folder))
            co_return *key;
    }
    debugPrint(QStringLiteral("SecureStore: no system keyring answers; the key is kept in %1, "
                              "readable by this user alone")
                   .arg(keyFilePath(folder)));
    co_return fromKeyFile(folder);
}

}  // namespace vesk
