import Vesk

// The account details come here; until then the page only carries its title.
PlaceholderPage {
    objectName: "accountPage"
    title: AppLocalizations.account
}
