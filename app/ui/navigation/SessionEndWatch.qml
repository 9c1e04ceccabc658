import QtQuick
import Vesk

// Made once per window beside its snack bars: when the backend ends the session, every page
// of the account leaves at once and the sign-in page says why.
Item {
    id: watch

    // Only the window's current watch: a replaced one may still be waiting to be destroyed.
    Connections {
        target: AuthProvider
        enabled: AppNavigation.sessionWatch === watch
        function onSessionEnded() {
            AppNavigation.showSignInAfterSessionEnd()
        }
    }
}
