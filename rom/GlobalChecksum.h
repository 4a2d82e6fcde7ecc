#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

// The cartridge header's global checksum: the sum of every byte of the ROM but
// the two that hold it, kept big-endian at $14E-$14F. The Game Boy itself
// never checks it, but emulators and ROM tools do, and warn about a ROM
// whose checksum is stale.
constexpr int64_t GlobalChecksumOffset = 0x14E;

// The checksum the image should hold; nothing for an image too short to
// hold it.
std::optional<uint16_t> GlobalChecksum(const std::vector<uint8_t>& image);

// The checksum the image holds at $14E-$14F; nothing for one too short.
std::optional<uint16_t> StoredGlobalChecksum(const std::vector<uint8_t>& image);

// Before the image is written to its file: when it differs from the file's
// content as last read or written (fileHash, its FileHash), the checksum is
// written into it; an image that has not changed is left byte for byte as it
// is, whatever its checksum. True when bytes changed.
bool RefreshGlobalChecksum(std::vector<uint8_t>& image, const QByteArray& fileHash);
