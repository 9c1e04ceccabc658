import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// Signing in: one tab for e-mail and password, one for an access code from the administrator,
// and the password-reset dialog. Once signed in, a fresh home page replaces every page and
// `continueTo` (the plans, when the user came for them) opens over it.
Page {
    id: page
    objectName: "signInPage"

    property url continueTo: ""
    readonly property alias controller: controller

    title: AppLocalizations.signIn

    function goBack() {
        // Signed in meanwhile by another way (the code prompt): the user still goes where they
        // were headed.
        if (AuthProvider.isAuthenticated && String(page.continueTo) !== "") {
            AppNavigation.showHomeThen(page.continueTo)
            return
        }
        if (AppNavigation.stack.depth > 1)
            AppNavigation.close(page)
        else
            AppNavigation.stack.replace(null, AppNavigation.homePage)
    }

    function submitEmail() {
        controller.submitEmail(emailField.text, passwordField.text, rememberMe.checked)
    }

    SignInController {
        id: controller
        authProvider: AuthProvider
        onSignedIn: AppNavigation.showHomeLater(page.continueTo)
        onResetSent: {
            resetDialog.close()
            AppNavigation.showMessage(AppLocalizations.resetInstructionsSent)
        }
    }

    header: ColumnLayout {
        spacing: 0

        TitleBar {
            Layout.fillWidth: true
            title: page.title
            onBackClicked: page.goBack()
        }
        TabBar {
            id: tabs
            objectName: "signInTabs"
            Layout.fillWidth: true
            Material.background: "transparent"

            TabButton {
                objectName: "emailTab"
                text: AppLocalizations.emailShort
            }
            TabButton {
                objectName: "codeTab"
                text: AppLocalizations.code
            }
        }
    }

    Flickable {
        id: body
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(body.width - 48, 440)
            x: (body.width - width) / 2
            y: 24
            spacing: 12

            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter
                codepoint: 0xe897 // lock
                size: 64
                color: page.Material.accentColor
            }
            Label {
                Layout.fillWidth: true
                // The same English greeting in every language.
                text: "Welcome back"
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 24
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                text: AppLocalizations.signInWithEmailOrAccessCode
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.shown.mutedText
            }
            // The backend ended the last session: the user learns why before signing in again.
            FormError {
                objectName: "sessionEndReason"
                text: AuthProvider.isAuthenticated ? "" : AuthProvider.sessionEndReason
            }

            StackLayout {
                Layout.fillWidth: true
                currentIndex: tabs.currentIndex

                ColumnLayout {
                    spacing: 12

                    FormError {
                        objectName: "signInError"
                        text: controller.errorText
                    }
                    AccountField {
                        id: emailField
                        fieldObjectName: "emailField"
                        label: AppLocalizations.email
                        errorEntry: controller.emailError
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        onAccepted: passwordField.input.forceActiveFocus()
                    }
                    AccountField {
                        id: passwordField
                        fieldObjectName: "passwordField"
                        label: AppLocalizations.password
                        errorEntry: controller.passwordError
                        password: true
                        onAccepted: page.submitEmail()
                    }
                    RowLayout {
                        Layout.fillWidth: true

                        CheckBox {
                            id: rememberMe
                            objectName: "rememberMe"
                            text: AppLocalizations.rememberMe
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Button {
                            objectName: "forgotPasswordButton"
                            flat: true
                            text: AppLocalizations.forgotPasswordQuestion
                            font.capitalization: Font.MixedCase
                            onClicked: resetDialog.openFor(emailField.text)
                        }
                    }
                    BusyButton {
                        objectName: "signInButton"
                        Layout.fillWidth: true
                        text: AppLocalizations.signIn
                        busy: AuthProvider.isLoading
                        onClicked: page.submitEmail()
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 0

                        Label {
                            text: AppLocalizations.dontHaveAnAccount
                        }
                        Button {
                            objectName: "signUpLink"
                            flat: true
                            text: AppLocalizations.signUp
                            font.capitalization: Font.MixedCase
                            onClicked: AppNavigation.open(AppNavigation.signUpPage, {
                                                              "continueTo": page.continueTo
                                                          })
                        }
                    }
                }

                ColumnLayout {
                    spacing: 12

                    FormError {
                        objectName: "codeSignInError"
                        text: controller.codeFailure
                    }
                    AccountField {
                        id: codeField
                        fieldObjectName: "accessCodeField"
                        label: AppLocalizations.accessCode
                        errorEntry: controller.codeError
                        inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                        onAccepted: controller.submitCode(codeField.text)
                    }
                    Label {
                        Layout.fillWidth: true
                        text: AppLocalizations.enterTheCodeGivenByTheAdmin
                        wrapMode: Text.Wrap
                        color: AppTheme.shown.mutedText
                        font.pixelSize: 12
                    }
                    BusyButton {
                        objectName: "codeSignInButton"
                        Layout.fillWidth: true
                        text: AppLocalizations.logInWithCode
                        iconCodepoint: 0xea77 // login
                        busy: AuthProvider.isLoading
                        onClicked: controller.submitCode(codeField.text)
                    }
                }
            }
        }
    }

    PasswordResetDialog {
        id: resetDialog
        controller: controller
    }
}
