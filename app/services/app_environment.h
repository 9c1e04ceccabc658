#pragma once

#include <QUrl>

class QNetworkAccessManager;

namespace vesk {

namespace channel {
class BinaryMessenger;
}
class PreferencesStore;
class SecureStore;

// What every service needs from the outside world, passed in so that tests can point it at a
// temporary folder, a local HTTP server and a real host messenger. The pointees outlive every
// service; nothing here is owned.
struct AppEnvironment {
    PreferencesStore* preferences = nullptr;
    SecureStore* secureStore = nullptr;
    QNetworkAccessManager* network = nullptr;
    channel::BinaryMessenger* messenger = nullptr;
    // Scheme and host of the backend, no trailing slash (VESK_API_BASE_URL).
    QUrl apiBaseUrl;
};

}  // namespace vesk
