// The split-tunnelling page over a real preferences file: what it shows, how programs are added
// and removed, what a save stores and what leaving without one keeps.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "app/services/preferences_store.h"
#include "app/ui/settings/settings_page_controller.h"
#include "app/utils/failure.h"
#include "tests/app/ui/settings_test_support.h"
#include "tests/app/ui/ui_fixture.h"

using namespace vesk;
using testing::FixedInstalledApps;
using testing::ScriptedPicker;
using testing::UiFixture;
using testing::writeFile;

namespace {

// The page is opened on top of a plain one through AppNavigation, so that saving or going back has
// a page to return to, which the tests then see as "homePage".
const QByteArray kOpener =
    "Component { id: settings; SettingsPage {} }\n"
    "Button { objectName: 'openSettings'; text: 'open'; onClicked: AppNavigation.open(settings) "
    "}";

// How a compiled program starts; a file starting with "#!" is a launcher script.
const QByteArray kProgram = QByteArrayLiteral(
    "\x7f"
    "ELF stand-in\n");

// Files of a temporary folder that the tests name by placeholders: {tool} and {editor} are
// programs, {notes} a file without execute permission, {folder} a folder.
struct Files {
    // writeFile answers the path it wrote, and its last argument sets the execute permission. The
    // editor lies in a folder with a space in its name, so paths with spaces are covered wherever
    // {editor} is used.
    Files() {
        tool = writeFile(dir.filePath("bin/tool"), kProgram, true);
        editor = writeFile(dir.filePath("opt/My Editor/editor"), kProgram, true);
        notes = writeFile(dir.filePath("notes"), "text", false);
        folder = dir.filePath("bin");
    }
    // Takes its text by value because replace() changes the string in place. Texts without a
    // placeholder, such as Windows paths or "-", come back unchanged, so rows for both systems can
    // pass through it.
    QString expand(QString text) const {
        return text.replace("{tool}", tool)
            .replace("{editor}", editor)
            .replace("{notes}", notes)
            .replace("{folder}", folder);
    }
    QStringList expand(const QStringList& texts) const {
        QStringList expanded;
        for (const QString& text : texts)
            expanded.append(expand(text));
        return expanded;
    }

