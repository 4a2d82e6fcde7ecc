/*
 * Two writers for work done without a window: one sends produced bytes to a named file or to
 * standard output, the other puts the document's ROM image back on disk. Neither asks the user
 * anything. A failure comes back as the text to print, and an empty optional means success.
 */
#include "CommandOutput.h"

#include "data/EditorDocument.h"
#include "rom/FileName.h"
#include "rom/GlobalChecksum.h"
#include "rom/SafeFile.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

// Compares device and inode, not names, so a link to the ROM or a shell redirection into it is
// recognised. If either lookup fails, the two count as different.
static bool SameFile(int fd, const QString& path) {
    struct stat a {
    }, b{};
    return fstat(fd, &a) == 0 && stat(NativePath(path).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<QString> WriteCommandOutput(const QString& out, const TFileProducer& produce,
                                          const QString& input) {
    if (out != QLatin1String("-")) {
        TWriteOptions options;
        options.Protected = {input};
        options.ProtectedReason = QStringLiteral("It is the ROM file being read.");
        if (auto reason = WriteFileSafely(out, produce, options))
            return CannotCreateFile(out, *reason);
        return std::nullopt;
    }
    if (isatty(STDOUT_FILENO))
        return QStringLiteral("Standard output is a terminal: send it to a file or a pipe "
                              "(... - FILE > out.png).");
    // "... - red.gb >> red.gb" would append a picture to the ROM.
    if (SameFile(STDOUT_FILENO, input))
        return QStringLiteral("Standard output is the ROM file being read.");
    QFile output;
    QString reason;
    // The flush is tested too, because buffered bytes may fail only then, on a full disk for
    // example. The device's own error is reported first; reason serves when only produce failed.
    if (!output.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) ||
        !produce(output, &reason) || !output.flush())
        return QStringLiteral("Cannot write to standard output. %1")
            .arg(output.error() != QFileDevice::NoError ? output.errorString() : reason);
    return std::nullopt;
}

std::optional<QString> SaveRomFile(TEditorDocument& document, const QString& target) {
    if (!document.Rom)
        return QStringLiteral("No ROM file is open.");
    const QString& path = target.isEmpty() ? document.RomPath : target;
    // The stamp describes the document's own file, so another target is not compared.
    if (path == document.RomPath &&
        CompareWithDisk(path, document.FileStamp) == TDiskChange::Changed)
        return QStringLiteral("Cannot save file \"%1\". It has been changed by another program "
                              "since it was read; nothing was written.")
            .arg(ShownPath(path));
    RefreshGlobalChecksum(document.Rom->Data(), document.FileStamp.Hash);
    QString error;
    TFileStamp saved;
    if (!document.Rom->SaveToFile(path, &error, &saved))
        return error;
    // With the old stamp, the next save could take this one for another program's change.
    if (path == document.RomPath)
        document.FileStamp = saved;
    return std::nullopt;
}
