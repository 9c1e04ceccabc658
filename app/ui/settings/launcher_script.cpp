/*
 * Resolves a chosen file to the real program behind it. Links are followed first; if the result
 * starts with "#!", its lines are scanned for simple variable assignments and `exec` commands to
 * find the program it starts. The script is only read as text and never run, so whatever cannot be
 * worked out from such lines leaves the started program empty.
 */
#include "app/ui/settings/launcher_script.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace vesk {
namespace {

// Launchers are short; a larger file is no script worth reading.
constexpr qint64 kMaxScriptBytes = 256 * 1024;

bool startsWithShebang(const QString& path) {
    QFile file(path);
    // A file that cannot be opened counts as no script.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

QString unquoted(QString text) {
    // Only a matching pair is removed, and only one. The size check keeps a lone quote character
    // from being taken as both ends of a pair.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
        text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text;
}

// $NAME and ${NAME} replaced by what the script set them to; none when one is unknown.
std::optional<QString> expanded(const QString& text, const QHash<QString, QString>& variables) {
    // Group 1 holds the name from the form with braces, group 2 the one without. With DIR set to
    // /opt/app, both "$DIR/run" and "${DIR}/run" become "/opt/app/run".
    static const QRegularExpression reference(
        QStringLiteral(R"(\$(?:\{([A-Za-z_][A-Za-z0-9_]*)\}|([A-Za-z_][A-Za-z0-9_]*)))"));
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(text)) {
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (!variables.contains(name))
            return std::nullopt;
        result += text.mid(from, match.capturedStart() - from) + variables.value(name);
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

// The last program the script hands over to by an absolute path.
QString execTarget(const QString& script) {
    QFile file(script);
    // A file of exactly 256 KiB is still read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxScriptBytes)
        return {};
    // NAME=value alone on its line, the value without blanks.
    static const QRegularExpression assignment(
        QStringLiteral(R"(^\s*(?:export\s+)?([A-Za-z_][A-Za-z0-9_]*)=(\S*)\s*$)"));
    static const QRegularExpression exec(QStringLiteral(R"(^\s*exec\s+(\S+))"));
    QHash<QString, QString> variables;
    QString target;
    // Lines are taken in order, because a reference may only use what was assigned above it.
    // Example: DIR=/opt/app and then exec "$DIR/run" "$@" gives /opt/app/run, as only the first
    // word after exec is looked at.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (const QRegularExpressionMatch set = assignment.match(line); set.hasMatch()) {
            const QString value = unquoted(set.captured(2));
            // Single quotes keep the text as written; elsewhere references are followed.
            const std::optional<QString> plain =
                set.captured(2).startsWith(u'\'') ? value : expanded(value, variables);
            if (plain)
                variables.insert(set.captured(1), *plain);
            else
                variables.remove(set.captured(1));
            continue;
        }
        const QRegularExpressionMatch started = exec.match(line);
        if (!started.hasMatch())
            continue;
        const std::optional<QString> program = expanded(unquoted(started.captured(1)), variables);
        // A bare command name or an option after exec is not absolute and is passed over.
        if (!program || !QFileInfo(*program).isAbsolute())
            continue;
        const QString real = QFileInfo(*program).canonicalFilePath();
        // A later match replaces an earlier one, so the last usable exec decides. A target that is
        // itself a script is not followed further.
        if (!real.isEmpty() && QFileInfo(real).isExecutable() && !startsWithShebang(real))
            target = real;
    }
    return target;
}

}  // namespace

ResolvedProgram resolveProgram(const QString& path) {
    ResolvedProgram program;
    program.path = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a missing file, so the default result, no script and no
    // started program, goes back.
    if (program.path.isEmpty())
        return program;
    program.script = startsWithShebang(program.path);
    if (program.script)
        program.startedProgram = execTarget(program.path);
    return program;
}

}  // namespace vesk