    // Deletes the folder with everything in it when the Files object goes, so a Files has to live
    // as long as the test uses its paths.
    QTemporaryDir dir;
    QString tool, editor, notes, folder;
};

// Keeps the controller's order, so comparing the result also checks the order in which programs
// are listed.
QStringList pathsOf(const SettingsPageController& controller) {
    QStringList paths;
    for (const QVariant& app : controller.selectedApps())
        paths.append(app.toMap().value("path").toString());
    return paths;
}

// Opens the page from a plain page and answers its controller once the stored choice is in.
SettingsPageController* openSettings(UiFixture& f) {
    f.show(kOpener);
    f.click("openSettings");
    // The QTRY macros leave the enclosing function with a plain return on failure, which would not
    // compile in a function that returns a pointer. Each wait therefore sits in a lambda of its
    // own that returns nothing.
    [&] { QTRY_COMPARE(f.currentPage(), QStringLiteral("settingsPage")); }();
    [&] { QTRY_VERIFY(f.window()->findChild<SettingsPageController*>("settingsController")); }();
    auto* controller = f.window()->findChild<SettingsPageController*>("settingsController");
    // The tests change the controller or read the page as soon as they get it, so the stored
    // choice must have been taken in before this function returns.
    [&] { QTRY_VERIFY(!controller->loading()); }();
    return controller;
}

// The keys go to the window, which passes them to the item with active focus, so the caller has to
// focus the field first.
void typeText(QWindow* window, const char* text) {
    for (; *text; ++text)
        QTest::keyClick(window, *text);
}

// The items of the window, popups included, that have this object name and are visible.
QList<QQuickItem*> visibleItems(UiFixture& f, const QString& objectName) {
    QList<QQuickItem*> found;
    // A std::function because a lambda cannot call itself by name. A hidden item ends the walk for
    // its whole subtree, as its children cannot be seen either, and a parent is found before its
    // children.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (item->objectName() == objectName)
            found.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(f.window()->contentItem());
    return found;
}

// Gives the first match in walking order, or null when nothing with that name is visible at the
// moment.
QQuickItem* visibleItem(UiFixture& f, const QString& objectName) {
    const QList<QQuickItem*> found = visibleItems(f, objectName);
    return found.isEmpty() ? nullptr : found.first();
}

// Entries of a list share one object name, and "appName" is used by several lists, so an entry is
// told apart by its text. Gives null when no visible label carries it.
QQuickItem* labelWithText(UiFixture& f, const QString& objectName, const QString& text) {
    for (QQuickItem* item : visibleItems(f, objectName)) {
        if (item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

QObject* installedAppsDialog(UiFixture& f) {
    return f.window()->findChild<QObject*>("installedAppsDialog");
}

bool checked(UiFixture& f, const QString& objectName) {
    return f.item(objectName)->property("checked").toBool();
}

}  // namespace

// Part of these tests work on a bare SettingsPageController with a preferences file of their own,
// where results can be compared at once. The others open the real page in a UiFixture and wait for
// the view to follow the controller.
class TestSettingsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void firstStartAllowsWithNoApps();
    void chosenFilesAreAddedOnceWhenTheyArePrograms_data();
    void chosenFilesAreAddedOnceWhenTheyArePrograms();
    void chosenProgramIsTheFileTheCoreSees_data();
    void chosenProgramIsTheFileTheCoreSees();
    void storedEntriesThatAreNotProgramsAreDroppedBySave_data();
    void storedEntriesThatAreNotProgramsAreDroppedBySave();
    void unknownStoredModeIsKeptUntilOneIsPicked();
    void saveStoresModeAndListAndCloses();
    void backWithoutSavingLeavesTheStoreAlone();
    void failuresAreShownAndThePageStays();
    void installedAppsAreSearchedAndAddedLikeBrowse();
    void fileChooserOffersFoldersAndPrograms();
    void windowsFileDialogAnswersTheChosenExe();
};

void TestSettingsPage::firstStartAllowsWithNoApps() {
    UiFixture f;
    SettingsPageController* controller = openSettings(f);

    QVERIFY(checked(f, "allowMode"));
    QVERIFY(!checked(f, "disallowMode"));
    QVERIFY(f.item("noAppsSelected")->isVisible());
    // An empty allow-list sends everything through the tunnel, and the page says so.
    QVERIFY(f.item("everythingUsesTunnel")->isVisible());
    QCOMPARE(visibleItem(f, "pageTitle")->property("text").toString(),
             QStringLiteral("Split tunneling"));

    // Picking a mode changes only the controller. The notice belongs to the allow mode and goes
    // although the list is still empty, and the preferences have no mode yet because nothing was
    // saved.
    f.click("disallowMode");
    QCOMPARE(controller->filterMode(), QStringLiteral("disallow"));
    QVERIFY(!f.item("everythingUsesTunnel")->isVisible());
    QVERIFY(!f.preferences.getString("apps_filter_mode"));
}

// The path field follows the last choice that was a program, even one already listed: after
// editor, tool, editor it shows the editor, while the list keeps two entries. A refused or
// cancelled choice leaves it as it was.
void TestSettingsPage::chosenFilesAreAddedOnceWhenTheyArePrograms_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QStringList>("chosen");  // "-" is a cancelled dialog
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("pathField");

    QTest::newRow("windows: the same program twice")
        << true << QStringList{"C:\\Apps\\a.exe", "C:\\Apps\\a.exe"}
        << QStringList{"C:\\Apps\\a.exe"} << "C:\\Apps\\a.exe";
    QTest::newRow("windows: capital extension, kept as chosen but trimmed")
        << true << QStringList{"  C:\\Tools\\Big.EXE "} << QStringList{"C:\\Tools\\Big.EXE"}
        << "C:\\Tools\\Big.EXE";
    // Only the first of the four choices counts. The text file has the wrong extension, "-"
    // becomes a cancelled dialog, and the last one is blank once trimmed.
    QTest::newRow("windows: not an .exe, cancelled")
        << true << QStringList{"C:\\Apps\\a.exe", "C:\\notes.txt", "-", "  "}
        << QStringList{"C:\\Apps\\a.exe"} << "C:\\Apps\\a.exe";
    QTest::newRow("linux: programs in the order chosen, each once")
        << false << QStringList{"{editor}", "{tool}", "{editor}"}
        << QStringList{"{editor}", "{tool}"} << "{editor}";
    // The relative "bin/tool" is refused although a file of that name exists below the temporary
    // folder. {folder} is refused as well, since being executable is not enough for something that
    // is not a file.
    QTest::newRow("linux: no execute permission, a folder, a relative or missing path")
        << false << QStringList{"{tool}", "{notes}", "{folder}", "bin/tool", "/no/such/program"}
        << QStringList{"{tool}"} << "{tool}";
}

void TestSettingsPage::chosenFilesAreAddedOnceWhenTheyArePrograms() {
    QFETCH(bool, windows);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, listed);
    QFETCH(QString, pathField);
    Files files;
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath("preferences.ini"));
    SettingsPageController controller;
    controller.setPreferences(&preferences);
    // The rule is chosen explicitly, so the Windows rows do not depend on the system running the
    // test. That rule goes by the path's text: C:\Apps\a.exe is accepted although the test creates
    // no such file.
    controller.setExecutableRule(windows ? ExecutableRule::windowsExe
                                         : ExecutableRule::executableFile);
    auto picker = std::make_shared<ScriptedPicker>();
    controller.setExecutablePicker(picker);
    controller.load();

    // Each round gives the scripted picker one answer and then browses once to use it up. The
    // checks after the loop do not wait, so browse() has to finish with the answer before it
    // returns.
    for (const QString& path : files.expand(chosen)) {
        picker->answer(path == "-" ? std::nullopt : std::optional<QString>(path));
        controller.browse("Select Application");
    }

    QCOMPARE(pathsOf(controller), files.expand(listed));
    QCOMPARE(controller.executablePath(), files.expand(pathField));
    QCOMPARE(picker->titles.first(), QStringLiteral("Select Application"));
    // The list was changed several times but never saved, so the store must still have no entry
    // for it.
    QVERIFY(!preferences.getStringList("selected_apps"));
}

