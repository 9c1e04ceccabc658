pragma Singleton
import QtQuick
import QtQuick.Controls

// The window's page stack and its messages, reachable from every view. The window hands over
// its StackView once (AppNavigation.stack = stackView); views then open pages, close them with
// a result, and show snack bars at the bottom of the window.
//
// Module files are named here by URL, not by type: every file that imports the module depends
// on its singletons, so a type used here would make a cycle.
QtObject {
    id: navigation

    property StackView stack: null
    // The SnackBarHost made in the stack's window once the stack is set.
    property Item messenger: null
    // The SessionEndWatch made beside it.
    property Item sessionWatch: null

    // Heard by the window's SnackBarHost: a message to show in turn, or one to show at once.
    signal messageQueued(var message)
    signal messageReplacing(var message)

    // Pages that several views open, kept here so that each has one place to be replaced in.
    readonly property url subscriptionScreen: Qt.resolvedUrl("../screens/SubscriptionScreen.qml")
    readonly property url signInPage: Qt.resolvedUrl("../account/SignInPage.qml")
    readonly property url signUpPage: Qt.resolvedUrl("../account/SignUpPage.qml")
    readonly property url homePage: Qt.resolvedUrl("../VpnHomePage.qml")

    // Pages opened through open() that are still waiting to be told they closed.
    property var _openPages: []


    // Settles every waiting page that has left the stack, however it left.
    readonly property Connections _stackWatch: Connections {
        target: navigation.stack
        function onDepthChanged() {
            navigation._settleClosedPages()
        }
    }

    onStackChanged: {
        if (messenger)
            messenger.destroy()
        if (sessionWatch)
            sessionWatch.destroy()
        messenger = null
        sessionWatch = null
        if (!stack)
            return
        let windowRoot = stack
        while (windowRoot.parent)
            windowRoot = windowRoot.parent
        messenger = Qt.createComponent("SnackBarHost.qml").createObject(windowRoot)
        sessionWatch = Qt.createComponent("SessionEndWatch.qml").createObject(windowRoot)
    }

    // Pushes `page` (a Component or a URL) with `properties`. `onClosed(result)`, when given, runs
    // once the page has left the stack, with the result handed to close(), or undefined when
    // the page was closed any other way. Answers the page.
    function open(page, properties, onClosed) {
        const item = stack.push(page, properties || {})
        _openPages.push({
            "page": item,
            "onClosed": onClosed,
            "result": undefined
        })
        return item
    }

    // Takes `page` and every page above it off the stack, leaving `result` for its opener.
    function close(page, result) {
        const entry = _openPages.find(candidate => candidate.page === page)
        if (entry)
            entry.result = result
        for (let index = stack.depth - 1; index > 0; --index) {
            if (stack.get(index, StackView.DontLoad) === page) {
                stack.pop(stack.get(index - 1, StackView.DontLoad))
                return
            }
        }
    }

    // After a sign-in: a fresh home page for the account replaces every page, so that going back
    // cannot return to the sign-in forms; then `next` (a page URL, or empty) opens over it.
    function showHomeThen(next) {
        stack.replace(null, homePage, {}, StackView.Immediate)
        if (next && next.toString() !== "")
            open(next)
    }

    // showHomeThen(next) once the current signal handler is over, so that the page asking for it
    // is not taken down inside its own controller's signal.
    // (Qt 6.4 describes Qt.callLater to its linter as a property, not as the method it is.)
    function showHomeLater(next) {
        Qt.callLater(showHomeThen, next) // qmllint disable type
    }

    // The backend ended the session: every page of the account leaves at once (the console,
    // the account page), and the sign-in page says why over the start route, made afresh
    // where the window keeps it as a Component.
    function showSignInAfterSessionEnd() {
        if (stack.initialItem && typeof stack.initialItem.createObject === "function")
            stack.replace(null, stack.initialItem, {}, StackView.Immediate)
        else
            stack.pop(null, StackView.Immediate)
        open(signInPage)
    }

    // An ordinary snack bar: it waits for the one on display to go. Every message belongs to
    // the page on top when it was raised and goes when that page is no longer on top.
    function showMessage(text) {
        messageQueued({
            "text": text,
            "floating": false,
            "page": stack ? stack.currentItem : null
        })
    }

    // A floating snack bar that removes the one on display first. With an action it stays until
    // the user presses the action or dismisses it.
    function showFloatingMessage(text, actionText, onAction) {
        messageReplacing({
            "text": text,
            "floating": true,
            "actionText": actionText || "",
            "onAction": onAction || null,
            "page": stack ? stack.currentItem : null
        })
    }

    function _settleClosedPages() {
        const closed = _openPages.filter(entry => !_onStack(entry.page))
        if (closed.length === 0)
            return
        _openPages = _openPages.filter(entry => _onStack(entry.page))
        for (const entry of closed) {
            if (entry.onClosed)
                Qt.callLater(entry.onClosed, entry.result)
        }
    }

    function _onStack(page) {
        for (let index = 0; index < stack.depth; ++index) {
            if (stack.get(index, StackView.DontLoad) === page)
                return true
        }
        return false
    }
}
