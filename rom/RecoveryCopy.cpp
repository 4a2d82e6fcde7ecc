#include "RecoveryCopy.h"

#include "FileName.h"
#include "RomImage.h"
#include "SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// Layout, little-endian:
//   8 magic, u32 version, i64 written (ms since the epoch, UTC),
//   u32 path length + the path's bytes (NativePath), i64 original size, u8 hash length + hash,
//   i32 map number, i64 image size, u32 length + image as qCompress made it,
//   8 bytes: FileHash of everything before them.
static constexpr char Magic[8] = {'T', 'S', 'R', 'Y', 'R', 'C', 'V', '\n'};
static constexpr quint32 Version = 1;
static constexpr quint32 MaxPathBytes = 16 * 1024;
static constexpr int ChecksumBytes = 8;
// A compressed image is at most a little longer than the image.
static constexpr int64_t MaxRecoveryFileSize = MaxRomFileSize + MaxRomFileSize / 64 + (1 << 20);
// The times a copy may have been written at: from 1970 to the end of 9999,
// which a date can show and which leaves room for any arithmetic on them.
static constexpr qint64 LatestWritten = 253402300799999; // 9999-12-31 23:59:59.999 UTC

QString DefaultRecoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery");
}

QString RecoveryRomPath(const QString& romPath) { return CanonicalPath(romPath); }

