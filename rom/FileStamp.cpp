#include "FileStamp.h"

#include "FileName.h"
#include "RomLimits.h"

#include <QCryptographicHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static constexpr QCryptographicHash::Algorithm StampAlgorithm = QCryptographicHash::Blake2b_256;

QByteArray FileHash(const uint8_t* bytes, int64_t count) {
    QCryptographicHash hash(StampAlgorithm);
    // addData takes at most a qsizetype at a time; a ROM fits in one piece.
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes), qsizetype(count)));
    return hash.result();
}

static TFileStamp FromStat(const struct stat& st) {
    TFileStamp stamp;
    if (!S_ISREG(st.st_mode))
        return stamp;
    stamp.Exists = true;
    stamp.Size = st.st_size;
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    return stamp;
}

static TFileStamp MetadataOfPath(const QString& path) {
    struct stat st {};
    if (stat(NativePath(path).constData(), &st) != 0)
        return {};
    return FromStat(st);
}

TFileStamp MetadataOf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return {};
    return FromStat(st);
}

// The hash of the file's content, read in pieces; empty when it cannot be
// read or is longer than any ROM the editor opens (its size tells already).
static QByteArray HashOfFile(const QString& path) {
    const int fd = open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QCryptographicHash hash(StampAlgorithm);
    char chunk[1 << 16];
    int64_t total = 0;
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (total += got) > MaxRomFileSize) {
            close(fd);
            return {};
        }
        if (got == 0)
            break;
        hash.addData(QByteArrayView(chunk, got));
    }
    close(fd);
    return hash.result();
}

TFileStamp StampOf(const QString& path) {
    // Metadata first: should the file change while it is read, the stamp's
    // metadata is the older and the next comparison looks at the content.
    TFileStamp stamp = MetadataOfPath(path);
    if (stamp.Exists)
        stamp.Hash = HashOfFile(path);
    return stamp;
}

TFileStamp StampOfContent(const QString& path, const std::vector<uint8_t>& content) {
    TFileStamp stamp = MetadataOfPath(path);
    if (stamp.Exists)
        stamp.Hash = FileHash(content);
    return stamp;
}

TDiskChange CompareWithDisk(const QString& path, const TFileStamp& known, TFileStamp* now) {
    TFileStamp current = MetadataOfPath(path);
    TDiskChange change = TDiskChange::None;
    if (!current.Exists) {
        change = known.Exists ? TDiskChange::Gone : TDiskChange::None;
    } else {
        // Always read: another program's patch may keep both the size and the
        // time (tools that keep times do, as do file systems of coarse times).
        current.Hash = HashOfFile(path);
        if (!known.Exists || current.Hash.isEmpty() || current.Hash != known.Hash)
            change = TDiskChange::Changed;
    }
    if (now)
        *now = current;
    return change;
}
