// The installed applications of a Linux desktop, read from desktop entries in temporary XDG
// data folders.
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/ui/settings/desktop_entry_apps.h"
#include "tests/app/ui/settings_test_support.h"

using namespace vesk;
using testing::writeFile;

namespace {

// Two data folders (the user's first) and one program folder.
struct Desktop {
    // Only the two data folders are made here. The program folder and the applications folders
    // come into being with the files written below them, so writeFile must create missing parents.
    Desktop() {
        user = dir.filePath("home/share");
        system = dir.filePath("usr/share");
        bin = dir.filePath("usr/bin");
        QDir().mkpath(user);
        QDir().mkpath(system);
    }
    // A bare name lands in bin, so "tool" becomes usr/bin/tool under dir; an absolute path is
    // taken as it is, for programs outside the search path.
    QString program(const QString& path) {
        return writeFile(path.startsWith('/') ? path : QDir(bin).filePath(path), "#!/bin/sh\n",
                         true);
    }
    void entry(const QString& folder, const QString& id, const QByteArray& body) {
        writeFile(QDir(folder).filePath("applications/" + id), body, false);
    }
    // Reads the folders afresh at each call, so entries written since the last call count. The
    // user's folder goes first because earlier data folders win over later ones.
    QList<InstalledApp> apps(const QString& language = {}) {
        return DesktopEntryApps({{user, system}, {bin}, language}).applications();
    }

    QTemporaryDir dir;
    QString user, system, bin;
};

// Drops the folder of each program, which differs from run to run, and keeps the order of the
// list, so a comparison checks sorting as well.
QStringList describe(const QList<InstalledApp>& apps) {
    QStringList lines;
    for (const InstalledApp& app : apps)
        lines.append(app.name + " = " + QFileInfo(app.executable).fileName());
    return lines;
}

}  // namespace

class TestDesktopEntryApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void execLinesNameTheirProgram_data();
    void execLinesNameTheirProgram();
    void entriesHiddenShadowedOrWithoutProgramAreLeftOut();
    void namesIconsAndOrder();
};

