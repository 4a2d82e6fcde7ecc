#pragma once

#include <QString>

#include <cstdint>
#include <vector>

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

    // Replace the content with the whole file. On failure the image is left as
    // it was and error receives a message that names the file.
    bool LoadFromFile(const QString& path, QString* error);

    // Write all bytes over the file, atomically: a failed save leaves the
    // original file exactly as it was.
    bool SaveToFile(const QString& path, QString* error) const;

    const std::vector<uint8_t>& Data() const { return Bytes; }
    std::vector<uint8_t>& Data() { return Bytes; }

private:
    std::vector<uint8_t> Bytes;
};
