import Vesk

// The sign-in form comes here; until then the page only carries its title.
PlaceholderPage {
    objectName: "signInPage"
    title: AppLocalizations.signIn
}
