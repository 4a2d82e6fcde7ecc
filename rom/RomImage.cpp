#include "RomImage.h"

#include "FileName.h"
#include "FileStamp.h"
#include "SafeFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <new>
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
    return QStringLiteral("Cannot open file \"%1\". %2").arg(ShownPath(path), reason);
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

bool RomImage::LoadFromFile(const QString& path, QString* error, TFileStamp* stamp) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = OpenError(path, reason);
        return false;
    };
    QString reason;
    const int fd = OpenRegularFile(path, &reason);
    if (fd < 0)
        return fail(reason);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return fail(file.errorString());
    }
    // Taken before reading: should the file change meanwhile, the stamp's
    // metadata is the older and a later comparison looks at the content.
    const TFileStamp before = MetadataOf(fd);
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

bool RomImage::SaveToFile(const QString& path, QString* error, TFileStamp* stamp) const {
    TWriteOptions options;
    options.Stamp = stamp;
    const auto reason = WriteFileSafely(
        path, QByteArrayView(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size())),
        options);
    if (reason && error)
        *error = CannotCreateFile(path, *reason);
    return !reason;
}
