#pragma once

#include <optional>

#include <QString>

namespace vesk {

// Secret texts (tokens, the stored account, the chosen server) under text keys, encrypted at
// rest in a file readable by the user alone (mode 0600). One instance is shared by every
// service, so all of them see the same state. A store file that is corrupt or unreadable reads
// as empty (logged once); a write that cannot reach the disk raises a Failure.
class SecureStore {
public:
    // `folder` holds the store file (and the key file when no system keyring is available).
    explicit SecureStore(const QString& folder);
    ~SecureStore();

    std::optional<QString> read(const QString& key) const;
    void write(const QString& key, const QString& value);
    void remove(const QString& key);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vesk
