/*
 * Computes, reads and renews the two checksum bytes within an image in memory; writing the file is
 * left to the caller.
 */
#include "GlobalChecksum.h"

#include "FileStamp.h"

#include <numeric>

std::optional<uint16_t> GlobalChecksum(const std::vector<uint8_t>& image) {
    if (int64_t(image.size()) < GlobalChecksumOffset + 2)
        return std::nullopt;
    // Sixteen bits wrap: an unsigned sum modulo 65536 is the sum the tools take.
    const uint32_t all = std::accumulate(image.begin(), image.end(), uint32_t(0));
    // Subtracting the stored bytes leaves them out: a total of 0x12345 with 01 02 stored gives
    // 0x12342, cut to 0x2342.
    return uint16_t(all - image[GlobalChecksumOffset] - image[GlobalChecksumOffset + 1]);
}

std::optional<uint16_t> StoredGlobalChecksum(const std::vector<uint8_t>& image) {
    if (int64_t(image.size()) < GlobalChecksumOffset + 2)
        return std::nullopt;
    return uint16_t(image[GlobalChecksumOffset] << 8 | image[GlobalChecksumOffset + 1]);
}

bool RefreshGlobalChecksum(std::vector<uint8_t>& image, const QByteArray& fileHash) {
    const std::optional<uint16_t> sum = GlobalChecksum(image);
    // The hash comes last, so the whole image is hashed only when the checksum is stale.
    if (!sum || *sum == StoredGlobalChecksum(image) || FileHash(image) == fileHash)
        return false;
    image[GlobalChecksumOffset] = uint8_t(*sum >> 8);
    image[GlobalChecksumOffset + 1] = uint8_t(*sum);
    return true;
}
