#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace vesk::testing {

// A desktop session of a test's own: HOME and the XDG folders in a fresh temporary folder, a
// private D-Bus session bus (without service activation, so nothing starts behind the test's
// back), and on request a GNOME keyring daemon on it, unlocked with the test's password. Many
// run side by side, and none touches the user's own bus or keyring. Everything it started is
// stopped when it goes.
class KeyringSession {
public:
    KeyringSession();
    ~KeyringSession();
    KeyringSession(const KeyringSession&) = delete;
    KeyringSession& operator=(const KeyringSession&) = delete;

    // Each answers an empty text on success, else what went wrong.
    QString startBus();
    // The keyring's files stay in the session's data folder from one daemon to the next.
    QString startKeyring();
    void stopKeyring();
    // A keyring that is stopped (SIGSTOP) keeps its name on the bus but answers nothing.
    void pauseKeyring();
    void resumeKeyring();
    QString lockKeyring();

    // The environment of a program of this session; `withBus` false: no session bus at all.
    QProcessEnvironment environment(bool withBus = true) const;
    QString path(const QString& name) const { return home_.filePath(name); }

    // The secret the keyring keeps under `attributes` (name, value, name, value...), none when
    // it has none or cannot be asked.
    std::optional<QByteArray> lookUp(const QStringList& attributes) const;
    bool forget(const QStringList& attributes) const;
    bool keep(const QStringList& attributes, const QByteArray& secret) const;

private:
    // Runs a tool of this session to its end; its exit status and standard output.
    std::pair<int, QByteArray> run(const QString& program, const QStringList& arguments,
                                   const QByteArray& input = {}) const;
    bool secretsHaveAnOwner() const;

    QTemporaryDir home_;
    QString busAddress_;
    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> keyring_;
    bool paused_ = false;
};

}  // namespace vesk::testing
