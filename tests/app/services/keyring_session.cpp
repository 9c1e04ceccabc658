/*
 * Runs a D-Bus daemon and a GNOME keyring daemon as child processes inside a temporary home
 * folder, and talks to the keyring through command-line tools. startBus() has to succeed before
 * startKeyring(), since it stores the bus address that environment() hands to the keyring daemon
 * and to the tools. Tool calls go through run(), which starts one process, waits for its end and
 * returns its exit code and output. The paused_ flag remembers a daemon stopped by a signal, so
 * that stopKeyring() can wake it before ending it.
 */
#include "tests/app/services/keyring_session.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

namespace vesk::testing {
namespace {

// Applied twice in a start, once to launching the process and once to its becoming ready, so
// startBus() can take up to about 120 seconds before it gives up.
constexpr int startLimitMs = 60000;
constexpr int toolLimitMs = 60000;
// The same for every start: a later daemon has to open the login keyring that an earlier one left
// in the data folder.
const QByteArray keyringPassword = "session password";
const QString secretsName = QStringLiteral("org.freedesktop.secrets");

// A session bus that lets every client talk and own names, and activates no services.
QByteArray busConfiguration(const QString& socketFolder) {
    // With "unix:dir" the daemon picks a socket name of its own in the folder, so the address is
    // known only once the daemon prints it.
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=%1</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n")
        .arg(socketFolder)
        .toUtf8();
}

// Asks the process to end and kills it if it is still there after toolLimitMs. The pointer is null
// afterwards, which makes a second call do nothing.
void stop(std::unique_ptr<QProcess>& process) {
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(toolLimitMs)) {
        process->kill();
        process->waitForFinished(toolLimitMs);
    }
    process.reset();
}

}  // namespace

KeyringSession::KeyringSession() {
    for (const char* folder : {"run", "data", "config", "cache"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    // Mode 0700, which the XDG rules require of a runtime folder.
    QFile::setPermissions(path(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The keyring goes first because it is a client of the bus. Both have ended before home_ is
// destroyed and removes their files.
KeyringSession::~KeyringSession() {
    stopKeyring();
    stop(bus_);
}

// Starts from the system's variables so that PATH still finds the daemons and tools, then removes
// or replaces what would lead out of the session.
QProcessEnvironment KeyringSession::environment(bool withBus) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the desktop the tests may run in: no display for prompts, no desktop that
    // would make QtKeychain choose KWallet, no bus or keyring of the user's.
    for (const char* name :
         {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
          "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
          "GNOME_DESKTOP_SESSION_ID", "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    // Before startBus() has stored an address the variable stays removed, not set to an empty
    // text.
    if (withBus && !busAddress_.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    return environment;
}

QString KeyringSession::startBus() {
    const QString configPath = path(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(busConfiguration(path(QStringLiteral("run")))) < 0) {
        return QStringLiteral("cannot write ") + configPath;
    }
    // Closing flushes the buffered text to disk, which must happen before the daemon reads the
    // file.
    config.close();

    bus_ = std::make_unique<QProcess>();
    bus_->setProcessEnvironment(environment(false));
    // Only standard error passes through to the test's log; standard output stays readable here,
    // because the address arrives on it.
    bus_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bus_->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    if (!bus_->waitForStarted(startLimitMs))
        return QStringLiteral("dbus-daemon does not start: ") + bus_->errorString();
    const QDeadlineTimer deadline(startLimitMs);
    // Waits in slices of 100 ms for a whole line, and gives up early if the daemon exits.
    while (!bus_->canReadLine() && !deadline.hasExpired() && bus_->state() == QProcess::Running) {
        bus_->waitForReadyRead(100);
    }
    busAddress_ = QString::fromUtf8(bus_->readLine()).trimmed();
    return busAddress_.isEmpty() ? QStringLiteral("dbus-daemon gave no address") : QString();
}

QString KeyringSession::startKeyring() {
    keyring_ = std::make_unique<QProcess>();
    keyring_->setProcessEnvironment(environment());
    keyring_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --unlock: the login keyring is made (or opened) with the password read from standard
    // input, so that no prompt is needed.
    keyring_->start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                     QStringLiteral("--components=secrets")});
    if (!keyring_->waitForStarted(startLimitMs))
        return QStringLiteral("gnome-keyring-daemon does not start: ") + keyring_->errorString();
    // The password has no newline; closing the channel marks its end.
    keyring_->write(keyringPassword);
    keyring_->closeWriteChannel();

    const QDeadlineTimer deadline(startLimitMs);
    // A started process does not serve yet. The keyring counts as ready once its name has an owner
    // on the bus.
    while (!secretsHaveAnOwner()) {
        if (deadline.hasExpired() || keyring_->state() != QProcess::Running)
            return QStringLiteral("gnome-keyring-daemon does not serve the bus: ") +
                   QString::fromUtf8(keyring_->readAllStandardOutput());
        QTest::qWait(50);
    }
    return {};
}

void KeyringSession::stopKeyring() {
    // A process under SIGSTOP does not act on SIGTERM, so without this stop() would wait its full
    // limit and then kill the daemon.
    resumeKeyring();
    stop(keyring_);
}

void KeyringSession::pauseKeyring() {
    if (keyring_ && !paused_) {
        ::kill(static_cast<pid_t>(keyring_->processId()), SIGSTOP);
        paused_ = true;
    }
}

void KeyringSession::resumeKeyring() {
    if (keyring_ && paused_) {
        ::kill(static_cast<pid_t>(keyring_->processId()), SIGCONT);
        paused_ = false;
    }
}

QString KeyringSession::lockKeyring() {
    // Because of --print-reply the tool waits for the answer, so an error reply shows in its exit
    // status. The content of the reply is not read.
    const int status =
        run(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
             QStringLiteral("--dest=") + secretsName, QStringLiteral("/org/freedesktop/secrets"),
             QStringLiteral("org.freedesktop.Secret.Service.Lock"),
             QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")})
            .first;
    return status == 0 ? QString() : QStringLiteral("the keyring was not locked");
}

std::optional<QByteArray> KeyringSession::lookUp(const QStringList& attributes) const {
    const auto [status, output] =
        run(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + attributes);
    // Covers a lookup without a match as well as the -1 of run(). An empty output with status 0 is
    // still a value.
    if (status != 0)
        return std::nullopt;
    return output;
}

bool KeyringSession::forget(const QStringList& attributes) const {
    return run(QStringLiteral("secret-tool"), QStringList{QStringLiteral("clear")} + attributes)
               .first == 0;
}

// The secret travels over standard input, where "secret-tool store" reads it, not as an argument.
bool KeyringSession::keep(const QStringList& attributes, const QByteArray& secret) const {
    return run(QStringLiteral("secret-tool"),
               QStringList{QStringLiteral("store"), QStringLiteral("--label=test")} + attributes,
               secret)
               .first == 0;
}

std::pair<int, QByteArray> KeyringSession::run(const QString& program, const QStringList& arguments,
                                               const QByteArray& input) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    // Also true when the program could not be started. Such a run, a timeout and a crash all give
    // -1 with no output.
    if (!process.waitForFinished(toolLimitMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {-1, {}};
    }
    return {process.exitCode(), process.readAllStandardOutput()};
}

// The question goes to the bus itself, not to the keyring, so it neither needs an answer from the
// daemon nor has an effect on it.
bool KeyringSession::secretsHaveAnOwner() const {
    const auto [status, output] =
        run(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
             QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
             QStringLiteral("string:") + secretsName});
    return status == 0 && output.contains("boolean true");
}

}  // namespace vesk::testing
