#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "tests/app/l10n/catalogue_fixture.h"

using vesk::testing::CatalogueFixture;

namespace {

const QChar kZwnj(0x200C);

// The catalogue's English texts; "Email", "New" and "Free" each have two entries.
// clang-format off
const QStringList kEnglishTexts{
    "Access Code", "Access denied", "Account", "Account Usage", "Active", "Active until", "Admin",
    "Admin Panel", "Administrator", "Allow selected apps only", "Already have an account?",
    "Assign", "Assign Plan", "Assign plan to", "Assigned by admin", "Assigned plan", "Attach",
    "Attach User", "Audit", "Browse", "Browse failed: ", "Cancel", "Canceled At", "Cert domain",
    "Change Server", "Code", "Code is required", "Confirm password", "Connect", "Connected",
    "Connecting", "Connection Time", "Could not launch checkout URL", "Country", "Create",
    "Create Account", "Create Device", "Create Plan", "Create Server", "Create User",
    "Create your account to start managing your VPN access.", "Currency", "Current",
    "Current Device Usage", "Current Plan", "Device UID", "Devices", "Devices Count",
    "Disallow selected apps", "Disconnected", "Disconnecting", "Don't have an account?", "Down",
    "Download", "Download Bytes", "Edit Device", "Edit Plan", "Edit Server", "Email",
    "Enable Notifications", "Encryption", "Ends At", "Enter a valid email", "Enter code",
    "Enter the code given to you by the admin. You only need to do this once on this device.",
    "Enter your code", "Enter your email and we will send you a reset link or token.",
    "Enter your name", "Entity", "Executable path", "Failed to load data", "Failed to load plans",
    "Failed to open settings", "Failed to start VPN", "Failed to stop VPN", "Fingerprint", "Flag",
    "Flow", "Forgot Password", "Forgot password?", "Free", "Free tier: limited monthly usage",
    "Full name", "GB", "Get Premium", "Go to Sign In", "Guest mode", "Host", "Inactive", "Interval",
    "IP", "Is Admin", "KB", "Key", "Language", "Last Seen At", "Later", "Loading Plans...",
    "LOCKED", "Log In", "Log In With Code", "Logged in successfully", "Logout", "MB", "Min 6 chars",
    "N/A", "NA", "Name", "New", "No active plan", "No apps selected", "No checkout url returned",
    "No email available", "No internet connection was detected. Please reconnect manually",
    "No plan", "No servers", "No subscription", "No subscription data available",
    "No subscription history available", "No User", "No user data available", "Not authenticated",
    "Notes", "OK", "Old", "Only selected .exe files will use VPN.", "OPEN", "Open Settings", "Paid",
    "Password", "Passwords do not match", "Payment type", "Personal Information", "Plan", "Plans",
    "Platform", "Please enable notifications to receive VPN status updates",
    "Please enter your code", "Please select a server first", "Please wait", "Port",
    "Premium plan — unlimited usage", "Price", "Price cents", "Protocol type", "Public",
    "Public key", "Remember me", "Renewed At", "Reset instructions have been sent to your email.",
    "Save", "Save failed", "Search plans", "Search users", "Security", "Select Application",
    "Selected .exe files will bypass VPN.", "Send", "Servers", "Settings",
    "Settings saved. Reconnect VPN to apply changes.", "Short id", "Sign In",
    "Sign in with email and password or with your access code.", "Sign up", "Sni", "SSH Bin",
    "SSH Config Path", "SSH Key", "Unchanged (a key is stored)", "SSH Timeout", "SSH User", "Started At", "Status", "Stop",
    "Stripe price id", "Subscribe", "Subscription", "Subscription activated!", "Subscription Dates",
    "Subscription History", "Total Traffic", "Traffic Limit", "Traffic limit", "Traffic Used",
    "Traffic used", "Type", "Unknown action", "Unknown Plan", "Up", "Upgrade",
    "Upgrade / Subscribe", "Upgrade Plan", "Upload", "Upload Bytes", "User", "users", "uuid",
    "VPN cannot start right now", "Windows settings", "Windows settings load error:",
    "Xray Bin Path", "Xray Client UUID", "Xray Email", "Xray Stats Server",
    "You need to log in first to view or upgrade your subscription.",
    // The connection state in words and the reasons of failed connects.
    "Connection error", "Loading server", "Preparing", "Reconnect required",
    "The VPN helper service is not running, so no tunnel can be set up. Start the helper "
    "service (see \"Helper service\" in the README) and try again.",
    "The VPN helper service refused to set up the tunnel.",
    "The tunnel engine did not report running in time.",
    "The tunnel engine could not be started.",
    "This device has no VPN identity yet. Check the connection to the server and try again.",
    "The server could not be asked whether this device may connect.",
    "The VPN could not be stopped.", "The chosen server could not be loaded.",
    "The connection failed.", "The tunnel stopped unexpectedly.",
    "The server list could not be loaded. Check your internet connection and try again.",
    "Loading servers", "Retry", "Dismiss", "Unavailable",
    // Outages and the paying user's view.
    "Copy", "Link copied",
    "No web browser could be opened. Copy the payment link below and open it in your browser; "
    "this page notices the payment once it is made.",
    "Change plan", "Unlimited",
    "Showing the servers saved from the last visit; they can still be picked."};
// The split-tunnelling page on Linux and its choosers of programs.
const QStringList kSplitTunnellingTexts{"Installed apps",
                                        "No apps found",
                                        "No programs in this folder",
                                        "Only selected apps will use VPN.",
                                        "Search apps",
                                        "Selected apps will bypass VPN.",
                                        "Split tunneling",
                                        "With no apps selected, every app uses VPN."};
// The console's dangerous switches, its forms and lists; the launcher notice.
const QStringList kConsoleTexts{
    "Disable", "Disable this account?",
    "%1 will be signed out and cannot sign in until the account is made active again.",
    "Your own account cannot be disabled.",
    "Enter the price as an amount in the chosen currency, such as 9.99.",
    "Traffic limit (bytes)", "Daily", "Weekly", "Monthly", "Yearly", "One-time", "Yes", "No",
    "No users yet.", "No plans yet.", "No devices yet.", "Nothing has been recorded yet.",
    "Nothing matches your search.", "Under maintenance",
    "%1 is a launcher script. Split tunnelling matches the program it starts: %2",
    "%1 is a launcher script, which split tunnelling cannot match. Choose the program it "
    "starts instead.",
    "Add the program it starts"};

// The desktop: tray, notifications, general settings, server list, diagnostics.
const QStringList kDesktopTexts{
    "Disconnect", "Server", "No server selected", "Show window", "Quit",
    "Vesk VPN is still running",
    "The VPN stays connected. Use the tray icon to open the window or to quit.",
    "Connected to %1", "Connection lost", "Reconnecting to %1", "Reconnected to %1",
    "Could not connect", "General settings", "Window and tray",
    "Keep the VPN running in the tray when the window is closed",
    "This desktop shows no tray icons: closing the window ends the program.", "Notifications",
    "When the VPN connects", "When the tunnel is lost or reconnects", "When a connect fails",
    "Start-up", "Start Vesk VPN when I log in", "Connect to the last server on start",
    "Search servers", "Sort by", "Latency", "%1 ms", "Unreachable",
    "Latency is measured while disconnected", "Add to favourites", "Remove from favourites",
    "No server matches the search",
    "This server needs a subscription: choose a plan to use it.",
    "This server needs a subscription: sign in and choose a plan to use it.",
    "%1 % of the traffic used", "Diagnostics", "Copy diagnostics",
    "Diagnostics copied to the clipboard", "Recent log", "Helper service", "Reachable",
    "Not reachable"};

// The kill switch while no tunnel carries traffic.
const QStringList kKillSwitchTexts{
    "Reconnecting", "Traffic blocked",
    "Reconnecting… Your traffic is blocked until the VPN is back.",
    "The VPN is not running, and your traffic is blocked until it is back. Reconnect, or "
    "disconnect to use the network without the VPN.",
    "Reconnect"};

// clang-format on

// Entries whose translation is rightly the English text.
const QHash<QString, QSet<QString>> kSameAsEnglish{
    {"ru", {"ok", "ip", "emailShort"}},
    {"fa", {"ip"}},
    {"ar", {"kb", "mb", "gb"}},
};

}  // namespace

