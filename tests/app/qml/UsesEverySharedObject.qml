import QtQml
import Vesk

// Reads one member of every object the screens share. qmllint passes this file without a
// warning only while each of them is declared to QML as a singleton of module Vesk, in C++.
QtObject {
    readonly property bool signedIn: AuthProvider.isAuthenticated
    readonly property bool busy: VpnProvider.busy
    readonly property var api: ApiProvider
    readonly property string bytes: DeviceUsageProvider.formatBytes(1536)
    readonly property var history: SubscriptionHistoryProvider.history
    readonly property bool usageLoading: UserUsageProvider.isLoading
    readonly property var initializer: AppInitializer
    readonly property var themeMode: ThemeController.themeMode
    readonly property var theme: AppTheme
    readonly property string account: AppLocalizations.account
}