QString RecoveryFilePath(const QString& folder, const QString& romPath) {
    const QByteArray key =
        QCryptographicHash::hash(NativePath(RecoveryRomPath(romPath)), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return QDir(folder).filePath(QString::fromLatin1(key) + QStringLiteral(".recovery"));
}

namespace {

QByteArray Checksum(const char* data, qsizetype size) {
    return FileHash(reinterpret_cast<const uint8_t*>(data), size).left(ChecksumBytes);
}

template <typename T> void Put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

// Reads fields front to back; any read past the end leaves it failed, and
// every later read of a failed reader yields zeros.
struct TReader {
    const QByteArray& Bytes;
    qsizetype At = 0;
    bool Failed = false;

    const char* Take(qsizetype count) {
        if (Failed || count < 0 || count > Bytes.size() - At) {
            Failed = true;
            return nullptr;
        }
        const char* p = Bytes.constData() + At;
        At += count;
        return p;
    }
    template <typename T> T Get() {
        const char* p = Take(sizeof(T));
        return p ? qFromLittleEndian<T>(p) : T{};
    }
};

} // namespace

// The file's content for copy with romPath in place of its own.
static QByteArray Serialize(const TRecoveryCopy& copy, const QString& romPath,
                            const QDateTime& written) {
    if (int64_t(copy.Image.size()) > MaxRomFileSize)
        return {};
    try {
        const QByteArray path = NativePath(romPath);
        if (path.size() > qsizetype(MaxPathBytes) || copy.OriginalHash.size() > 255)
            return {};
        CheckFileBufferSize(int64_t(copy.Image.size()));
        // The fastest level: a ROM's empty stretches still shrink to nearly nothing.
        const QByteArray image = qCompress(reinterpret_cast<const uchar*>(copy.Image.data()),
                                           qsizetype(copy.Image.size()), 1);
        if (image.isEmpty())
            return {};
        QByteArray out;
        out.reserve(image.size() + path.size() + 128);
        out.append(Magic, sizeof Magic);
        Put<quint32>(out, Version);
        Put<qint64>(out, written.toMSecsSinceEpoch());
        Put<quint32>(out, quint32(path.size()));
        out.append(path);
        Put<qint64>(out, copy.OriginalSize);
        Put<quint8>(out, quint8(copy.OriginalHash.size()));
        out.append(copy.OriginalHash);
        Put<qint32>(out, copy.MapNumber);
        Put<qint64>(out, qint64(copy.Image.size()));
        Put<quint32>(out, quint32(image.size()));
        out.append(image);
        out.append(Checksum(out.constData(), out.size()));
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QByteArray SerializeRecoveryCopy(const TRecoveryCopy& copy, const QDateTime& written) {
    return Serialize(copy, copy.RomPath, written);
}

std::optional<TRecoveryCopy> ParseRecoveryCopy(const QByteArray& bytes) {
    if (bytes.size() > MaxRecoveryFileSize)
        return std::nullopt;
    TReader in{bytes};
    const char* magic = in.Take(sizeof Magic);
    if (!magic || std::memcmp(magic, Magic, sizeof Magic) != 0 || in.Get<quint32>() != Version)
        return std::nullopt;
    TRecoveryCopy copy;
    const qint64 written = in.Get<qint64>();
    const quint32 pathLength = in.Get<quint32>();
    if (pathLength > MaxPathBytes)
        return std::nullopt;
    const char* path = in.Take(qsizetype(pathLength));
    copy.OriginalSize = in.Get<qint64>();
    const quint8 hashLength = in.Get<quint8>();
    const char* hash = in.Take(hashLength);
    copy.MapNumber = in.Get<qint32>();
    const qint64 imageSize = in.Get<qint64>();
    const quint32 compressedLength = in.Get<quint32>();
    const char* compressed = in.Take(qsizetype(compressedLength));
    const qsizetype payloadEnd = in.At;
    const char* checksum = in.Take(ChecksumBytes);
    if (in.Failed || in.At != bytes.size() || copy.OriginalSize < 0 ||
        copy.OriginalSize > MaxRomFileSize || imageSize < 0 || imageSize > MaxRomFileSize ||
        copy.MapNumber < -1 || copy.MapNumber > 255 || compressedLength < 4 || written < 0 ||
        written > LatestWritten)
        return std::nullopt;
    if (Checksum(bytes.constData(), payloadEnd) != QByteArray(checksum, ChecksumBytes))
        return std::nullopt;
    // qCompress puts the image's length in front, big-endian; it must agree.
    if (qFromBigEndian<quint32>(compressed) != quint64(imageSize))
        return std::nullopt;
    try {
        const QByteArray image =
            qUncompress(reinterpret_cast<const uchar*>(compressed), qsizetype(compressedLength));
        if (image.size() != imageSize)
            return std::nullopt;
        copy.RomPath = PathFromNative(QByteArray(path, qsizetype(pathLength)));
        copy.OriginalHash = QByteArray(hash, hashLength);
        copy.Image.assign(image.begin(), image.end());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    copy.Written = QDateTime::fromMSecsSinceEpoch(written, Qt::UTC);
    return copy;
}

bool WriteRecoveryCopy(const QString& folder, const TRecoveryCopy& copy, QString* error) {
    const QString file = RecoveryFilePath(folder, copy.RomPath);
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = CannotCreateFile(file, reason);
        return false;
    };
    if (int64_t(copy.Image.size()) > MaxRomFileSize)
        return fail(
            QStringLiteral("The image is larger than %1.").arg(ReadableSize(MaxRomFileSize)));
    // The path as FindRecoveryCopy will ask for it; the image is not copied.
    const QByteArray content =
        Serialize(copy, RecoveryRomPath(copy.RomPath), QDateTime::currentDateTimeUtc());
    if (content.isEmpty())
        return fail(QStringLiteral("There is not enough memory for the copy."));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Its folder cannot be made."));
    TWriteOptions options;
    options.Protected = {copy.RomPath}; // a folder that leads back to the ROM itself
    options.ProtectedReason = QStringLiteral("It is the ROM file itself.");
    if (const auto reason = WriteFileSafely(file, content, options))
        return fail(*reason);
    return true;
}

std::optional<TRecoveryCopy> FindRecoveryCopy(const QString& folder, const QString& romPath) {
    const int fd = OpenRegularFile(RecoveryFilePath(folder, romPath), nullptr);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return std::nullopt;
    }
    if (file.size() > MaxRecoveryFileSize)
        return std::nullopt;
    std::optional<TRecoveryCopy> copy;
    try {
        copy = ParseRecoveryCopy(file.read(MaxRecoveryFileSize + 1));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // Another path whose name hashes alike is no copy of this ROM.
    if (copy && copy->RomPath != RecoveryRomPath(romPath))
        return std::nullopt;
    return copy;
}

bool RecoveryCopyExists(const QString& folder, const QString& romPath) {
    struct stat st {};
    return lstat(NativePath(RecoveryFilePath(folder, romPath)).constData(), &st) == 0;
}

bool RemoveRecoveryCopy(const QString& folder, const QString& romPath) {
    const QByteArray file = NativePath(RecoveryFilePath(folder, romPath));
    return unlink(file.constData()) == 0 || errno == ENOENT;
}

bool RecoveryCopyMatches(const TRecoveryCopy& copy, const QString& romPath,
                         const TFileStamp& fileNow) {
    return RecoveryCopyFits(copy, romPath, fileNow) && copy.OriginalHash == fileNow.Hash;
}

bool RecoveryCopyFits(const TRecoveryCopy& copy, const QString& romPath,
                      const TFileStamp& fileNow) {
    return fileNow.Exists && !fileNow.Hash.isEmpty() && copy.RomPath == RecoveryRomPath(romPath) &&
           int64_t(copy.Image.size()) == fileNow.Size;
}