// Covers three outcomes: a path that resolves to a program and is listed under its real location,
// a path that leads nowhere, and a script, which is refused but reported together with the program
// it starts if that can be worked out.
void TestSettingsPage::chosenProgramIsTheFileTheCoreSees_data() {
    QTest::addColumn<QString>("chosen");  // relative to the folder of the files
    QTest::addColumn<QString>("listed");  // "" when nothing is listed
    QTest::addColumn<QString>("launcherTarget");
    QTest::newRow("link to a program") << "bin/link"
                                       << "opt/real"
                                       << "";
    // bin/X11 links to "." and so means bin itself. Each X11 step drops out, and
    // bin/X11/X11/X11/real-in-bin comes down to bin/real-in-bin.
    QTest::newRow("through a folder that links to itself") << "bin/X11/X11/X11/real-in-bin"
                                                           << "bin/real-in-bin"
                                                           << "";
    QTest::newRow("links that loop") << "bin/loop-a"
                                     << ""
                                     << "";
    // The script sets APPDIR to the opt folder and NAME to "real", so its last exec line,
    // $APPDIR/$NAME, gives opt/real. The earlier exec inside the if block names a file that does
    // not exist and must not be taken as the target.
    QTest::newRow("launcher script naming its program") << "bin/launcher"
                                                        << ""
                                                        << "opt/real";
    // The exec line starts something below $HOME, a variable the script does not set itself. The
    // script is still reported, with the target left empty.
    QTest::newRow("script that starts nothing known") << "bin/wrapper"
                                                      << ""
                                                      << "";
}

