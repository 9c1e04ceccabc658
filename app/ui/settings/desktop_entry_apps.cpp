/*
 * Builds the application list from ".desktop" files. applications() walks the "applications"
 * folder of each data folder in order and passes every entry that is first with its id to
 * readEntry(), which parses the file, decides whether it may be listed, finds its program and
 * picks a name and an icon. A missing or unusable value drops the one entry and never raises an
 * error. The collected apps go through byNameOncePerProgram() last, so an app's place in the
 * result does not come from the order of the folders.
 */
#include "app/ui/settings/desktop_entry_apps.h"

#include <optional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

namespace vesk {
namespace {

using Group = QHash<QString, QString>;

// The "[Desktop Entry]" group's keys and raw values.
Group readMainGroup(const QString& path) {
    // A file that cannot be opened gives an empty group. readEntry() then finds no Type and drops
    // the entry, so no separate error path is needed.
    QFile file(path);
    Group group;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return group;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The next group header ends the reading, so keys of later groups, such as an action's
            // own Name or Exec, cannot mix with the main ones.
            if (inMainGroup)
                break;
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        // The position is -1 without "=" and 0 with an empty key; both kinds of line are ignored.
        // Only the first "=" splits, so a value may itself contain "=", as in "Exec=env A=1 prog".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inMainGroup && equals > 0) {
            const QString key = line.left(equals).trimmed();
            // When a key is repeated, its first value stays.
            if (!group.contains(key))
                group.insert(key, line.mid(equals + 1).trimmed());
        }
    }
    return group;
}

// Undoes the escapes of a desktop entry's text values.
QString unescapeValue(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as text.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        // The escaped character is consumed here, so it cannot start another escape: two
        // backslashes followed by "s" give one backslash and an "s", not a backslash and a blank.
        // An unknown escape loses its backslash and keeps the character.
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else
            text += next;
    }
    return text;
}

// Splits an Exec line into its arguments: blanks separate them, double quotes group, and
// inside quotes a backslash takes the next character literally.
QStringList execArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    // Kept apart from the text in `current`, because a quoted empty argument has no characters and
    // still counts. Example: the line "/opt/My App/run" --new %U, with the path in double quotes,
    // gives three arguments: /opt/My App/run, --new and %U.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // A quote may open in the middle of an argument; the quoted part is joined to what is
            // already collected.
            quoted = true;
            inArgument = true;
        } else if (c.isSpace()) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no blank after it to close it, so it is added here, even if its quote
    // was never closed.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

// Folders usually carry the execute permission too, so the check for a regular file is needed as
// well.
bool isExecutableFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

// Turns a program as an entry names it into a clean absolute path. A name with a slash is never
// searched for: it must be absolute and executable. A bare name is tried in each program folder in
// order, and the first executable match wins.
std::optional<QString> findProgram(const QString& program, const QStringList& programFolders) {
    if (program.contains(QLatin1Char('/'))) {
        if (QDir::isAbsolutePath(program) && isExecutableFile(program))
            return QDir::cleanPath(program);
        return std::nullopt;
    }
    for (const QString& folder : programFolders) {
        const QString candidate = QDir(folder).filePath(program);
        // QDir treats an empty folder name as the current directory, which must not take part in
        // the search.
        if (!folder.isEmpty() && isExecutableFile(candidate))
            return QDir::cleanPath(candidate);
    }
    return std::nullopt;
}

// The program an Exec line starts; "env NAME=value … program" names the program after the
// assignments.
std::optional<QString> execProgram(const QString& exec, const QStringList& programFolders) {
    // Two layers of escaping apply: the entry's text escapes are undone first, and only then are
    // quotes and the backslashes within them read as argument syntax.
    QStringList arguments = execArguments(unescapeValue(exec));
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("env")) {
        arguments.removeFirst();
        // For "env A=1 B=2 prog %U" this drops A=1 and B=2 and leaves "prog" in front.
        while (!arguments.isEmpty() && arguments.first().contains(QLatin1Char('=')))
            arguments.removeFirst();
    }
    if (arguments.isEmpty())
        return std::nullopt;
    return findProgram(arguments.first(), programFolders);
}

