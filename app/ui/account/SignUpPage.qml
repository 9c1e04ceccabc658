import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// Creating an account: name, e-mail, password and its confirmation. Once the account exists
// the user is signed in, and the home page follows as after a sign-in.
Page {
    id: page
    objectName: "signUpPage"

    // Passed on from the sign-in page: the page to open over the home page afterwards.
    property url continueTo: ""
    readonly property alias controller: controller

    title: AppLocalizations.createAccount

    function showSignIn() {
        AppNavigation.stack.replace(page, AppNavigation.signInPage, {
                                        "continueTo": page.continueTo
                                    })
    }

    function goBack() {
        if (AppNavigation.stack.depth > 1)
            AppNavigation.close(page)
        else
            showSignIn()
    }

    function submit() {
        controller.submit(nameField.text, emailField.text, passwordField.text,
                          confirmationField.text)
    }

    SignUpController {
        id: controller
        authProvider: AuthProvider
        onSignedUp: AppNavigation.showHomeLater(page.continueTo)
    }

    header: TitleBar {
        title: page.title
        onBackClicked: page.goBack()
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
                codepoint: 0xe7fe // person_add
                size: 64
                color: page.Material.accentColor
            }
            Label {
                Layout.fillWidth: true
                text: AppLocalizations.createAccount
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 24
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                text: AppLocalizations.createYourAccountToStart
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.shown.mutedText
            }
            FormError {
                objectName: "signUpError"
                showIcon: false
                text: controller.errorText
            }
            AccountField {
                id: nameField
                fieldObjectName: "nameField"
                label: AppLocalizations.fullName
                errorEntry: controller.nameError
                onAccepted: emailField.input.forceActiveFocus()
            }
            AccountField {
                id: emailField
                fieldObjectName: "signUpEmailField"
                label: AppLocalizations.email
                errorEntry: controller.emailError
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onAccepted: passwordField.input.forceActiveFocus()
            }
            AccountField {
                id: passwordField
                fieldObjectName: "signUpPasswordField"
                label: AppLocalizations.password
                errorEntry: controller.passwordError
                password: true
                onAccepted: confirmationField.input.forceActiveFocus()
            }
            AccountField {
                id: confirmationField
                fieldObjectName: "confirmPasswordField"
                label: AppLocalizations.confirmPassword
                errorEntry: controller.confirmationError
                password: true
                onAccepted: page.submit()
            }
            BusyButton {
                objectName: "createAccountButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: AppLocalizations.createAccount
                busy: AuthProvider.isLoading
                onClicked: page.submit()
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 0

                Label {
                    text: AppLocalizations.alreadyHaveAnAccount
                }
                Button {
                    objectName: "signInLink"
                    flat: true
                    text: AppLocalizations.signIn
                    font.capitalization: Font.MixedCase
                    onClicked: page.showSignIn()
                }
            }
        }
    }
}
