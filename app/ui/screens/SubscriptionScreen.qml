import Vesk

// The plans and the checkout come here; until then the page only carries its title.
PlaceholderPage {
    objectName: "subscriptionScreen"
    title: AppLocalizations.subscription
}
