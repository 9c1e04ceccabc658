import Vesk

// The administration console comes here; until then the page only carries its title.
PlaceholderPage {
    objectName: "adminHomePage"
    title: AppLocalizations.adminPanel
}
