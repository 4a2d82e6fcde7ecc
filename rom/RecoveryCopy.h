#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A copy of the image with its unsaved edits, kept beside the user's data so
// that the edits survive a crash. One file per ROM, named after a hash of the
// ROM's canonical path. It records which file the edits were made on (its
// path, size and content hash as they were at Open or the last Save) and is
// only ever applied to that same file.
struct TRecoveryCopy {
    QString RomPath;            // canonical absolute path of the ROM file
    int64_t OriginalSize = 0;   // the ROM file as it was at Open or the last Save
    QByteArray OriginalHash;    // its FileHash
    int MapNumber = -1;         // the map being edited; -1: none
    std::vector<uint8_t> Image; // the whole image with the edits written in
    QDateTime Written;          // when the copy was written (UTC); set when it is read
};

// Where recovery copies live: <AppDataLocation>/recovery.
QString DefaultRecoveryFolder();

// The path a copy records for the ROM at romPath: canonical when the file
// exists (links and ".." resolved), else absolute and cleaned.
QString RecoveryRomPath(const QString& romPath);

// The file in folder that holds the copy for the ROM at romPath.
QString RecoveryFilePath(const QString& folder, const QString& romPath);

// The file's content for copy, written at the given time. Empty when the
// image is larger than MaxRomFileSize or memory runs out.
QByteArray SerializeRecoveryCopy(const TRecoveryCopy& copy, const QDateTime& written);

// The copy held in bytes; nullopt for anything damaged, cut short or too
// large, and for fields out of their range (a written time outside the years
// 1970 to 9999, a map number outside -1 to 255).
std::optional<TRecoveryCopy> ParseRecoveryCopy(const QByteArray& bytes);

// Writes copy (its RomPath made RecoveryRomPath) into folder, which is made
// when missing, as every file is written (WriteFileSafely). On failure error
// names the file.
bool WriteRecoveryCopy(const QString& folder, const TRecoveryCopy& copy, QString* error);

// The copy kept for the ROM at romPath, if there is an intact one.
std::optional<TRecoveryCopy> FindRecoveryCopy(const QString& folder, const QString& romPath);

// Whether there is a file for the ROM's copy, intact or not.
bool RecoveryCopyExists(const QString& folder, const QString& romPath);

// Removes the copy for the ROM at romPath; true when none is left.
bool RemoveRecoveryCopy(const QString& folder, const QString& romPath);

// Whether copy can be put in place of the image of the file at romPath as it
// is now (fileNow, with its hash): the same path, and an image of exactly the
// file's size. Nothing else may ever be applied.
bool RecoveryCopyFits(const TRecoveryCopy& copy, const QString& romPath, const TFileStamp& fileNow);

// Whether, besides, it was made on the file as it is now: the content the
// edits were made on is the file's content. A copy that fits but does not
// match was made on an earlier state of the file.
bool RecoveryCopyMatches(const TRecoveryCopy& copy, const QString& romPath,
                         const TFileStamp& fileNow);
