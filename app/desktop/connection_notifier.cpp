/*
 * Turns VpnProvider's signals into desktop notifications: a new state is compared with the
 * previous one in last_, worded from the catalogue and handed to show_ if the user's preference
 * allows it. lost_ carries a drop over to the next connected state, which then reads as a
 * reconnection instead of a new connection. notifyDesktop stands apart from the class and can
 * serve as the end of a Show callback; it sends over D-Bus or, on Windows, goes straight to its
 * fallback.
 */
#include "app/desktop/connection_notifier.h"

#include <QCoreApplication>

#include "app/desktop/catalogue_text.h"
#include "app/providers/vpn_provider.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace vesk {
namespace {

// The reason of a failed connect in the words the home page shows.
QString failureWords(const VpnProvider& vpn) {
    switch (vpn.failure()) {
        case VpnFailure::HelperUnreachable:
            return catalogueText(
                "The VPN helper service is not running, so no tunnel can be set up. "
                "Start the helper service (see \"Helper service\" in the README) and "
                "try again.");
        case VpnFailure::HelperRefused:
            return catalogueText("The VPN helper service refused to set up the tunnel.");
        case VpnFailure::EngineNotConfirmed:
            return catalogueText("The tunnel engine did not report running in time.");
        case VpnFailure::EngineStartFailed:
            return catalogueText("The tunnel engine could not be started.");
        case VpnFailure::NoClientIdentifier:
            return catalogueText(
                "This device has no VPN identity yet. Check the connection to the "
                "server and try again.");
        case VpnFailure::AccessRefused:
            // The detail is shown as it came, without a catalogue lookup; the general sentence
            // stands in only when it is empty.
            return vpn.failureDetail().isEmpty() ? catalogueText("VPN cannot start right now")
                                                 : vpn.failureDetail();
        case VpnFailure::AccessCheckFailed:
            return catalogueText("The server could not be asked whether this device may connect.");
        case VpnFailure::ServerLoadFailed:
            return catalogueText("The chosen server could not be loaded.");
        // StopFailed would end here too, but stateChanged filters it out before asking for words.
        default:
            return catalogueText("The connection failed.");
    }
}

// The states from which an error counts as a failed connect. With idle among them, an error that
// follows idle directly is reported too; one that follows connected or disconnecting is not.
bool starting(VpnViewState state) {
    return state == VpnViewState::loadingServer || state == VpnViewState::preparing ||
           state == VpnViewState::connecting || state == VpnViewState::idle;
}

}  // namespace

ConnectionNotifier::ConnectionNotifier(VpnProvider& vpn, PreferencesStore& preferences, Show show,
                                       QObject* parent)
    : QObject(parent),
      vpn_(vpn),
      preferences_(preferences),
      show_(std::move(show)),
      last_(vpn.state()) {
    // last_ already holds the state at construction, so a tunnel that was up before then is not
    // announced.
    connect(&vpn_, &VpnProvider::stateChanged, this, &ConnectionNotifier::stateChanged);
    connect(&vpn_, &VpnProvider::tunnelLost, this, &ConnectionNotifier::tunnelLost);
}

QString ConnectionNotifier::serverName() const {
    // Reads the selection at the moment of the notice; empty when no server is selected.
    return vpn_.selectedServer() ? vpn_.selectedServer()->name : QString();
}

void ConnectionNotifier::stateChanged() {
    const VpnViewState state = vpn_.state();
    // Recorded even for a change that gives no notice, because the next change is judged against
    // it: connecting followed by error tells of a failed connect, connected followed by error
    // tells nothing here.
    const VpnViewState before = std::exchange(last_, state);
    if (state == before)
        return;
    if (state == VpnViewState::connected) {
        // Reading the flag also clears it, so only the first connected state after a loss says
        // "Reconnected".
        if (std::exchange(lost_, false))
            tell(preference_keys::notifyTunnelLost,
                 catalogueText("Reconnected to %1").arg(serverName()), {});
        else
            tell(preference_keys::notifyConnected,
                 catalogueText("Connected to %1").arg(serverName()), {});
    } else if (state == VpnViewState::reconnectRequired) {
        // Counts as a loss even if tunnelLost was not emitted. The lost, reconnecting and
        // reconnected notices share one preference, so they are turned off together.
        lost_ = true;
        tell(preference_keys::notifyTunnelLost,
             catalogueText("Reconnecting to %1").arg(serverName()), {});
    } else if (state == VpnViewState::error && starting(before) &&
               vpn_.failure() != VpnFailure::StopFailed) {
        tell(preference_keys::notifyConnectFailed, catalogueText("Could not connect"),
             failureWords(vpn_));
    }
}

void ConnectionNotifier::tunnelLost() {
    lost_ = true;
    tell(preference_keys::notifyTunnelLost, catalogueText("Connection lost"),
         catalogueText("The tunnel stopped unexpectedly."));
}

void ConnectionNotifier::tell(const QString& preference, const QString& title,
                              const QString& body) {
    // A preference that was never set counts as on. It is read for each notice, so a changed
    // setting takes effect from the next one.
    if (preferences_.getBool(preference).value_or(true))
        show_(title, body);
}

void notifyDesktop(const QString& title, const QString& body,
                   std::function<void(const QString&, const QString&)> fallback) {
#ifdef Q_OS_WIN
    // Here the fallback is the only way to show anything; with an empty one the notice is dropped.
    if (fallback)
        fallback(title, body);
#else
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, nothing replaced, the desktop entry's icon, summary, body, no actions, the
    // desktop entry as a hint, the server's own timeout.
    notify << QStringLiteral("Vesk VPN") << uint(0) << QStringLiteral("vesk_vpn") << title << body
           << QStringList()
           << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("vesk_vpn")}} << int(-1);
    // The reply comes through the event loop after this function has returned. The application
    // object owns the watcher, in case the program ends before the reply does.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify),
                                                QCoreApplication::instance());
    // The lambda keeps its own copies of the texts, since the caller's may be gone by the time the
    // reply arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, title, body, fallback = std::move(fallback)] {
                         if (watcher->isError() && fallback)
                             fallback(title, body);
                         // Deleted later, not at once, because this runs inside the watcher's own
                         // signal.
                         watcher->deleteLater();
                     });
#endif
}

}  // namespace vesk
