#include "app/services/secure_store.h"

#include <utility>

#include <QMap>

#include "app/services/secret_box.h"
#include "app/utils/failure.h"
#include "app/utils/json.h"
#include "app/utils/print.h"
#include "app/utils/private_file.h"

#ifndef _WIN32
#include "app/services/store_key.h"
#endif

namespace vesk {
namespace {

using Entries = QMap<QString, QString>;

// The store holds a few tokens; a file far larger is not one it wrote.
constexpr qint64 maxStoreBytes = 16 * 1024 * 1024;

QByteArray encodeEntries(const Entries& entries) {
    Json object = Json::object();
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        object[entry.key().toStdString()] = entry.value().toStdString();
    return QByteArray::fromStdString(object.dump());
}

std::optional<Entries> decodeEntries(const QByteArray& plain) {
    const Json object = Json::parse(plain.constBegin(), plain.constEnd(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    Entries entries;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_string())
            return std::nullopt;
        entries.insert(QString::fromStdString(key),
                       QString::fromStdString(value.get_ref<const std::string&>()));
    }
    return entries;
}

SecretBox keyFileBox(const QString& folder) {
#ifdef _WIN32
    return SecretBox();
#else
    return SecretBox(StoreKey::fromKeyFile(folder));
#endif
}

}  // namespace

// The whole map is sealed as one JSON object: the file shows neither keys nor values.
class SecureStore::Impl {
public:
    // Without a box, the entries stay in memory and the file is neither read nor written.
    Impl(const QString& folder, std::optional<SecretBox> box)
        : folder_(folder),
          path_(folder + QStringLiteral("/secure_store.dat")),
          box_(std::move(box)) {}

    // Raises a Failure when the file is there but cannot be read at all; a file that reads but
    // does not open (corrupt, cut short, another user's or key's) gives no entries.
    Entries load() const {
        if (!box_)
            return inMemory_;
        const std::optional<QByteArray> stored = readPrivateFile(path_, maxStoreBytes);
        // An empty file holds no entries (a first write that did not finish leaves one).
        if (!stored || stored->isEmpty())
            return {};
        const QByteArray& sealed = *stored;

        QString problem;
        const std::optional<QByteArray> plain = box_->open(sealed, problem);
        const std::optional<Entries> entries = plain ? decodeEntries(*plain) : std::nullopt;
        if (!entries) {
            if (plain)
                problem = QStringLiteral("its content is not a list of entries");
            reportUnreadable(QStringLiteral("Cannot read %1: %2").arg(path_, problem));
            return {};
        }
        unreadableReported_ = false;
        return *entries;
    }

    void save(const Entries& entries) {
        if (!box_) {
            inMemory_ = entries;
            return;
        }
        preparePrivateFolder(folder_);
        writePrivateFile(path_, box_->seal(encodeEntries(entries)));
        unreadableReported_ = false;
    }

    void reportUnreadable(const QString& problem) const {
        if (!std::exchange(unreadableReported_, true))
            debugPrint(QStringLiteral("SecureStore: %1; it reads as empty").arg(problem));
    }

private:
    const QString folder_;
    const QString path_;
    const std::optional<SecretBox> box_;
    Entries inMemory_;
    // One log line per spell of trouble, not one per read.
    mutable bool unreadableReported_ = false;
};

QCoro::Task<std::unique_ptr<SecureStore>> SecureStore::open(QString folder,
                                                            std::chrono::milliseconds wait) {
#ifdef _WIN32
    Q_UNUSED(wait);
    co_return std::make_unique<SecureStore>(folder);
#else
    std::optional<QByteArray> key = co_await StoreKey::fromKeyringOrKeyFile(folder, wait);
    if (!key) {
        // A new key would make the stored secrets unreadable, and the next write would replace
        // them: they wait in the file for a start at which the keyring answers.
        debugPrint(QStringLiteral("SecureStore: this session's secrets are kept in memory alone"));
        co_return std::unique_ptr<SecureStore>(new SecureStore(folder, InMemory{}));
    }
    co_return std::unique_ptr<SecureStore>(new SecureStore(folder, SecretBox(std::move(*key))));
#endif
}

SecureStore::SecureStore(const QString& folder) : SecureStore(folder, keyFileBox(folder)) {}

SecureStore::SecureStore(const QString& folder, SecretBox box)
    : impl_(std::make_unique<Impl>(folder, std::move(box))) {}

SecureStore::SecureStore(const QString& folder, InMemory)
    : impl_(std::make_unique<Impl>(folder, std::nullopt)) {}

SecureStore::~SecureStore() = default;

std::optional<QString> SecureStore::read(const QString& key) const {
    try {
        const Entries entries = impl_->load();
        if (const auto entry = entries.constFind(key); entry != entries.cend())
            return *entry;
    } catch (const Failure& failure) {
        impl_->reportUnreadable(failure.message());
    }
    return std::nullopt;
}

void SecureStore::write(const QString& key, const QString& value) {
    // A file that cannot be read at all raises here rather than being replaced unread.
    Entries entries = impl_->load();
    entries.insert(key, value);
    impl_->save(entries);
}

void SecureStore::remove(const QString& key) {
    Entries entries = impl_->load();
    if (entries.remove(key) > 0)
        impl_->save(entries);
}

}  // namespace vesk