void TestSettingsPage::chosenProgramIsTheFileTheCoreSees() {
    QFETCH(QString, chosen);
    QFETCH(QString, listed);
    QFETCH(QString, launcherTarget);
    QTemporaryDir dir;
    const auto at = [&](const QString& relative) { return dir.filePath(relative); };
    writeFile(at("opt/real"), kProgram, true);
    writeFile(at("bin/real-in-bin"), kProgram, true);
    QVERIFY(QFile::link(at("opt/real"), at("bin/link")));
    // The target is relative, so it is resolved from the folder holding the link, which is bin.
    QVERIFY(QFile::link(".", at("bin/X11")));
    // A symbolic link may point to something that does not exist yet, which is what allows the two
    // links to name each other.
    QVERIFY(QFile::link(at("bin/loop-b"), at("bin/loop-a")));
    QVERIFY(QFile::link(at("bin/loop-a"), at("bin/loop-b")));
    // Like a distribution's browser launcher: variables, then exec with options.
    writeFile(at("bin/launcher"),
              "#!/bin/sh\nAPPDIR=" + dir.path().toUtf8() +
                  "/opt\nNAME=real\nFLAGS=\"\"\nif [ -n \"$X\" ]; then\n  exec /no/such $@\n"
                  "fi\nexec $APPDIR/$NAME $FLAGS \"$@\"\n",
              true);
    writeFile(at("bin/wrapper"), "#!/bin/sh\nexec \"$HOME/bin/thing\" \"$@\"\n", true);

    PreferencesStore preferences(at("preferences.ini"));
    SettingsPageController controller;
    controller.setPreferences(&preferences);
    controller.setExecutableRule(ExecutableRule::executableFile);
    controller.load();
    const bool added = controller.addExecutable(at(chosen));
    // The return value and the list must agree: true exactly when the program was added, false for
    // loops and for both scripts.
    QCOMPARE(added, !listed.isEmpty());
    QCOMPARE(pathsOf(controller), listed.isEmpty() ? QStringList() : QStringList{at(listed)});
    const bool script = chosen.contains(u"launcher") || chosen.contains(u"wrapper");
    QCOMPARE(controller.launcherScript(), script ? at(chosen) : QString());
    QCOMPARE(controller.launcherTarget(),
             launcherTarget.isEmpty() ? QString() : at(launcherTarget));
    // Only the launcher row goes on from here, as it alone has a program to offer in place of the
    // script.
    if (launcherTarget.isEmpty())
        return;
    // The program offered is added as such, and the notice goes.
    QVERIFY(controller.addExecutable(controller.launcherTarget()));
    QCOMPARE(pathsOf(controller), QStringList{at(launcherTarget)});
    QCOMPARE(controller.launcherScript(), QString());
}

// A repeated path is kept once, at its first position. Unlike a path chosen by browsing, a stored
// one is not trimmed: "D:\B.Exe " is accepted and keeps its trailing space.
void TestSettingsPage::storedEntriesThatAreNotProgramsAreDroppedBySave_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("windows") << true
                             << QStringList{"C:\\a.exe", "C:\\readme.txt", "D:\\B.Exe ",
                                            "C:\\a.exe"}
                             << QStringList{"C:\\a.exe", "D:\\B.Exe "};
    QTest::newRow("linux") << false << QStringList{"{tool}", "{notes}", "/gone/program", "{editor}"}
                           << QStringList{"{tool}", "{editor}"};
}