class TestAppLocalizations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { fixture_.switchTo("en"); }

    void catalogueHoldsEveryEnglishText();
    void tellingEntries_data();
    void tellingEntries();
    void doubledTextsTranslateSeparately();
    void everyEntryIsTranslated_data();
    void everyEntryIsTranslated();
    void persianAndArabicKeepTheirOwnWriting();

private:
    QHash<QString, QString> textsIn(const QString& language);

    CatalogueFixture fixture_;
};

QHash<QString, QString> TestAppLocalizations::textsIn(const QString& language) {
    fixture_.switchTo(language);
    QHash<QString, QString> texts;
    for (const QString& entry : fixture_.entries())
        texts.insert(entry, fixture_.text(entry));
    return texts;
}

void TestAppLocalizations::catalogueHoldsEveryEnglishText() {
    const QHash<QString, QString> english = textsIn("en");
    QCOMPARE(english.size(), 311);
    QCOMPARE(english.value("name"), QString("Name"));

    QStringList texts = english.values();
    texts.sort();
    QStringList expected =
        kEnglishTexts + kSplitTunnellingTexts + kConsoleTexts + kDesktopTexts + kKillSwitchTexts + QStringList{"Email", "New", "Free"};
    expected.sort();
    QCOMPARE(texts, expected);
}

