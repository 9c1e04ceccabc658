#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class QSettings;

namespace vesk {

// The user's plain (non-secret) choices: texts, booleans, integers and text lists under
// snake_case keys. Values keep their kind: a value stored as one kind reads as absent when
// asked for as another. Writes are flushed at once; a write that cannot reach the disk raises
// a Failure.
class PreferencesStore {
public:
    // `filePath` empty: the user's default settings location.
    explicit PreferencesStore(const QString& filePath = {});
    ~PreferencesStore();

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace vesk
