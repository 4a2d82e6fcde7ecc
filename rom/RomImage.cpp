#include "RomImage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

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

static QString OpenError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

bool RomImage::LoadFromFile(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (info.isDir()) {
        if (error)
            *error = OpenError(path, QStringLiteral("It is a folder, not a file."));
        return false;
    }
    // A pipe or a device is no ROM file: opening a pipe waits for a writer and
    // reading a device may never end, either of which would freeze the window.
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = OpenError(path, QStringLiteral("It is not a regular file."));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = OpenError(path, file.errorString());
        return false;
    }
    std::vector<uint8_t> content;
    const qint64 expected = file.size();
    if (expected > 0)
        content.reserve(static_cast<size_t>(expected));
    char chunk[1 << 16];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0) {
            if (error)
                *error = OpenError(path, file.errorString());
            return false;
        }
        if (got == 0)
            break;
        // As bytes of the vector's own type: a char range would be copied
        // one element at a time instead of in one block.
        const auto* bytes = reinterpret_cast<const uint8_t*>(chunk);
        content.insert(content.end(), bytes, bytes + got);
    }
    Bytes.swap(content);
    Position = 0;
    return true;
}

bool RomImage::SaveToFile(const QString& path, QString* error) const {
    QSaveFile file(path);
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    };
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". It is a folder.").arg(path);
        return false;
    }
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    const char* data = reinterpret_cast<const char*>(Bytes.data());
    qint64 left = Size();
    while (left > 0) {
        const qint64 put = file.write(data, left);
        if (put <= 0)
            return fail();
        data += put;
        left -= put;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