void TestSettingsPage::storedEntriesThatAreNotProgramsAreDroppedBySave() {
    QFETCH(bool, windows);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);
    Files files;
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath("preferences.ini"));
    preferences.setStringList("selected_apps", files.expand(stored));
    SettingsPageController controller;
    controller.setPreferences(&preferences);
    // Set before load(), because the stored paths are judged by this rule and the list is expected
    // to be filtered as soon as loading is done.
    controller.setExecutableRule(windows ? ExecutableRule::windowsExe
                                         : ExecutableRule::executableFile);
    controller.load();

    QCOMPARE(pathsOf(controller), files.expand(shown));
    // Loading filters only what is shown. The stored list keeps its dropped entries until save()
    // replaces it below.
    QCOMPARE(preferences.getStringList("selected_apps"), files.expand(stored));

    QSignalSpy saved(&controller, &SettingsPageController::saved);
    controller.save();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(preferences.getStringList("selected_apps"), files.expand(shown));
    // No mode was stored or picked, so saving writes the default one.
    QCOMPARE(preferences.getString("apps_filter_mode"), QStringLiteral("allow"));
}

// "split" is neither of the two known modes, so no option is checked. Saving writes the same text
// back instead of replacing it with a default, and only an explicit choice overwrites it.
void TestSettingsPage::unknownStoredModeIsKeptUntilOneIsPicked() {
    UiFixture f;
    f.preferences.setString("apps_filter_mode", "split");
    SettingsPageController* controller = openSettings(f);
    QVERIFY(!checked(f, "allowMode"));
    QVERIFY(!checked(f, "disallowMode"));

    controller->save();
    QCOMPARE(f.preferences.getString("apps_filter_mode"), QStringLiteral("split"));

    controller->setFilterMode("allow");
    controller->save();
    QCOMPARE(f.preferences.getString("apps_filter_mode"), QStringLiteral("allow"));
}

void TestSettingsPage::saveStoresModeAndListAndCloses() {
    Files files;
    UiFixture f;
    SettingsPageController* controller = openSettings(f);
    auto picker = std::make_shared<ScriptedPicker>();
    // Replaces the page's own chooser, so the click on the browse button below is answered with
    // the given path and opens no dialog.
    controller->setExecutablePicker(picker);

    f.click("disallowMode");
    picker->answer(files.tool);
    f.click("browseButton");
    // Waits for the list view to follow the controller, after which its single entry can be read
    // by name. The entry's title is the last part of the path, so bin/tool is shown as "tool".
    QTRY_COMPARE(f.item("selectedAppsList")->property("count").toInt(), 1);
    QCOMPARE(f.item("executablePathField")->property("text").toString(), files.tool);
    QCOMPARE(f.item("appName")->property("text").toString(), QStringLiteral("tool"));
    QCOMPARE(f.item("appPath")->property("text").toString(), files.tool);
    QVERIFY(!f.item("noAppsSelected")->isVisible());

    f.click("saveButton");
    QTRY_COMPARE(f.currentPage(), QStringLiteral("homePage"));
    QCOMPARE(f.message(), QStringLiteral("Settings saved. Reconnect VPN to apply changes."));
    QCOMPARE(f.preferences.getString("apps_filter_mode"), QStringLiteral("disallow"));
    QCOMPARE(f.preferences.getStringList("selected_apps"), QStringList{files.tool});
}

void TestSettingsPage::backWithoutSavingLeavesTheStoreAlone() {
    Files files;
    UiFixture f;
    const QStringList stored{files.tool, files.editor};
    f.preferences.setStringList("selected_apps", stored);
    SettingsPageController* controller = openSettings(f);
    QTRY_COMPARE(f.item("selectedAppsList")->property("count").toInt(), 2);

    // Both entries have a remove button under this name. The test relies on the count alone, not
    // on which of the two goes.
    f.click("removeApp");
    QTRY_COMPARE(f.item("selectedAppsList")->property("count").toInt(), 1);
    // A second unsaved change, so that leaving the page has to discard both the shortened list and
    // the mode.
    controller->setFilterMode("disallow");
    f.click("backButton");

    QTRY_COMPARE(f.currentPage(), QStringLiteral("homePage"));
    QCOMPARE(f.preferences.getStringList("selected_apps"), stored);
    QVERIFY(!f.preferences.getString("apps_filter_mode"));
}

