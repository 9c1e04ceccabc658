pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// Everything known about the signed-in account on one scrolling page: who it is, its traffic
// and this device's, its plan with the way to upgrade, its subscription dates and history.
// Loads once after its first frame and again when pulled down; each section shows its own
// failure while the others stay usable.
Page {
    id: page
    objectName: "accountPage"

    readonly property alias controller: controller
    readonly property var user: AuthProvider.user
    readonly property var plan: controller.currentPlan

    title: AppLocalizations.account

    function orNa(value) {
        return value === null || value === undefined ? AppLocalizations.na : String(value)
    }
    function dateText(value) {
        const text = controller.formatDate(value)
        return text === "" ? AppLocalizations.notAvailable : text
    }
    // "qmllint disable type" marks reads of 64-bit integer (qint64) properties: Qt 6.4's linter
    // does not know the type, though QML reads such properties as plain numbers.
    function bytes(value) {
        return DeviceUsageProvider.formatBytes(value)
    }
    // A plan's traffic limit: none (null or 0) is a plan without limit.
    function limitText(value) {
        return value === null || value === undefined || value <= 0 ? AppLocalizations.unlimited
                                                                   : bytes(value)
    }

    // The subscription history's entries as their rows show them.
    function historyRows(entries) {
        return entries.map(entry => {
                               const price = controller.formatPrice(entry.priceCents, entry.currency)
                               return {
                                   "planName": entry.planName ?? AppLocalizations.unknownPlan,
                                   "status": orNa(entry.subscription),
                                   "startedAt": dateText(entry.startedAt),
                                   "endsAt": dateText(entry.endsAt),
                                   "price": price === "" ? AppLocalizations.na : price,
                                   "trafficLimit": limitText(entry.trafficLimit),
                                   "notes": entry.notes ?? ""
                               }
                           })
    }

    AccountPageController {
        id: controller
        authProvider: AuthProvider
        apiProvider: ApiProvider
        userUsageProvider: UserUsageProvider
        deviceUsageProvider: DeviceUsageProvider
        subscriptionHistoryProvider: SubscriptionHistoryProvider
    }

    AfterFirstFrame {
        onFirstFrame: controller.load()
    }

    header: TitleBar {
        title: page.title
        onBackClicked: {
            if (AppNavigation.stack.depth > 1)
                AppNavigation.close(page)
        }
    }

    Flickable {
        id: body
        objectName: "accountBody"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        ScrollBar.vertical: ScrollBar {}

        // Pulling the page down past its top and letting go loads it again.
        onDragEnded: {
            if (verticalOvershoot < -80)
                controller.load()
        }

        BusyIndicator {
            objectName: "accountRefreshing"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(4, -body.verticalOvershoot - height - 4)
            width: 32
            height: 32
            visible: controller.refreshing || body.verticalOvershoot < -16
            running: visible
        }

        ColumnLayout {
            id: column
            width: Math.min(body.width - 32, 720)
            x: (body.width - width) / 2
            y: 16
            spacing: 12

            // 1. Who the account is.
            RaisedCard {
                objectName: "accountHeader"
                Layout.fillWidth: true
                padding: 16
                Material.background: AppTheme.shown.surface

                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 16

                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        width: 56
                        height: 56
                        radius: 28
                        color: Qt.rgba(AppTheme.shown.blueText.r, AppTheme.shown.blueText.g,
                                       AppTheme.shown.blueText.b, 0.15)

                        MaterialIcon {
                            anchors.centerIn: parent
                            codepoint: 0xe7fd // person
                            size: 32
                            color: AppTheme.shown.blueText
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        Label {
                            objectName: "accountName"
                            Layout.fillWidth: true
                            text: page.user ? page.user.name : AppLocalizations.account
                            font.bold: true
                            font.pixelSize: 20
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            Layout.fillWidth: true
                            text: page.user ? page.user.email : AppLocalizations.noEmailAvailable
                            color: AppTheme.shown.mutedText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Flow {
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            spacing: 8

                            Repeater {
                                model: [page.user && page.user.subscription !== null
                                        ? page.user.subscription : AppLocalizations.noSubscription,
                                    page.plan ? page.plan.name : AppLocalizations.noActivePlan].concat(
                                        page.user && page.user.isAdmin
                                        ? [AppLocalizations.administrator] : [])

                                delegate: Rectangle {
                                    required property string modelData

                                    implicitWidth: chipLabel.implicitWidth + 20
                                    implicitHeight: 28
                                    radius: 14
                                    color: Qt.rgba(AppTheme.shown.blueText.r,
                                                   AppTheme.shown.blueText.g,
                                                   AppTheme.shown.blueText.b, 0.12)

                                    Label {
                                        id: chipLabel
                                        anchors.centerIn: parent
                                        text: parent.modelData
                                        color: AppTheme.shown.blueText
                                        font.pixelSize: 12
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // 2.
            AccountSection {
                objectName: "personalSection"
                title: AppLocalizations.personalInformation
                iconCodepoint: 0xe853 // account_circle

                Label {
                    visible: !page.user
                    text: AppLocalizations.noUserDataAvailable
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.name
                    value: page.user ? page.user.name : ""
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.email
                    value: page.user ? page.user.email : ""
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.code
                    value: page.user ? page.orNa(page.user.code) : ""
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.status
                    value: page.user && page.user.active ? AppLocalizations.active
                                                         : AppLocalizations.inactive
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.subscription
                    value: page.user ? page.orNa(page.user.subscription) : ""
                }
            }

            // 3.
            AccountSection {
                objectName: "accountUsageSection"
                title: AppLocalizations.accountUsage
                iconCodepoint: 0xe1af // data_usage

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: UserUsageProvider.isLoading
                    running: visible
                }
                Label {
                    objectName: "accountUsageError"
                    Layout.fillWidth: true
                    visible: !UserUsageProvider.isLoading && UserUsageProvider.error !== null
                    text: UserUsageProvider.errorWords
                    color: AppTheme.shown.negativeText
                    wrapMode: Text.Wrap
                }
                Flow {
                    Layout.fillWidth: true
                    visible: !UserUsageProvider.isLoading && UserUsageProvider.error === null
                    spacing: 8

                    StatCard {
                        label: AppLocalizations.download
                        value: page.bytes(UserUsageProvider.downloadBytes) // qmllint disable type
                        iconCodepoint: 0xf090 // download
                    }
                    StatCard {
                        label: AppLocalizations.upload
                        value: page.bytes(UserUsageProvider.uploadBytes) // qmllint disable type
                        iconCodepoint: 0xf09b // upload
                    }
                    StatCard {
                        label: AppLocalizations.devicesCount
                        value: String(UserUsageProvider.devicesCount) // qmllint disable type
                        iconCodepoint: 0xe1b1 // devices
                    }
                    StatCard {
                        label: AppLocalizations.totalTraffic
                        value: page.bytes(UserUsageProvider.downloadBytes // qmllint disable type
                                          + UserUsageProvider.uploadBytes)
                        iconCodepoint: 0xe1af // data_usage
                    }
                }
            }

            // 4.
            AccountSection {
                objectName: "deviceUsageSection"
                title: AppLocalizations.currentDeviceUsage
                iconCodepoint: 0xe30a // computer

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: DeviceUsageProvider.isLoading
                    running: visible
                }
                Label {
                    objectName: "deviceUsageError"
                    Layout.fillWidth: true
                    visible: !DeviceUsageProvider.isLoading && DeviceUsageProvider.error !== null
                    text: DeviceUsageProvider.errorWords
                    color: AppTheme.shown.negativeText
                    wrapMode: Text.Wrap
                }
                Flow {
                    Layout.fillWidth: true
                    visible: !DeviceUsageProvider.isLoading && DeviceUsageProvider.error === null
                    spacing: 8

                    StatCard {
                        label: AppLocalizations.download
                        value: page.bytes(DeviceUsageProvider.downloadBytes) // qmllint disable type
                        iconCodepoint: 0xf090 // download
                    }
                    StatCard {
                        label: AppLocalizations.upload
                        value: page.bytes(DeviceUsageProvider.uploadBytes) // qmllint disable type
                        iconCodepoint: 0xf09b // upload
                    }
                    StatCard {
                        label: AppLocalizations.totalTraffic
                        value: page.bytes(DeviceUsageProvider.downloadBytes // qmllint disable type
                                          + DeviceUsageProvider.uploadBytes)
                        iconCodepoint: 0xe1af // data_usage
                    }
                }
            }

            // 5.
            AccountSection {
                objectName: "planSection"
                title: AppLocalizations.currentPlan
                iconCodepoint: 0xe7af // workspace_premium

                DetailRow {
                    objectName: "planRow"
                    label: AppLocalizations.plan
                    value: page.plan ? page.plan.name
                                     : controller.subscriptionActive ? AppLocalizations.assignedPlan
                                                                     : AppLocalizations.noActivePlan
                    bold: true
                }
                DetailRow {
                    label: AppLocalizations.interval
                    value: page.plan ? page.plan.interval : AppLocalizations.na
                }
                DetailRow {
                    objectName: "planTrafficLimit"
                    label: AppLocalizations.trafficLimit
                    value: page.plan ? page.limitText(page.plan.trafficLimit) // qmllint disable type
                                     : AppLocalizations.na
                }
                DetailRow {
                    label: AppLocalizations.subscription
                    value: page.user ? page.orNa(page.user.subscription) : AppLocalizations.na
                }
                BusyButton {
                    objectName: "upgradePlanButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    iconCodepoint: 0xf0fb // upgrade
                    // A paying account changes its plan; it is not sold one.
                    text: controller.plansLoading ? AppLocalizations.loadingPlans
                                                  : controller.subscriptionActive
                                                    ? AppLocalizations.changePlan
                                                    : AppLocalizations.upgradePlan
                    enabled: !controller.plansLoading
                    onClicked: AppNavigation.open(AppNavigation.subscriptionScreen)
                }
                Label {
                    objectName: "planError"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: controller.planError
                    color: AppTheme.shown.negativeText
                    wrapMode: Text.Wrap
                }
            }

            // 6.
            AccountSection {
                objectName: "datesSection"
                title: AppLocalizations.subscriptionDates
                iconCodepoint: 0xe878 // event

                Label {
                    visible: !page.user
                    text: AppLocalizations.noSubscriptionDataAvailable
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.startedAt
                    value: page.user ? page.dateText(page.user.subscriptionStartedAt) : ""
                }
                DetailRow {
                    objectName: "endsAtRow"
                    visible: !!page.user
                    label: AppLocalizations.endsAt
                    value: page.user ? page.dateText(page.user.subscriptionEndsAt) : ""
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.renewedAt
                    value: page.user ? page.dateText(page.user.subscriptionRenewedAt) : ""
                }
                DetailRow {
                    visible: !!page.user
                    label: AppLocalizations.canceledAt
                    value: page.user ? page.dateText(page.user.subscriptionCanceledAt) : ""
                }
            }

            // 7.
            AccountSection {
                id: historySection
                objectName: "historySection"
                title: AppLocalizations.subscriptionHistory
                iconCodepoint: 0xe889 // history

                readonly property var entries: SubscriptionHistoryProvider.history
                readonly property bool waiting: SubscriptionHistoryProvider.isLoading
                                                && entries.length === 0
                readonly property bool failed: !waiting && SubscriptionHistoryProvider.error !== null

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: historySection.waiting
                    running: visible
                }
                Label {
                    objectName: "historyError"
                    Layout.fillWidth: true
                    visible: historySection.failed
                    text: SubscriptionHistoryProvider.errorWords
                    color: AppTheme.shown.negativeText
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "historyEmpty"
                    visible: !historySection.waiting && !historySection.failed
                             && historySection.entries.length === 0
                    text: AppLocalizations.noSubscriptionHistoryAvailable
                }
                Repeater {
                    model: historySection.waiting || historySection.failed
                           ? [] : page.historyRows(historySection.entries)

                    delegate: ColumnLayout {
                        id: entry
                        required property var modelData
                        required property int index

                        objectName: "historyEntry" + index
                        Layout.fillWidth: true
                        Layout.topMargin: index > 0 ? 8 : 0
                        spacing: 4

                        MenuSeparator {
                            Layout.fillWidth: true
                            visible: entry.index > 0
                        }
                        Label {
                            objectName: "historyPlanName"
                            Layout.fillWidth: true
                            text: entry.modelData.planName
                            font.bold: true
                            horizontalAlignment: Text.AlignLeft
                        }
                        DetailRow {
                            label: AppLocalizations.status
                            value: entry.modelData.status
                        }
                        DetailRow {
                            label: AppLocalizations.startedAt
                            value: entry.modelData.startedAt
                        }
                        DetailRow {
                            label: AppLocalizations.endsAt
                            value: entry.modelData.endsAt
                        }
                        DetailRow {
                            objectName: "historyPrice"
                            label: AppLocalizations.price
                            value: entry.modelData.price
                        }
                        DetailRow {
                            label: AppLocalizations.trafficLimit
                            value: entry.modelData.trafficLimit
                        }
                        DetailRow {
                            visible: entry.modelData.notes.trim() !== ""
                            label: AppLocalizations.notes
                            value: entry.modelData.notes
                        }
                    }
                }
            }
        }
    }
}
