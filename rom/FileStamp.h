#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// What a file on disk was when the editor last read or wrote it, so that a
// change made by another program can be noticed: its metadata, and the hash
// of its content that settles whether it really differs.
struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    qint64 ModifiedNs = 0; // st_mtim, nanoseconds since the epoch
    quint64 Device = 0;    // st_dev and st_ino: another file put in its place
    quint64 Inode = 0;
    QByteArray Hash; // FileHash of the content; empty when it could not be read

    // The same file with the same metadata: no need to look at the content.
    bool SameMetadata(const TFileStamp& other) const {
        return Exists == other.Exists && Size == other.Size && ModifiedNs == other.ModifiedNs &&
               Device == other.Device && Inode == other.Inode;
    }
};

// The digest that stamps use (BLAKE2b-256: three times as fast as SHA-256
// here, which matters at Open of a 64 MiB file).
QByteArray FileHash(const uint8_t* bytes, int64_t count);
inline QByteArray FileHash(const std::vector<uint8_t>& bytes) {
    return FileHash(bytes.data(), int64_t(bytes.size()));
}

// The stamp of the file at path (symbolic links followed), its content read
// and hashed. A path that does not exist or is no regular file gives
// Exists = false.
TFileStamp StampOf(const QString& path);

// The metadata of the file at path with the hash of content, which the caller
// holds as the file's bytes (read or just written), so nothing is read twice.
TFileStamp StampOfContent(const QString& path, const std::vector<uint8_t>& content);

// The metadata alone (Hash empty) of the open file fd.
TFileStamp MetadataOf(int fd);

enum class TDiskChange {
    None,    // the file holds what it held when known was taken
    Changed, // other content, or the file was made since
    Gone,    // it existed then and exists no more (or is no longer a regular file)
};

// Compares the file at path as it is now with known: the content's hash
// decides, read every time (a few MiB take about a millisecond), so a patch
// that keeps the size and the time is a change and a mere touch is none.
// now, when given, receives the current stamp with its hash (the stamp to
// keep from then on).
TDiskChange CompareWithDisk(const QString& path, const TFileStamp& known,
                            TFileStamp* now = nullptr);
