#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <qcorotask.h>
#include <QString>

namespace vesk {

class SecretBox;

// Secret texts (tokens, the stored account, the chosen server) under text keys, encrypted at
// rest in a file readable by the user alone (mode 0600); neither keys nor values are ever on
// disk in clear text. Every call reads or replaces the file (atomically), so all instances on
// one folder see the same state. A store file that is corrupt, foreign or unreadable reads as
// empty (logged once); a write that cannot reach the disk raises a Failure.
class SecureStore {
public:
    // How long start-up waits for the keyring's answer to one question before going on
    // without it: long enough for a keyring that asks the user to unlock it.
    static constexpr std::chrono::milliseconds keyringWait{15000};

    // The store in `folder` as start-up opens it, once. On Windows the file is bound to the
    // user's login (DPAPI). Elsewhere its key comes from the user's keyring (the Secret Service)
    // when one answers, else from a key file beside the store, which the log mentions. When the
    // keyring holds the key but does not answer, the file is left as it is and this session's
    // secrets are kept in memory alone.
    static QCoro::Task<std::unique_ptr<SecureStore>> open(
        QString folder, std::chrono::milliseconds wait = keyringWait);

    // The store in `folder` with the key file beside it (made on first use), without asking a
    // keyring: for tests and for systems that have none. On Windows the same as `open`.
    explicit SecureStore(const QString& folder);
    ~SecureStore();
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    std::optional<QString> read(const QString& key) const;
    void write(const QString& key, const QString& value);
    void remove(const QString& key);

private:
    SecureStore(const QString& folder, SecretBox box);
    // A store that keeps its entries in memory and leaves the file in `folder` untouched.
    struct InMemory {};
    SecureStore(const QString& folder, InMemory);

    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vesk