void TestSettingsPage::failuresAreShownAndThePageStays() {
    UiFixture f;
    SettingsPageController* controller = openSettings(f);
    auto picker = std::make_shared<ScriptedPicker>();
    // The picker's answers are functions, so one of them can throw in place of giving a path. The
    // text of the Failure has to appear in the message the page shows.
    picker->answers.push_back(
        []() -> std::optional<QString> { throw Failure("the file chooser is gone"); });
    controller->setExecutablePicker(picker);

    f.click("browseButton");
    QTRY_COMPARE(f.message(), QStringLiteral("Browse failed: Exception: the file chooser is gone"));

    // A store whose folder is a file cannot be written.
    writeFile(f.folder.filePath("blocker"), "x", false);
    PreferencesStore broken(f.folder.filePath("blocker/preferences.ini"));
    // Swapped in only after the page has loaded from a working store, so that saving is the step
    // that fails.
    controller->setPreferences(&broken);
    // Pressed through its signal: the first message covers it.
    QMetaObject::invokeMethod(f.item("saveButton"), "clicked");
    // After the first message has had its time.
    QTRY_VERIFY_WITH_TIMEOUT(f.message().startsWith(QStringLiteral(
                                 "Save failed: Exception: Cannot save the preferences to ")),
                             20000);
    QCOMPARE(f.currentPage(), QStringLiteral("settingsPage"));
}

void TestSettingsPage::installedAppsAreSearchedAndAddedLikeBrowse() {
    UiFixture f;
    SettingsPageController* controller = openSettings(f);
    // Replaces the machine's own list, so the counts are the same everywhere. "FI" matches Firefox
    // and Files without regard to case, and going on to "FIles" leaves one.
    controller->setInstalledAppsSource(std::make_shared<FixedInstalledApps>(
        QList<InstalledApp>{{"Firefox", "/usr/lib/firefox/firefox", ""},
                            {"Files", "/usr/bin/nautilus", ""},
                            {"Terminal", "/usr/bin/gnome-terminal", ""}}));

    f.click("installedAppsButton");
    QTRY_VERIFY(installedAppsDialog(f)->property("opened").toBool());
    QCOMPARE(f.item("installedAppsList")->property("count").toInt(), 3);
    QQuickItem* search = f.item("appSearchField");
    search->forceActiveFocus();
    typeText(f.window(), "FI");
    QTRY_COMPARE(f.item("installedAppsList")->property("count").toInt(), 2);
    typeText(f.window(), "les");
    QTRY_COMPARE(f.item("installedAppsList")->property("count").toInt(), 1);
    // Searching by path works too.
    controller->setAppSearch("gnome");
    // No name contains "gnome"; only the path of Terminal does, so the single hit comes from the
    // path.
    QCOMPARE(controller->installedApps().size(), 1);
    controller->setAppSearch("files");

    // The app's program is not on this machine, so it is ignored like a non-program from Browse.
    QMetaObject::invokeMethod(f.item("installedAppsList"), "forceLayout");
    f.click(labelWithText(f, "appName", "Files"));
    QTRY_VERIFY(!installedAppsDialog(f)->property("visible").toBool());
    // Choosing an entry closes the dialog even when its program is refused and nothing is added.
    QCOMPARE(controller->selectedApps().size(), 0);

    Files files;
    controller->setInstalledAppsSource(
        std::make_shared<FixedInstalledApps>(QList<InstalledApp>{{"Tool", files.tool, ""}}));
    f.click("installedAppsButton");
    QTRY_VERIFY(installedAppsDialog(f)->property("opened").toBool());
    // A list view makes its entries when it is laid out. Forcing that now ensures the label looked
    // up below exists and has its place before it is clicked.
    QMetaObject::invokeMethod(f.item("installedAppsList"), "forceLayout");
    // The earlier search for "files" would hide Tool, so a count of 1 also shows that the old
    // search no longer applies once the dialog is open again.
    QTRY_COMPARE(f.item("installedAppsList")->property("count").toInt(), 1);
    QQuickItem* entry = labelWithText(f, "appName", "Tool");
    QVERIFY(entry);
    f.click(entry);
    QTRY_COMPARE(pathsOf(*controller), QStringList{files.tool});
    QCOMPARE(f.item("executablePathField")->property("text").toString(), files.tool);
}