void TestDesktopEntryApps::execLinesNameTheirProgram_data() {
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QString>("program");  // relative to the temporary folder; "" for none

    QTest::newRow("name on the path, field codes") << QByteArray("tool %U") << "usr/bin/tool";
    QTest::newRow("absolute") << QByteArray("{dir}/opt/app/run --new") << "opt/app/run";
    // Two layers of escaping: the file holds two backslashes before each inner quote, the entry's
    // string rules make one of them, and the Exec quoting rules then turn backslash and quote into
    // a plain quote.
    QTest::newRow("quoted with a blank and an escaped quote")
        << QByteArray("\"{dir}/opt/My \\\\\"App\\\\\"/run\" %f") << "opt/My \"App\"/run";
    QTest::newRow("env assignments first")
        << QByteArray("env LANG=C GDK_SCALE=2 tool") << "usr/bin/tool";
    QTest::newRow("program missing") << QByteArray("missing-tool %u") << "";
    // A program does exist at this path below the temporary folder, but a relative path with
    // slashes is no name to look up, so the entry is dropped.
    QTest::newRow("relative path") << QByteArray("opt/app/run") << "";
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestDesktopEntryApps::execLinesNameTheirProgram() {
    QFETCH(QByteArray, exec);
    QFETCH(QString, program);
    Desktop desktop;
    desktop.program("tool");
    desktop.program(desktop.dir.filePath("opt/app/run"));
    desktop.program(desktop.dir.filePath("opt/My \"App\"/run"));
    // The data rows are built before the temporary folder exists, so they carry {dir} and get the
    // real path here.
    exec.replace("{dir}", desktop.dir.path().toUtf8());
    desktop.entry(desktop.system, "app.desktop",
                  "[Desktop Entry]\nType=Application\nName=App\nExec=" + exec + "\n");

    const QList<InstalledApp> apps = desktop.apps();
    if (program.isEmpty()) {
        QVERIFY(apps.isEmpty());
        return;
    }
    QCOMPARE(apps.size(), 1);
    QCOMPARE(apps.first().executable, desktop.dir.filePath(program));
}

void TestDesktopEntryApps::entriesHiddenShadowedOrWithoutProgramAreLeftOut() {
    Desktop desktop;
    desktop.program("tool");
    desktop.program("other");
    // Ends in an open Name key, so the text added to it begins with the name and may go on with
    // further keys.
    const QByteArray plain = "[Desktop Entry]\nType=Application\nExec=tool\nName=";
    desktop.entry(desktop.system, "shown.desktop", plain + "Shown\n");
    desktop.entry(desktop.system, "nodisplay.desktop", plain + "Quiet\nNoDisplay=true\n");
    desktop.entry(desktop.system, "hidden.desktop", plain + "Gone\nHidden=true\n");
    desktop.entry(desktop.system, "link.desktop",
                  "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.com\n");
    // Exec names a program that is there; the missing TryExec program alone keeps the entry out.
    desktop.entry(desktop.system, "tryexec.desktop", plain + "Needs more\nTryExec=not-installed\n");
    // The user's entry with the same id hides the system's, and a hidden one hides it too.
    desktop.entry(desktop.system, "kde/edit.desktop",
                  "[Desktop Entry]\nType=Application\nExec=other\nName=System Edit\n");
    // An id is the path below applications with slashes turned into dashes: kde/edit.desktop also
    // has the id kde-edit.desktop, and the first folder's entry wins.
    desktop.entry(desktop.user, "kde-edit.desktop",
                  "[Desktop Entry]\nType=Application\nExec=other\nName=My Edit\n");
    desktop.entry(desktop.system, "removed.desktop",
                  "[Desktop Entry]\nType=Application\nExec=other\nName=Removed\n");
    // It needs neither a type nor a name to shadow the system's entry.
    desktop.entry(desktop.user, "removed.desktop", "[Desktop Entry]\nHidden=true\n");
    // Keys of other groups do not count.
    desktop.entry(desktop.system, "actions.desktop",
                  "[Desktop Entry]\nType=Application\nName=Actions\nExec=missing\n"
                  "[Desktop Action new]\nExec=tool\n");

    QCOMPARE(describe(desktop.apps()), (QStringList{"My Edit = other", "Shown = tool"}));
}

void TestDesktopEntryApps::namesIconsAndOrder() {
    Desktop desktop;
    desktop.program("zed");
    desktop.program("alpha");
    desktop.program("odd");
    const QString svg =
        writeFile(desktop.system + "/icons/hicolor/scalable/apps/zed.svg", "<svg/>", false);
    const QString png = writeFile(desktop.user + "/pixmaps/alpha.png", "png", false);
    desktop.entry(desktop.system, "zed.desktop",
                  "[Desktop Entry]\nType=Application\nExec=zed\nIcon=zed\n"
                  "Name=Zed\nName[ru]=Зед\nName[ru_RU]=Зед (Россия)\n");
    desktop.entry(desktop.system, "alpha.desktop",
                  "[Desktop Entry]\nType=Application\nExec=alpha\nIcon=alpha\nName=alpha\n");
    // A second entry for a program already listed adds nothing.
    desktop.entry(desktop.system, "alpha-again.desktop",
                  "[Desktop Entry]\nType=Application\nExec=alpha --x\nName=beta\n");
    // An icon path without a file costs the entry its icon, not its place in the list.
    desktop.entry(desktop.system, "odd.desktop",
                  "[Desktop Entry]\nType=Application\nExec=odd\nIcon=/no/such.png\nName=Odd\n");

    const QList<InstalledApp> apps = desktop.apps();
    // Sorted without regard to case: by character codes "Odd" and "Zed" would come before "alpha".
    QCOMPARE(describe(apps), (QStringList{"alpha = alpha", "Odd = odd", "Zed = zed"}));
    QCOMPARE(apps[0].iconUrl, QUrl::fromLocalFile(png).toString());
    QCOMPARE(apps[1].iconUrl, QString());
    QCOMPARE(apps[2].iconUrl, QUrl::fromLocalFile(svg).toString());
    QCOMPARE(desktop.apps("ru").at(2).name, QStringLiteral("Зед"));
    // The full locale picks the more exact Name[ru_RU] over Name[ru].
    QCOMPARE(desktop.apps("ru_RU").at(2).name, QStringLiteral("Зед (Россия)"));
}

QTEST_GUILESS_MAIN(TestDesktopEntryApps)
#include "tst_desktop_entry_apps.moc"
