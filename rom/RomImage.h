#pragma once

#include "RomLimits.h"

#include <QString>

#include <cstdint>
#include <vector>

struct TFileStamp;

// The whole ROM file held in memory, with a current position. Every reader and
// writer of the game's data seeks to a file offset here and reads or writes a
// few bytes; the file itself is only touched by LoadFromFile and SaveToFile.
class RomImage {
public:
    int64_t Size() const { return static_cast<int64_t>(Bytes.size()); }

    // Offset of the next read or write; may be set anywhere, also past the end.
    int64_t Position = 0;

    // Copies min(count, Size - Position) bytes to the front of destination and
    // advances Position by that many. At or past the end (or before the start)
    // nothing is copied and Position stays. The rest of destination is untouched.
    int64_t Read(void* destination, int64_t count);

    // Copies count bytes to Position and advances it; the image grows to end
    // exactly at the last byte written, with zeros in any gap.
    void Write(const void* source, int64_t count);

    // Replace the content with the whole file, which may be at most
    // MaxRomFileSize bytes long. On failure (memory included) the image is
    // left as it was and error receives a message that names the file. stamp,
    // when given, receives the file's stamp: its metadata as it was before
    // reading and the hash of the bytes read.
    bool LoadFromFile(const QString& path, QString* error, TFileStamp* stamp = nullptr);

    // Write all bytes to the file as WriteFileSafely does (SafeFile.h):
    // only over a regular file, keeping its owner, group, mode and links; a
    // failed save leaves the file as it was and error names it. stamp, when
    // given, receives the saved file's stamp.
    bool SaveToFile(const QString& path, QString* error, TFileStamp* stamp = nullptr) const;

    const std::vector<uint8_t>& Data() const { return Bytes; }
    std::vector<uint8_t>& Data() { return Bytes; }

    // Tests only: a buffer of more bytes than this for one file (the image
    // read at Open, the old content kept while a file is written in place)
    // fails as if memory had run out.
    static inline int64_t TestAllocationLimit = INT64_MAX;

private:
    std::vector<uint8_t> Bytes;
};

// Throws std::bad_alloc when a buffer of bytes for one file would pass
// RomImage::TestAllocationLimit; callers catch it as any allocation failure.
void CheckFileBufferSize(int64_t bytes);

// "64 GiB", "1.5 MiB", "300 bytes": a file size as the user reads it.
QString ReadableSize(int64_t bytes);