void TestSettingsPage::fileChooserOffersFoldersAndPrograms() {
    Files files;
    UiFixture f;
    SettingsPageController* controller = openSettings(f);

    f.click("browseButton");  // the real chooser
    QTRY_VERIFY(f.window()->findChild<QObject*>("executableFileDialog"));
    QObject* dialog = f.window()->findChild<QObject*>("executableFileDialog");
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Select Application"));
    // The object that lists the folder is recognised by having an "entries" property, because the
    // test has no object name to look it up by. Renaming that property in the QML would leave this
    // null and end the test at the check below.
    QObject* folder = nullptr;
    for (QObject* child : dialog->findChildren<QObject*>()) {
        if (child->metaObject()->indexOfProperty("entries") >= 0)
            folder = child;
    }
    QVERIFY(folder);
    folder->setProperty("path", files.dir.path());
    QStringList names;
    for (const QVariant& entry : folder->property("entries").toList())
        names.append(entry.toMap().value("name").toString());
    // Folders first, then the programs; the file without execute permission is not offered.
    QCOMPARE(names, (QStringList{"bin", "opt"}));
    // The bin folder holds just the tool, so exactly one entry is expected.
    folder->setProperty("path", files.folder);
    QTRY_COMPARE(f.item("folderEntries")->property("count").toInt(), 1);
    QMetaObject::invokeMethod(f.item("folderEntries"), "forceLayout");
    QQuickItem* entry = labelWithText(f, "appName", "tool");
    QVERIFY(entry);
    f.click(entry);

    QTRY_COMPARE(pathsOf(*controller), QStringList{files.tool});
}

void TestSettingsPage::windowsFileDialogAnswersTheChosenExe() {
    Files files;
    // Written without execute permission, since the Windows rule looks at the extension, and in
    // capitals to show that case does not matter.
    const QString exe = writeFile(files.dir.filePath("Tools/Tool.EXE"), "MZ", false);
    UiFixture f;
    SettingsPageController* controller = openSettings(f);
    controller->setExecutableRule(ExecutableRule::windowsExe);

    // Cancelled, then chosen. Qt's own dialog (the fallback here) takes its choice from its own
    // list on accept(), so the choice is reported the way the native dialog reports it.
    for (const char* answer : {"reject", "accepted"}) {
        f.click("browseButton");
        QObject* dialog = nullptr;
        // The lookup is repeated on each poll until the dialog exists, and its result is kept for
        // the lines below. The doubled parentheses mark the assignment as intended.
        QTRY_VERIFY((dialog = f.window()->findChild<QObject*>("windowsExecutableDialog")));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Select Application"));
        QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{"*.exe"});
        dialog->setProperty("selectedFile", QUrl::fromLocalFile(exe));
        QMetaObject::invokeMethod(dialog, answer);
        // The dialog has to be gone before the next round, or the lookup there could find the one
        // already answered.
        QTRY_VERIFY(!f.window()->findChild<QObject*>("windowsExecutableDialog"));
    }

    QCOMPARE(pathsOf(*controller), QStringList{exe});
}

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
