/*
 * Keeps files private by working on open handles instead of names. Replacing and reading a file
 * first open its folder with openPrivateFolder, which checks type, owner and mode, and then reach
 * the file relative to that handle. New content goes to a temporary file that is renamed into
 * place. Failures are raised as Failure, while a missing file or folder is an ordinary empty
 * answer when reading.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "app/utils/failure.h"
#include "app/utils/private_file.h"

namespace vesk {
namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The source is left with -1, so its destructor closes nothing and the descriptor is closed
    // once, by its new owner.
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void refuseLink(const QString& path) {
    throw Failure(QStringLiteral("%1 is a symbolic link, not a private file of this user's; it is "
                                 "left alone")
                      .arg(path));
}

bool isLink(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The opened folder is checked, not its name, so nothing can be swapped in between. None when
// there is no folder at `path` and `mayBeMissing`.
std::optional<Descriptor> openPrivateFolder(const QString& path, bool mayBeMissing = false) {
    Descriptor folder(::open(QFile::encodeName(path).constData(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        // Kept at once, since the calls below may change errno.
        const int error = errno;
        // Systems differ in how they refuse a link opened with both O_DIRECTORY and O_NOFOLLOW:
        // some report ELOOP, Linux reports ENOTDIR. The latter also stands for an ordinary file,
        // so isLink tells the two apart.
        if (error == ELOOP || (error == ENOTDIR && isLink(path)))
            refuseLink(path);
        if (mayBeMissing && (error == ENOENT || error == ENOTDIR))
            return std::nullopt;
        throw Failure(
            QStringLiteral("Cannot open the folder %1: %2").arg(path, systemError(error)));
    }
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid())
        throw Failure(QStringLiteral("The folder %1 does not belong to this user").arg(path));
    // 077 covers the bits of group and others: 0755 leaves 055 and is narrowed, 0700 leaves 0 and
    // is not touched.
    if ((status.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0)
        throw Failure(
            QStringLiteral("Cannot make the folder %1 private: %2").arg(path, systemError(errno)));
    return folder;
}

struct Place {
    QString folder;
    QByteArray name;
};

Place placeOf(const QString& path) {
    const QFileInfo info(path);
    return {info.absolutePath(), QFile::encodeName(info.fileName())};
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so each round continues after those already
        // written; a call interrupted by a signal is repeated.
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A link in place of the file is refused before anything is written.
void refuseLinkAt(int folder, const Place& place, const QString& path) {
    struct stat status {};
    // A missing file makes fstatat fail and passes, as a first write needs.
    if (::fstatat(folder, place.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode))
        refuseLink(path);
}

}  // namespace

void preparePrivateFolder(const QString& path) {
    // Parents are the user's own business; only the folder itself must be private.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Failure(QStringLiteral("Cannot create the folder %1").arg(path));
    // Created with 0700 so that it is never open to others, even briefly. An existing entry is
    // accepted here whatever it is, because openPrivateFolder then refuses a link, a plain file or
    // another user's folder.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        throw Failure(
            QStringLiteral("Cannot create the folder %1: %2").arg(path, systemError(errno)));
    openPrivateFolder(path);
}

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    const Place place = placeOf(path);
    // Without `mayBeMissing` the call either returns a handle or throws, so the optional can be
    // dereferenced unchecked.
    const Descriptor folder = std::move(*openPrivateFolder(place.folder));
    refuseLinkAt(folder.get(), place, path);

    // The twin is made 0600 and exclusively, and then renamed over the file: the rename
    // replaces a name, never what a link would point to.
    const QByteArray twin = "." + place.name + "." +
                            QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
    // O_EXCL fails if the name is already taken, so the bytes go into a file made by this call.
    // The twin lies in the target's own folder because a rename cannot cross file systems.
    Descriptor file(::openat(folder.get(), twin.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0)
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, systemError(errno)));
    // The order matters: the content is forced to disk before the rename, so after a crash the
    // final name does not point to half-written data.
    const bool written =
        writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 &&
        ::renameat(folder.get(), twin.constData(), folder.get(), place.name.constData()) == 0;
    if (!written) {
        // Kept before unlinkat, which may overwrite it.
        const int error = errno;
        ::unlinkat(folder.get(), twin.constData(), 0);
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, systemError(error)));
    }
}

std::optional<QByteArray> readPrivateFile(const QString& path, qint64 maxBytes) {
    const Place place = placeOf(path);
    // A missing folder counts as a missing file, so reading before the first write gives nullopt,
    // not a Failure.
    const std::optional<Descriptor> folder = openPrivateFolder(place.folder, true);
    if (!folder)
        return std::nullopt;
    Descriptor file(
        ::openat(folder->get(), place.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        if (errno == ELOOP)
            refuseLink(path);
        throw Failure(QStringLiteral("Cannot read %1: %2").arg(path, systemError(errno)));
    }
    QByteArray content;
    char buffer[16 * 1024];
    // Stops at `maxBytes` without an error, so a longer file is cut off: with a limit of 20000,
    // the first read asks for 16384 bytes and the next for at most 3616.
    while (content.size() < maxBytes) {
        const ssize_t got = ::read(
            file.get(), buffer, size_t(std::min<qint64>(sizeof buffer, maxBytes - content.size())));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure(QStringLiteral("Cannot read %1: %2").arg(path, systemError(errno)));
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return content;
}

void appendToPrivateFile(const QString& path, const QByteArray& bytes) {
    // O_APPEND places each write at the current end of the file, and the mode applies only when
    // this call creates it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP)
            refuseLink(path);
        throw Failure(QStringLiteral("Cannot append to %1: %2").arg(path, systemError(errno)));
    }
    const Descriptor file(fd);
    if (!writeAll(file.get(), bytes))
        throw Failure(QStringLiteral("Cannot append to %1: %2").arg(path, systemError(errno)));
}

}  // namespace vesk
