#include "MapFile.h"

#include "rom/FileName.h"

#include <QFile>

#include <unistd.h>

namespace {

QString Bytes(int64_t count) {
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

// Qt's reasons are system messages without a closing full stop.
QString Sentence(QString text) {
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

TMapFileRead Refused(const QString& path, const QString& reason) {
    return {
        {},
        TMessage{TMessage::Error,
                 QStringLiteral("Cannot load map file \"%1\": %2").arg(ShownPath(path), reason)}};
}

} // namespace

TMapFileRead ReadMapFile(const QString& path, QSize blocks) {
    const int64_t needed = int64_t(std::max(blocks.width(), 0)) * std::max(blocks.height(), 0);
    // Opening a pipe waits for a writer and a device may never end: neither
    // can be a map file, and neither is opened.
    QString reason;
    const int fd = OpenRegularFile(path, &reason);
    if (fd < 0) {
        if (reason.startsWith(QLatin1String("It is")))
            reason[0] = reason[0].toLower(); // "...: it is a folder, not a file."
        return Refused(path, reason);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return Refused(path, Sentence(file.errorString()));
    }

    // One byte more than the map needs tells a longer file, whatever its size.
    QByteArray content(qsizetype(needed + 1), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < content.size()) {
        const qint64 part = file.read(content.data() + got, content.size() - got);
        if (part < 0)
            return Refused(path, Sentence(file.errorString()));
        if (part == 0)
            break;
        got += qsizetype(part);
    }
    if (got != needed) {
        // A longer file is named by the length it has now.
        const int64_t size = got > needed ? std::max<int64_t>(file.size(), got) : got;
        return Refused(path, QStringLiteral("it is %1; this map of %2 × %3 blocks needs %4.")
                                 .arg(Bytes(size))
                                 .arg(blocks.width())
                                 .arg(blocks.height())
                                 .arg(needed));
    }
    TMapFileRead read;
    read.Blocks.assign(content.cbegin(), content.cbegin() + got);
    return read;
}

std::optional<TMessage> WriteMapFile(const QString& path, const std::vector<uint8_t>& blocks,
                                     const TWriteOptions& options) {
    const auto reason = WriteFileSafely(
        path,
        QByteArrayView(reinterpret_cast<const char*>(blocks.data()), qsizetype(blocks.size())),
        options);
    if (!reason)
        return std::nullopt;
    return TMessage{
        TMessage::Error,
        QStringLiteral("Cannot save map file \"%1\": %2").arg(ShownPath(path), *reason)};
}
