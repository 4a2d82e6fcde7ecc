#include "RomImage.h"

#include "FileStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

int64_t RomImage::Read(void* destination, int64_t count) {
    if (count <= 0 || Position < 0 || Position >= Size())
        return 0;
    const int64_t n = std::min(count, Size() - Position);
    std::memcpy(destination, Bytes.data() + Position, static_cast<size_t>(n));
    Position += n;
    return n;
}

void RomImage::Write(const void* source, int64_t count) {
    // A negative position has no place in the file; nothing ever writes there.
    if (count <= 0 || Position < 0)
        return;
    const int64_t end = Position + count;
    if (end > Size())
        Bytes.resize(static_cast<size_t>(end), 0);
    std::memcpy(Bytes.data() + Position, source, static_cast<size_t>(count));
    Position = end;
}

void CheckFileBufferSize(int64_t bytes) {
    if (bytes > RomImage::TestAllocationLimit)
        throw std::bad_alloc();
}

QString ReadableSize(int64_t bytes) {
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024 && unit < 5)
        value /= 1024, ++unit;
    // Whole units as such ("64 GiB"), others with one decimal ("1.5 MiB").
    const bool whole = value == double(int64_t(value));
    return QStringLiteral("%1 %2")
        .arg(value, 0, 'f', whole ? 0 : 1)
        .arg(QLatin1String(units[unit]));
}

static QString OpenError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

static QString TooLong(int64_t size) {
    return QStringLiteral("It is %1 bytes long (%2); a Game Boy ROM is at most 8 MiB, and no "
                          "file over %3 is opened.")
        .arg(size)
        .arg(ReadableSize(size), ReadableSize(MaxRomFileSize));
}

static QString NoMemory(int64_t size) {
    return QStringLiteral("There is not enough memory for its %1 bytes.").arg(size);
}

static QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)) + '.'; }

bool RomImage::LoadFromFile(const QString& path, QString* error, TFileStamp* stamp) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = OpenError(path, reason);
        return false;
    };
    const QFileInfo info(path);
    if (info.isDir())
        return fail(QStringLiteral("It is a folder, not a file."));
    // A pipe or a device is no ROM file: opening a pipe waits for a writer and
    // reading a device may never end, either of which would freeze the window.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("It is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Taken before reading: should the file change meanwhile, the stamp's
    // metadata is the older and a later comparison looks at the content.
    const TFileStamp before = MetadataOf(file.handle());
    const qint64 expected = file.size();
    if (expected > MaxRomFileSize)
        return fail(TooLong(expected));
    std::vector<uint8_t> content;
    try {
        CheckFileBufferSize(expected);
        if (expected > 0)
            content.reserve(static_cast<size_t>(expected));
        char chunk[1 << 16];
        for (;;) {
            const qint64 got = file.read(chunk, sizeof chunk);
            if (got < 0)
                return fail(file.errorString());
            if (got == 0)
                break;
            // A file that grows while it is read is held to the same limit.
            if (int64_t(content.size()) + got > MaxRomFileSize)
                return fail(TooLong(int64_t(content.size()) + got));
            CheckFileBufferSize(int64_t(content.size()) + got);
            // As bytes of the vector's own type: a char range would be copied
            // one element at a time instead of in one block.
            const auto* bytes = reinterpret_cast<const uint8_t*>(chunk);
            content.insert(content.end(), bytes, bytes + got);
        }
    } catch (const std::bad_alloc&) {
        return fail(NoMemory(std::max<int64_t>(expected, int64_t(content.size()))));
    }
    if (stamp) {
        *stamp = before;
        stamp->Hash = FileHash(content);
    }
    Bytes.swap(content);
    Position = 0;
    return true;
}

// --- Save ---