// Finds the file for an icon value, or gives an empty text. An absolute path is taken as it is if
// it exists; a plain name is searched for in the data folders.
QString iconFile(const QString& icon, const QStringList& dataFolders) {
    if (icon.isEmpty())
        return {};
    if (QDir::isAbsolutePath(icon))
        return QFileInfo::exists(icon) ? icon : QString();
    static const QStringList themeSizes = {
        QStringLiteral("scalable"), QStringLiteral("48x48"),   QStringLiteral("64x64"),
        QStringLiteral("128x128"),  QStringLiteral("256x256"), QStringLiteral("512x512"),
        QStringLiteral("32x32"),    QStringLiteral("24x24"),   QStringLiteral("16x16")};
    static const QStringList suffixes = {QStringLiteral(".svg"), QStringLiteral(".png"),
                                         QStringLiteral(".xpm")};
    // The folder outranks the size, and the size outranks the suffix: a 16x16 icon in the first
    // folder beats a scalable one in the second. Within a folder, pixmaps are tried only after all
    // theme sizes.
    for (const QString& folder : dataFolders) {
        const QDir data(folder);
        for (const QString& size : themeSizes) {
            for (const QString& suffix : suffixes) {
                // The three texts are filled in by one arg() call, so a "%1" inside an icon name
                // is not replaced in turn.
                const QString path = data.filePath(
                    QStringLiteral("icons/hicolor/%1/apps/%2%3").arg(size, icon, suffix));
                if (QFileInfo::exists(path))
                    return path;
            }
        }
        for (const QString& suffix : suffixes) {
            const QString path = data.filePath(QStringLiteral("pixmaps/") + icon + suffix);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

// Tries the full language, then its part before "_", then the plain Name. For "fa_IR" the keys are
// Name[fa_IR], Name[fa] and Name. The result is empty when none is there, and readEntry() then
// drops the entry.
QString localizedName(const Group& group, const QString& language) {
    const QString country = language;
    const QString plain = language.section(QLatin1Char('_'), 0, 0);
    for (const QString& tag : {country, plain}) {
        const QString key = QStringLiteral("Name[%1]").arg(tag);
        if (!tag.isEmpty() && group.contains(key))
            return unescapeValue(group.value(key));
    }
    return unescapeValue(group.value(QStringLiteral("Name")));
}

// Gives the app of one entry file, or nothing when it must not be listed. The cheap checks on the
// parsed keys come before the searches on disk for programs and icons.
std::optional<InstalledApp> readEntry(const QString& path, const DesktopEntryFolders& folders) {
    const Group group = readMainGroup(path);
    const auto isTrue = [&](const char* key) {
        return group.value(QLatin1String(key)) == QStringLiteral("true");
    };
    if (group.value(QStringLiteral("Type")) != QStringLiteral("Application") ||
        isTrue("NoDisplay") || isTrue("Hidden"))
        return std::nullopt;
    // TryExec is only a test of whether the application is installed. The program that gets listed
    // comes from Exec.
    const QString tryExec = unescapeValue(group.value(QStringLiteral("TryExec")));
    if (!tryExec.isEmpty() && !findProgram(tryExec, folders.programFolders))
        return std::nullopt;
    const std::optional<QString> program =
        execProgram(group.value(QStringLiteral("Exec")), folders.programFolders);
    const QString name = localizedName(group, folders.language);
    if (!program || name.isEmpty())
        return std::nullopt;
    const QString icon =
        iconFile(unescapeValue(group.value(QStringLiteral("Icon"))), folders.dataFolders);
    // A missing icon does not drop the entry; its URL just stays empty.
    return InstalledApp{name, *program,
                        icon.isEmpty() ? QString() : QUrl::fromLocalFile(icon).toString()};
}

}  // namespace

DesktopEntryApps::DesktopEntryApps()
    : DesktopEntryApps(DesktopEntryFolders{
          QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
          qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts),
          QLocale().name()}) {}

DesktopEntryApps::DesktopEntryApps(DesktopEntryFolders folders) : folders_(std::move(folders)) {}

QList<InstalledApp> DesktopEntryApps::applications() {
    QList<InstalledApp> apps;
    // An entry's id is its path under "applications" with "/" as "-"; the first folder that
    // holds an id decides for it, even when its entry is hidden.
    QSet<QString> seenIds;
    // The order of the data folders matters: an entry in an earlier folder replaces one with the
    // same id in a later folder.
    for (const QString& folder : folders_.dataFolders) {
        const QDir applications(QDir(folder).filePath(QStringLiteral("applications")));
        QDirIterator entries(applications.path(), {QStringLiteral("*.desktop")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            // The id is built from the path relative to "applications": "kde/viewer.desktop"
            // becomes "kde-viewer.desktop".
            QString id = applications.relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seenIds.contains(id))
                continue;
            // The id is recorded before the entry is read. Otherwise an entry marked Hidden in the
            // user's folder would let the system's entry with the same id show up again.
            seenIds.insert(id);
            if (std::optional<InstalledApp> app = readEntry(path, folders_))
                apps.append(std::move(*app));
        }
    }
    return byNameOncePerProgram(std::move(apps));
}

}  // namespace vesk