void TestAppLocalizations::tellingEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("texts");  // en, ru, fa, ar

    const QString cannotStart = QStringLiteral("VPN در حال حاضر نمی") + kZwnj + "تواند شروع شود";
    QTest::newRow("Connect") << "connect"
                             << QStringList{"Connect", "Подключиться", "اتصال", "اتصال"};
    QTest::newRow("Connected") << "connected"
                               << QStringList{"Connected", "Подключено", "متصل", "متصل"};
    QTest::newRow("Please select a server first")
        << "pleaseSelectAServerFirst"
        << QStringList{"Please select a server first", "Сначала выберите сервер",
                       "لطفاً ابتدا یک سرور انتخاب کنید", "يرجى اختيار خادم أولاً"};
    QTest::newRow("VPN cannot start right now")
        << "vpnCannotStartRightNow"
        << QStringList{"VPN cannot start right now", "VPN сейчас не может быть запущен",
                       cannotStart, "لا يمكن تشغيل VPN الآن"};
    QTest::newRow("Please wait") << "pleaseWait"
                                 << QStringList{"Please wait", "Пожалуйста, подождите",
                                                "لطفاً صبر کنید", "يرجى الانتظار"};
    QTest::newRow("Settings saved")
        << "settingsSavedReconnectVpn"
        << QStringList{"Settings saved. Reconnect VPN to apply changes.",
                       "Настройки сохранены. Переподключите VPN, чтобы применить изменения.",
                       "تنظیمات ذخیره شد. برای اعمال تغییرات دوباره به VPN متصل شوید.",
                       "تم حفظ الإعدادات. أعد الاتصال بـ VPN لتطبيق التغييرات."};
    QTest::newRow("OK") << "ok" << QStringList{"OK", "OK", "باشه", "موافق"};
    QTest::newRow("MB") << "mb" << QStringList{"MB", "МБ", "مگابایت", "MB"};
    QTest::newRow("users") << "users"
                           << QStringList{"users", "Пользователи", "کاربران", "المستخدمون"};
    QTest::newRow("Sni") << "sni" << QStringList{"Sni", "SNI", "SNI", "SNI"};
    QTest::newRow("Retry") << "retry"
                           << QStringList{"Retry", "Повторить", "تلاش دوباره", "إعادة المحاولة"};
    QTest::newRow("IP") << "ip" << QStringList{"IP", "IP", "IP", "عنوان IP"};
}