namespace {

// Every byte to fd from offset 0, through short writes and interruptions.
bool PutAll(int fd, const uint8_t* data, int64_t count) {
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

// The whole file from offset 0 into content; false with errno set when it
// cannot be read, EFBIG when it is longer than any ROM the editor opens.
bool GetAll(int fd, std::vector<uint8_t>& content) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (st.st_size > MaxRomFileSize) {
        errno = EFBIG;
        return false;
    }
    CheckFileBufferSize(st.st_size);
    content.resize(size_t(st.st_size));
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

// The folder entry the bytes go to: symbolic links are followed to the file
// they lead to (which may not exist yet), so the links themselves stay.
// QSaveFile follows them as well; they are resolved here so that the file
// examined, written in place and whose folder is synced is that one too.
QString LinkTarget(const QString& path) {
    QString target = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

void SyncFolderOf(const QString& path) {
    const int fd = open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

enum class TOutcome { Done, Failed, Unusable };

// A new file written beside the old one and renamed over it. With old (the
// file it replaces), Unusable when the new file cannot be made in the
// folder or cannot be given the old one's owner, group and mode; nothing has
// changed then.
TOutcome ReplaceAtomically(const QString& target, const struct stat* old,
                           const std::vector<uint8_t>& bytes, QString& reason, TFileStamp* stamp) {
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return old ? TOutcome::Unusable : TOutcome::Failed;
    }
    const int fd = file.handle();
    if (old) {
        struct stat made {};
        const bool kept =
            fstat(fd, &made) == 0 &&
            ((made.st_uid == old->st_uid && made.st_gid == old->st_gid) ||
             fchown(fd, old->st_uid, old->st_gid) == 0) &&
            fchmod(fd, old->st_mode & 07777) == 0; // after fchown, which clears set-id bits
        if (!kept) {
            file.cancelWriting();
            return TOutcome::Unusable;
        }
    }
    const auto fail = [&](const QString& why) {
        reason = why;
        file.cancelWriting();
        return TOutcome::Failed;
    };
    const char* data = reinterpret_cast<const char*>(bytes.data());
    qint64 left = qint64(bytes.size());
    while (left > 0) {
        const qint64 put = file.write(data, left);
        if (put <= 0)
            return fail(file.errorString());
        data += put;
        left -= put;
    }
    if (!file.flush())
        return fail(file.errorString());
    if (fsync(fd) != 0)
        return fail(SystemError(errno));
    TFileStamp written;
    if (stamp)
        written = MetadataOf(fd);
    if (!file.commit()) {
        reason = file.errorString();
        return TOutcome::Failed;
    }
    SyncFolderOf(target);
    if (stamp) {
        *stamp = written;
        stamp->Hash = FileHash(bytes);
    }
    return TOutcome::Done;
}

// The bytes over the open file from offset 0, cut to their length: the same
// inode, so owner, group, mode and every link stay. The old content is read
// first and written back when any step fails.
bool WriteInPlace(int fd, const std::vector<uint8_t>& bytes, QString& reason, TFileStamp* stamp) {
    std::vector<uint8_t> old;
    try {
        if (!GetAll(fd, old)) {
            reason = errno == EFBIG ? QStringLiteral("It has grown to more than %1 since it "
                                                     "was opened.")
                                          .arg(ReadableSize(MaxRomFileSize))
                                    : SystemError(errno);
            return false;
        }
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("There is not enough memory to keep its old content while it is "
                                "written.");
        return false;
    }
    const int64_t size = int64_t(bytes.size());
    if (PutAll(fd, bytes.data(), size) && ftruncate(fd, off_t(size)) == 0 && fsync(fd) == 0) {
        if (stamp) {
            *stamp = MetadataOf(fd);
            stamp->Hash = FileHash(bytes);
        }
        return true;
    }
    reason = SystemError(errno);
    const int64_t oldSize = int64_t(old.size());
    if (!PutAll(fd, old.data(), oldSize) || ftruncate(fd, off_t(oldSize)) != 0 || fsync(fd) != 0)
        reason += QStringLiteral(" Its old content could not be written back either: %1")
                      .arg(SystemError(errno));
    return false;
}

} // namespace

bool RomImage::SaveToFile(const QString& path, QString* error, TFileStamp* stamp) const {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
        return false;
    };
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("It is a folder."));
    const QString target = LinkTarget(path);
    const QByteArray native = QFile::encodeName(target);
    QString reason;
    struct stat old {};
    if (stat(native.constData(), &old) != 0) {
        if (errno != ENOENT)
            return fail(SystemError(errno));
        // Nothing there (any more): the file is written anew.
        return ReplaceAtomically(target, nullptr, Bytes, reason, stamp) == TOutcome::Done ||
               fail(reason);
    }
    if (!S_ISREG(old.st_mode))
        return fail(QStringLiteral("It is not a regular file."));
    // Opened for writing up front: a file the user may not write is not
    // replaced either, even where the folder would allow it.
    const int fd = open(native.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(SystemError(errno));
    struct stat now {};
    bool saved = false;
    if (fstat(fd, &now) != 0) {
        reason = SystemError(errno);
    } else {
        const TOutcome atomic = now.st_nlink == 1
                                    ? ReplaceAtomically(target, &now, Bytes, reason, stamp)
                                    : TOutcome::Unusable;
        saved = atomic == TOutcome::Done ||
                (atomic == TOutcome::Unusable && WriteInPlace(fd, Bytes, reason, stamp));
    }
    close(fd);
    return saved || fail(reason);
}
