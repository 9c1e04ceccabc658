import Vesk

// The split-tunnelling settings come here; until then the page only carries its title.
PlaceholderPage {
    objectName: "settingsPage"
    title: AppLocalizations.settings
}