void TestAppLocalizations::tellingEntries() {
    QFETCH(QString, entry);
    QFETCH(QStringList, texts);

    const QStringList languages{"en", "ru", "fa", "ar"};
    for (int i = 0; i < languages.size(); ++i) {
        fixture_.switchTo(languages[i]);
        QCOMPARE(fixture_.text(entry), texts[i]);
    }
}

void TestAppLocalizations::doubledTextsTranslateSeparately() {
    const QList<std::pair<QString, QString>> pairs{
        {"email", "emailShort"}, {"newItem", "newValue"}, {"freeOfCharge", "free"}};
    const QHash<QString, QString> english = textsIn("en");
    for (const auto& [one, other] : pairs)
        QCOMPARE(english[one], english[other]);

    const QHash<QString, QString> russian = textsIn("ru");
    QCOMPARE(russian["email"], QString("Электронная почта"));
    QCOMPARE(russian["emailShort"], QString("Email"));
    QCOMPARE(russian["newItem"], QString("Новый"));
    QCOMPARE(russian["newValue"], QString("Новое значение"));
    QCOMPARE(russian["freeOfCharge"], QString("Бесплатно"));
    QCOMPARE(russian["free"], QString("Бесплатный"));
}

void TestAppLocalizations::everyEntryIsTranslated_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("ar") << "ar";
    QTest::newRow("fa") << "fa";
    QTest::newRow("ru") << "ru";
}

void TestAppLocalizations::everyEntryIsTranslated() {
    QFETCH(QString, language);

    const QHash<QString, QString> english = textsIn("en");
    const QHash<QString, QString> translated = textsIn(language);
    QStringList untranslated;
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        if (translated[it.key()] == it.value() && !kSameAsEnglish[language].contains(it.key()))
            untranslated << it.key();
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(", ")));

    // A text's own trailing blank or colon stays, since screens append to it.
    QVERIFY(translated["browseFailed"].endsWith(' '));
    QVERIFY(translated["windowsSettingsLoadError"].endsWith(':'));
}

void TestAppLocalizations::persianAndArabicKeepTheirOwnWriting() {
    // Persian writes yeh and kaf in its own forms, and joins the prefix "mi" and the plural "ha"
    // to their word with a zero-width non-joiner, never with a blank.
    const QRegularExpression arabicLetters("[\\x{064A}\\x{0643}\\x{0649}]");
    const QRegularExpression detachedAffix("(^|\\s)(می|نمی)\\s|\\s(ها|های|هایی)(\\s|$)");
    const QHash<QString, QString> persian = textsIn("fa");
    for (auto it = persian.cbegin(); it != persian.cend(); ++it) {
        QVERIFY2(!arabicLetters.match(it.value()).hasMatch(), qPrintable(it.key()));
        QVERIFY2(!detachedAffix.match(it.value()).hasMatch(), qPrintable(it.key()));
    }
    for (const char* entry : {"vpnCannotStartRightNow", "devices", "plans", "signUp",
                              "allowSelectedAppsOnly", "onlySelectedExeFilesWillUseVpn"}) {
        QVERIFY2(persian[entry].contains(kZwnj), entry);
    }

    const QRegularExpression persianLetters(
        "[\\x{06CC}\\x{06A9}\\x{06AF}\\x{067E}\\x{0686}\\x{0698}]");
    const QHash<QString, QString> arabic = textsIn("ar");
    for (auto it = arabic.cbegin(); it != arabic.cend(); ++it) {
        QVERIFY2(!persianLetters.match(it.value()).hasMatch(), qPrintable(it.key()));
        QVERIFY2(!it.value().contains(kZwnj), qPrintable(it.key()));
    }
}

QTEST_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
