#include "SafeFile.h"

#include "FileName.h"
#include "FileStamp.h"
#include "RomImage.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)) + '.'; }

QString CannotCreateFile(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(ShownPath(path), reason);
}

namespace {

// Qt's reasons are system messages without a closing full stop.
QString Sentence(QString text) {
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// What is at a path that is no regular file, named for the user.
QString KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a named pipe (FIFO), not a regular file.");
    if (S_ISCHR(mode))
        return QStringLiteral("It is a character device, not a regular file.");
    if (S_ISBLK(mode))
        return QStringLiteral("It is a block device, not a regular file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a regular file.");
    return QStringLiteral("It is not a regular file.");
}

// Every byte to fd from offset 0, through short writes and interruptions.
bool PutAll(int fd, const char* data, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t put = pwrite(fd, data + done, size_t(count - done), off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += put;
    }
    return true;
}

// The first count bytes of fd (fewer when it is shorter) into content.
bool GetFront(int fd, int64_t count, std::vector<char>& content) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    const int64_t wanted = std::min<int64_t>(st.st_size, count);
    CheckFileBufferSize(wanted);
    content.resize(size_t(wanted));
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = pread(fd, content.data() + done, content.size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += size_t(got);
    }
    content.resize(done);
    return true;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The folder entry the bytes go to: symbolic links are followed to the file
// they lead to (which may not exist yet), so the links themselves stay.
QByteArray LinkTarget(QByteArray path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char text[PATH_MAX];
        const ssize_t length = readlink(path.constData(), text, sizeof text);
        if (length <= 0 || size_t(length) >= sizeof text)
            break;
        const QByteArray to(text, length);
        const qsizetype slash = path.lastIndexOf('/');
        path = to.startsWith('/') || slash < 0 ? to : path.left(slash + 1) + to;
    }
    return path;
}

void SyncFolder(const QByteArray& folder) {
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A path as the one file it names when it does not exist: absolute, cleaned.
QString AbsoluteName(const QByteArray& native) { return CanonicalPath(PathFromNative(native)); }

bool IsProtected(const QByteArray& target, const struct stat* existing,
                 const QStringList& protectedFiles) {
    for (const QString& file : protectedFiles) {
        if (file.isEmpty())
            continue;
        struct stat st {};
        const QByteArray native = NativePath(file);
        if (stat(native.constData(), &st) == 0) {
            if (existing && st.st_dev == existing->st_dev && st.st_ino == existing->st_ino)
                return true;
        } else if (!existing && AbsoluteName(target) == AbsoluteName(LinkTarget(native))) {
            return true; // where the file was and will be again
        }
    }
    return false;
}

enum class TOutcome { Done, Failed, Unusable };

// What a file is to hold: bytes known up front, or made by a producer as
// they are written.
struct TContent {
    QByteArrayView Bytes;
    const TFileProducer* Produce = nullptr;

    // Writes it all to fd, a new file; false with the reason.
    bool WriteTo(int fd, QString& reason) const {
        if (!Produce) {
            if (PutAll(fd, Bytes.data(), Bytes.size()))
                return true;
            reason = SystemError(errno);
            return false;
        }
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            reason = file.errorString();
            return false;
        }
        QString why;
        // The last bytes wait in the file's buffer: flush() tells whether
        // they could be written (a full disk).
        if ((*Produce)(file, &why) && file.flush())
            return true;
        // A failing device says why; the producer's own text is the fallback.
        reason = file.error() != QFileDevice::NoError ? Sentence(file.errorString()) : why;
        return false;
    }
};

// A new file beside the target, written, flushed and renamed over it. With
// old (the file it replaces), Unusable when the new file cannot be made in
// the folder or cannot be given the old one's owner, group and mode; nothing
// has changed then.
TOutcome ReplaceAtomically(const QByteArray& target, const struct stat* old,
                           const TContent& content, QString& reason, TFileStamp* stamp) {
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            target + '.' +
            QByteArray::number(QRandomGenerator::global()->bounded(36 * 36 * 36 * 36 * 36), 36)
                .rightJustified(5, '0') +
            ".new";
        // New files get the mode the user's umask gives; a replacement starts
        // private and is given the old file's.
        fd = open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                  old ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        reason = SystemError(errno);
        return old ? TOutcome::Unusable : TOutcome::Failed;
    }
    const auto giveUp = [&](TOutcome outcome) {
        close(fd);
        unlink(temporary.constData());
        return outcome;
    };
    if (old) {
        struct stat made {};
        const bool kept =
            fstat(fd, &made) == 0 &&
            ((made.st_uid == old->st_uid && made.st_gid == old->st_gid) ||
             fchown(fd, old->st_uid, old->st_gid) == 0) &&
            fchmod(fd, old->st_mode & 07777) == 0; // after fchown, which clears set-id bits
        if (!kept)
            return giveUp(TOutcome::Unusable);
    }
    if (!content.WriteTo(fd, reason))
        return giveUp(TOutcome::Failed);
    if (fsync(fd) != 0) {
        reason = SystemError(errno);
        return giveUp(TOutcome::Failed);
    }
    TFileStamp written;
    if (stamp)
        written = MetadataOf(fd);
    if (close(fd) != 0) {
        reason = SystemError(errno);
        unlink(temporary.constData());
        return TOutcome::Failed;
    }
    if (rename(temporary.constData(), target.constData()) != 0) {
        reason = SystemError(errno);
        unlink(temporary.constData());
        return TOutcome::Failed;
    }
    SyncFolder(FolderOf(target));
    if (stamp) {
        *stamp = written;
        stamp->Hash = content.Produce
                          ? StampOf(PathFromNative(target)).Hash
                          : FileHash(reinterpret_cast<const uint8_t*>(content.Bytes.data()),
                                     content.Bytes.size());
    }
    return TOutcome::Done;
}

