#include "app/services/preferences_store.h"

#include <QSettings>

#include "app/utils/failure.h"
#include "app/utils/json.h"
#include "app/utils/print.h"

namespace vesk {
namespace {

// Every value is kept as a text that names its kind first ("text:dark", "bool:true",
// "int:1736000000000", "list:[\"a.exe\"]"): INI files and the registry would otherwise hand
// back texts for everything and a one-item list as a text, and a value could not be told
// from a value of another kind.
const QString textKind = QStringLiteral("text:");
const QString boolKind = QStringLiteral("bool:");
const QString intKind = QStringLiteral("int:");
const QString listKind = QStringLiteral("list:");

std::optional<QString> storedAs(const QSettings& settings, const QString& key,
                                const QString& kind) {
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (!text.startsWith(kind))
        return std::nullopt;
    return text.mid(kind.size());
}

void commit(QSettings& settings) {
    settings.sync();
    // QSettings keeps the first problem it met: after a file with unreadable lines
    // (FormatError) a failed write leaves no trace in the status, so writability is asked.
    const QSettings::Status status = settings.status();
    if (status == QSettings::AccessError ||
        (status == QSettings::FormatError && !settings.isWritable())) {
        throw Failure(QStringLiteral("Cannot save the preferences to %1").arg(settings.fileName()));
    }
}

void store(QSettings& settings, const QString& key, const QString& kind, const QString& text) {
    settings.setValue(key, kind + text);
    commit(settings);
}

}  // namespace

PreferencesStore::PreferencesStore(const QString& filePath)
    : settings_(filePath.isEmpty() ? std::make_unique<QSettings>()
                                   : std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    if (settings_->status() != QSettings::NoError) {
        debugPrint(QStringLiteral("PreferencesStore: %1 could not be read completely; what cannot "
                                  "be read counts as absent")
                       .arg(settings_->fileName()));
    }
}

PreferencesStore::~PreferencesStore() = default;

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    return storedAs(*settings_, key, textKind);
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const std::optional<QString> text = storedAs(*settings_, key, boolKind);
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const std::optional<QString> text = storedAs(*settings_, key, intKind);
    bool ok = false;
    const qint64 value = text ? text->toLongLong(&ok) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const {
    const std::optional<QString> text = storedAs(*settings_, key, listKind);
    if (!text)
        return std::nullopt;
    const Json items = Json::parse(text->toStdString(), nullptr, false);
    if (!items.is_array())
        return std::nullopt;
    QStringList list;
    for (const Json& item : items) {
        if (!item.is_string())
            return std::nullopt;
        list.append(QString::fromStdString(item.get_ref<const std::string&>()));
    }
    return list;
}

void PreferencesStore::setString(const QString& key, const QString& value) {
    store(*settings_, key, textKind, value);
}

void PreferencesStore::setBool(const QString& key, bool value) {
    store(*settings_, key, boolKind, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void PreferencesStore::setInt(const QString& key, qint64 value) {
    store(*settings_, key, intKind, QString::number(value));
}

void PreferencesStore::setStringList(const QString& key, const QStringList& value) {
    Json items = Json::array();
    for (const QString& item : value)
        items.push_back(item.toStdString());
    store(*settings_, key, listKind, QString::fromStdString(items.dump()));
}

void PreferencesStore::remove(const QString& key) {
    settings_->remove(key);
    commit(*settings_);
}

}  // namespace vesk