// The bytes over the open file from offset 0, cut to their length: the same
// inode, so owner, group, mode and every link stay. The old bytes that the
// write covers are read first and written back when any step fails.
bool WriteInPlace(int fd, QByteArrayView bytes, QString& reason, TFileStamp* stamp) {
    std::vector<char> old;
    struct stat before {};
    try {
        if (fstat(fd, &before) != 0 || !GetFront(fd, bytes.size(), old)) {
            reason = SystemError(errno);
            return false;
        }
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("There is not enough memory to keep its old content while it is "
                                "written.");
        return false;
    }
    const int64_t size = bytes.size();
    if (PutAll(fd, bytes.data(), size) && ftruncate(fd, off_t(size)) == 0 && fsync(fd) == 0) {
        if (stamp) {
            *stamp = MetadataOf(fd);
            stamp->Hash = FileHash(reinterpret_cast<const uint8_t*>(bytes.data()), size);
        }
        return true;
    }
    reason = SystemError(errno);
    if (!PutAll(fd, old.data(), int64_t(old.size())) || ftruncate(fd, before.st_size) != 0 ||
        fsync(fd) != 0)
        reason += QStringLiteral(" Its old content could not be written back either: %1")
                      .arg(SystemError(errno));
    return false;
}

} // namespace

static std::optional<QString> Write(const QString& path, const TContent& content,
                                    const TWriteOptions& options) {
    if (path.isEmpty())
        return QStringLiteral("No file name was given.");
    const QString protectedReason = options.ProtectedReason.isEmpty()
                                        ? QStringLiteral("It is the ROM file being edited.")
                                        : options.ProtectedReason;
    const QByteArray target = LinkTarget(NativePath(path));
    QString reason;
    struct stat old {};
    if (stat(target.constData(), &old) != 0) {
        if (errno != ENOENT)
            return SystemError(errno);
        if (IsProtected(target, nullptr, options.Protected))
            return protectedReason;
        // Nothing there (any more): the file is written anew.
        if (ReplaceAtomically(target, nullptr, content, reason, options.Stamp) == TOutcome::Done)
            return std::nullopt;
        return reason;
    }
    // Looked at before anything is opened: opening a pipe or a device can
    // wait or act, and either is never replaced by a regular file.
    if (!S_ISREG(old.st_mode))
        return KindOf(old.st_mode);
    if (IsProtected(target, &old, options.Protected))
        return protectedReason;
    // Opened for writing up front: a file the user may not write is not
    // replaced either, even where the folder would allow it.
    const int fd = open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return SystemError(errno);
    struct stat now {};
    bool saved = false;
    if (fstat(fd, &now) != 0) {
        reason = SystemError(errno);
    } else if (!S_ISREG(now.st_mode)) {
        reason = KindOf(now.st_mode); // put there since it was looked at
    } else if (IsProtected(target, &now, options.Protected)) {
        reason = protectedReason;
    } else {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const TOutcome atomic =
            now.st_nlink == 1 ? ReplaceAtomically(target, &now, content, reason, options.Stamp)
                              : TOutcome::Unusable;
        if (atomic == TOutcome::Done) {
            saved = true;
        } else if (atomic == TOutcome::Unusable) {
            // In place, the old bytes are kept to be put back: the new ones
            // are made in memory first.
            QByteArray made;
            bool ready = !content.Produce;
            if (content.Produce) {
                QBuffer buffer(&made);
                buffer.open(QIODevice::WriteOnly);
                ready = (*content.Produce)(buffer, &reason);
            }
            saved =
                ready && WriteInPlace(fd, content.Produce ? QByteArrayView(made) : content.Bytes,
                                      reason, options.Stamp);
        }
    }
    close(fd);
    if (saved)
        return std::nullopt;
    return reason;
}

std::optional<QString> WriteFileSafely(const QString& path, QByteArrayView bytes,
                                       const TWriteOptions& options) {
    return Write(path, TContent{bytes, nullptr}, options);
}

std::optional<QString> WriteFileSafely(const QString& path, const TFileProducer& produce,
                                       const TWriteOptions& options) {
    return Write(path, TContent{{}, &produce}, options);
}

int OpenRegularFile(const QString& path, QString* reason) {
    const QByteArray native = NativePath(path);
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return -1;
    };
    struct stat st {};
    if (stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(KindOf(st.st_mode));
    const int fd = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(SystemError(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Put there since it was looked at.
        const QString why = S_ISREG(st.st_mode) ? SystemError(errno) : KindOf(st.st_mode);
        close(fd);
        return fail(why);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
